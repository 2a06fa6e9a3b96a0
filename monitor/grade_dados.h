#pragma once

#include <QTableView>

// A read-only data grid: whole-row selection, titles, an indicator beside the current row,
// column and row lines, resizable columns, Tab between columns. Ctrl+C copies the current
// row, its fields separated by tabs.
class Grade_Dados : public QTableView
{
    Q_OBJECT

public:
    explicit Grade_Dados(QWidget *pai = nullptr);
    void setModel(QAbstractItemModel *modelo) override;

    // The current row's texts as shown, separated by tabs; empty without a current row.
    QString Texto_Linha_Atual() const;

protected:
    void keyPressEvent(QKeyEvent *evento) override;
};
