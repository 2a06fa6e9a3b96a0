#include "shared/diario.h"

#include "shared/console.h"
#include "shared/plataforma.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <utility>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr qint64 Ms_Por_Dia = 24 * 60 * 60 * 1000;

void avisa(const QString &texto) { Escreve_Erro(texto + QLatin1Char('\n')); }

// "hh:mm:ss." of a time of day given in seconds since midnight, written digit by digit: a
// run writes two lines per statement, and formatting through a pattern cost more than the
// rest of the line.
void escreveSegundo(char (&d)[9], qint64 segundos)
{
    const int partes[3] = {int(segundos / 3600 % 24), int(segundos / 60 % 60), int(segundos % 60)};
    for (int i = 0; i < 3; ++i) {
        d[3 * i] = char('0' + partes[i] / 10);
        d[3 * i + 1] = char('0' + partes[i] % 10);
        d[3 * i + 2] = i < 2 ? ':' : '.';
    }
}

char *escreveBytes(char *d, const char *texto, qsizetype n)
{
    std::memcpy(d, texto, std::size_t(n));
    return d + n;
}

template <qsizetype N>
char *escreveBytes(char *d, const char (&texto)[N])
{
    return escreveBytes(d, texto, N - 1);
}

// The room a text may take in a line: up to three bytes of UTF-8 for each UTF-16 unit,
// which also covers a character escaped with a backslash.
constexpr qsizetype Bytes_Por_Unidade = 3;

// Copies a text of plain ASCII with nothing to escape (nearly every statement), eight
// characters at a time where the processor can; false, with `d` left where it was, at the
// first character that needs more.
bool copiaSimples(char *&d, QStringView texto)
{
    const char16_t *c = texto.utf16();
    const qsizetype n = texto.size();
    char *saida = d;
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i alto = _mm_set1_epi16(short(0xff80));
    const __m128i barra = _mm_set1_epi16('\\');
    const __m128i cr = _mm_set1_epi16('\r');
    const __m128i lf = _mm_set1_epi16('\n');
    const __m128i tab = _mm_set1_epi16('\t');
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + i));
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(v, alto), _mm_setzero_si128());
        const __m128i escapa =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, barra), _mm_cmpeq_epi16(v, tab)),
                         _mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf)));
        if (_mm_movemask_epi8(ascii) != 0xffff || _mm_movemask_epi8(escapa) != 0)
            return false;
        _mm_storel_epi64(reinterpret_cast<__m128i *>(saida + i), _mm_packus_epi16(v, v));
    }
#endif
    for (; i < n; ++i) {
        const char16_t u = c[i];
        if (u >= 0x80 || u == u'\\' || u == u'\r' || u == u'\n' || u == u'\t')
            return false;
        saida[i] = char(u);
    }
    d = saida + n;
    return true;
}

// A text as Linha_Diario writes it, in UTF-8.
char *escreveTexto(char *d, QStringView texto)
{
    if (copiaSimples(d, texto))
        return d;
    const QByteArray linha = Linha_Diario(texto.toString()).toUtf8();
    return escreveBytes(d, linha.constData(), linha.size());
}

char *escreveNumero(char *d, qint64 numero)
{
    char texto[24];
    char *fim = texto + sizeof texto;
    char *c = fim;
    const bool negativo = numero < 0;
    quint64 resto = negativo ? quint64(0) - quint64(numero) : quint64(numero);
    do {
        *--c = char('0' + resto % 10);
        resto /= 10;
    } while (resto != 0);
    if (negativo)
        *--c = '-';
    return escreveBytes(d, c, fim - c);
}

// Room for "yyyy-MM-dd hh:mm:ss.zzz ", a number, and the line's end.
constexpr qsizetype Bytes_Data_Hora = 24;
constexpr qsizetype Bytes_Numero = 20;
constexpr qsizetype Bytes_Fim_Linha = 2;

} // namespace

bool Cria_Pasta_Manutencao(QString &erro)
{
    // Only the last level: a missing data folder is the installation's business (the
    // backup scripts report it), not something the journal may mend.
    return Cria_Pasta_Privada(Pasta_Manutencao.chopped(1), erro);
}

