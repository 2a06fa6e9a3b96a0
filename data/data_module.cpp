#include "data/data_module.h"

#include "data/dialeto_oracle.h"
#include "shared/excecao.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

Tdm *dm = nullptr;

namespace {

// The parameters as the module is stored, before its creation handler replaces them.
const QStringList parametrosArmazenados = {
    QStringLiteral("DriverID=Ora"), QStringLiteral("Database=//localhost:1521/XE"),
    QStringLiteral("User_Name=TARNELO"), QStringLiteral("Password=VELQUOR")};

QString parametro(const QStringList &params, const QString &nome)
{
    const QString prefixo = nome + QLatin1Char('=');
    for (const QString &linha : params)
        if (linha.startsWith(prefixo))
            return linha.mid(prefixo.size());
    return QString();
}

int proximoNumero = 0;

// Seconds the driver waits for the server to accept the login. A server that takes the
// connection and never answers would otherwise hold the start-up, windowless, for good.
// Statements keep no limit: long ones are normal in an update.
constexpr int Tempo_Limite_Login = 20;

} // namespace

QString Texto_Erro_Banco(const QSqlError &erro)
{
    QString texto = erro.databaseText().trimmed();
    if (texto.isEmpty())
        texto = erro.driverText().trimmed();
    return texto;
}

Tdm::Tdm()
    : fdqry_Temp(*this, false), fdqry_Auxiliar(*this, false), fdqry_Atualiza(*this, false),
      fdqry_Funcao(*this, true), nomeConexao_(QStringLiteral("dm%1").arg(++proximoNumero)),
      params_(parametrosArmazenados)
{
    for (Consulta *q : {&fdqry_Temp, &fdqry_Auxiliar, &fdqry_Atualiza, &fdqry_Funcao})
        q->Adiciona_SQL(QStringLiteral("select * from CLI_FRN"));
    DataModuleCreate();
}

Tdm::~Tdm()
{
    for (Consulta *q : {&fdqry_Temp, &fdqry_Auxiliar, &fdqry_Atualiza, &fdqry_Funcao})
        q->Fecha();
    conexao_.close();
    conexao_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(nomeConexao_);
}

void Tdm::DataModuleCreate()
{
    params_.clear();
    params_ << QStringLiteral("DriverID=Ora") << QStringLiteral("Database=") + QStringLiteral("XE")
            << QStringLiteral("User_Name=TARNELO") << QStringLiteral("Password=VELQUOR");
    // The Oracle client's service name becomes an ODBC data source of the same name; the
    // bare name, so that the driver manager looks it up.
    // Kept, not looked up by its name: a run's phases use it from a thread of their own, which
    // the look-up refuses, and it is asked on every statement.
    conexao_ = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), nomeConexao_);
    conexao_.setDatabaseName(parametro(params_, QStringLiteral("Database")));
    conexao_.setUserName(parametro(params_, QStringLiteral("User_Name")));
    conexao_.setPassword(parametro(params_, QStringLiteral("Password")));
    conexao_.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(Tempo_Limite_Login));
}

QString Tdm::Parametro(const QString &nome) const { return parametro(params_, nome); }

bool Tdm::Conectado() const { return conexao_.isOpen(); }

QSqlDatabase Tdm::Conexao() const { return conexao_; }

void Tdm::Garante_Conexao()
{
    QSqlDatabase db = Conexao();
    if (db.isOpen())
        return;
    if (!db.isValid())
        throw EBancoDados(QStringLiteral("O driver ODBC do Qt (QODBC) não está disponível."));
    if (!db.open()) {
        QString texto = Texto_Erro_Banco(db.lastError());
        if (texto.isEmpty())
            texto = QStringLiteral("Não foi possível conectar à base de dados \"%1\".")
                        .arg(db.databaseName());
        throw EBancoDados(texto);
    }
    ++aberturas_;
    dialetoPostgres_ = db.driver()->dbmsType() == QSqlDriver::PostgreSQL;
    QStringList preparos = dialetoPostgres_ ? Preparacao_Sessao_PostgreSQL() : QStringList();
    for (const QString &preparo : Preparacao_Sessao(Modulo_Programa))
        preparos.append(Texto_Para_Servidor(preparo));
    QSqlQuery q(db);
    for (const QString &preparo : preparos) {
        if (!q.exec(preparo)) {
            const QString texto = Texto_Erro_Banco(q.lastError());
            q = QSqlQuery();
            db.close();
            throw EBancoDados(texto);
        }
    }
    // The session's number, by which another connection finds what this one waits for.
    sid_.clear();
    if (q.exec(QStringLiteral("select SYS_CONTEXT('USERENV', 'SID') as SID from DUAL")) && q.next())
        sid_ = q.value(0).toString();
}

QString Tdm::Erro_Do_Servidor(const QString &erro) const
{
    return dialetoPostgres_ ? Erro_Para_Oracle(erro) : erro;
}

QString Tdm::Texto_Para_Servidor(const QString &sql) const
{
    return dialetoPostgres_ ? Reescreve_Para_PostgreSQL(sql) : sql;
}
