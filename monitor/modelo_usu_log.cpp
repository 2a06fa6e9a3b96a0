#include "monitor/modelo_usu_log.h"

#include <QFont>

namespace {

struct Coluna {
    const char16_t *titulo;
    int largura;
};

constexpr Coluna colunas[] = {
    {u"PID", 45}, {u"USUÁRIO", 110}, {u"COMPUTADOR", 150}, {u"TRS", 30}, {u"LOGON", 110},
};
constexpr int quantidadeColunas = int(std::size(colunas));

QString texto(const Usuario_Logado &u, int coluna)
{
    switch (coluna) {
    case 0:
        return u.PID ? QString::number(*u.PID) : QString();
    case 1:
        return u.USU;
    case 2:
        return u.CPU;
    case 3:
        return u.TRS;
    case 4:
        return u.LGN.isValid() ? u.LGN.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
    default:
        return {};
    }
}

} // namespace

void Modelo_Usu_Log::Define(QList<Usuario_Logado> usuarios)
{
    beginResetModel();
    usuarios_ = std::move(usuarios);
    endResetModel();
}

QString Modelo_Usu_Log::Titulo(int coluna)
{
    return coluna >= 0 && coluna < quantidadeColunas ? QString::fromUtf16(colunas[coluna].titulo)
                                                     : QString();
}

int Modelo_Usu_Log::Largura(int coluna)
{
    return coluna >= 0 && coluna < quantidadeColunas ? colunas[coluna].largura : 0;
}

int Modelo_Usu_Log::rowCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : int(usuarios_.size());
}

int Modelo_Usu_Log::columnCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : quantidadeColunas;
}

QVariant Modelo_Usu_Log::data(const QModelIndex &indice, int papel) const
{
    if (!indice.isValid() || indice.row() >= usuarios_.size())
        return {};
    if (papel == Qt::DisplayRole)
        return texto(usuarios_.at(indice.row()), indice.column());
    if (papel == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

QVariant Modelo_Usu_Log::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao != Qt::Horizontal)
        return {};
    switch (papel) {
    case Qt::DisplayRole:
        return Titulo(secao);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::FontRole: {
        QFont fonte;
        fonte.setBold(true);
        fonte.setUnderline(true);
        return fonte;
    }
    default:
        return {};
    }
}

Qt::ItemFlags Modelo_Usu_Log::flags(const QModelIndex &indice) const
{
    return indice.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
