// The release this program is built with can run: every entry on a pass of its phase, one
// entry per pass, nothing empty.

#include "shared/excecao.h"
#include "update/release.h"

#include <QtTest>

class TesteRelease : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void releaseDoPrograma()
    {
        const Release &release = Release_Atual();
        QVERIFY(!release.nome.isEmpty());
        try {
            Valida_Release(release);
        } catch (const Excecao &e) {
            QFAIL(qPrintable(e.Message()));
        }
        for (const Entrada_Programa &entrada : release.roda_programa)
            QVERIFY2(!entrada.sql.trimmed().isEmpty(), qPrintable(QString::number(entrada.passo)));
        QVERIFY(release.jvclcedt_Dad_Fut >= 0);
        if (release.chckbx_Val_Atu_Ver && !release.Usa_Versao_Fixa)
            QVERIFY2(release.jvclcedt_Dad_Fut > 0, "a release that stamps the version names it");
    }
};

QTEST_GUILESS_MAIN(TesteRelease)
#include "tst_release.moc"
