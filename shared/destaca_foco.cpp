#include "shared/destaca_foco.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>

namespace {

enum class Tipo_Controle { Nenhum, Grade, Edicao, Marcacao };

// The kinds of data-entry control, in the order they are recognised: the first that
// matches decides (a table is a grid even though it is also an item view).
Tipo_Controle tipo(const QWidget *w)
{
    if (qobject_cast<const QLineEdit *>(w))
        return Tipo_Controle::Edicao;
    if (qobject_cast<const QTableView *>(w))
        return Tipo_Controle::Grade;
    if (qobject_cast<const QDateTimeEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w)
        || qobject_cast<const QListView *>(w))
        return Tipo_Controle::Edicao;
    if (qobject_cast<const QComboBox *>(w) || qobject_cast<const QCheckBox *>(w))
        return Tipo_Controle::Marcacao;
    return Tipo_Controle::Nenhum;
}

} // namespace

void Destaca_Foco(QWidget *formulario)
{
    if (!formulario)
        return;
    const QPalette sistema = QApplication::palette();
    const QWidget *focado = formulario->focusWidget();
    for (QWidget *w : formulario->findChildren<QWidget *>()) {
        const Tipo_Controle t = tipo(w);
        // The editor inside a spin box or combo box is part of that control, not one of
        // the form's own.
        if (t == Tipo_Controle::Nenhum
            || (w->parentWidget() && tipo(w->parentWidget()) != Tipo_Controle::Nenhum))
            continue;
        const bool foco = w == focado;
        QColor cor = sistema.color(QPalette::Base);
        if (foco)
            cor = t == Tipo_Controle::Grade ? sistema.color(QPalette::HighlightedText)
                                            : Cor_Foco_Edicao;
        QPalette paleta = w->palette();
        paleta.setColor(QPalette::Base, cor);
        if (t == Tipo_Controle::Marcacao) {
            // Check boxes and combo boxes paint their own background; Qt shows their focus
            // frame whenever they have the focus, so nothing has to ask for it.
            paleta.setColor(QPalette::Window, cor);
            paleta.setColor(QPalette::Button, cor);
            w->setAutoFillBackground(true);
        }
        w->setPalette(paleta);
    }
}
