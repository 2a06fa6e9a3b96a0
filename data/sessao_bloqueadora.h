#pragma once

#include <QString>
#include <future>
#include <optional>

class Tdm;

// The session that holds the lock a statement of this program waits for, as V$SESSION shows
// it: its program, computer and user.
struct Sessao_Bloqueadora {
    QString programa;
    QString computador;
    QString usuario;
};

// "<programa> em <computador>, usuário <usuario>" (the parts the server knows), or
// "bloqueador desconhecido".
QString Descreve_Bloqueador(const std::optional<Sessao_Bloqueadora> &sessao);

// The statement that finds the session blocking session `sid`.
QString Sql_Sessao_Bloqueadora(const QString &sid);

// What the server said of the session a statement waits for.
struct Resposta_Bloqueador {
    bool respondeu = false;                   // false: it could not be asked
    std::optional<Sessao_Bloqueadora> sessao; // none when it answered that nobody blocks
};

// Looks the blocker of the module's session up on a connection of its own (the module's is
// busy with the statement that waits), on a thread of its own, within a few seconds. No
// answer in time, or no grant to read V$SESSION (ORA-00942), is an unknown blocker, never a
// failure.
class Busca_Bloqueador
{
public:
    explicit Busca_Bloqueador(const Tdm &dm);
    // Whether the answer is in; Resultado() then gives it.
    bool Pronta();
    const Resposta_Bloqueador &Resultado();

private:
    std::future<Resposta_Bloqueador> futuro_;
    Resposta_Bloqueador resultado_;
    bool lida_ = false;
};
