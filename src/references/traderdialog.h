#ifndef TRADERDIALOG_H
#define TRADERDIALOG_H

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class TraderDialog;
}

// Asks for the name of a new strategy. It only collects the name: an empty
// one is sent like any other.
class TraderDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TraderDialog(QWidget* parent = nullptr);
    ~TraderDialog() override;

signals:
    void nameChanged(QString name);

public slots:
    // Enter in the name field, or "OK".
    void okPressed();

private:
    std::unique_ptr<Ui::TraderDialog> ui;
};

#endif // TRADERDIALOG_H
