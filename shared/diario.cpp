#include "shared/diario.h"

#include "shared/console.h"
#include "shared/plataforma.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr qint64 Ms_Por_Dia = 24 * 60 * 60 * 1000;

void avisa(const QString &texto) { Escreve_Erro(texto + QLatin1Char('\n')); }

// "hh:mm:ss.zzz " of a time of day given in milliseconds since midnight, written digit by
// digit: a run writes two lines per statement, and formatting through a pattern cost more
// than the rest of the line.
void acrescentaHora(QByteArray &destino, qint64 ms)
{
    const int partes[4] = {int(ms / 3600000 % 24), int(ms / 60000 % 60), int(ms / 1000 % 60),
                           int(ms % 1000)};
    char texto[13];
    char *c = texto;
    for (int i = 0; i < 4; ++i) {
        if (i == 3)
            *c++ = char('0' + partes[3] / 100);
        *c++ = char('0' + partes[i] / 10 % 10);
        *c++ = char('0' + partes[i] % 10);
        *c++ = i < 2 ? ':' : i == 2 ? '.' : ' ';
    }
    destino.append(texto, sizeof texto);
}

// A text as Linha_Diario writes it, in UTF-8. A text of plain ASCII with nothing to escape
// (nearly every statement) is copied byte by byte, without a converted copy made first.
void acrescentaTexto(QByteArray &destino, QStringView texto)
{
    const qsizetype inicio = destino.size();
    destino.resize(inicio + texto.size());
    char *d = destino.data() + inicio;
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || u == u'\\' || u == u'\r' || u == u'\n') {
            destino.truncate(inicio);
            destino += Linha_Diario(texto.toString()).toUtf8();
            return;
        }
        *d++ = char(u);
    }
}

void acrescentaNumero(QByteArray &destino, qint64 numero)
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
    destino.append(c, fim - c);
}

} // namespace

bool Cria_Pasta_Manutencao()
{
    // Only the last level: a missing data folder is the installation's business (the
    // backup scripts report it), not something the journal may mend.
    const QString pasta = Caminho_Local(Pasta_Manutencao);
    return QFileInfo(pasta).isDir() || QDir().mkdir(pasta);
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
    return linha;
}

