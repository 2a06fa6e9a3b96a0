#include "monitor/grade_dados.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

namespace {

// The column at the left of the rows: a black arrow points at the current row.
class Indicador_Linha : public QHeaderView
{
public:
    explicit Indicador_Linha(QTableView *grade) : QHeaderView(Qt::Vertical, grade), grade_(grade)
    {
        setSectionResizeMode(QHeaderView::Fixed);
        setDefaultSectionSize(18);
        setFixedWidth(12);
    }

protected:
    void paintSection(QPainter *p, const QRect &retangulo, int linha) const override
    {
        // The style leaves its own clipping behind: keep it to the section's painting.
        p->save();
        QHeaderView::paintSection(p, retangulo, linha);
        p->restore();
        if (linha != grade_->currentIndex().row())
            return;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(Qt::black);
        const QPointF c = QRectF(retangulo).center();
        p->drawPolygon(
            QPolygonF({c + QPointF(-2.5, -4.5), c + QPointF(2.5, 0), c + QPointF(-2.5, 4.5)}));
        p->restore();
    }

private:
    QTableView *grade_;
};

} // namespace

Grade_Dados::Grade_Dados(QWidget *pai) : QTableView(pai)
{
    setVerticalHeader(new Indicador_Linha(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(true);
    setTabKeyNavigation(true);
    setWordWrap(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setStretchLastSection(false);
}

void Grade_Dados::setModel(QAbstractItemModel *modelo)
{
    QTableView::setModel(modelo);
    if (!modelo)
        return;
    // A reloaded list stands on its first row, and the indicator follows the current row.
    connect(modelo, &QAbstractItemModel::modelReset, this, [this] {
        if (model()->rowCount() > 0)
            setCurrentIndex(model()->index(0, 0));
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { verticalHeader()->viewport()->update(); });
}

QString Grade_Dados::Texto_Linha_Atual() const
{
    const int linha = currentIndex().row();
    if (linha < 0)
        return {};
    QStringList campos;
    for (int coluna = 0; coluna < model()->columnCount(); ++coluna)
        campos << model()->index(linha, coluna).data().toString();
    return campos.join(QLatin1Char('\t'));
}

void Grade_Dados::keyPressEvent(QKeyEvent *evento)
{
    if (evento->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(Texto_Linha_Atual());
        evento->accept();
        return;
    }
    QTableView::keyPressEvent(evento);
}
