#include "delegatepainting.h"

#include <QAbstractItemDelegate>
#include <QPainter>
#include <QStyleFactory>

namespace DelegatePainting {

RecordingStyle::RecordingStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

void RecordingStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    if (element == CE_ItemViewItem) {
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option)) {
            ++items;
            lastItem = *item;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

RecordingView::RecordingView()
    : style(new RecordingStyle)
{
    widget.setStyle(style.get());
}

QStyleOptionViewItem cellOption(const QLocale& locale, const QSize& size, const QWidget* view)
{
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), size);
    option.locale = locale;
    option.state = QStyle::State_Enabled;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.widget = view;
    return option;
}

QImage paintCell(const QAbstractItemDelegate& delegate, const QStyleOptionViewItem& option,
                 const QModelIndex& index)
{
    QImage image(option.rect.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    delegate.paint(&painter, option, index);
    painter.end();
    return image;
}

QPair<int, int> inkColumns(const QImage& image)
{
    const QRgb background = image.pixel(0, 0);
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) + 60 < qGray(background)) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return qMakePair(first, last);
}

} // namespace DelegatePainting
