/*
 * Maps the TQuelvani enumeration to and from text through one constant table of ordinal–text
 * pairs. Conversion to text reads porOrdinal, an array indexed by ordinal and filled from that
 * table at compile time, so it is a single lookup. Conversion from text scans the pairs in order.
 * Both directions throw Excecao when nothing matches, so a member without text and an unknown
 * string fail the same way.
 */
#include "shared/quelvani.h"

#include "shared/excecao.h"

#include <array>
#include <iterator>

namespace
{

// One pair of the table: a member's ordinal and its UTF-16 text. The ordinal is both the index
// into porOrdinal and the value handed to QuelvaniDeOrdinal when a text is found.
struct TextoQuelvani {
    std::uint16_t ordinal;
    const char16_t *texto;
};

// The members that carry a text, by ordinal; every other ordinal up to Ultimo has none.
// Texts are compared exactly (case, accents and underscores count) and must stay distinct.
// 3 and 4 name support staff, 11 to 34 are the customer installations (branch 1's name
// in each database equals its text), 184 is the outside accounting integration.
// clang-format off
constexpr TextoQuelvani textos[] = {
    {0, u"Nda"},
    {1, u""},
    {2, u"Quelvani"},
    {3, u"Rosane"},
    {4, u"Teodoro"},
    {5, u"Estacao1"},
    {6, u"Estacao2"},
    {8, u"Servidor"},
    {11, u"Pomarella"},
    {12, u"Frutisul"},
    {13, u"Pomagua"},
    {14, u"Macasul"},
    {15, u"Agrofrut"},
    {16, u"Vale_Fruta"},
    {17, u"Campos_Altos"},
    {18, u"Frutalia"},
    {19, u"Pomonte"},
    {20, u"Friofrut"},
    {21, u"Sao_Joaquim"},
    {22, u"Agromaca"},
    {23, u"Coxilha"},
    {24, u"Serra_Verde"},
    {25, u"Pomar_Alto"},
    {26, u"Frutiserra"},
    {27, u"Bom_Retiro"},
    {28, u"Vacaria_Frutas"},
    {29, u"Urubici"},
    {30, u"Friomax"},
    {31, u"Boa_Vista"},
    {32, u"Pomosul"},
    {33, u"Cacador_Frutas"},
    {34, u"Planalto"},
    {35, u"Iniciar"},
    {36, u"Incluir"},
    {37, u"Alterar"},
    {38, u"Excluir"},
    {39, u"Salvar"},
    {40, u"Cancelar"},
    {45, u"Produção"},
    {46, u"Homologação"},
    {47, u"Normal"},
    {48, u"Contingencia_Epec"},
    {49, u"Contingencia_Fsda"},
    {50, u"Contingencia_Svc"},
    {55, u"finNormal"},
    {56, u"finAvulsa"},
    {57, u"finQuelvani"},
    {58, u"finAntecipada"},
    {59, u"finComplemento_Icms"},
    {60, u"finComplemento_Valor"},
    {61, u"finAjuste"},
    {62, u"finDevolucao"},
    {72, u"Nfe_Cancelar"},
    {73, u"Nfe_Excluir"},
    {90, u"Autorizada"},
    {91, u"Denegada"},
    {92, u"AguardaEPEC"},
    {93, u"EPEC"},
    {94, u"Fsda"},
    {95, u"Cancelada"},
    {96, u"Estornada"},
    {97, u"Devolvida"},
    {98, u"Inutilizada"},
    {99, u"Pendente"},
    {101, u"Venda"},
    {102, u"Bonificacao"},
    {103, u"Transferencia"},
    {104, u"Venda_Antecipada"},
    {105, u"Remessa_Exportacao"},
    {106, u"Remessa_Consignada"},
    {107, u"Remessa_Ordem"},
    {109, u"Cliente"},
    {110, u"Fornecedor"},
    {111, u"Ambos"},
    {112, u"Contribuinte"},
    {113, u"Isento"},
    {114, u"Nao_Contribuinte"},
    {137, u"AVista"},
    {138, u"APrazo"},
    {139, u"Prazo_Percentual"},
    {140, u"Data_Percentual"},
    {141, u"Parcela_Dia"},
    {142, u"Parcelas_Iguais"},
    {144, u"Boleto"},
    {148, u"Cheque"},
    {151, u"Dinheiro"},
    {169, u"Individual"},
    {170, u"Media"},
    {171, u"Media_Final"},
    {172, u"pmnSelecao"},
    {173, u"pmnTabela"},
    {174, u"actClassificacao"},
    {175, u"actEntrada"},
    {176, u"actVenda"},
    {177, u"actBaixa"},
    {178, u"actTabela"},
    {179, u"actFixo"},
    {183, u"itgLocal"},
    {184, u"itgContabil"},
    {185, u"Desconto_Pos_Venda"},
    {186, u"Despesas_Exportacao"},
    {187, u"Juros"},
    {201, u"Fruta"},
    {202, u"Pomar"},
    {203, u"Pre_Classificado"},
    {204, u"Classificado"},
    {205, u"Industria"},
    {206, u"Descarte"},
    {207, u"Outros"},
    {208, u"Digitado"},
    {209, u"Vasilhame"},
    {210, u"Fitossanitario"},
    {211, u"Todos"},
    {234, u"Inclusão"},
    {235, u"Alteração"},
    {236, u"Exclusão"},
    {237, u"Exportação"},
    {238, u"AGR_QUA"},
    {239, u"AJU_BACEN"},
    {240, u"AJU_CCIR"},
    {241, u"AJU_DOC_CLA_SER"},
    {242, u"AJU_FRT_PSO_MIN"},
    {243, u"AJU_IBGE"},
    {244, u"AJU_ISUF"},
    {245, u"AJU_LOG"},
    {246, u"AJU_SEN"},
    {247, u"AJU_PSO_MED_ETQ"},
    {483, u"ratDesconto"},
    {484, u"ratDesconto_Ite"},
    {485, u"ratDesconto_Pos"},
    {486, u"ratDespesas"},
    {487, u"ratExportacao"},
    {488, u"ratPtv"},
    {489, u"ratJuros"},
    {490, u"ratFunrural"},
    {491, u"ratIi"},
    {492, u"ratIof"},
    {493, u"ratPis"},
    {494, u"ratCofins"},
    {496, u"ratFrete"},
    {497, u"ratFrete_Icms"},
    {498, u"ratSeguro"},
    {536, u"tabPdt_Ped"},
    {537, u"tabEtq_Nfp"},
    {538, u"cds_Nfe"},
    {539, u"cds_Nfe_Dfr"},
    {540, u"cds_Nfe_Pdt"},
    {541, u"cds_Nfe_Dim"},
    {542, u"cds_Nfe_Tot"},
    {543, u"cds_Nfe_Tra"},
    {544, u"cds_Nfe_Fat"},
    {545, u"cds_Nfe_Par"},
    {546, u"cds_Nfe_Dad"},
    {547, u"cds_Nfe_Aut_Xml"},
    {579, u"Cancheiro"},
    {580, u"Classificador"},
    {581, u"Colhedor"},
    {582, u"Juntador"},
    {593, u"Saida"},
    {598, u"Terceiro"},
    {599, u"Interno"},
    {600, u"Externo"},
    {601, u"Ticket"},
    {602, u"Etiqueta"},
    {603, u"Romaneio"},
    {608, u"Total"},
    {612, u"Peso"},
    {613, u"Quantidade"},
    {614, u"Unidade"},
    {615, u"Valor"},
    {619, u"Eletronica"},
    {620, u"Produtor"},
    {621, u"Fisica"},
    {622, u"Juridica"},
    {640, u"Ano"},
    {641, u"Sfr"},
    {642, u"Filial"},
    {645, u"Frt"},
    {655, u"Def"},
    {675, u"Sobre_a_Venda"},
    {676, u"Valor_por_kg"},
    {677, u"Pedido"},
    {678, u"Nota"},
};
// clang-format on

static_assert(std::size(textos) == 183);

// One slot for every ordinal from 0 through Ultimo, so porOrdinal can be indexed by the ordinal of
// any member, including the ones that have no text.
constexpr int totalMembros = Ordinal(TQuelvani::Ultimo) + 1;

// Text of each ordinal (nullptr: a member without text), for a direct selection.
constexpr std::array<const char16_t *, totalMembros> porOrdinal = [] {
    // Value-initialised, so every ordinal absent from textos (7, 9 and 10, for example) stays
    // nullptr and reads as a member without text.
    std::array<const char16_t *, totalMembros> tabela{};
    // If two pairs shared an ordinal, the later pair would be the one kept here, while
    // StrToTQuelvani would still accept both texts.
    for (const TextoQuelvani &t : textos)
        tabela[t.ordinal] = t.texto;
    // The whole table is built during constant evaluation, so a lookup at run time costs one array
    // access.
    return tabela;
}();

// The shared constant that stands between the quotes of both messages.
const QString Parametro_Invalido = QStringLiteral("Parâmetro Inválido: ");

} // namespace

