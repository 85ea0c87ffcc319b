#ifndef DELEGATEPAINTING_H
#define DELEGATEPAINTING_H

#include <QColor>
#include <QImage>
#include <QLocale>
#include <QProxyStyle>
#include <QStyleOptionViewItem>
#include <QWidget>

#include <memory>

class QAbstractItemDelegate;
class QModelIndex;

namespace DelegatePainting {

// A style that keeps the last item-view item it was asked to draw and then
// draws it as the plain style does.
class RecordingStyle : public QProxyStyle
{
public:
    RecordingStyle();
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;

    mutable int items = 0;
    mutable QStyleOptionViewItem lastItem;
};

// A widget with a recording style, to be named as the option's view.
struct RecordingView
{
    RecordingView();
    std::unique_ptr<RecordingStyle> style;
    QWidget widget;
};

// A cell option of `size` in `locale`, aligned left and centred.
QStyleOptionViewItem cellOption(const QLocale& locale, const QSize& size = QSize(200, 24),
                                const QWidget* view = nullptr);
// Paints one cell through `delegate` into a white image of the option's size.
QImage paintCell(const QAbstractItemDelegate& delegate, const QStyleOptionViewItem& option,
                 const QModelIndex& index);
// The columns of `image` holding pixels darker than the background, as the
// first and last such column (-1 when none).
QPair<int, int> inkColumns(const QImage& image);

} // namespace DelegatePainting

#endif // DELEGATEPAINTING_H
