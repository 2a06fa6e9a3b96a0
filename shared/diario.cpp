#include "shared/diario.h"

#include "shared/console.h"
#include "shared/plataforma.h"

#include <QDir>
#include <QFileInfo>

namespace {

void avisa(const QString &texto) { Escreve_Erro(texto + QLatin1Char('\n')); }

} // namespace

bool Cria_Pasta_Manutencao()
{
    // Only the last level: a missing data folder is the installation's business (the
    // backup scripts report it), not something the journal may mend.
    const QString pasta = Caminho_Local(Pasta_Manutencao);
    return QFileInfo(pasta).isDir() || QDir().mkdir(pasta);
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
    arquivo_.setFileName(caminho);
    if (!pastaCriada
        || !arquivo_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        avisa(QStringLiteral("Diário da execução não gravado (%1): %2")
                  .arg(caminho, pastaCriada ? arquivo_.errorString()
                                            : QStringLiteral("a pasta não pôde ser criada")));
        arquivo_.close();
        return;
    }
    relogio_.start();
    dia_ = c.inicio.date();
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
    arquivo_.close();
    fase_.clear();
    passo_ = 0;
}

void Diario::escreve(const QString &linha)
{
    if (!arquivo_.isOpen())
        return;
    const QByteArray bytes = Linha_Diario(linha).toUtf8() + "\r\n";
    if (arquivo_.write(bytes) != bytes.size()) {
        avisa(QStringLiteral("Diário da execução interrompido (%1): %2")
                  .arg(arquivo_.fileName(), arquivo_.errorString()));
        arquivo_.close();
    }
}

void Diario::Evento(const QString &texto)
{
    if (Aberto()) {
        // The time of day alone while the run stays on the day it started; a run that
        // crosses midnight writes the date too.
        const QDateTime agora = QDateTime::currentDateTime();
        escreve(agora.toString(agora.date() == dia_ ? QStringLiteral("hh:mm:ss.zzz ")
                                                    : QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz "))
                + contexto() + texto);
    }
}

QString Diario::contexto() const
{
    if (fase_.isEmpty())
        return {};
    return QStringLiteral("[%1, passo %2] ").arg(fase_).arg(passo_);
}

void Diario::Inicio_Fase(const QString &legenda, int maximo)
{
    fase_.clear();
    Evento(QStringLiteral("início da fase %1 (máximo %2)").arg(legenda).arg(maximo));
    fase_ = legenda;
    passo_ = 0;
}

void Diario::Fim_Fase()
{
    const QString legenda = fase_;
    fase_.clear();
    Evento(QStringLiteral("fim da fase ") + legenda);
}

void Diario::Inicio_Comando(const QString &sql, const QString &textoServidor)
{
    Evento(QStringLiteral("comando: ") + sql);
    if (textoServidor != sql)
        Evento(QStringLiteral("servidor recebe: ") + textoServidor);
    relogio_.restart();
}

void Diario::Recusa_Comando(const QString &erro)
{
    Evento(QStringLiteral("recusado em %1 ms: %2").arg(relogio_.elapsed()).arg(erro));
}

void Diario::Fim_Comando(int linhas)
{
    const qint64 ms = relogio_.elapsed();
    if (linhas >= 0)
        Evento(QStringLiteral("executado em %1 ms, %2 linhas afetadas").arg(ms).arg(linhas));
    else
        Evento(QStringLiteral("executado em %1 ms").arg(ms));
}
