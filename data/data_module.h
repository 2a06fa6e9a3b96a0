#pragma once

#include "data/consulta.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// The module this program's sessions declare on the server (V$SESSION.MODULE): how a copy
// finds the sessions of other copies.
inline const QString Modulo_Programa = QStringLiteral("Manutencao");

// Owns the program's one connection to the suite's database and the shared queries. The
// connection opens on the first query and stays open until the module is destroyed.
// Autocommit; no transaction is ever opened.
class Tdm
{
public:
    Tdm();
    ~Tdm();
    Tdm(const Tdm &) = delete;
    Tdm &operator=(const Tdm &) = delete;

    // Connection parameters in effect, as "Name=Value" lines.
    const QStringList &Params() const { return params_; }
    // The value of one of them; empty when it is not there.
    QString Parametro(const QString &nome) const;
    bool Conectado() const;
    QSqlDatabase Conexao() const;
    // Opens the connection when it is not open yet; raises EBancoDados when it can't.
    void Garante_Conexao();
    // How many times the connection was opened: a statement handle belongs to one opening.
    unsigned Aberturas() const { return aberturas_; }
    // The statement as the server behind the connection must receive it.
    QString Texto_Para_Servidor(const QString &sql) const;
    // A refusal of the server as Oracle words it.
    QString Erro_Do_Servidor(const QString &erro) const;
    // Whether the server is the stand-in, to which Oracle's statements go translated.
    bool Dialeto_PostgreSQL() const { return dialetoPostgres_; }
    // The session's number on the server (V$SESSION.SID); empty when it could not be read.
    const QString &Sid() const { return sid_; }

    // Called with each statement as the tool writes it, before it goes to the server (a
    // release's plan, tests).
    std::function<void(const QString &)> Ao_Enviar;

    Consulta fdqry_Temp;
    Consulta fdqry_Auxiliar;
    Consulta fdqry_Atualiza;
    Consulta fdqry_Funcao;

private:
    void DataModuleCreate();

    QString nomeConexao_;
    QSqlDatabase conexao_;
    QStringList params_;
    bool dialetoPostgres_ = false;
    unsigned aberturas_ = 0;
    QString sid_;
};

// The process's data module, created at start-up.
extern Tdm *dm;

// The text of a database error, the server's own message first.
class QSqlError;
QString Texto_Erro_Banco(const QSqlError &erro);
