#include "backup/gera_backup.h"

#include "backup/cliente_servidor.h"
#include "backup/texto_servidor.h"
#include "data/data_module.h"
#include "shared/arquivo_texto.h"
#include "shared/excecao.h"
#include "shared/globais.h"
#include "shared/mensagem.h"

using namespace Qt::StringLiterals;

namespace {

const QString Quebra = u"\r\n"_s;

// The command processor expands %...% before it looks at quotes, so a percent sign of a
// path would turn what follows into a command; doubled, it reads back as one.
QString textoDeLoteLiteral(QString texto)
{
    return texto.replace(u'%', u"%%"_s);
}

QString linhaCopia(const QString &origem, const QString &destino)
{
    return u"COPY /y \""_s + textoDeLoteLiteral(origem) + u"\" \""_s + textoDeLoteLiteral(destino)
           + u"\""_s;
}

// The folder and the dump names go between double quotes in lines that the scheduler runs
// unattended: a quote or a line break there would end the quoted path and start a command
// of its own. Neither is valid in a Windows path, so refuse the text rather than write it.
// The files are in Windows-1252: a character it lacks would reach them as '?', a wildcard
// that names some other file or none, so it is refused too, with the wildcards themselves.
void confereTextoDeLinha(const QString &texto, const QString &oQue)
{
    for (QChar c : texto)
        if (c == u'"' || c == u'*' || c == u'?' || c.unicode() < 0x20
            || De_Ansi(Para_Ansi(QString(c))) != c)
            throw Excecao(u"Caractere inválido em %1: %2"_s.arg(oQue, texto));
}

QString pastaDoParametroGeral()
{
    if (!dm)
        throw Excecao(u"Módulo de dados não criado"_s);
    Consulta &q = dm->fdqry_Funcao;
    Abre_Consulta(q, u"select PST_BKP from PRM_GER"_s);
    // Left open, as every user of the shared query leaves it; no row reads as empty.
    return q.FieldByName(u"PST_BKP"_s).AsString() + u"\\Quelvani\\"_s;
}

// The main program's folder, kept by the application server in the server's spelling.
QString pastaDoServidor()
{
    Caminho_Servidor = u"TCon_Srv_Funcoes/Pth_Pst"_s;
    Parametros_Servidor[4] = u"PST_BKP"_s;
    const QJsonArray resposta = Chama_Servidor();
    // An empty reply is a failed call: report the client's reason, not a missing element.
    if (resposta.isEmpty())
        throw Excecao(Msg_Erro);
    Vob_Atual = JsonToVob(resposta.at(0));
    return Troca_Caracteres(Vob_Atual.Pasta_Backup, u"Devolver"_s) + u"\\Quelvani\\"_s;
}

// One regeneration: the work values, the file being written and the one text file that
// serves all seven in turn.
class Geracao
{
public:
    Geracao(const QString &modulo, const QString &versao, const QString &empresa)
        : modulo_(modulo), versao_(versao), empresa_(empresa)
    {
    }

    std::optional<QString> Executa()
    {
        Arquivo_Atual.clear();
        try {
            Define_Parametros();
            for (const QString &nome : p_.Arquivos())
                Grava_Arquivo(nome);
        } catch (const std::exception &e) {
            return Arquivo_Atual + Quebra + Quebra + Texto_Da_Excecao(e);
        }
        return std::nullopt;
    }

private:
    void Define_Parametros() { p_ = ::Define_Parametros(modulo_, versao_, empresa_); }

    // Written beside the old script and put in its place whole: whatever stops it (a full
    // disk, a kill, a file in use) leaves the old script as it was, never a part of either.
    void Grava_Arquivo(const QString &nome)
    {
        Arquivo_Atual = nome;
        const QStringList linhas = Linhas_Arquivo(p_, nome);
        // SYSTEM's password, and the schema owner's: for administrators only.
        arquivo_.Substitui(p_.Pasta_Dados + nome, nome == p_.Arquivo_Parametros || nome == p_.Arquivo_Sql);
        for (const QString &linha : linhas)
            arquivo_.Escreve_Linha(linha);
        arquivo_.Fecha();
    }

    const QString &modulo_;
    const QString &versao_;
    const QString &empresa_;
    ParametrosBackup p_;
    QString Arquivo_Atual;
    ArquivoTexto arquivo_;
};

} // namespace

