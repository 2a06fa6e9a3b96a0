#include "update/verificacao.h"

#include "data/comando_odbc.h"
#include "data/data_module.h"
#include "data/sessao_bloqueadora.h"
#include "shared/excecao.h"
#include "shared/globais.h"
#include "shared/plataforma.h"
#include "shared/quelvani.h"
#include "update/andamento_verificacao.h"
#include "update/atualizador.h"
#include "update/release.h"
#include "update/sql_fases.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString prefixoDialogo = QStringLiteral("mostra a mensagem: ");

// A dialog as one line: its title, then its text.
QString dialogoEmLinha(const QString &texto)
{
    QStringList linhas = texto.split(QStringLiteral("\\r\\n"), Qt::SkipEmptyParts);
    if (linhas.isEmpty())
        return texto;
    const QString titulo = linhas.takeFirst();
    return linhas.isEmpty() ? titulo : titulo + QStringLiteral(": ") + linhas.join(QLatin1Char(' '));
}

// The sessions that hold locks on tables the release touches (and CFG when it stamps the
// version), a line each under a heading, or nothing when there are none: a run would wait
// for them. Read from the dictionary, which never waits; a user without the grant to read it
// is told so.
QStringList bloqueiosDaRelease(Tdm &dm, const Verificacao &verificacao, const Release &release)
{
    QSqlQuery q(dm.Conexao());
    q.setForwardOnly(true);
    if (!q.exec(Sql_Bloqueios_Tabelas(dm.Sid())))
        return {QStringLiteral("Sessões que bloqueiam tabelas da release: não foi possível saber (")
                + Texto_Erro_Banco(q.lastError()) + QStringLiteral(")")};
    QStringList linhas;
    while (q.next()) {
        const QString tabela = q.value(0).toString();
        if (!verificacao.Menciona(tabela) && !(release.chckbx_Val_Atu_Ver && tabela == QLatin1String("CFG")))
            continue;
        const QString usuario = q.value(3).toString().isEmpty() ? q.value(4).toString() : q.value(3).toString();
        linhas << QStringLiteral("  %1: %2 (modo %3)")
                      .arg(tabela,
                           Descreve_Bloqueador(Sessao_Bloqueadora{q.value(1).toString(), q.value(2).toString(), usuario}),
                           q.value(5).toString());
    }
    if (linhas.isEmpty())
        return {};
    linhas.prepend(QStringLiteral("Sessões que bloqueiam tabelas da release (a atualização esperaria por elas):"));
    return linhas;
}

} // namespace

void Verificacao::Fase(const QString &legenda, const QString &)
{
    fase_ = legenda;
    numeroFase_ = legenda.left(2).toInt();
    if (andamento_)
        andamento_(legenda);
}

void Verificacao::Secao(const QString &)
{
    // The closing steps: nothing there is judged.
    fase_.clear();
    numeroFase_ = 0;
}

void Verificacao::Passo(int passo, const std::function<void()> &trabalho)
{
    executa(QStringLiteral("%1, passo %2").arg(fase_).arg(passo), trabalho);
}

void Verificacao::Trecho(const QString &titulo, const std::function<void()> &trabalho)
{
    QString nomeTrecho = titulo;
    if (nomeTrecho.endsWith(QLatin1Char(':')))
        nomeTrecho.chop(1);
    executa(fase_ + QStringLiteral(", ") + nomeTrecho, trabalho);
}

void Verificacao::executa(const QString &onde, const std::function<void()> &trabalho)
{
    onde_ = onde;
    dialogo_.clear();
    falhaDoPasso_ = -1;
    try {
        trabalho();
    } catch (...) {
        // A phase that stops on its own shows why in a dialog (phase 06).
        if (falhaDoPasso_ < 0)
            falha(dialogo_.isEmpty() ? Texto_Da_Excecao(std::current_exception()) : dialogoEmLinha(dialogo_));
    }
    falhaDoPasso_ = -1;
}

void Verificacao::feito(const QString &texto)
{
    if (falhas_.isEmpty())
        feitos_.append({onde_, texto});
}

void Verificacao::anota(QList<Linha> &secao, const QString &texto, const QString &tipo)
{
    if (falhas_.isEmpty())
        secao.append({onde_, texto});
    else
        depois_.append({onde_, tipo + texto});
}

