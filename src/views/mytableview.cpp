#include "mytableview.h"

#include <QMouseEvent>

MyTableView::MyTableView(QWidget* parent)
    : QTableView(parent)
{
}

void MyTableView::mousePressEvent(QMouseEvent* event)
{
    if ((event->modifiers() & Qt::AltModifier) && (event->buttons() & Qt::LeftButton))
        emit altclick();
    QTableView::mousePressEvent(event);
}

void MyTableView::keyPressEvent(QKeyEvent* event)
{
    QTableView::keyPressEvent(event);
}
