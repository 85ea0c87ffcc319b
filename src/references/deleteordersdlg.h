#ifndef DELETEORDERSDLG_H
#define DELETEORDERSDLG_H

#include <QDialog>

#include <memory>

#include "dateintervalorders.h"

namespace Ui {
class DeleteOrdersDlg;
}

// Asks up to which moment the stored orders go; it only sends the moment.
class DeleteOrdersDlg : public QDialog
{
    Q_OBJECT
public:
    explicit DeleteOrdersDlg(QWidget* parent);
    ~DeleteOrdersDlg() override;

signals:
    void deleteOrdersFromDateInterval(DateIntervalOrders dateInterval);

public slots:
    // "Delete": sends the editor's moment and hides the dialog.
    void DeleteOrdersClicked();

private:
    std::unique_ptr<Ui::DeleteOrdersDlg> ui;
};

#endif // DELETEORDERSDLG_H