QStringList ParametrosBackup::Arquivos() const
{
    return {Arquivo_Parametros, Arquivo_Backup, Arquivo_Manha, Arquivo_Tarde,
            Arquivo_Noite,      Arquivo_Restore, Arquivo_Sql};
}

QString Maiusculas_Ascii(const QString &texto)
{
    QString resultado = texto;
    for (QChar &c : resultado)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return resultado;
}

QString Pasta_Backup_Do_Modulo(const QString &modulo)
{
    if (Acesso_Suporte)
        return u"C:\\Bases\\"_s;
    if (modulo == Nome_Principal)
        return pastaDoServidor();
    if (modulo == Nome_Modulo)
        return pastaDoParametroGeral();
    return QString();
}

ParametrosBackup Monta_Parametros(bool suporte, const QString &pastaBackup,
                                  const QString &versao, const QString &empresa)
{
    ParametrosBackup p;
    p.Pasta_Dados = Pasta_Dados_Backup;
    p.Arquivo_Parametros = u"Parametros"_s;
    p.Arquivo_Backup = u"0-Backup.bat"_s;
    p.Arquivo_Manha = u"1-Manha.bat"_s;
    p.Arquivo_Tarde = u"2-Tarde.bat"_s;
    p.Arquivo_Noite = u"3-Noite.bat"_s;
    p.Arquivo_Restore = u"0-Restore.bat"_s;
    p.Arquivo_Sql = u"Drop_Create_User.sql"_s;
    p.Pasta_Dump = u"C:\\app\\quelvani\\product\\21c\\admin\\XE\\dpdump\\"_s;
    p.Dump = u"X.DMP"_s;
    p.Pasta_Backup = pastaBackup;

    if (!suporte && StrToTQuelvani(empresa) == Empresa_Com_Servidor_Adm)
        p.Pasta_Adm = u"\\\\"_s + Servidor_Adm_Backup + u"\\Backup\\Quelvani\\"_s;

    p.Prefixo = suporte ? QString() : u"rem "_s;

    const QString empresaMaiuscula = Maiusculas_Ascii(empresa);
    p.Dump_Backup = suporte ? p.Dump : versao + u"-"_s + empresaMaiuscula + u".DMP"_s;
    p.Dump_Manha = empresaMaiuscula + u"-1M.DMP"_s;
    p.Dump_Tarde = empresaMaiuscula + u"-2T.DMP"_s;
    p.Dump_Noite = empresaMaiuscula + u"-3N.DMP"_s;

    confereTextoDeLinha(p.Pasta_Backup, u"pasta de backup"_s);
    confereTextoDeLinha(p.Dump_Backup, u"nome do backup"_s);
    confereTextoDeLinha(p.Dump_Manha, u"nome da empresa"_s);
    return p;
}

ParametrosBackup Define_Parametros(const QString &modulo, const QString &versao,
                                   const QString &empresa)
{
    const QString pastaBackup = Pasta_Backup_Do_Modulo(modulo);
    return Monta_Parametros(Acesso_Suporte, pastaBackup, versao, empresa);
}

void Grava_Linha(QStringList &linhas, const ParametrosBackup &p, TQuelvani tipo,
                 const QString &prefixo, const QString &origem, const QString &destino,
                 const QString &segundaPasta)
{
    switch (tipo) {
    case TQuelvani::bkpSqlplus:
        linhas.append(prefixo + u"SQLPLUS @"_s + p.Arquivo_Sql);
        return;
    case TQuelvani::bkpExpdp:
        linhas.append(prefixo + u"EXPDP parfile="_s + p.Arquivo_Parametros);
        return;
    case TQuelvani::bkpImpdp:
        linhas.append(prefixo + u"IMPDP parfile="_s + p.Arquivo_Parametros);
        return;
    case TQuelvani::bkpPause:
        linhas.append(prefixo + u"PAUSE"_s);
        return;
    case TQuelvani::bkpCopia:
        linhas.append(linhaCopia(p.Pasta_Dump + origem, p.Pasta_Backup + destino));
        if (!segundaPasta.isEmpty())
            linhas.append(linhaCopia(p.Pasta_Dump + origem, segundaPasta + destino));
        return;
    case TQuelvani::bkpRestaura:
        linhas.append(prefixo + linhaCopia(p.Pasta_Backup + origem, p.Pasta_Dump + origem));
        return;
    case TQuelvani::bkpTexto:
        linhas.append(origem);
        return;
    default:
        break;
    }
    throw Excecao(u"Tipo de linha de backup desconhecido: %1"_s.arg(Ordinal(tipo)));
}

