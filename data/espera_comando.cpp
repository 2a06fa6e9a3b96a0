#include "data/espera_comando.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace {

Espera_Comando *emVigor = nullptr;
// The thread that installed it: its statements are handed over, another's are followed.
std::thread::id instalador;

// One look at a statement that runs on, from whichever thread follows it: whether it is to
// be cancelled now. What the wait raises is kept in `falha`, to be raised again at the
// statement's end, and cancels the statement; the wait is not called again after that.
bool pedeCancelamento(Espera_Comando &espera, qint64 decorrido, std::exception_ptr &falha)
{
    if (falha)
        return false;
    try {
        return espera.Aguardando(decorrido);
    } catch (...) {
        falha = std::current_exception();
        return true;
    }
}

// One thread runs the statements handed over, one at a time, for the whole process.
class Executor
{
public:
    ~Executor()
    {
        {
            const std::lock_guard trava(mutex_);
            fim_ = true;
        }
        pedido_.notify_one();
        if (thread_.joinable())
            thread_.join();
    }

    int Executa(const std::function<int()> &chamada, const std::function<void()> &cancela,
                Espera_Comando &espera)
    {
        std::unique_lock trava(mutex_);
        if (!thread_.joinable())
            thread_ = std::thread([this] { laco(); });
        chamada_ = &chamada;
        pronto_ = false;
        trava.unlock();
        pedido_.notify_one();
        trava.lock();
        // Almost every statement ends within a moment: no one is called for it.
        QElapsedTimer relogio;
        relogio.start();
        if (pedido_.wait_for(trava, std::chrono::milliseconds(Espera_Comando::Inicio_Espera),
                             [this] { return pronto_; }))
            return resultado_;
        bool cancelado = false;
        std::exception_ptr falha;
        while (!pronto_) {
            trava.unlock();
            // The statement runs on with this frame's values: whatever the wait raises waits
            // for its end.
            if (pedeCancelamento(espera, relogio.elapsed(), falha) && !cancelado) {
                cancelado = true;
                cancela();
            }
            trava.lock();
            pedido_.wait_for(trava, std::chrono::milliseconds(Espera_Comando::Intervalo_Espera),
                             [this] { return pronto_; });
        }
        const int resultado = resultado_;
        trava.unlock();
        if (falha)
            std::rethrow_exception(falha);
        espera.Terminou();
        return resultado;
    }

    bool Ocupado() const { return ocupado_; }
    void Marca_Ocupado(bool ocupado) { ocupado_ = ocupado; }

private:
    void laco()
    {
        std::unique_lock trava(mutex_);
        for (;;) {
            pedido_.wait(trava, [this] { return fim_ || chamada_; });
            if (fim_)
                return;
            const std::function<int()> *chamada = chamada_;
            chamada_ = nullptr;
            trava.unlock();
            const int resultado = (*chamada)();
            trava.lock();
            resultado_ = resultado;
            pronto_ = true;
            trava.unlock();
            pedido_.notify_all();
            trava.lock();
        }
    }

    std::mutex mutex_;
    // One condition for both directions: the thread waits for a statement, the caller for
    // its end; each checks its own state.
    std::condition_variable pedido_;
    const std::function<int()> *chamada_ = nullptr;
    int resultado_ = 0;
    bool pronto_ = false;
    bool fim_ = false;
    bool ocupado_ = false; // only touched by the calling thread
    std::thread thread_;
};

Executor &executor()
{
    static Executor e;
    return e;
}

// The statements another thread sends: each runs on that thread, noting here when it starts
// and ends; the installing thread follows it from its own loop. A statement that ends before
// it is followed, which is almost every one, crosses nothing between the two threads but one
// word: when it started, which the follower marks once it takes the statement on.
class Acompanhamento
{
public:
    int Executa(const std::function<int()> &chamada, const std::function<void()> &cancela)
    {
        cancela_ = &cancela; // seen by the follower through the store below
        estado_.store(agora() << 1, std::memory_order_release);
        const int resultado = chamada();
        if (!(estado_.exchange(0, std::memory_order_acq_rel) & Seguido))
            return resultado;
        // Followed: its end is told at once, and the statement's thread goes on once the
        // wait has ended there (the wait's end touches what this thread will touch next).
        if (QCoreApplication *aplicacao = QCoreApplication::instance())
            QMetaObject::invokeMethod(aplicacao, [] { Acompanha_Comando(); }, Qt::QueuedConnection);
        std::unique_lock trava(mutex_);
        fim_.wait(trava, [this] { return !acompanhado_; });
        cancelado_ = false;
        const std::exception_ptr falha = std::exchange(falha_, nullptr);
        trava.unlock();
        if (falha)
            std::rethrow_exception(falha);
        return resultado;
    }

