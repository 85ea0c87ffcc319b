#ifndef COMMISSIONDIALOG_H
#define COMMISSIONDIALOG_H

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

#include "commissionentry.h"

namespace Ui {
class CommissionDialog;
}

// The commission, lot, risk, currency and step of every ticker in one
// table. It edits the caller's entries in place on "OK" and marks the ones
// that changed; the caller writes them to the journal.
class CommissionDialog : public QDialog
{
    Q_OBJECT
public:
    // The list stays the caller's; it must outlive the dialog.
    CommissionDialog(QList<CommissionEntry>* entries, QWidget* parent = nullptr);
    ~CommissionDialog() override;

signals:
    void updateTickers();

public slots:
    // Reads every row back into the entries and accepts.
    void saveClicked();

private:
    std::unique_ptr<Ui::CommissionDialog> ui;
    QList<CommissionEntry>* m_entries;
};

#endif // COMMISSIONDIALOG_H
