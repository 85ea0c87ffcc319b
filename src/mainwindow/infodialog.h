#ifndef INFODIALOG_H
#define INFODIALOG_H

#include <QDialog>
#include <QString>
#include <QUrl>

namespace Ui {
class InfoDialog;
}

// The About window: the version and a short rich text over a picture.
// Modeless; it deletes itself when it closes, however it is closed.
class InfoDialog : public QDialog
{
    Q_OBJECT

public:
    InfoDialog(const QString& version, QWidget* parent = nullptr);
    ~InfoDialog() override;

    // The version text the main window shows.
    static QString programVersion();

signals:
    // The user pressed the closing button; the dialog is still alive.
    void closed();

public slots:
    void onOkClicked();
    void actOpenLink(QUrl url);

private:
    Ui::InfoDialog* ui;
    QString m_version;
};

#endif // INFODIALOG_H
