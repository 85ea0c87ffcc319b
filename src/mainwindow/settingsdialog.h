#ifndef SETTINGSDIALOG_H
#define SETTINGSDIALOG_H

#include <QDialog>

#include <memory>

class QSettings;

namespace Ui {
class SettingsDialog;
}

// The short settings dialog: precision, the automatic calculation and QUIK
// import switches, the QUIK folder and the TRANSAQ connection, read from
// and written to the settings store.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SettingsDialog(QWidget* parent = nullptr);
    ~SettingsDialog() override;

public slots:
    void saveClicked();
    void chooseQuikPath();

private:
    std::unique_ptr<Ui::SettingsDialog> ui;
    std::unique_ptr<QSettings> settings;
};

#endif // SETTINGSDIALOG_H
