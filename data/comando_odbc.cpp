#include "data/comando_odbc.h"

#include "data/espera_comando.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>

#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <climits>
#include <type_traits>

namespace {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "ODBC's wide characters must be UTF-16");

// The connection handle behind an open connection of Qt's ODBC driver.
SQLHDBC conexaoDe(const QSqlDatabase &db)
{
    const QSqlDriver *driver = db.driver();
    if (!driver || !driver->isOpen())
        return nullptr;
    const QVariant handle = driver->handle();
    if (!handle.isValid() || handle.metaType().sizeOf() != sizeof(SQLHDBC))
        return nullptr;
    return *static_cast<const SQLHDBC *>(handle.constData());
}

// Whether a driver may give this text more than one result: a text of several statements
// (any ';', inside a literal too: a doubt costs one call to the driver), or a call of a
// procedure, which may return result sets of its own. One statement gives one result.
bool podeDarOutroResultado(QStringView sql)
{
    // Looked at here, character by character: it is asked for every change a run sends.
    const char16_t *c = sql.utf16();
    const char16_t *fim = c + sql.size();
    if (std::find(c, fim, u';') != fim)
        return true;
    while (c != fim && QChar::isSpace(*c))
        ++c;
    return fim - c >= 4 && (c[0] | 0x20) == u'c' && (c[1] | 0x20) == u'a' && (c[2] | 0x20) == u'l'
           && (c[3] | 0x20) == u'l';
}

// The length of a text the driver wrote into an area of `espaco` characters: the one it
// reports where that fits the area, else up to the terminator it wrote, within the area.
qsizetype tamanhoTexto(qint64 informado, const SQLWCHAR *area, qsizetype espaco)
{
    if (informado >= 0 && informado < espaco)
        return qsizetype(informado);
    qsizetype n = 0;
    while (n < espaco - 1 && area[n] != 0)
        ++n;
    return n;
}

// The type Qt's ODBC driver gives a column's values when asked for high precision.
int tipoDoValor(SQLSMALLINT tipoSql)
{
    switch (tipoSql) {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
        return QMetaType::Int;
    case SQL_BIGINT:
        return QMetaType::LongLong;
    case SQL_DATE:
    case SQL_TYPE_DATE:
        return QMetaType::QDate;
    case SQL_TIME:
    case SQL_TYPE_TIME:
        return QMetaType::QTime;
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP:
        return QMetaType::QDateTime;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return QMetaType::QByteArray;
    default:
        // Text, and decimals and floating point as their text: no digit lost.
        return QMetaType::QString;
    }
}

// A value that comes as a fixed-size structure or number; false on a failure.
template <typename T>
bool leFixo(SQLHSTMT comando, SQLUSMALLINT coluna, SQLSMALLINT tipoC, T &valor, bool &nulo)
{
    SQLLEN indicador = 0;
    const SQLRETURN r = SQLGetData(comando, coluna, tipoC, &valor, sizeof valor, &indicador);
    nulo = indicador == SQL_NULL_DATA;
    return SQL_SUCCEEDED(r);
}

// A value of any length, in parts as long as the area holds: text as UTF-16, or bytes.
template <typename Destino>
bool leVariavel(SQLHSTMT comando, SQLUSMALLINT coluna, std::vector<char16_t> &area,
                Destino &destino, bool &nulo)
{
    constexpr bool texto = std::is_same_v<Destino, QString>;
    constexpr SQLLEN terminador = texto ? sizeof(char16_t) : 0;
    nulo = false;
    for (;;) {
        const SQLLEN bytes = SQLLEN(area.size() * sizeof(char16_t));
        SQLLEN indicador = 0;
        const SQLRETURN r = SQLGetData(comando, coluna, texto ? SQL_C_WCHAR : SQL_C_BINARY,
                                       area.data(), bytes, &indicador);
        if (r == SQL_NO_DATA) // the last part was read before
            return true;
        if (!SQL_SUCCEEDED(r))
            return false;
        if (indicador == SQL_NULL_DATA) {
            nulo = true;
            return true;
        }
        const SQLLEN cabe = bytes - terminador;
        const bool cortado = r == SQL_SUCCESS_WITH_INFO && (indicador == SQL_NO_TOTAL || indicador > cabe);
        // Never more than the room given, whatever length the driver reports.
        const qsizetype veio = qsizetype(cortado ? cabe : qBound<SQLLEN>(0, indicador, cabe));
        if constexpr (texto)
            destino.append(reinterpret_cast<const QChar *>(area.data()), veio / 2);
        else
            destino.append(reinterpret_cast<const char *>(area.data()), veio);
        if (!cortado)
            return true;
        // The rest in one more part where the driver says how long it is, the room growing
        // by a megabyte at most per part whatever length it reports.
        const std::size_t falta = indicador == SQL_NO_TOTAL ? area.size() : std::size_t(indicador - cabe) / 2 + 2;
        area.resize(area.size() + std::min<std::size_t>(falta, std::max<std::size_t>(area.size(), 1u << 19)));
    }
}

} // namespace

