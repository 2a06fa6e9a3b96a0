#include "data/consulta.h"

#include "data/data_module.h"
#include "shared/diario.h"
#include "shared/excecao.h"
#include "shared/numero_decimal.h"
#include "shared/plano.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <limits>
#include <optional>

namespace {

// The database layer's busy cursor while calls run, where there is a screen to show it. It
// goes up with the first call and comes down once no call has come for a moment: a run
// sends thousands of calls in a row, and changing the cursor twice per call (a round trip
// to the display each time) would cost more than many of the calls themselves. A call only
// marks that it came; the timer, every 100 ms, brings the cursor down after a quiet tick.
// The cursor belongs to the screen's thread: a call from another (a run's phases) asks that
// thread to put it up.
class CursorOcupado
{
public:
    CursorOcupado()
    {
        QCoreApplication *aplicacao = QCoreApplication::instance();
        if (!comTela(aplicacao))
            return;
        houveChamada_.store(true, std::memory_order_relaxed);
        // Up already, for nearly every call: looked at before it is claimed.
        if (mostrado_.load(std::memory_order_relaxed) || mostrado_.exchange(true, std::memory_order_relaxed))
            return;
        if (QThread::currentThread() == aplicacao->thread())
            mostra();
        else
            QMetaObject::invokeMethod(aplicacao, &CursorOcupado::mostra, Qt::QueuedConnection);
    }

private:
    // Whether there is a screen is asked once per application object, not per call.
    static bool comTela(const QCoreApplication *aplicacao)
    {
        static std::atomic<const QCoreApplication *> conhecida = nullptr;
        static std::atomic<bool> tela = false;
        if (conhecida.load(std::memory_order_acquire) != aplicacao) {
            tela = qobject_cast<const QGuiApplication *>(aplicacao) != nullptr;
            mostrado_ = false; // the timer went with the application before
            conhecida.store(aplicacao, std::memory_order_release);
        }
        return tela;
    }

    // On the screen's thread.
    static void mostra()
    {
        static QPointer<QTimer> fim;
        if (!fim) {
            fim = new QTimer(QCoreApplication::instance());
            fim->setInterval(100);
            QObject::connect(fim, &QTimer::timeout, [] {
                if (houveChamada_.exchange(false, std::memory_order_relaxed))
                    return;
                fim->stop();
                QGuiApplication::restoreOverrideCursor();
                mostrado_.store(false, std::memory_order_relaxed);
            });
        }
        if (fim->isActive())
            return;
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        fim->start();
    }

