#include "shared/suporte.h"

#include "shared/globais.h"
#include "shared/plataforma.h"

QStringList Series_Suporte_Fixas()
{
    // Volume serials of drive C: of the maker's five support workstations, in the order
    // that gives Estacao_Suporte (ordinals 3 to 7).
    return {
        QStringLiteral("5C3E91A7"), QStringLiteral("A0F41B26"), QStringLiteral("3D8C07E2"),
        QStringLiteral("E6B259D0"), QStringLiteral("0F7A4C18"),
    };
}

bool Verifica_Suporte()
{
    Series_Suporte = Series_Suporte_Fixas();
    if (Series_Suporte.contains(Serial_Volume(QStringLiteral("C"))))
        Nme_Usu = Usuario_Suporte;
    // The suite reads the serial a second time for the position.
    const qsizetype posicao = Series_Suporte.indexOf(Serial_Volume(QStringLiteral("C")));
    Estacao_Suporte =
        posicao < 0 ? TQuelvani::Nda : QuelvaniDeOrdinal(3 + static_cast<int>(posicao));
    Acesso_Suporte = Estacao_Suporte != TQuelvani::Nda;
    return Acesso_Suporte;
}

QString Serial_Volume(const QString &letra)
{
    try {
        const std::optional<quint32> serial = plataforma().Serial_Volume(letra);
        if (!serial)
            return QString();
        return QStringLiteral("%1").arg(*serial, 8, 16, QLatin1Char('0')).toUpper();
    } catch (...) {
        return QString();
    }
}