bool ComandoOdbc::Liga(const QSqlDatabase &db, unsigned abertura)
{
    Libera(abertura);
    erro_.clear();
    SQLHDBC conexao = conexaoDe(db);
    if (!conexao) {
        erro_ = QStringLiteral("A conexão com a base de dados não está aberta pelo driver ODBC.");
        return false;
    }
    SQLHSTMT comando = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, conexao, &comando))) {
        anotaErro(SQL_HANDLE_DBC, conexao);
        return false;
    }
    comando_ = comando;
    abertura_ = abertura;
    return true;
}

void ComandoOdbc::Libera(unsigned abertura)
{
    // A freed handle's address may come back for the connection opened since.
    if (comando_ && abertura == abertura_)
        SQLFreeHandle(SQL_HANDLE_STMT, comando_);
    comando_ = nullptr;
    cursorAberto_ = false;
    estatico_ = false;
    colunas_.clear();
}

void ComandoOdbc::Contavel()
{
    // Anything but plain success (01S02: another kind of cursor given) counts as refused.
    estatico_ = SQLSetStmtAttr(comando_, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC),
                               SQL_IS_UINTEGER)
                == SQL_SUCCESS;
}

bool ComandoOdbc::Conta(qint64 &linhas)
{
    linhas = -1;
    if (!estatico_ || !cursorAberto_ || colunas_.empty())
        return true;
    SQLRETURN r = SQLFetchScroll(comando_, SQL_FETCH_LAST, 0);
    SQLULEN ultima = 0;
    if (r == SQL_NO_DATA)
        linhas = 0;
    else if (SQL_SUCCEEDED(r) && SQL_SUCCEEDED(SQLGetStmtAttr(comando_, SQL_ATTR_ROW_NUMBER, &ultima, 0, nullptr))
             && ultima > 0)
        linhas = qint64(ultima);
    else if (!SQL_SUCCEEDED(r)) {
        anotaErro(SQL_HANDLE_STMT, comando_);
        return false;
    }
    // Back before the first row, where a result fetched forward starts.
    r = SQLFetchScroll(comando_, SQL_FETCH_ABSOLUTE, 0);
    if (r != SQL_NO_DATA && !SQL_SUCCEEDED(r)) {
        anotaErro(SQL_HANDLE_STMT, comando_);
        return false;
    }
    return true;
}