void Apara_Diarios_Interrompidos()
{
    const QDir pasta(Caminho_Local(Pasta_Manutencao));
    for (const QFileInfo &diario : pasta.entryInfoList({QStringLiteral("Diario *.txt")}, QDir::Files))
        Apara_Reserva(diario.filePath());
}

Diario &diario()
{
    static Diario instancia;
    return instancia;
}

QString Linha_Diario(const QString &texto)
{
    // The backslash first: a text holding a backslash and an n never reads as a line break.
    QString linha = texto;
    linha.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    linha.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    linha.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    // A tab shows as blanks: a text holding one is told from a text holding spaces.
    linha.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return linha;
}

bool Diario::Abre(const Cabecalho_Diario &c)
{
    Fecha();
    const QStringList notas = std::exchange(notas_, {});
    falha_.clear();
    // A second run of the same process in the same second goes on in the same file.
    const QString nome = Pasta_Manutencao + QStringLiteral("Diario ")
                         + c.inicio.toString(QStringLiteral("yyyy-MM-dd hh-mm-ss")) + QStringLiteral(".txt");
    const bool pastaCriada = Cria_Pasta_Manutencao(falha_);
    caminho_ = Caminho_Local(nome);
    const bool novo = !QFileInfo::exists(caminho_);
    if (!pastaCriada || !Cria_Arquivo_Privado(nome, falha_) || !arquivo_.Abre(caminho_)) {
        if (falha_.isEmpty())
            falha_ = arquivo_.Erro();
        avisa(QStringLiteral("Diário da execução não gravado (%1): %2").arg(caminho_, falha_));
        descarta(novo);
        return false;
    }
    // Each line's time is the opening's plus the time elapsed since, counted from midnight
    // of the day the run started: asking the system for the local time on every line (a
    // look at the time zone each time) cost more than writing the line.
    const QDateTime agora = QDateTime::currentDateTime();
    dia_ = qMin(c.inicio.date(), agora.date());
    inicioNoDia_ = dia_.daysTo(agora.date()) * Ms_Por_Dia + agora.time().msecsSinceStartOfDay();
    abertura_ = std::chrono::steady_clock::now();
    escreve(QStringLiteral("Diário da atualização da base de dados"));
    escreve(QStringLiteral("Programa: ") + c.programa);
    escreve(QStringLiteral("Release: ") + c.release);
    escreve(QStringLiteral("Empresa: ") + c.empresa);
    escreve(QStringLiteral("Versão dos dados: ") + QString::number(c.versaoDados));
    escreve(QStringLiteral("Versão futura: ") + c.versaoFutura);
    escreve(QStringLiteral("Computador: ") + c.computador);
    escreve(QStringLiteral("Usuário: ") + c.usuario);
    escreve(QStringLiteral("Início: ") + c.inicio.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    for (const QString &nota : notas)
        Evento(nota);
    // A header cut short is no journal of a run: the run does not start.
    if (!Aberto())
        descarta(novo);
    return Aberto();
}

void Diario::descarta(bool novo)
{
    arquivo_.Fecha();
    if (novo)
        QFile::remove(caminho_);
}

void Diario::Fecha()
{
    grava();
    arquivo_.Fecha();
    fase_.clear();
    prefixoFase_.clear();
    passo_ = 0;
}

void Diario::escreve(const QString &linha)
{
    char *inicio = arquivo_.Espaco(Bytes_Por_Unidade * linha.size() + Bytes_Fim_Linha);
    if (inicio)
        terminaLinha(inicio, escreveTexto(inicio, linha), true);
    else
        interrompe();
}

void Diario::grava()
{
    if (arquivo_.Aberto() && !arquivo_.Grava())
        interrompe();
}

void Diario::interrompe()
{
    if (!arquivo_.Aberto())
        return;
    falha_ = arquivo_.Erro();
    avisa(QStringLiteral("Diário da execução interrompido (%1): %2").arg(caminho_, falha_));
    arquivo_.Fecha();
}

char *Diario::comecaLinha(qint64 ms, qsizetype resto, char *&inicio)
{
    if (!Aberto())
        return nullptr;
    // The time, "[<phase>, passo <pass>] " and the rest.
    inicio = arquivo_.Espaco(Bytes_Data_Hora + prefixoFase_.size() + Bytes_Numero + 2 + resto + Bytes_Fim_Linha);
    if (!inicio) {
        interrompe();
        return nullptr;
    }
    // Time and pass go into the line as they are: neither holds a character to escape. The
    // time of day alone while the run stays on the day it started; a run that crosses
    // midnight writes the date too.
    ms += inicioNoDia_;
    char *d = inicio;
    if (ms >= Ms_Por_Dia) {
        const QByteArray data = dia_.addDays(ms / Ms_Por_Dia).toString(QStringLiteral("yyyy-MM-dd ")).toLatin1();
        d = escreveBytes(d, data.constData(), data.size());
    }
    // Most lines fall in the second of the line before.
    if (ms / 1000 != segundoEscrito_) {
        segundoEscrito_ = ms / 1000;
        escreveSegundo(segundo_, segundoEscrito_);
    }
    d = escreveBytes(d, segundo_, sizeof segundo_);
    const int milesimos = int(ms % 1000);
    *d++ = char('0' + milesimos / 100);
    *d++ = char('0' + milesimos / 10 % 10);
    *d++ = char('0' + milesimos % 10);
    *d++ = ' ';
    // Within a phase, "[<phase>, passo <pass>] ": phase 22 makes a pass of each packing
    // list, so the pass goes straight into the line.
    if (prefixoFase_.isEmpty())
        return d;
    d = escreveBytes(d, prefixoFase_.constData(), prefixoFase_.size());
    return escreveBytes(escreveNumero(d, passo_), "] ");
}

void Diario::terminaLinha(char *inicio, char *fim, bool jaAgora)
{
    fim = escreveBytes(fim, "\r\n");
    if (!arquivo_.Confirma(fim - inicio, jaAgora))
        interrompe();
}

void Diario::evento(QLatin1StringView prefixo, QStringView texto, bool jaAgora, qint64 ms)
{
    char *inicio = nullptr;
    char *d = comecaLinha(ms, prefixo.size() + Bytes_Por_Unidade * texto.size(), inicio);
    if (!d)
        return;
    d = escreveBytes(d, prefixo.data(), prefixo.size());
    terminaLinha(inicio, escreveTexto(d, texto), jaAgora);
}

void Diario::Inicio_Fase(const QString &legenda, int maximo)
{
    fase_.clear();
    prefixoFase_.clear();
    Evento(QStringLiteral("início da fase %1 (máximo %2)").arg(legenda).arg(maximo));
    fase_ = legenda;
    if (!fase_.isEmpty())
        prefixoFase_ = "[" + Linha_Diario(fase_).toUtf8() + ", passo ";
    Passo(0);
}

void Diario::Fim_Fase()
{
    const QString legenda = fase_;
    fase_.clear();
    prefixoFase_.clear();
    Evento(QStringLiteral("fim da fase ") + legenda);
}

void Diario::Inicio_Comando(const QString &sql, const QString &textoServidor)
{
    // One reading of the clock for the statement's lines and the start of its time.
    inicioComando_ = decorrido();
    evento(QLatin1StringView("comando: "), sql, true, inicioComando_);
    if (!textoServidor.isSharedWith(sql) && textoServidor != sql)
        evento(QLatin1StringView("servidor recebe: "), textoServidor, true, inicioComando_);
}

void Diario::Recusa_Comando(const QString &erro)
{
    Evento(QStringLiteral("recusado em %1 ms: %2").arg(decorrido() - inicioComando_).arg(erro));
}

void Diario::Fim_Comando(int linhas)
{
    // May wait for the next line, at the latest the next statement's, which reaches the
    // file before that statement is sent: one write per statement where the file is
    // written with calls, and a journal that still ends with the statement that was running.
    const qint64 agora = decorrido();
    char *inicio = nullptr;
    char *d = comecaLinha(agora, 2 * Bytes_Numero + 40, inicio);
    if (!d)
        return;
    d = escreveBytes(d, "executado em ");
    d = escreveNumero(d, agora - inicioComando_);
    d = escreveBytes(d, " ms");
    if (linhas >= 0) {
        d = escreveBytes(d, ", ");
        d = escreveNumero(d, linhas);
        d = escreveBytes(d, " linhas afetadas");
    }
    terminaLinha(inicio, d, false);
}
