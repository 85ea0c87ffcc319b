#ifndef MYTABLEMODEL_H
#define MYTABLEMODEL_H

#include <QTableView>

// A table view that ignores every key.
class MyTableModel : public QTableView
{
    Q_OBJECT
public:
    explicit MyTableModel(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

#endif // MYTABLEMODEL_H
