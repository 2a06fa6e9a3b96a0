#include "backup/vob.h"

#include "shared/arquivo_texto.h"
#include "shared/excecao.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QStringList Membros_Iniciais = {u"type"_s, u"id"_s, u"fields"_s};

// Qt writes a scalar only inside a document: take it out of a one-element array.
QByteArray textoEscalar(const QJsonValue &valor)
{
    const QByteArray texto = QJsonDocument(QJsonArray{valor}).toJson(QJsonDocument::Compact);
    return texto.mid(1, texto.size() - 2);
}

[[noreturn]] void vobInvalido(const QString &motivo)
{
    throw Excecao(u"Objeto de valor inválido: "_s + motivo);
}

QString campoTexto(const QJsonObject &campos, const QString &nome)
{
    const QJsonValue v = campos.value(nome);
    if (v.isUndefined() || v.isNull())
        return QString();
    if (!v.isString())
        vobInvalido(u"o campo %1 não é um texto"_s.arg(nome));
    return v.toString();
}

} // namespace

QJsonObject TSessao_Critica::VobToJson(const TVob &pObject)
{
    QMutexLocker trava(&FCritical);
    const std::int32_t id = FUltimo_Id + 1;
    const QJsonObject campos{
        {u"Erro"_s, pObject.Erro},       {u"Chave1"_s, pObject.Chave1},
        {u"Chave2"_s, pObject.Chave2},   {u"Codigo"_s, pObject.Codigo},
        {u"Texto1"_s, pObject.Texto1},   {u"Usuario"_s, pObject.Usuario},
        {u"Texto2"_s, pObject.Texto2},   {u"Pasta_Backup"_s, pObject.Pasta_Backup},
    };
    QJsonObject json{{u"type"_s, Tipo_Vob}, {u"id"_s, id}, {u"fields"_s, campos}};
    FUltimo_Id = id;
    return json;
}

TVob TSessao_Critica::JsonToVob(const QJsonValue &pJson_Value)
{
    QMutexLocker trava(&FCritical);
    if (!pJson_Value.isObject())
        vobInvalido(QString::fromUtf8(Texto_Json(pJson_Value)));
    const QJsonObject json = pJson_Value.toObject();
    const QString tipo = json.value(u"type"_s).toString();
    if (tipo != Tipo_Vob)
        vobInvalido(u"classe '%1'"_s.arg(tipo));
    if (!json.value(u"fields"_s).isObject())
        vobInvalido(u"sem campos"_s);
    const QJsonObject campos = json.value(u"fields"_s).toObject();

    TVob vob;
    const QJsonValue erro = campos.value(u"Erro"_s);
    if (!erro.isUndefined() && !erro.isBool())
        vobInvalido(u"o campo Erro não é um valor lógico"_s);
    vob.Erro = erro.toBool();
    const QJsonValue codigo = campos.value(u"Codigo"_s);
    if (!codigo.isUndefined()) {
        const double numero = codigo.toDouble();
        if (!codigo.isDouble() || numero != std::trunc(numero)
            || numero < std::numeric_limits<std::int32_t>::min()
            || numero > std::numeric_limits<std::int32_t>::max())
            vobInvalido(u"o campo Codigo não é um inteiro de 32 bits"_s);
        vob.Codigo = static_cast<std::int32_t>(numero);
    }
    vob.Chave1 = campoTexto(campos, u"Chave1"_s);
    vob.Chave2 = campoTexto(campos, u"Chave2"_s);
    vob.Texto1 = campoTexto(campos, u"Texto1"_s);
    vob.Usuario = campoTexto(campos, u"Usuario"_s);
    vob.Texto2 = campoTexto(campos, u"Texto2"_s);
    vob.Pasta_Backup = campoTexto(campos, u"Pasta_Backup"_s);
    return vob;
}

void TSessao_Critica::GeraLog(const QString &pArquivo, const QString &pTexto)
{
    QMutexLocker trava(&FCritical);
    ArquivoTexto arquivo;
    arquivo.Acrescenta(pArquivo);
    arquivo.Escreve_Linha(pTexto);
    arquivo.Fecha();
}

TSessao_Critica &TSessao_Critica::Instancia()
{
    static TSessao_Critica sessao;
    return sessao;
}

QJsonObject VobToJson(const TVob &pObject)
{
    return TSessao_Critica::Instancia().VobToJson(pObject);
}

TVob JsonToVob(const QJsonValue &pJson_Value)
{
    return TSessao_Critica::Instancia().JsonToVob(pJson_Value);
}

QByteArray Texto_Json(const QJsonValue &valor)
{
    QByteArray texto;
    if (valor.isArray()) {
        texto += '[';
        const QJsonArray lista = valor.toArray();
        for (qsizetype i = 0; i < lista.size(); ++i)
            texto += (i ? "," : "") + Texto_Json(lista.at(i));
        return texto + ']';
    }
    if (!valor.isObject())
        return textoEscalar(valor);

    const QJsonObject objeto = valor.toObject();
    QStringList nomes;
    for (const QString &nome : Membros_Iniciais)
        if (objeto.contains(nome))
            nomes.append(nome);
    for (const QString &nome : objeto.keys())
        if (!Membros_Iniciais.contains(nome))
            nomes.append(nome);
    texto += '{';
    for (const QString &nome : nomes)
        texto += (texto.size() > 1 ? "," : "") + textoEscalar(nome) + ':'
                 + Texto_Json(objeto.value(nome));
    return texto + '}';
}
