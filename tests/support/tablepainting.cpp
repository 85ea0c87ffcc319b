#include "tablepainting.h"

#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionViewItem>
#include <QTableView>

namespace TablePainting {

namespace {

class CellRecordingStyle : public QProxyStyle
{
public:
    CellRecordingStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_ItemViewItem) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option)) {
                const QColor background =
                    item->backgroundBrush.style() == Qt::NoBrush ? QColor() : item->backgroundBrush.color();
                cells.insert(qMakePair(item->index.row(), item->index.column()),
                             Cell{item->text, background, item->displayAlignment});
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    mutable QHash<QPair<int, int>, Cell> cells;
};

} // namespace

QHash<QPair<int, int>, Cell> paintedCells(QTableView& view)
{
    QStyle* before = view.style();
    const bool own = view.testAttribute(Qt::WA_SetStyle);
    CellRecordingStyle recording;
    view.setStyle(&recording);
    view.grab();
    view.setStyle(own ? before : nullptr);
    return recording.cells;
}

} // namespace TablePainting