bool ComandoOdbc::Executa(const QString &sql)
{
    erro_.clear();
    if (cursorAberto_) {
        SQLFreeStmt(comando_, SQL_CLOSE);
        cursorAberto_ = false;
    }
    colunas_.clear();
    linhasAfetadas_ = -1;
    // A statement may wait on another session's lock: it runs where the one waiting for it
    // can go on and cancel it (ODBC lets SQLCancel come from another thread). The call is
    // reached through one pointer, which the function object holds without allocating.
    const struct {
        SQLHSTMT comando;
        SQLWCHAR *texto;
        SQLINTEGER tamanho;
    } chamada{comando_, reinterpret_cast<SQLWCHAR *>(const_cast<QChar *>(sql.constData())), SQLINTEGER(sql.size())};
    const SQLRETURN r = SQLRETURN(Executa_Em_Espera(
        [&chamada] { return int(SQLExecDirectW(chamada.comando, chamada.texto, chamada.tamanho)); },
        [this] { SQLCancel(comando_); }));
    // Whatever it gave stays on the handle until read to the end or closed.
    cursorAberto_ = true;
    // No data: a change that found no row.
    if (r != SQL_SUCCESS && r != SQL_SUCCESS_WITH_INFO && r != SQL_NO_DATA) {
        anotaErro(SQL_HANDLE_STMT, comando_);
        return false;
    }
    SQLSMALLINT quantidade = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(comando_, &quantidade))) {
        anotaErro(SQL_HANDLE_STMT, comando_);
        return false;
    }
    if (quantidade > 0)
        return descreve(quantidade);
    // Asked before the handle moves on: past its last result it has no count to give.
    SQLLEN linhas = 0;
    linhasAfetadas_ = SQL_SUCCEEDED(SQLRowCount(comando_, &linhas)) ? qint64(linhas) : -1;
    // A change of one statement leaves nothing on the handle: the driver is not asked (a
    // run's thousands of inserts would ask it thousands of times).
    if (!podeDarOutroResultado(sql)) {
        cursorAberto_ = false;
        return true;
    }
    return semOutroResultado();
}

bool ComandoOdbc::semOutroResultado()
{
    // Oracle gives one result per statement. A driver that gives more (several statements
    // in one text, on the stand-in) leaves the others on the handle, where the next
    // statement would fail or read them: they are discarded and the statement refused.
    const SQLRETURN r = SQLMoreResults(comando_);
    if (r == SQL_NO_DATA) {
        cursorAberto_ = false;
        return true;
    }
    if (!SQL_SUCCEEDED(r))
        anotaErro(SQL_HANDLE_STMT, comando_); // a later statement of the text was refused
    else
        erro_ = QStringLiteral("O comando devolveu mais de um resultado, e só um é aceito; "
                               "o que ele executou na base de dados ficou feito.");
    SQLFreeStmt(comando_, SQL_CLOSE);
    cursorAberto_ = false;
    return false;
}

bool ComandoOdbc::descreve(short quantidade)
{
    // A statement sent again and again has the same names each time: they are compared
    // where the driver writes them, and made again only when one differs.
    bool mesmos = nomes_.size() == quantidade;
    if (!mesmos)
        nomes_.resize(quantidade);
    SQLWCHAR nome[256];
    for (SQLUSMALLINT i = 0; i < SQLUSMALLINT(quantidade); ++i) {
        SQLSMALLINT tamanhoNome = 0, tipoSql = 0, casas = 0, aceitaNulo = 0;
        SQLULEN tamanho = 0;
        if (!SQL_SUCCEEDED(SQLDescribeColW(comando_, i + 1, nome, SQLSMALLINT(std::size(nome)), &tamanhoNome,
                                           &tipoSql, &tamanho, &casas, &aceitaNulo))) {
            anotaErro(SQL_HANDLE_STMT, comando_);
            colunas_.clear();
            ++mudancasNomes_; // names may be part-rewritten: no look-up stays
            return false;
        }
        colunas_.push_back(tipoDoValor(tipoSql));
        const QStringView lido(reinterpret_cast<const char16_t *>(nome),
                               tamanhoTexto(tamanhoNome, nome, qsizetype(std::size(nome))));
        if (!mesmos || nomes_.at(i) != lido) {
            mesmos = false;
            nomes_[i] = lido.toString();
        }
    }
    if (!mesmos)
        ++mudancasNomes_;
    return true;
}

bool ComandoOdbc::Proxima(std::vector<QVariant> &valores)
{
    erro_.clear();
    if (!cursorAberto_)
        return false;
    const SQLRETURN r = SQLFetch(comando_);
    if (r == SQL_NO_DATA) {
        semOutroResultado();
        return false;
    }
    if (!SQL_SUCCEEDED(r)) {
        anotaErro(SQL_HANDLE_STMT, comando_);
        return false;
    }
    for (std::size_t i = 0; i < colunas_.size(); ++i) {
        valores.push_back(valor(SQLUSMALLINT(i + 1), colunas_[i]));
        if (!erro_.isEmpty())
            return false;
    }
    return true;
}