    // Whether the statement is being followed when this returns.
    bool Acompanha(Espera_Comando &espera)
    {
        // A window message let through by the wait does not start another round of it.
        if (dentro_)
            return true;
        dentro_ = true;
        const auto fora = qScopeGuard([this] { dentro_ = false; });
        std::unique_lock trava(mutex_);
        qint64 estado = estado_.load(std::memory_order_acquire);
        if (!acompanhado_) {
            // Taken on once it has run a moment, unless it ends first.
            if (estado == 0 || msDesde(estado) < Espera_Comando::Inicio_Espera
                || !estado_.compare_exchange_strong(estado, estado | Seguido, std::memory_order_acq_rel))
                return false;
            acompanhado_ = true;
        }
        if (estado != 0) {
            const qint64 decorrido = msDesde(estado);
            std::exception_ptr falha = falha_;
            trava.unlock();
            // The statement's thread waits for the end of this before going on, so what the
            // wait touches is not touched there meanwhile.
            const bool cancela = pedeCancelamento(espera, decorrido, falha);
            trava.lock();
            falha_ = falha;
            if (cancela && !cancelado_) {
                cancelado_ = true;
                trava.unlock();
                (*cancela_)();
            }
            return true;
        }
        const bool falhou = bool(falha_);
        trava.unlock();
        std::exception_ptr falha;
        if (!falhou) {
            try {
                espera.Terminou();
            } catch (...) {
                falha = std::current_exception();
            }
        }
        trava.lock();
        if (falha)
            falha_ = falha;
        acompanhado_ = false;
        trava.unlock();
        fim_.notify_all();
        return false;
    }

private:
    // Nanoseconds on the steady clock.
    static qint64 agora()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // Milliseconds since the start noted in `estado`.
    static qint64 msDesde(qint64 estado) { return (agora() - (estado >> 1)) / 1000000; }

    // The statement running: when it started (shifted left by one), or 0; and this bit
    // once the follower has taken it on, after which the statement's thread waits at its end
    // for the follower to let it go.
    static constexpr qint64 Seguido = 1;
    std::atomic<qint64> estado_ = 0;
    // Valid while a statement runs, and until acompanhado_ is false again for one followed.
    const std::function<void()> *cancela_ = nullptr;
    std::mutex mutex_;
    std::condition_variable fim_;
    bool acompanhado_ = false; // the wait was called for the statement, and has not ended
    bool cancelado_ = false;
    std::exception_ptr falha_;
    bool dentro_ = false; // only touched by the installing thread
};

Acompanhamento &acompanhamento()
{
    static Acompanhamento a;
    return a;
}

} // namespace

Com_Espera::Com_Espera(Espera_Comando &espera) : anterior_(emVigor), instaladorAnterior_(instalador)
{
    emVigor = &espera;
    instalador = std::this_thread::get_id();
}

Com_Espera::~Com_Espera()
{
    emVigor = anterior_;
    instalador = instaladorAnterior_;
}

bool Acompanha_Comando()
{
    return emVigor && acompanhamento().Acompanha(*emVigor);
}

int Executa_Em_Espera(const std::function<int()> &chamada, const std::function<void()> &cancela)
{
    if (!emVigor)
        return chamada();
    if (std::this_thread::get_id() != instalador)
        return acompanhamento().Executa(chamada, cancela);
    Executor &e = executor();
    if (e.Ocupado())
        return chamada();
    e.Marca_Ocupado(true);
    struct Livre {
        Executor &e;
        ~Livre() { e.Marca_Ocupado(false); }
    } livre{e};
    return e.Executa(chamada, cancela, *emVigor);
}
