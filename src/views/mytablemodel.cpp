#include "mytablemodel.h"

#include <QKeyEvent>

MyTableModel::MyTableModel(QWidget* parent)
    : QTableView(parent)
{
}

void MyTableModel::keyPressEvent(QKeyEvent* event)
{
    event->ignore();
}
