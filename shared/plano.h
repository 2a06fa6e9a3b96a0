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
class Plano
{
public:
    // Heading of a phase switched on.
    void Fase(const QString &legenda, int maximo);
    void Fase(const QString &legenda, const QString &maximo);
    // Runs one pass of the current phase along all its branches; prints it under "passo N:"
    // when it does anything.
    void Passo(int passo, const std::function<void()> &trabalho);
    // The same under another title (work of a phase outside its passes).
    void Trecho(const QString &titulo, const std::function<void()> &trabalho);
    // A heading outside the phases.
    void Secao(const QString &titulo);

    // Called where the run would act: a statement, a file operation, a dialog.
    void Acao(const QString &descricao);
    // The answer of the branch being followed to "existe ..." (the predicate).
    bool Condicao(const QString &predicado);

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
