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

// Looks the blocker of the module's session up on a connection of its own (the module's is
// busy with the statement that waits), on a thread of its own, within a few seconds: no
// answer, no grant to read V$SESSION (ORA-00942) or no blocker any more is an unknown
// blocker, never a failure.
class Busca_Bloqueador
{
public:
    explicit Busca_Bloqueador(const Tdm &dm);
    // Whether the answer is in; Resultado() then gives it.
    bool Pronta();
    const std::optional<Sessao_Bloqueadora> &Resultado();

private:
    std::future<std::optional<Sessao_Bloqueadora>> futuro_;
    std::optional<Sessao_Bloqueadora> resultado_;
    bool lida_ = false;
};
