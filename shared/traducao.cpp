#include "shared/traducao.h"

#include <iterator>

namespace
{

// clang-format off
constexpr TraducaoDialogo traducoes[] = {
    {u"SMsgDlgWarning",     u"Warning",           u"Atenção"},
    {u"SMsgDlgError",       u"Error",             u"Erro"},
    {u"SMsgDlgInformation", u"Information",       u"Informação"},
    {u"SMsgDlgConfirm",     u"Confirm",           u"Confirmar"},
    {u"SMsgDlgYes",         u"&Yes",              u"&Sim"},
    {u"SMsgDlgNo",          u"&No",               u"&Não"},
    {u"SMsgDlgOK",          u"OK",                u"OK"},
    {u"SMsgDlgCancel",      u"Cancel",            u"Cancelar"},
    {u"SMsgDlgHelp",        u"&Help",             u"&Ajuda"}, // our choice: the suite gives none
    {u"SMsgDlgHelpNone",    u"No help available", u"No help available"},
    {u"SMsgDlgHelpHelp",    u"Help",              u"Ajuda"},
    {u"SMsgDlgAbort",       u"&Abort",            u"&Abortar"},
    {u"SMsgDlgRetry",       u"&Retry",            u"&Retry"},
    {u"SMsgDlgIgnore",      u"&Ignore",           u"&Ignorar"},
    {u"SMsgDlgAll",         u"&All",              u"&Todos"},
    {u"SMsgDlgNoToAll",     u"N&o to All",        u"&Não para Todos"},
    {u"SMsgDlgYesToAll",    u"Yes to &All",       u"Sim para &Todos"},
    {u"SMsgDlgClose",       u"&Close",            u"&Fechar"},
};
// clang-format on

static_assert(std::size(traducoes) == 18);

} // namespace

std::span<const TraducaoDialogo> Traducoes_Dialogo()
{
    return traducoes;
}

QString Texto_Traduzido(QStringView recurso)
{
    for (const TraducaoDialogo &t : traducoes)
        if (recurso == QStringView(t.recurso))
            return QString::fromUtf16(t.portugues);
    return QString();
}