    static inline std::atomic<bool> houveChamada_ = false;
    static inline std::atomic<bool> mostrado_ = false; // up, or asked to go up
};

// An integer written as plain digits with an optional sign, short enough not to overflow;
// anything else is left to inteiroExato.
std::optional<qint64> inteiroSimples(QStringView texto)
{
    qsizetype i = !texto.isEmpty() && (texto.front() == u'-' || texto.front() == u'+') ? 1 : 0;
    if (i == texto.size() || texto.size() - i > 18)
        return std::nullopt;
    qint64 valor = 0;
    for (; i < texto.size(); ++i) {
        const char16_t c = texto[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        valor = valor * 10 + (c - u'0');
    }
    return texto.front() == u'-' ? -valor : valor;
}

// A number's text (sign, digits, a decimal point or comma, an exponent) read exactly as an
// integer, never through a double: '12345678901234567.00' is 12345678901234567, not the
// nearest double. Nothing when it has a fraction, is out of the 64-bit range or is no number.
std::optional<qint64> inteiroExato(QStringView texto)
{
    const std::optional<Numero_Decimal> numero = Le_Numero_Decimal(texto);
    if (!numero)
        return std::nullopt;
    const bool negativo = numero->negativo;
    const auto &digitos = numero->digitos;

    // value = digits * 10^escala: the digits a negative scale drops must all be zeros, and
    // a positive one adds zeros (none to a value of zero).
    const qint64 escala = numero->expoente - numero->decimais;
    const qsizetype inteiros = escala < 0 ? qsizetype(qMax<qint64>(0, digitos.size() + escala)) : digitos.size();
    for (qsizetype k = inteiros; k < digitos.size(); ++k)
        if (digitos[k] != 0)
            return std::nullopt;
    const qint64 zeros = escala > 0 && inteiros > 0 ? escala : 0;
    // The magnitude's limit: 2^63 for a negative value, 2^63 - 1 for a positive one.
    const quint64 limite = quint64(std::numeric_limits<qint64>::max()) + (negativo ? 1 : 0);
    quint64 valor = 0;
    for (qint64 k = 0; k < inteiros + zeros; ++k) {
        const unsigned d = k < inteiros ? unsigned(digitos[k]) : 0;
        if (valor > (limite - d) / 10)
            return std::nullopt;
        valor = valor * 10 + d;
    }
    return negativo ? qint64(0 - valor) : qint64(valor);
}

} // namespace

QString Campo::AsString() const
{
    return valor_.isNull() ? QString() : valor_.toString();
}

const QString &Campo::Texto(QString &copia) const
{
    if (valor_.typeId() == QMetaType::QString)
        return *static_cast<const QString *>(valor_.constData());
    copia = valor_.toString();
    return copia;
}

qint64 Campo::AsInteger() const
{
    if (valor_.isNull())
        return 0;
    // Integer columns come from the driver as numbers; decimals as their text.
    const int tipo = valor_.typeId();
    if (tipo == QMetaType::Int || tipo == QMetaType::LongLong || tipo == QMetaType::UInt)
        return valor_.toLongLong();
    QString copia;
    const QStringView texto = QStringView(Texto(copia)).trimmed();
    if (const auto inteiro = inteiroSimples(texto))
        return *inteiro;
    if (const auto inteiro = inteiroExato(texto))
        return *inteiro;
    throw Inteiro_Invalido(texto.toString());
}

double Campo::AsFloat() const
{
    if (valor_.isNull())
        return 0.0;
    bool ok = false;
    const double real = valor_.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw EConversao(QStringLiteral("'%1' não é um valor numérico válido").arg(valor_.toString()));
    return real;
}

Consulta::Consulta(Tdm &dm, bool buscaTudo) : dm_(dm), buscaTudo_(buscaTudo) {}

void Consulta::Limpa_SQL()
{
    descartaResultado();
    sql_.clear();
}

void Consulta::Adiciona_SQL(const QString &linha)
{
    descartaResultado();
    sql_.append(linha);
}

void Consulta::Fecha()
{
    descartaResultado();
    comando_.Libera(dm_.Conectado() ? dm_.Aberturas() : 0);
}

void Consulta::descartaResultado()
{
    // A select left part-read keeps its cursor until the next execution, which closes it
    // first, or until Fecha. The names looked up in the fields stay for the next result: a
    // statement sent again and again (a phase's query per row) has the same fields every
    // time.
    valores_.clear(); // keeps its room for the next result
    linhas_ = 0;
    primeira_ = 0;
    total_ = -1;
    atual_ = 0;
    esgotada_ = true;
    aberta_ = false;
}

void Consulta::Abre() { executa(true); }

void Consulta::Executa() { executa(false); }

void Consulta::executa(bool selecao)
{
    descartaResultado();
    const QString texto = Texto_SQL();
    if (Plano *plano = Plano_Ativo()) {
        // Recorded, not sent: a select of the plan has no rows.
        plano->Comando(texto);
        aberta_ = selecao;
        return;
    }
    CursorOcupado cursor;
    // One statement handle serves every statement sent through this query. A query not yet
    // bound, or bound to a connection since closed, opens the connection and binds again.
    if (!dm_.Conectado() || !comando_.Ligado(dm_.Aberturas())) {
        dm_.Garante_Conexao();
        if (!comando_.Ligado(dm_.Aberturas())) {
            if (!comando_.Liga(dm_.Conexao(), dm_.Aberturas()))
                throw EBancoDados(comando_.Erro());
            if (buscaTudo_)
                comando_.Contavel();
        }
    }
    const QString textoServidor = dm_.Texto_Para_Servidor(texto);
    if (dm_.Ao_Enviar)
        dm_.Ao_Enviar(texto);
    diario().Inicio_Comando(texto, textoServidor);
    if (!comando_.Executa(textoServidor)) {
        const QString erro = dm_.Erro_Do_Servidor(comando_.Erro());
        diario().Recusa_Comando(erro);
        throw EBancoDados(erro);
    }
    const bool comLinhas = comando_.Colunas() > 0;
    diario().Fim_Comando(comLinhas ? -1 : int(comando_.Linhas_Afetadas()));
    if (!selecao)
        return;
    aberta_ = true;
    esgotada_ = !comLinhas;
    if (comando_.NomesMudaram() != nomesVistos_) {
        indices_.clear();
        nomesVistos_ = comando_.NomesMudaram();
    }
    largura_ = std::size_t(comando_.Colunas());
    // A query that knows its row count on opening has the driver count them where it can,
    // and reads them as it walks them, as the others do; elsewhere it fetches them all now.
    if (buscaTudo_ && !comando_.Conta(total_))
        throw EBancoDados(comando_.Erro());
    retem_ = buscaTudo_ && total_ < 0;
    if (retem_)
        while (buscaLinha()) {
        }
    else
        buscaLinha();
}

bool Consulta::buscaLinha()
{
    if (esgotada_)
        return false;
    // Only the current row is held where the rows are read as they are walked.
    if (!retem_) {
        valores_.clear();
        primeira_ = linhas_;
    }
    if (!comando_.Proxima(valores_)) {
        esgotada_ = true;
        valores_.resize((linhas_ - primeira_) * largura_); // a row cut short by a failure
        if (!comando_.Erro().isEmpty())
            throw EBancoDados(comando_.Erro());
        return false;
    }
    ++linhas_;
    return true;
}

bool Consulta::Vazia() const { return linhas_ == 0; }

bool Consulta::Fim() const { return atual_ >= linhas_; }

void Consulta::Proximo()
{
    if (Fim())
        return;
    ++atual_;
    if (atual_ >= linhas_)
        buscaLinha();
}

int Consulta::Quantidade() const { return static_cast<int>(total_ >= 0 ? std::size_t(total_) : linhas_); }

int Consulta::indiceDoCampo(const QString &nome) const
{
    // A phase reads the same few fields on every row: the record's own search, without
    // regard to case, is made once per name and result. A name is mostly the same literal
    // each time, found by where its text is before any comparison of the text.
    for (const auto &[conhecido, indice] : indices_)
        if (conhecido.constData() == nome.constData() && conhecido.size() == nome.size())
            return indice;
    for (const auto &[conhecido, indice] : indices_)
        if (conhecido == nome)
            return indice;
    const QStringList &nomes = comando_.Nomes();
    int indice = -1;
    for (int i = 0; i < nomes.size() && indice < 0; ++i)
        if (nomes.at(i).compare(nome, Qt::CaseInsensitive) == 0)
            indice = i;
    indices_.emplace_back(nome, indice);
    return indice;
}

Campo Consulta::FieldByName(const QString &nome) const
{
    static const QVariant vazio;
    // A plan reads no data: every field is empty.
    if (Plano_Ativo())
        return Campo(vazio);
    // Past the end (or on an empty result) the fields exist but hold nothing.
    const int indice = indiceDoCampo(nome);
    if (!aberta_ || indice < 0)
        throw EBancoDados(QStringLiteral("Campo '%1' não encontrado").arg(nome));
    return Campo(Fim() ? vazio : valores_[(atual_ - primeira_) * largura_ + std::size_t(indice)]);
}