void Diario::Abre(const Cabecalho_Diario &c)
{
    Fecha();
    // A second run of the same process in the same second goes on in the same file.
    const bool pastaCriada = Cria_Pasta_Manutencao();
    const QString caminho = Caminho_Local(Pasta_Manutencao + QStringLiteral("Diario ")
                                          + c.inicio.toString(QStringLiteral("yyyy-MM-dd hh-mm-ss"))
                                          + QStringLiteral(".txt"));
    if (!pastaCriada || !arquivo_.Abre(caminho)) {
        avisa(QStringLiteral("Diário da execução não gravado (%1): %2")
                  .arg(caminho, pastaCriada ? arquivo_.Erro()
                                            : QStringLiteral("a pasta não pôde ser criada")));
        arquivo_.Fecha();
        return;
    }
    // Each line's time is the opening's plus the time elapsed since, counted from midnight
    // of the day the run started: asking the system for the local time on every line (a
    // look at the time zone each time) cost more than writing the line.
    const QDateTime agora = QDateTime::currentDateTime();
    dia_ = qMin(c.inicio.date(), agora.date());
    inicioNoDia_ = dia_.daysTo(agora.date()) * Ms_Por_Dia + agora.time().msecsSinceStartOfDay();
    relogio_.start();
    escreve(QStringLiteral("Diário da atualização da base de dados"));
    escreve(QStringLiteral("Programa: ") + c.programa);
    escreve(QStringLiteral("Release: ") + c.release);
    escreve(QStringLiteral("Empresa: ") + c.empresa);
    escreve(QStringLiteral("Versão dos dados: ") + QString::number(c.versaoDados));
    escreve(QStringLiteral("Versão futura: ") + c.versaoFutura);
    escreve(QStringLiteral("Computador: ") + c.computador);
    escreve(QStringLiteral("Usuário: ") + c.usuario);
    escreve(QStringLiteral("Início: ") + c.inicio.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

void Diario::Fecha()
{
    grava();
    arquivo_.Fecha();
    fase_.clear();
    passo_ = 0;
    contexto_.clear();
}

void Diario::escreve(const QString &linha)
{
    if (!arquivo_.Aberto())
        return;
    acrescentaTexto(pendente_, linha);
    terminaLinha(true);
}

void Diario::terminaLinha(bool jaAgora)
{
    pendente_ += "\r\n";
    if (jaAgora)
        grava();
}

void Diario::grava()
{
    if (pendente_.isEmpty() || !arquivo_.Aberto())
        return;
    const bool gravou = arquivo_.Acrescenta(pendente_);
    pendente_.resize(0); // keeps its room for the next lines
    if (!gravou) {
        avisa(QStringLiteral("Diário da execução interrompido (%1): %2")
                  .arg(arquivo_.Caminho(), arquivo_.Erro()));
        arquivo_.Fecha();
    }
}

bool Diario::comecaLinha()
{
    if (!Aberto())
        return false;
    // Time and pass go into the line as they are: neither holds a character to escape. The
    // time of day alone while the run stays on the day it started; a run that crosses
    // midnight writes the date too.
    const qint64 ms = inicioNoDia_ + relogio_.elapsed();
    if (ms >= Ms_Por_Dia)
        pendente_ += dia_.addDays(ms / Ms_Por_Dia).toString(QStringLiteral("yyyy-MM-dd ")).toLatin1();
    acrescentaHora(pendente_, ms);
    pendente_ += contexto();
    return true;
}

void Diario::evento(QStringView prefixo, QStringView texto, bool jaAgora)
{
    if (!comecaLinha())
        return;
    acrescentaTexto(pendente_, prefixo);
    acrescentaTexto(pendente_, texto);
    terminaLinha(jaAgora);
}

void Diario::Passo(int passo)
{
    passo_ = passo;
    contexto_.clear();
}

const QByteArray &Diario::contexto()
{
    // Made once per pass, from the phase's part made once per phase: a pass may send
    // thousands of statements, and phase 22 makes a pass of each packing list.
    if (contexto_.isEmpty() && !fase_.isEmpty()) {
        if (prefixoFase_.isEmpty()) {
            prefixoFase_ = "[";
            acrescentaTexto(prefixoFase_, fase_);
            prefixoFase_ += ", passo ";
        }
        contexto_ = prefixoFase_;
        acrescentaNumero(contexto_, passo_);
        contexto_ += "] ";
    }
    return contexto_;
}

void Diario::Inicio_Fase(const QString &legenda, int maximo)
{
    fase_.clear();
    prefixoFase_.clear();
    contexto_.clear();
    Evento(QStringLiteral("início da fase %1 (máximo %2)").arg(legenda).arg(maximo));
    fase_ = legenda;
    Passo(0);
}

void Diario::Fim_Fase()
{
    const QString legenda = fase_;
    fase_.clear();
    prefixoFase_.clear();
    contexto_.clear();
    Evento(QStringLiteral("fim da fase ") + legenda);
}

void Diario::Inicio_Comando(const QString &sql, const QString &textoServidor)
{
    evento(u"comando: ", sql, true);
    if (textoServidor != sql)
        evento(u"servidor recebe: ", textoServidor, true);
    inicioComando_ = relogio_.elapsed();
}

void Diario::Recusa_Comando(const QString &erro)
{
    Evento(QStringLiteral("recusado em %1 ms: %2").arg(relogio_.elapsed() - inicioComando_).arg(erro));
}

void Diario::Fim_Comando(int linhas)
{
    // Held until the next line, at the latest the next statement's, which reaches the file
    // before that statement is sent: one write per statement where the file is written
    // with calls, and a journal that still ends with the statement that was running.
    if (!comecaLinha())
        return;
    pendente_ += "executado em ";
    acrescentaNumero(pendente_, relogio_.elapsed() - inicioComando_);
    pendente_ += " ms";
    if (linhas >= 0) {
        pendente_ += ", ";
        acrescentaNumero(pendente_, linhas);
        pendente_ += " linhas afetadas";
    }
    terminaLinha(false);
}
