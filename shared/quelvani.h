#pragma once

#include <QString>
#include <cstdint>

// The suite's enumeration of named identifiers, stored in 16 bits. Members are known by
// their ordinal (0 to 678); only some carry a text. The named constants below are the
// members this program refers to in code.
enum class TQuelvani : std::uint16_t {
    Nda = 0,
    Vazio = 1,
    Quelvani = 2,
    Estacao1 = 5,
    Estacao2 = 6,
    Servidor = 8,
    Incluir = 36,
    Alterar = 37,
    Excluir = 38,
    Normal = 47,
    bkpSqlplus = 212,
    bkpExpdp = 213,
    bkpImpdp = 214,
    bkpPause = 215,
    bkpCopia = 216,
    bkpRestaura = 217,
    bkpTexto = 218,
    Ultimo = 678,
};

constexpr TQuelvani QuelvaniDeOrdinal(int ordinal) { return static_cast<TQuelvani>(ordinal); }
constexpr int Ordinal(TQuelvani q) { return static_cast<int>(q); }

// The customer installation that the backup scripts copy to its administration server.
inline constexpr TQuelvani Empresa_Com_Servidor_Adm = QuelvaniDeOrdinal(24);

// Text of a member; raises Excecao for a member without text.
QString TQuelvaniToStr(TQuelvani valor);
// Member whose text equals the given text exactly; raises Excecao when none does.
TQuelvani StrToTQuelvani(const QString &texto);
