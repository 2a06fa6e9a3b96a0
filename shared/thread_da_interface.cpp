#include "shared/thread_da_interface.h"

#include <QCoreApplication>
#include <QThread>

#include <exception>

void Na_Thread_Da_Interface(const std::function<void()> &f)
{
    QCoreApplication *aplicacao = QCoreApplication::instance();
    if (!aplicacao || QThread::currentThread() == aplicacao->thread()) {
        f();
        return;
    }
    // An exception must not cross the event loop that runs `f`: it comes back here.
    std::exception_ptr falha;
    QMetaObject::invokeMethod(
        aplicacao,
        [&] {
            try {
                f();
            } catch (...) {
                falha = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (falha)
        std::rethrow_exception(falha);
}
