#include "shared/execucao_interrompida.h"

#include "shared/diario.h"
#include "shared/plataforma.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <string_view>

namespace {

const QString Resultado = QStringLiteral("resultado: ");
const QString Marca_Interrompida =
    QStringLiteral("resultado: interrompida (a execução terminou sem registrar seu resultado)");
const QString Confirmacao = QStringLiteral("interrupção confirmada por ");

// A statement longer than this is cut in the dialog; the journal has it whole.
constexpr qsizetype Tamanho_Comando_Dialogo = 500;

QString diarioMaisRecente()
{
    // The names carry the start time, so the last in name order is the newest run.
    const QDir pasta(Caminho_Local(Pasta_Manutencao));
    const QStringList nomes = pasta.entryList({QStringLiteral("Diario *.txt")}, QDir::Files, QDir::Name);
    return nomes.isEmpty() ? QString() : pasta.filePath(nomes.constLast());
}

// A journal line's text as it was before Linha_Diario.
QString textoOriginal(QStringView linha)
{
    QString texto;
    texto.reserve(linha.size());
    for (qsizetype i = 0; i < linha.size(); ++i) {
        const QChar c = linha.at(i);
        if (c != u'\\' || i + 1 == linha.size()) {
            texto += c;
            continue;
        }
        const QChar seguinte = linha.at(++i);
        texto += seguinte == u'r' ? QChar(u'\r') : seguinte == u'n' ? QChar(u'\n') : seguinte;
    }
    return texto;
}

// A journal's bytes, without the zeros after the last line of a killed run's.
std::optional<QByteArray> bytesDe(const QString &caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 fim = Fim_Do_Texto(arquivo);
    if (fim < 0 || !arquivo.seek(0))
        return std::nullopt;
    QByteArray bytes = arquivo.read(fim);
    if (bytes.size() != fim)
        return std::nullopt;
    return bytes;
}

// The time (and the phase and pass) before a line's event.
const QRegularExpression &prefixoHora()
{
    static const QRegularExpression hora(
        QStringLiteral("^(?:\\d{4}-\\d\\d-\\d\\d )?\\d\\d:\\d\\d:\\d\\d\\.\\d{3} (?:\\[(.*), passo (\\d+)\\] )?"));
    return hora;
}

// What a journal's end says: its last outcome line, and whether a confirmation follows it.
struct Desfecho {
    QString resultado; // empty: none
    bool confirmada = false;
    bool terminaLinha = true; // its last byte ends a line
};

// Read from the last line back, a block at a time from the file's end: a run's outcome is
// among its journal's last lines, and a journal holds a line per statement sent, tens of
// thousands in a long run, which every start and every Executar would otherwise read
// through. The zeros after the last line of a killed run's journal are passed over
// (Fim_Do_Texto). Only a line holding an outcome's or a confirmation's words is decoded; a
// journal without an outcome is gone through once, when the next start marks it.
std::optional<Desfecho> desfecho(const QString &caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    static const QByteArray palavrasResultado = Resultado.toUtf8();
    static const QByteArray palavrasConfirmacao = Confirmacao.toUtf8();
    const auto tem = [](std::string_view linha, const QByteArray &palavras) {
        return linha.find(std::string_view(palavras.constData(), std::size_t(palavras.size()))) != linha.npos;
    };
    Desfecho d;
    // Whether the line ends the search: it holds the outcome.
    const auto examina = [&](std::string_view linha) {
        if (linha.ends_with('\r'))
            linha.remove_suffix(1);
        if (!tem(linha, palavrasResultado) && !tem(linha, palavrasConfirmacao))
            return false;
        const QString decodificada = QString::fromUtf8(linha.data(), qsizetype(linha.size()));
        const QRegularExpressionMatch m = prefixoHora().match(decodificada);
        if (!m.hasMatch())
            return false;
        const QStringView evento = QStringView(decodificada).mid(m.capturedLength());
        if (evento.startsWith(Resultado)) {
            d.resultado = evento.toString();
            return true;
        }
        if (evento.startsWith(Confirmacao))
            d.confirmada = true;
        return false;
    };
    const qint64 fimDoTexto = Fim_Do_Texto(arquivo);
    if (fimDoTexto < 0)
        return std::nullopt;
    qint64 fim = fimDoTexto;
    QByteArray texto; // a block, then the start of the line it ended in, which the next block completes
    while (fim > 0) {
        const qint64 inicio = qMax<qint64>(0, fim - Bloco_Do_Fim);
        if (!arquivo.seek(inicio))
            return std::nullopt;
        const QByteArray bloco = arquivo.read(fim - inicio);
        if (bloco.size() != fim - inicio)
            return std::nullopt;
        if (fim == fimDoTexto)
            d.terminaLinha = bloco.endsWith('\n');
        fim = inicio;
        texto.prepend(bloco);
        const std::string_view vista(texto.constData(), std::size_t(texto.size()));
        std::size_t fimLinha = vista.size();
        for (;;) {
            const std::size_t quebra = fimLinha == 0 ? std::string_view::npos : vista.rfind('\n', fimLinha - 1);
            // A line that starts in an earlier block waits for it.
            if (quebra == std::string_view::npos && fim > 0)
                break;
            const std::size_t comeco = quebra == std::string_view::npos ? 0 : quebra + 1;
            if (examina(vista.substr(comeco, fimLinha - comeco)))
                return d;
            if (quebra == std::string_view::npos)
                break;
            fimLinha = quebra;
        }
        texto.truncate(qsizetype(fimLinha));
    }
    return d;
}

// Where a run stopped, read through its whole journal.
std::optional<Execucao_Interrompida> le(const QString &caminho)
{
    const auto bytes = bytesDe(caminho);
    if (!bytes)
        return std::nullopt;
    const QRegularExpression &hora = prefixoHora();
    static const QRegularExpression fase(QStringLiteral("^início da fase (.*) \\(máximo \\d+\\)$"));
    Execucao_Interrompida e;
    e.diario = caminho;
    const QStringList linhas = QString::fromUtf8(*bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString &linha : linhas) {
        const QRegularExpressionMatch m = hora.match(linha);
        if (!m.hasMatch()) {
            if (linha.startsWith(QStringLiteral("Início: ")))
                e.inicio = linha.mid(8);
            continue;
        }
        const QStringView evento = QStringView(linha).mid(m.capturedLength());
        if (m.hasCaptured(1)) {
            e.fase = textoOriginal(m.capturedView(1));
            e.passo = m.capturedView(2).toInt();
        }
        if (evento.startsWith(QLatin1String("comando: ")))
            e.comando = textoOriginal(evento.mid(9));
        else if (const auto f = fase.match(evento); f.hasMatch()) {
            e.fase = textoOriginal(f.capturedView(1));
            e.passo = 0;
        }
    }
    return e;
}

void acrescenta(const QString &caminho, const QString &evento, bool terminaLinha)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QByteArray linha = terminaLinha ? QByteArray() : QByteArrayLiteral("\r\n");
    linha += QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz ")).toUtf8();
    linha += Linha_Diario(evento).toUtf8() + "\r\n";
    arquivo.write(linha);
}

} // namespace

