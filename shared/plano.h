#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// What a run would do, recorded instead of done: while a plan is installed, statements,
// file operations and dialogs become lines of text and nothing reaches the database or
// the disk. Each existence check becomes the condition under which the lines after it
// happen: a pass is run once along every branch its checks open, and the branches are
// printed one inside the other.
//
// A check of the release against an installation (Verificacao) is a plan too: the same
// calls, with the conditions answered and the statements judged instead of recorded.
class Plano
{
public:
    virtual ~Plano() = default;

    // Heading of a phase switched on.
    void Fase(const QString &legenda, int maximo);
    virtual void Fase(const QString &legenda, const QString &maximo);
    // Runs one pass of the current phase along all its branches; prints it under "passo N:"
    // when it does anything.
    virtual void Passo(int passo, const std::function<void()> &trabalho);
    // The same under another title (work of a phase outside its passes).
    virtual void Trecho(const QString &titulo, const std::function<void()> &trabalho);
    // A heading outside the phases.
    virtual void Secao(const QString &titulo);

    // Called where the run would act: a file operation, a dialog, a note.
    virtual void Acao(const QString &descricao);
    // Called with each statement the run would send (a select included).
    virtual void Comando(const QString &sql) { Acao(sql); }
    // The answer of the branch being followed to "existe ..." (the predicate). `consulta`,
    // when given, is a select on the data dictionary that has a row exactly when the
    // predicate holds.
    virtual bool Condicao(const QString &predicado, const QString &consulta = {});
    // Whether the installation's disk is read (file searches find what is there) or the
    // plan stays independent of it.
    virtual bool Le_Disco() const { return false; }

    const QStringList &Linhas() const { return linhas_; }
    QString Texto() const { return linhas_.join(QLatin1Char('\n')) + QLatin1Char('\n'); }

private:
    struct Ramo;
    Ramo explora(const std::function<void()> &trabalho, const QList<bool> &respostas);
    static void imprime(const Ramo &ramo, const QString &recuo, QStringList &saida);

    QStringList linhas_;
    // While a pass is explored: the answers to give, how many were given, the lines since
    // the last one, and the condition met beyond them.
    bool explorando_ = false;
    QList<bool> respostas_;
    qsizetype respondidas_ = 0;
    QStringList atuais_;
};

// The plan being recorded, or nullptr during a real run.
Plano *Plano_Ativo();
// Installs a plan for the life of this object.
class Gravando_Plano
{
public:
    explicit Gravando_Plano(Plano &plano);
    ~Gravando_Plano();
    Gravando_Plano(const Gravando_Plano &) = delete;
    Gravando_Plano &operator=(const Gravando_Plano &) = delete;

private:
    Plano *anterior_;
};
