#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutex>
#include <QString>
#include <cstdint>

// The value object exchanged with the application server. Its class belongs to the server's
// shared classes; on the wire it is known by the name in Tipo_Vob.
struct TVob {
    bool Erro = false;       // set when a call made with this object failed
    QString Chave1;          // head the path of a DELETE when Chave2 is not empty
    QString Chave2;
    std::int32_t Codigo = 0; // the caller's context, written before every PUT and POST
    QString Texto1;
    QString Usuario;
    QString Texto2;
    QString Pasta_Backup;    // the installation's backup folder, in the server's spelling

    bool operator==(const TVob &) const = default;
};

// Class name of the value object in its JSON form.
inline const QString Tipo_Vob = QStringLiteral("Vob.TVob");

// Converts value objects to and from their JSON form: an object whose members are "type"
// (the class name), "id" and "fields" (the members by name). Every operation holds the
// session's lock, so one session serves several threads. Every object written gets an id of
// its own within the session, so the objects gathered in one send list stay apart.
class TSessao_Critica
{
public:
    QJsonObject VobToJson(const TVob &pObject);
    // Raises Excecao when the value is not the JSON form of a TVob.
    TVob JsonToVob(const QJsonValue &pJson_Value);
    // Appends pTexto as one line (CR LF, Windows-1252) to pArquivo, creating it when missing.
    // Raises EArquivo on an input/output failure.
    void GeraLog(const QString &pArquivo, const QString &pTexto);

    // The session of the process, created on first use.
    static TSessao_Critica &Instancia();

private:
    QMutex FCritical;
    std::int32_t FUltimo_Id = 0;
};

// The conversions of the process's session.
QJsonObject VobToJson(const TVob &pObject);
TVob JsonToVob(const QJsonValue &pJson_Value);

// Compact JSON text of a value, UTF-8, with the members "type", "id" and "fields" first and in
// this order wherever an object has them: the server recognises a value object by "type"
// leading its text. Other members follow in Qt's order.
QByteArray Texto_Json(const QJsonValue &valor);