void Marca_Execucao_Interrompida()
{
    const QString caminho = diarioMaisRecente();
    if (caminho.isEmpty())
        return;
    const auto fim = desfecho(caminho);
    if (fim && fim->resultado.isEmpty())
        acrescenta(caminho, Marca_Interrompida, fim->terminaLinha);
}

std::optional<Execucao_Interrompida> Execucao_Interrompida_Pendente()
{
    const QString caminho = diarioMaisRecente();
    if (caminho.isEmpty())
        return std::nullopt;
    // Only an interrupted run is read whole, for where it stopped.
    const auto fim = desfecho(caminho);
    if (!fim || fim->resultado != Marca_Interrompida || fim->confirmada)
        return std::nullopt;
    return le(caminho);
}

void Confirma_Execucao_Interrompida(const Execucao_Interrompida &execucao, const QString &usuario)
{
    const auto fim = desfecho(execucao.diario);
    acrescenta(execucao.diario, Confirmacao + usuario, !fim || fim->terminaLinha);
}

QString Texto_Execucao_Interrompida(const Execucao_Interrompida &e)
{
    const QDateTime inicio = QDateTime::fromString(e.inicio, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QString comando = e.comando;
    if (comando.size() > Tamanho_Comando_Dialogo)
        comando = comando.left(Tamanho_Comando_Dialogo) + QStringLiteral("…");
    const QString quebra = QStringLiteral("\r\n");
    return QStringLiteral("EXECUÇÃO INTERROMPIDA") + quebra + quebra + QStringLiteral("A atualização iniciada em ")
           + (inicio.isValid() ? inicio.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : e.inicio)
           + QStringLiteral(" foi interrompida: terminou sem registrar seu resultado.") + quebra + quebra
           + QStringLiteral("Fase: ")
           + (e.fase.isEmpty() ? QStringLiteral("nenhuma (antes da primeira fase)")
                               : e.passo > 0 ? QStringLiteral("%1, passo %2").arg(e.fase).arg(e.passo) : e.fase)
           + quebra + QStringLiteral("Último comando enviado:")
           + (comando.isEmpty() ? QStringLiteral(" nenhum") : quebra + comando) + quebra + quebra
           + QStringLiteral("A base de dados deve ser restaurada a partir do backup antes de atualizar "
                            "novamente.")
           + quebra + quebra + QStringLiteral("Deseja continuar mesmo assim?");
}
