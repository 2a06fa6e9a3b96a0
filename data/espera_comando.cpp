#include "data/espera_comando.h"

#include <QElapsedTimer>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace {

Espera_Comando *emVigor = nullptr;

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
            bool cancela_agora = false;
            // The statement runs on with this frame's values: whatever the wait raises waits
            // for its end.
            try {
                cancela_agora = !falha && espera.Aguardando(relogio.elapsed());
            } catch (...) {
                falha = std::current_exception();
                cancela_agora = true;
            }
            if (cancela_agora && !cancelado) {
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

} // namespace

Com_Espera::Com_Espera(Espera_Comando &espera) : anterior_(emVigor) { emVigor = &espera; }

Com_Espera::~Com_Espera() { emVigor = anterior_; }

int Executa_Em_Espera(const std::function<int()> &chamada, const std::function<void()> &cancela)
{
    Executor &e = executor();
    if (!emVigor || e.Ocupado())
        return chamada();
    e.Marca_Ocupado(true);
    struct Livre {
        Executor &e;
        ~Livre() { e.Marca_Ocupado(false); }
    } livre{e};
    return e.Executa(chamada, cancela, *emVigor);
}