void Verificacao::falha(const QString &motivo)
{
    Falha nova;
    nova.onde = onde_;
    nova.texto = motivo;
    // An object missing that an earlier failed pass would have made or renamed: the failure
    // goes away with the earlier one.
    static const QRegularExpression falta(QStringLiteral("não existe|não há |Crie primeiro"));
    if (motivo.contains(falta))
        for (qsizetype i = 0; i < falhas_.size() && nova.causa < 0; ++i)
            for (const QString &n : std::as_const(falhas_.at(i).nomes))
                if (motivo.contains(QRegularExpression(QStringLiteral("(?<![\\w$#])%1(?![\\w$#])")
                                                           .arg(QRegularExpression::escape(n))))) {
                    nova.causa = falhas_.at(i).causa >= 0 ? falhas_.at(i).causa : i;
                    break;
                }
    falhas_.append(nova);
    falhaDoPasso_ = falhas_.size() - 1;
}

void Verificacao::Acao(const QString &descricao)
{
    if (descricao.startsWith(prefixoDialogo)) {
        dialogo_ = descricao.mid(prefixoDialogo.size());
        return;
    }
    if (falhaDoPasso_ >= 0)
        return; // the run stops at the failure, before this
    if (numeroFase_ == 14 || numeroFase_ == 15) {
        const QString efeito = efeitoArquivo(descricao);
        anota(arquivos_, descricao + efeito, {});
        if (efeito.isEmpty())
            feito(descricao);
    } else if (numeroFase_ >= 16) {
        anota(naoVerificados_, descricao, QStringLiteral("não verificado: "));
    }
}

void Verificacao::Comando(const QString &texto)
{
    textos_.append(texto);
    if (numeroFase_ == 0)
        return;
    if (falhaDoPasso_ >= 0) {
        anotaNomes(texto);
        return;
    }
    const QString sql = inicioSequencia(texto);
    const bool leitura = sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive);
    // Phases 18 to 22 run the release's own statements and walk rows: shown, not judged.
    if (numeroFase_ >= 18) {
        anota(naoVerificados_, sql, QStringLiteral("não verificado: "));
    } else {
        const Modelo_Esquema::Juizo juizo = modelo_.Aplica(sql);
        if (!juizo.aviso.isEmpty())
            anota(avisos_, juizo.aviso, QStringLiteral("aviso: "));
        if (juizo.resultado == Modelo_Esquema::Juizo::Falha) {
            falha(juizo.motivo);
            anotaNomes(texto);
            return;
        }
        if (juizo.resultado == Modelo_Esquema::Juizo::Nao_Julgado)
            anota(naoVerificados_, sql, QStringLiteral("não verificado: "));
        if (numeroFase_ == 6 && !modelo_.Valor_Lido().isEmpty())
            inicio_ = modelo_.Valor_Lido();
    }
    if (!leitura)
        feito(sql);
}

void Verificacao::anotaNomes(const QString &sql)
{
    // What the failed pass would have touched from its failure on, for the failures that follow.
    static const QRegularExpression nome(QStringLiteral("[A-Za-z_][\\w$#]*"));
    for (auto m = nome.globalMatch(sql); m.hasNext();)
        falhas_[falhaDoPasso_].nomes.insert(m.next().captured().toUpper());
}

