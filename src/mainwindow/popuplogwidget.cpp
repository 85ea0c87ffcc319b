#include "popuplogwidget.h"

PopupLogWidget::PopupLogWidget(QWidget* parent, const QStringList& lines)
    : QListWidget(parent)
{
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    addItems(lines);
    scrollToBottom();
}

void PopupLogWidget::focusOutEvent(QFocusEvent* event)
{
    Q_UNUSED(event);
    deleteLater();
}