QStringList Linhas_Arquivo(const ParametrosBackup &p, const QString &nome)
{
    QStringList l;
    auto texto = [&](const QString &linha) {
        Grava_Linha(l, p, TQuelvani::bkpTexto, QString(), linha, QString(), QString());
    };
    // The export files never take the prefix: the backups always run.
    auto exporta = [&](const QString &destino, const QString &segundaPasta) {
        Grava_Linha(l, p, TQuelvani::bkpExpdp, QString(), QString(), QString(), QString());
        Grava_Linha(l, p, TQuelvani::bkpCopia, QString(), p.Dump, destino, segundaPasta);
    };

    if (nome == p.Arquivo_Parametros) {
        texto(u"USERID=SYSTEM/DRAVON"_s);
        texto(u"DIRECTORY=DATA_PUMP_DIR"_s);
        texto(u"DUMPFILE="_s + p.Dump);
        texto(u"SCHEMAS=TARNELO"_s);
        texto(u"GRANTS=Y"_s);
    } else if (nome == p.Arquivo_Backup) {
        exporta(p.Dump_Backup, QString());
    } else if (nome == p.Arquivo_Manha) {
        exporta(p.Dump_Manha, p.Pasta_Adm);
    } else if (nome == p.Arquivo_Tarde) {
        exporta(p.Dump_Tarde, p.Pasta_Adm);
    } else if (nome == p.Arquivo_Noite) {
        exporta(p.Dump_Noite, p.Pasta_Adm);
    } else if (nome == p.Arquivo_Restore) {
        // With the prefix every line is a comment: the restore is enabled by hand.
        Grava_Linha(l, p, TQuelvani::bkpRestaura, p.Prefixo, p.Dump, QString(), QString());
        Grava_Linha(l, p, TQuelvani::bkpSqlplus, p.Prefixo, QString(), QString(), QString());
        Grava_Linha(l, p, TQuelvani::bkpImpdp, p.Prefixo, QString(), QString(), QString());
        Grava_Linha(l, p, TQuelvani::bkpPause, p.Prefixo, QString(), QString(), QString());
    } else if (nome == p.Arquivo_Sql) {
        // "rem" also begins a comment in SQL*Plus.
        texto(p.Prefixo + u"SYSTEM/DRAVON"_s);
        texto(p.Prefixo + u"ALTER SESSION SET \"_ORACLE_SCRIPT\" = TRUE;"_s);
        texto(p.Prefixo + u"DROP USER TARNELO CASCADE;"_s);
        texto(p.Prefixo
              + u"CREATE USER TARNELO IDENTIFIED BY VELQUOR DEFAULT TABLESPACE USERS "
                u"TEMPORARY TABLESPACE TEMP QUOTA UNLIMITED ON USERS;"_s);
        texto(p.Prefixo + u"GRANT DBA TO TARNELO;"_s);
        texto(p.Prefixo + u"EXIT;"_s);
    } else {
        throw Excecao(u"Arquivo de backup desconhecido: %1"_s.arg(nome));
    }
    return l;
}

std::optional<QString> Grava_Arquivos_Backup(const QString &modulo, const QString &versao,
                                             const QString &empresa)
{
    return Geracao(modulo, versao, empresa).Executa();
}

std::optional<QString> Gera_Backup(const QString &modulo, const QString &versao,
                                   const QString &empresa)
{
    const std::optional<QString> erro = Grava_Arquivos_Backup(modulo, versao, empresa);
    if (!erro)
        return erro;
    Mensagem(248, Texto_Falha_Backup(*erro));
    Pede_Terminar();
    return erro;
}

QString Texto_Falha_Backup(const QString &erro)
{
    return u"BACKUP/RESTORE\r\n\r\nNão foi possivel localizar, alterar ou criar este "
           u"arquivo de Backup/Restore!\r\n\r\n"_s
           + erro;
}
