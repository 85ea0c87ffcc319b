#ifndef MYTABLEVIEW_H
#define MYTABLEVIEW_H

#include <QTableView>

// A table view that reports Alt+left presses and lets its page drive its
// key handling.
class MyTableView : public QTableView
{
    Q_OBJECT
public:
    explicit MyTableView(QWidget* parent = nullptr);

    // The standard item-view key handling, callable by the owning page.
    void keyPressEvent(QKeyEvent* event) override;

signals:
    void altclick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

#endif // MYTABLEVIEW_H
