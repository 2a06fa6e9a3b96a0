#pragma once

#include "shared/plano.h"
#include "update/modelo_esquema.h"

#include <QList>
#include <QSet>
#include <QString>

class Andamento_Verificacao;
struct Release;
class Tdm;

// A release followed against a model of the installation's schema instead of the database:
// the engine runs as for a plan, its existence checks answered by the model and every
// statement of phases 01 to 17 judged and, when it would go through, applied to the model,
// so a later phase sees what the earlier ones will have done. The files of phases 14 and 15
// are listed as the disk holds them. A statement that would fail ends its pass, as it would
// end the phase in a run; the check goes on with the next pass to find what else would fail.
// A later failure that only follows from an earlier one (an object missing that the failed
// pass would have made) is shown as its consequence, and whatever comes after the first
// failure as what the run would not reach.
class Verificacao : public Plano
{
public:
    explicit Verificacao(Modelo_Esquema &modelo) : modelo_(modelo) {}

    void Fase(const QString &legenda, const QString &maximo) override;
    void Passo(int passo, const std::function<void()> &trabalho) override;
    void Trecho(const QString &titulo, const std::function<void()> &trabalho) override;
    void Secao(const QString &titulo) override;
    void Acao(const QString &descricao) override;
    void Comando(const QString &sql) override;
    bool Condicao(const QString &predicado, const QString &consulta) override;
    bool Le_Disco() const override { return true; }

    bool Falhou() const { return !falhas_.isEmpty(); }
    // Failures, warnings, what a run would send before its first failure, the files of the
    // installation the release touches, and what was shown without being judged.
    QString Texto() const;
    // Whether a statement of the release names the table (a whole word, in any case).
    bool Menciona(const QString &tabela) const;
    // Called with the caption of each phase as the check comes to it.
    void Define_Andamento(std::function<void(const QString &)> andamento) { andamento_ = std::move(andamento); }

private:
    struct Linha {
        QString onde; // "05 - CRIA TABELA, passo 3"
        QString texto;
    };
    struct Falha : Linha {
        qsizetype causa = -1;  // the earlier failure this one only follows from
        QSet<QString> nomes;   // what its pass would have touched from the failure on
    };
    void executa(const QString &onde, const std::function<void()> &trabalho);
    void feito(const QString &texto);
    void falha(const QString &motivo);
    void anotaNomes(const QString &sql);
    // A line of a section, or of "after the first failure" once a failure is known.
    void anota(QList<Linha> &secao, const QString &texto, const QString &tipo);
    QString efeitoArquivo(const QString &descricao);
    QString inicioSequencia(const QString &sql);

    Modelo_Esquema &modelo_;
    QString fase_;
    int numeroFase_ = 0;
    QString onde_;
    QString dialogo_; // the last dialog of the pass
    QStringList textos_; // every statement and condition the release sends
    QList<Falha> falhas_;
    qsizetype falhaDoPasso_ = -1; // the failure that ended the current pass
    QList<Linha> avisos_, feitos_, arquivos_, naoVerificados_, valores_, depois_;
    // Phase 06: where the sequence would start, as read by its select, and what it is.
    QString inicio_, origemInicio_;
    std::function<void(const QString &)> andamento_;
    // The files the run will have deleted and the names it will have given, so far.
    QSet<QString> excluidos_, criados_;
};

// The check of a release against the installation behind `dm` (company and version already
// read): its report and whether anything would fail. Raises Excecao when the release does
// not validate, EBancoDados when the dictionary cannot be read.
struct Resultado_Verificacao {
    QString texto;
    bool falhou = false;
};
// `andamento`, when given, is told what the check is doing as it goes (the caller may have
// started it earlier, to cover the start-up's reads as well).
Resultado_Verificacao Verifica_Release(const Release &release, Tdm &dm, Andamento_Verificacao *andamento = nullptr);

// The statement that lists the table locks sessions other than `sid` (this one's; every
// session when empty) hold in the connected user's schema: table, program, computer,
// operating-system user, database user and lock mode.
QString Sql_Bloqueios_Tabelas(const QString &sid);