QVariant ComandoOdbc::valor(unsigned short coluna, int tipo)
{
    if (area_.empty())
        area_.resize(2048);
    bool nulo = false;
    bool lido = false;
    QVariant resultado;
    switch (tipo) {
    case QMetaType::Int: {
        SQLINTEGER n = 0;
        lido = leFixo(comando_, coluna, SQL_C_SLONG, n, nulo);
        resultado = QVariant(int(n));
        break;
    }
    case QMetaType::LongLong: {
        SQLBIGINT n = 0;
        lido = leFixo(comando_, coluna, SQL_C_SBIGINT, n, nulo);
        resultado = QVariant(qlonglong(n));
        break;
    }
    case QMetaType::QDate: {
        SQL_DATE_STRUCT d{};
        lido = leFixo(comando_, coluna, SQL_C_TYPE_DATE, d, nulo);
        resultado = QDate(d.year, d.month, d.day);
        break;
    }
    case QMetaType::QTime: {
        SQL_TIME_STRUCT t{};
        lido = leFixo(comando_, coluna, SQL_C_TYPE_TIME, t, nulo);
        resultado = QTime(t.hour, t.minute, t.second);
        break;
    }
    case QMetaType::QDateTime: {
        SQL_TIMESTAMP_STRUCT t{};
        lido = leFixo(comando_, coluna, SQL_C_TYPE_TIMESTAMP, t, nulo);
        resultado = QDateTime(QDate(t.year, t.month, t.day),
                              QTime(t.hour, t.minute, t.second, int(t.fraction / 1000000)));
        break;
    }
    case QMetaType::QByteArray: {
        QByteArray bytes;
        lido = leVariavel(comando_, coluna, area_, bytes, nulo);
        resultado = bytes;
        break;
    }
    default: {
        QString texto;
        lido = leVariavel(comando_, coluna, area_, texto, nulo);
        resultado = texto;
        break;
    }
    }
    if (!lido) {
        anotaErro(SQL_HANDLE_STMT, comando_);
        return QVariant();
    }
    // A null keeps its column's type, as Qt's driver gives it.
    if (nulo)
        return QVariant(QMetaType(tipo));
    return resultado;
}

void ComandoOdbc::anotaErro(short tipoHandle, void *handle)
{
    // The driver's messages, each once, in the order given: the server's own text first.
    erro_.clear();
    QString anterior;
    std::vector<SQLWCHAR> mensagem(512);
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR estado[SQL_SQLSTATE_SIZE + 1];
        SQLINTEGER nativo = 0;
        SQLSMALLINT tamanho = 0;
        SQLRETURN r = SQLGetDiagRecW(tipoHandle, handle, i, estado, &nativo, mensagem.data(),
                                     SQLSMALLINT(mensagem.size()), &tamanho);
        // A message longer than the room is asked again with room for it, once.
        if (r == SQL_SUCCESS_WITH_INFO && tamanho >= SQLSMALLINT(mensagem.size())
            && mensagem.size() < std::size_t(SHRT_MAX)) {
            mensagem.resize(std::size_t(tamanho) + 1);
            r = SQLGetDiagRecW(tipoHandle, handle, i, estado, &nativo, mensagem.data(),
                               SQLSMALLINT(mensagem.size()), &tamanho);
        }
        if (!SQL_SUCCEEDED(r))
            break;
        const QString parte = QString::fromUtf16(reinterpret_cast<const char16_t *>(mensagem.data()),
                                                 tamanhoTexto(tamanho, mensagem.data(), qsizetype(mensagem.size())))
                                  .trimmed();
        if (parte.isEmpty() || parte == anterior)
            continue;
        if (!erro_.isEmpty())
            erro_ += QLatin1Char(' ');
        erro_ += parte;
        anterior = parte;
    }
    if (erro_.isEmpty())
        erro_ = QStringLiteral("O driver ODBC recusou a operação sem dizer o motivo.");
}
