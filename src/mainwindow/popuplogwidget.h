#ifndef POPUPLOGWIDGET_H
#define POPUPLOGWIDGET_H

#include <QListWidget>
#include <QStringList>

// The list of kept log lines that a right-click on the status bar opens;
// it goes as soon as it loses the focus.
class PopupLogWidget : public QListWidget
{
    Q_OBJECT
public:
    PopupLogWidget(QWidget* parent, const QStringList& lines);

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

#endif // POPUPLOGWIDGET_H
