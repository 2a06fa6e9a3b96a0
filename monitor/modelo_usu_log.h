#pragma once

#include "monitor/usu_log.h"

#include <QAbstractTableModel>

// The grid's view of USU_LOG: PID, user, computer, TRS and logon, centred, under the
// suite's column titles.
class Modelo_Usu_Log : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void Define(QList<Usuario_Logado> usuarios);
    const QList<Usuario_Logado> &Usuarios() const { return usuarios_; }

    // Title and width of each column, in the grid's order.
    static QString Titulo(int coluna);
    static int Largura(int coluna);

    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;

private:
    QList<Usuario_Logado> usuarios_;
};