QString Verificacao::inicioSequencia(const QString &sql)
{
    // Phase 06 reads the column's maximum and starts the sequence there: the statement as the
    // run would send it, with the value the check read.
    static const QRegularExpression maximo(QStringLiteral(R"(^select max\((\w+)\) as \w+ from (\S+)$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression cria(QStringLiteral(R"(^\s*create sequence (\S+) increment by 1 start with 1 nocache order\s*$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (numeroFase_ != 6)
        return sql;
    if (const auto m = maximo.match(sql); m.hasMatch()) {
        inicio_.clear();
        origemInicio_ = m.captured(2) + QLatin1Char('.') + m.captured(1);
        return sql;
    }
    const auto c = cria.match(sql);
    if (!c.hasMatch() || inicio_.isEmpty())
        return sql;
    const QString enviado = Sql_Cria_Sequencia(c.captured(1), inicio_.toLongLong());
    anota(valores_, QStringLiteral("valor inicial lido em %1 (o maior valor, ou 1 se não houver): %2")
                        .arg(origemInicio_, enviado.trimmed()),
          QStringLiteral("valor lido: "));
    return enviado;
}

QString Verificacao::efeitoArquivo(const QString &descricao)
{
    // The forms of the platform's file operations; paths start with their drive.
    static const QRegularExpression exclui(QStringLiteral(R"(^exclui o arquivo (.*)$)"));
    static const QRegularExpression renomeia(
        QStringLiteral(R"(^renomeia o arquivo ([A-Za-z]:\\.*) para ([A-Za-z]:\\.*)$)"));
    static const QRegularExpression curinga(QStringLiteral(R"([*?])"));
    const auto existe = [this](const QString &caminho) {
        return criados_.contains(caminho) || (!excluidos_.contains(caminho) && Arquivo_Existe(caminho));
    };
    if (const auto m = exclui.match(descricao); m.hasMatch()) {
        const QString arquivo = m.captured(1);
        if (arquivo.contains(curinga))
            return QStringLiteral(" (nada muda: um caminho com * ou ? não nomeia arquivo)");
        if (!existe(arquivo))
            return QStringLiteral(" (nada muda: o arquivo não existe mais)");
        excluidos_.insert(arquivo);
        criados_.remove(arquivo);
    } else if (const auto r = renomeia.match(descricao); r.hasMatch()) {
        const QString de = r.captured(1), para = r.captured(2);
        if (para.contains(curinga))
            return QStringLiteral(" (nada muda: um nome com * ou ? é inválido)");
        if (existe(para))
            return QStringLiteral(" (nada muda: %1 já existe)").arg(para);
        excluidos_.insert(de);
        criados_.remove(de);
        criados_.insert(para);
        excluidos_.remove(para);
    }
    return {};
}

bool Verificacao::Condicao(const QString &, const QString &consulta)
{
    textos_.append(consulta);
    if (const std::optional<bool> dados = modelo_.Tem_Dados(consulta))
        return *dados;
    return modelo_.Tem_Linha(consulta);
}

bool Verificacao::Menciona(const QString &tabela) const
{
    const QRegularExpression palavra(QStringLiteral("(?<![\\w$#])%1(?![\\w$#])").arg(QRegularExpression::escape(tabela)),
                                     QRegularExpression::CaseInsensitiveOption);
    for (const QString &texto : textos_)
        if (texto.contains(palavra))
            return true;
    return false;
}

QString Verificacao::Texto() const
{
    QStringList saida;
    const auto secao = [&saida](const QString &titulo, const QList<Linha> &linhas) {
        if (linhas.isEmpty())
            return;
        saida << QString() << titulo;
        for (const Linha &l : linhas)
            saida << QStringLiteral("  %1: %2").arg(l.onde, l.texto);
    };
    if (falhas_.isEmpty()) {
        saida << QStringLiteral("Falhas previstas: nenhuma");
    } else {
        saida << QString() << QStringLiteral("Falhas previstas (a execução para na primeira):");
        for (qsizetype i = 0; i < falhas_.size(); ++i) {
            if (falhas_.at(i).causa >= 0)
                continue;
            saida << QStringLiteral("  %1: %2").arg(falhas_.at(i).onde, falhas_.at(i).texto);
            for (const Falha &f : falhas_)
                if (f.causa == i)
                    saida << QStringLiteral("    em consequência, %1: %2").arg(f.onde, f.texto);
        }
    }
    secao(QStringLiteral("Avisos:"), avisos_);
    secao(QStringLiteral("Valores da base de dados que a execução usaria:"), valores_);
    if (!falhas_.isEmpty()) {
        saida << QString()
              << QStringLiteral("A execução pararia em %1. Antes disso, teria feito:").arg(falhas_.first().onde);
        if (feitos_.isEmpty())
            saida << QStringLiteral("  nada: a base de dados ficaria como está");
        for (const Linha &l : feitos_)
            saida << QStringLiteral("  %1: %2").arg(l.onde, l.texto);
    }
    secao(QStringLiteral("Arquivos da instalação:"), arquivos_);
    secao(QStringLiteral("Não verificado (mostrado como a execução enviaria):"), naoVerificados_);
    secao(QStringLiteral("Depois da primeira falha (a execução não chegaria lá):"), depois_);
    if (!modelo_.Leituras_Recusadas().isEmpty()) {
        saida << QString() << QStringLiteral("Leituras recusadas pelo servidor (o que dependia delas não foi verificado):");
        for (const QString &r : modelo_.Leituras_Recusadas())
            saida << QStringLiteral("  ") + r;
    }
    saida << QString()
          << (falhas_.isEmpty() ? QStringLiteral("Resultado: nenhuma falha prevista.")
                                : QStringLiteral("Resultado: a execução falharia em %1.").arg(falhas_.first().onde));
    if (saida.first().isEmpty())
        saida.removeFirst();
    return saida.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

Resultado_Verificacao Verifica_Release(const Release &release, Tdm &dm, Andamento_Verificacao *andamento)
{
    Andamento_Verificacao calado({});
    Andamento_Verificacao &aviso = andamento ? *andamento : calado;
    const Com_Espera comAviso(aviso);
    Atualizador motor(release, dm);
    aviso.Atividade(QStringLiteral("lendo o dicionário de dados"));
    Modelo_Esquema modelo = Modelo_Esquema::Le(dm);
    // Data is read only where an outcome depends on it, on a statement handle of its own (the
    // queries of the engine belong to the plan being followed).
    ComandoOdbc comando;
    modelo.Define_Leitor([&dm, &comando, &aviso](const QString &sql, const QString &oQue) {
        aviso.Atividade(QStringLiteral("lendo ") + oQue);
        if (!comando.Ligado(dm.Aberturas()) && !comando.Liga(dm.Conexao(), dm.Aberturas()))
            throw EBancoDados(comando.Erro());
        if (!comando.Executa(sql))
            throw EBancoDados(dm.Erro_Do_Servidor(comando.Erro()));
        QList<QStringList> linhas;
        std::vector<QVariant> valores;
        while (comando.Proxima(valores)) {
            QStringList linha;
            for (const QVariant &v : valores)
                linha << (v.isNull() ? QString() : v.toString());
            linhas << linha;
            valores.clear();
        }
        if (!comando.Erro().isEmpty())
            throw EBancoDados(dm.Erro_Do_Servidor(comando.Erro()));
        return linhas;
    });
    Verificacao verificacao(modelo);
    verificacao.Define_Andamento([&aviso](const QString &fase) { aviso.Atividade(QStringLiteral("fase ") + fase); });
    motor.Planeja(verificacao);
    aviso.Atividade(QStringLiteral("lendo as sessões que bloqueiam tabelas"));
    const QStringList bloqueios = bloqueiosDaRelease(dm, verificacao, release);

    QStringList cabecalho{QStringLiteral("Verificação da release ") + release.nome,
                          QStringLiteral("Empresa: ") + TQuelvaniToStr(Empresa).toUpper(),
                          QStringLiteral("Versão dos dados: ") + QString::number(Versao_Atual)};
    if (release.chckbx_Val_Atu_Ver)
        cabecalho << QStringLiteral("Versão futura: ") + QString::number(release.jvclcedt_Dad_Fut);
    if (!bloqueios.isEmpty())
        cabecalho << QString() << bloqueios;
    return {cabecalho.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + verificacao.Texto(),
            verificacao.Falhou()};
}

QString Sql_Bloqueios_Tabelas(const QString &sid)
{
    // Oracle Database Reference, "V$LOCKED_OBJECT", "ALL_OBJECTS" and "V$SESSION".
    QString sql = QStringLiteral("select O.OBJECT_NAME, S.PROGRAM, S.MACHINE, S.OSUSER, S.USERNAME, L.LOCKED_MODE"
                                 " from V$LOCKED_OBJECT L, ALL_OBJECTS O, V$SESSION S"
                                 " where O.OBJECT_ID = L.OBJECT_ID and O.OWNER = USER and S.SID = L.SESSION_ID");
    if (!sid.isEmpty())
        sql += QStringLiteral(" and L.SESSION_ID <> ") + sid;
    return sql + QStringLiteral(" order by O.OBJECT_NAME, S.SID");
}
