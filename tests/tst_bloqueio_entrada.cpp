// Blocking keyboard and mouse on a real X display: while the program holds the input, no
// other client of the display can take it; once released, it can.

#include "apoio/programa.h"
#include "shared/plataforma.h"

#include <QGuiApplication>
#include <QtTest>

#include <X11/Xlib.h>

namespace {

// What another program of the same display gets when it tries to take the keyboard and
// the pointer.
struct OutroCliente {
    Display *tela = XOpenDisplay(qPrintable(TelaVirtual::Instancia().Display()));
    ~OutroCliente() { XCloseDisplay(tela); }
    OutroCliente() = default;
    OutroCliente(const OutroCliente &) = delete;
    OutroCliente &operator=(const OutroCliente &) = delete;

    int teclado()
    {
        const int r = XGrabKeyboard(tela, DefaultRootWindow(tela), False, GrabModeAsync,
                                    GrabModeAsync, CurrentTime);
        if (r == GrabSuccess)
            XUngrabKeyboard(tela, CurrentTime);
        XSync(tela, False);
        return r;
    }
    int mouse()
    {
        const int r = XGrabPointer(tela, DefaultRootWindow(tela), False, 0, GrabModeAsync,
                                   GrabModeAsync, None, None, CurrentTime);
        if (r == GrabSuccess)
            XUngrabPointer(tela, CurrentTime);
        XSync(tela, False);
        return r;
    }
};

} // namespace

class TesteBloqueioEntrada : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bloqueiaELibera()
    {
        OutroCliente outro;
        QVERIFY(outro.tela);
        QCOMPARE(outro.teclado(), GrabSuccess);

        plataforma().BlockInput(true);
        QCOMPARE(outro.teclado(), AlreadyGrabbed);
        QCOMPARE(outro.mouse(), AlreadyGrabbed);

        plataforma().BlockInput(false);
        QCOMPARE(outro.teclado(), GrabSuccess);
        QCOMPARE(outro.mouse(), GrabSuccess);
    }

    void liberarSemBloqueioNadaFaz()
    {
        OutroCliente outro;
        plataforma().BlockInput(false);
        QCOMPARE(outro.teclado(), GrabSuccess);
    }
};

int main(int argc, char *argv[])
{
    // A real X display, not the offscreen platform the other tests use.
    qputenv("DISPLAY", TelaVirtual::Instancia().Display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    TesteBloqueioEntrada teste;
    return QTest::qExec(&teste, argc, argv);
}
#include "tst_bloqueio_entrada.moc"
