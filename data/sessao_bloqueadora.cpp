#include "data/sessao_bloqueadora.h"

#include "data/data_module.h"

#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

namespace {

// Seconds the look-up may take to log in and to read: the technician is waiting.
constexpr SQLULEN Tempo_Limite = 5;

// Handles freed however the look-up ends.
struct Handles {
    SQLHENV ambiente = SQL_NULL_HENV;
    SQLHDBC conexao = SQL_NULL_HDBC;
    SQLHSTMT comando = SQL_NULL_HSTMT;
    bool conectado = false;
    ~Handles()
    {
        if (comando)
            SQLFreeHandle(SQL_HANDLE_STMT, comando);
        if (conectado)
            SQLDisconnect(conexao);
        if (conexao)
            SQLFreeHandle(SQL_HANDLE_DBC, conexao);
        if (ambiente)
            SQLFreeHandle(SQL_HANDLE_ENV, ambiente);
    }
};

QString texto(SQLHSTMT comando, SQLUSMALLINT coluna)
{
    SQLWCHAR valor[256];
    SQLLEN indicador = 0;
    if (!SQL_SUCCEEDED(SQLGetData(comando, coluna, SQL_C_WCHAR, valor, sizeof valor, &indicador))
        || indicador == SQL_NULL_DATA || indicador < 0)
        return QString();
    const qsizetype tamanho = qMin<qsizetype>(indicador / 2, qsizetype(std::size(valor)) - 1);
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(valor), tamanho).trimmed();
}

Resposta_Bloqueador le(const QString &dsn, const QString &usuario, const QString &senha, const QString &sid)
{
    Handles h;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h.ambiente))
        || !SQL_SUCCEEDED(SQLSetEnvAttr(h.ambiente, SQL_ATTR_ODBC_VERSION,
                                        reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))
        || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, h.ambiente, &h.conexao)))
        return {};
    SQLSetConnectAttr(h.conexao, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(Tempo_Limite), 0);
    const QString conexao = QStringLiteral("DSN=%1;UID=%2;PWD=%3").arg(dsn, usuario, senha);
    SQLSMALLINT tamanho = 0;
    if (!SQL_SUCCEEDED(SQLDriverConnectW(h.conexao, nullptr,
                                         reinterpret_cast<SQLWCHAR *>(const_cast<ushort *>(conexao.utf16())),
                                         SQLSMALLINT(conexao.size()), nullptr, 0, &tamanho,
                                         SQL_DRIVER_NOPROMPT)))
        return {};
    h.conectado = true;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, h.conexao, &h.comando)))
        return {};
    SQLSetStmtAttr(h.comando, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(Tempo_Limite), 0);
    const QString sql = Sql_Sessao_Bloqueadora(sid);
    if (!SQL_SUCCEEDED(SQLExecDirectW(h.comando, reinterpret_cast<SQLWCHAR *>(const_cast<ushort *>(sql.utf16())),
                                      SQLINTEGER(sql.size()))))
        return {};
    const SQLRETURN linha = SQLFetch(h.comando);
    if (linha == SQL_NO_DATA)
        return {true, std::nullopt};
    if (!SQL_SUCCEEDED(linha))
        return {};
    Sessao_Bloqueadora sessao{texto(h.comando, 1), texto(h.comando, 2), texto(h.comando, 3)};
    if (sessao.usuario.isEmpty())
        sessao.usuario = texto(h.comando, 4);
    return {true, sessao};
}

} // namespace

QString Descreve_Bloqueador(const std::optional<Sessao_Bloqueadora> &sessao)
{
    if (!sessao)
        return QStringLiteral("bloqueador desconhecido");
    QString texto = sessao->programa.isEmpty() ? QStringLiteral("programa desconhecido") : sessao->programa;
    if (!sessao->computador.isEmpty())
        texto += QStringLiteral(" em ") + sessao->computador;
    if (!sessao->usuario.isEmpty())
        texto += QStringLiteral(", usuário ") + sessao->usuario;
    return texto;
}

QString Sql_Sessao_Bloqueadora(const QString &sid)
{
    // OSUSER before USERNAME: the person at the computer, where the server knows it.
    return QStringLiteral("select B.PROGRAM, B.MACHINE, B.OSUSER, B.USERNAME from V$SESSION W, V$SESSION B"
                          " where W.SID = %1 and B.SID = W.BLOCKING_SESSION")
        .arg(sid);
}

Busca_Bloqueador::Busca_Bloqueador(const Tdm &dm)
{
    const QString sid = dm.Sid();
    bool numero = false;
    sid.toLongLong(&numero);
    if (!numero) {
        lida_ = true;
        return;
    }
    futuro_ = std::async(std::launch::async, le, dm.Parametro(QStringLiteral("Database")),
                         dm.Parametro(QStringLiteral("User_Name")), dm.Parametro(QStringLiteral("Password")), sid);
}

bool Busca_Bloqueador::Pronta()
{
    if (!lida_ && futuro_.valid() && futuro_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        resultado_ = futuro_.get();
        lida_ = true;
    }
    return lida_;
}

const Resposta_Bloqueador &Busca_Bloqueador::Resultado()
{
    Pronta();
    return resultado_;
}