QString TQuelvaniToStr(TQuelvani valor)
{
    // Example: ordinal 45 is below totalMembros and its slot holds "Produção", which is returned.
    // Ordinal 7 is also below totalMembros, but its slot is nullptr, so it falls through to the
    // throw.
    const int ordinal = Ordinal(valor);
    if (ordinal < totalMembros && porOrdinal[ordinal] != nullptr)
        return QString::fromUtf16(porOrdinal[ordinal]);
    // Reached for every member that has no text and for any ordinal at or beyond totalMembros. The
    // caller sees the same exception type in both cases.
    throw Excecao(QStringLiteral("Parâmetro - TQuelvaniToStr: '%1'").arg(Parametro_Invalido));
}

// Inverse of TQuelvaniToStr for every member that has a text. Each text this function accepts
// converts back to the same string there, as long as the texts stay distinct.
TQuelvani StrToTQuelvani(const QString &texto)
{
    // Linear scan over the 183 pairs in table order, and the first equal text decides the result.
    // The comparison is exact, so "produção", or "Produção" with a trailing blank, finds nothing
    // and ends at the throw.
    for (const TextoQuelvani &t : textos)
        if (QStringView(t.texto) == texto)
            return QuelvaniDeOrdinal(t.ordinal);
    // Reached for any string that is not in the table, including one that differs from an entry
    // only in case, accents or underscores.
    throw Excecao(QStringLiteral("Parâmetro - StrToTQuelvani: '%1'").arg(Parametro_Invalido));
}
