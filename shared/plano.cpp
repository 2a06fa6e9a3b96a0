/*
 * Records a run as text instead of doing it. Gravando_Plano installs a plan in a single global
 * pointer and restores the previous one on destruction, so plans nest. Outside a pass, Fase, Secao
 * and Acao append lines directly. Inside Trecho or Passo, the work is replayed once per
 * combination of answers to its Condicao calls: an unanswered check throws Bifurcacao, explora
 * recurses with true and then false, and imprime folds the tree into nested "se existe" and
 * "senão:" lines.
 */
#include "shared/plano.h"

#include "shared/excecao.h"

#include <QScopeGuard>

#include <algorithm>
#include <exception>
#include <memory>

namespace {

Plano *ativo = nullptr;

// Thrown at a check the branch being followed has no answer for yet.
struct Bifurcacao {
    QString predicado;
};

// Beyond this many checks in one pass the answer is assumed, not explored.
constexpr qsizetype Profundidade_Maxima = 16;

const QString recuoPasso = QStringLiteral("    ");

} // namespace

struct Plano::Ramo {
    QStringList linhas;
    QString condicao; // empty: the pass ends after the lines
    std::unique_ptr<Ramo> sim;
    std::unique_ptr<Ramo> nao;
};

Plano *Plano_Ativo() { return ativo; }

Gravando_Plano::Gravando_Plano(Plano &plano) : anterior_(ativo) { ativo = &plano; }

Gravando_Plano::~Gravando_Plano() { ativo = anterior_; }

void Plano::Fase(const QString &legenda, int maximo) { Fase(legenda, QString::number(maximo)); }

void Plano::Fase(const QString &legenda, const QString &maximo)
{
    linhas_ << QString() << QStringLiteral("%1 (máximo %2)").arg(legenda, maximo);
}

void Plano::Secao(const QString &titulo) { linhas_ << QString() << titulo; }

void Plano::Acao(const QString &descricao)
{
    QString linha = descricao;
    linha.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList partes = linha.split(QLatin1Char('\n'));
    if (explorando_)
        atuais_ << partes;
    else
        for (const QString &parte : partes)
            linhas_ << QStringLiteral("  ") + parte;
}

bool Plano::Condicao(const QString &predicado, const QString &)
{
    if (!explorando_) {
        Acao(QStringLiteral("se existe %1 (suposto que sim):").arg(predicado));
        return true;
    }
    if (respondidas_ < respostas_.size()) {
        // Lines before this check belong to the branches above.
        atuais_.clear();
        return respostas_.at(respondidas_++);
    }
    // After 16 answered checks the path splits no further: the check becomes a line and is assumed
    // true, so a pass has at most 2^16 leaves.
    if (respostas_.size() >= Profundidade_Maxima) {
        atuais_ << QStringLiteral("se existe %1 (suposto que sim):").arg(predicado);
        return true;
    }
    // Bifurcacao derives from nothing, so explora's std::exception handler does not take it; it
    // reaches explora only if the work lets it through.
    throw Bifurcacao{predicado};
}

Plano::Ramo Plano::explora(const std::function<void()> &trabalho, const QList<bool> &respostas)
{
    respostas_ = respostas;
    respondidas_ = 0;
    atuais_.clear();
    Ramo ramo;
    try {
        trabalho();
    } catch (const Bifurcacao &b) {
        ramo.condicao = b.predicado;
    } catch (const std::exception &e) {
        // Any other failure ends the branch with an "interrompido:" line, and no branches open
        // below it.
        atuais_ << QStringLiteral("interrompido: ") + Texto_Da_Excecao(e);
    }
    ramo.linhas = atuais_;
    if (!ramo.condicao.isEmpty()) {
        // Each replay reruns trabalho from the start with one more answer. When both branches meet
        // a second check, the answer lists are {}, {true}, {false}, {true,true}, {true,false},
        // {false,true} and {false,false}, which is seven runs.
        ramo.sim = std::make_unique<Ramo>(explora(trabalho, respostas + QList<bool>{true}));
        ramo.nao = std::make_unique<Ramo>(explora(trabalho, respostas + QList<bool>{false}));
    }
    return ramo;
}

void Plano::imprime(const Ramo &ramo, const QString &recuo, QStringList &saida)
{
    for (const QString &linha : ramo.linhas)
        saida << recuo + linha;
    if (ramo.condicao.isEmpty())
        return;
    const QString dentro = recuo + recuoPasso;
    QStringList sim;
    QStringList nao;
    imprime(*ramo.sim, dentro, sim);
    imprime(*ramo.nao, dentro, nao);
    // What both branches do at their end happens whatever the answer: it goes after them,
    // from a line that starts a whole action of the branch.
    qsizetype comum = 0;
    // Lines are compared with their indentation. For example, sim [a, x, y] and nao [b, x, y]
    // share a tail of 2.
    while (comum < std::min(sim.size(), nao.size())
           && sim.at(sim.size() - 1 - comum) == nao.at(nao.size() - 1 - comum))
        ++comum;
    const auto iniciaAcao = [&dentro](const QString &linha) {
        const QString resto = linha.mid(dentro.size());
        return !resto.startsWith(recuoPasso) && resto != QStringLiteral("senão:");
    };
    // The shared tail shrinks until it starts at a line on the branch's own level that is not
    // "senão:", so a nested block is never cut from its header.
    while (comum > 0 && !iniciaAcao(sim.at(sim.size() - comum)))
        --comum;
    QStringList depois;
    for (qsizetype i = sim.size() - comum; i < sim.size(); ++i)
        depois << sim.at(i).mid(recuoPasso.size());
    sim.resize(sim.size() - comum);
    nao.resize(nao.size() - comum);

    if (!sim.isEmpty()) {
        saida << recuo + QStringLiteral("se existe %1:").arg(ramo.condicao) << sim;
        if (!nao.isEmpty())
            saida << recuo + QStringLiteral("senão:") << nao;
    } else if (!nao.isEmpty()) {
        saida << recuo + QStringLiteral("se não existe %1:").arg(ramo.condicao) << nao;
    }
    saida << depois;
}

void Plano::Passo(int passo, const std::function<void()> &trabalho)
{
    Trecho(QStringLiteral("passo %1:").arg(passo), trabalho);
}

void Plano::Trecho(const QString &titulo, const std::function<void()> &trabalho)
{
    explorando_ = true;
    // The guard resets explorando_ even when an exception leaves explora, so later Acao calls
    // write to linhas_ again.
    const auto fim = qScopeGuard([this] { explorando_ = false; });
    const Ramo ramo = explora(trabalho, {});
    QStringList saida;
    imprime(ramo, recuoPasso, saida);
    // A pass that recorded no line leaves no title.
    if (saida.isEmpty())
        return;
    linhas_ << QStringLiteral("  ") + titulo << saida;
}
