#ifndef DELETECALCULATIONSDLG_H
#define DELETECALCULATIONSDLG_H

#include <QDialog>
#include <QVector>

#include <memory>

#include "databasegateway.h"

class QCheckBox;
class QTableWidget;

namespace Ui {
class DeleteCalculationsDlg;
}

// Clears the journal's calculations for chosen accounts, strategies and
// symbols from a chosen moment on, through the gateway it is given (not
// owned). The lists are read once, when the dialog is built.
class DeleteCalculationsDlg : public QDialog
{
    Q_OBJECT
public:
    DeleteCalculationsDlg(DatabaseGateway* gateway, QWidget* parent);
    ~DeleteCalculationsDlg() override;

public slots:
    // "Delete": the dialog stays open.
    void deleteClicked();
    // Editors follow "From:", each list its use box.
    void updateDeleted();
    // Refill one table by its "Hidden" box, keeping the marks.
    void updateAccounts();
    void updateTraders();
    void updateSymbols();

private:
    using Entries = QVector<DatabaseGateway::FilterEntry>;

    static void refill(QTableWidget* table, const QCheckBox* hidden, Entries* entries);
    // The ids of the entries whose name has a ticked row, in list order;
    // none while the list is not in use.
    static QVector<qint64> chosenIds(const QCheckBox* use, const QTableWidget* table, const Entries& entries);

    std::unique_ptr<Ui::DeleteCalculationsDlg> ui;
    Entries accounts;
    Entries traders;
    Entries symbols;
    DatabaseGateway* gateway = nullptr;
};

#endif // DELETECALCULATIONSDLG_H
