#ifndef OPTIONSDIALOG_H
#define OPTIONSDIALOG_H

#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QVector>

#include <memory>

#include "databasegateway.h"

class QTableWidget;
class QCheckBox;
class QLineEdit;
class TickersModel;
class TickersProxyModel;

namespace Ui {
class OptionsDialog;
}

// The journal's instruments, accounts and strategies and the terminal
// options, edited on copies: Save hands them out through the signals and
// closes accepted, Close drops every edit.
class OptionsDialog : public QDialog
{
    Q_OBJECT

public:
    typedef DatabaseGateway::TraderInfo TraderEntry;

    struct Settings
    {
        int precision = 1;
        QString quikPath;
        QString transaqLogin;
        QString transaqPassword;
        QString transaqIp;
        QString transaqPort;
        QString drivePath;
        int driveTemplate = 0;
        QMap<int, QString> driveTemplates;
    };

    OptionsDialog(QVector<DatabaseGateway::SymbolInfo> tickers, QVector<DatabaseGateway::AccountInfo> accounts,
                  QVector<OptionsDialog::TraderEntry> traders, OptionsDialog::Settings settings,
                  QWidget* parent = nullptr);
    ~OptionsDialog() override;

signals:
    void tickersChanged(QVector<DatabaseGateway::SymbolInfo> tickers);
    void accountsChanged(QVector<DatabaseGateway::AccountInfo> accounts);
    void tradersChanged(QVector<DatabaseGateway::TraderInfo> traders);
    void settingsChanged(OptionsDialog::Settings sett);
    // Never emitted; the main window connects it to its instrument browser.
    void updateTickers();
    void needUpdateTicker(int market, QString name);

public slots:
    void updateTicker(DatabaseGateway::SymbolInfo smb);
    void btnSave();
    void btnQuikBrowse();
    void btnDriveBrowse();
    void filterTickers();
    void filterAccounts();
    void filterTraders();
    void timerAlarm();
    void contexTickers(QPoint p);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ListEntry
    {
        qint64 id;
        QString name;
        bool active;
    };

    static void fillList(QTableWidget* table, const QList<ListEntry>& entries);
    static void filterList(QTableWidget* table, const QCheckBox* showDisabled, const QLineEdit* filter);
    // The rows of `table` whose check or name differ from `entries`.
    static QList<ListEntry> changedRows(const QTableWidget* table, const QList<ListEntry>& entries);
    // Accounts or strategies as the gateway takes them.
    template <typename Info>
    static QVector<Info> asInfos(const QList<ListEntry>& entries);
    void setupTickersTable();
    // Opens the commission editors of the rows in view and closes all others.
    void syncCommissionEditors();
    void scheduleEditorSync();
    Settings formSettings() const;
    // The selected rows of the instrument table, as "Name" cells.
    QList<QModelIndex> refreshTargets() const;

    std::unique_ptr<Ui::OptionsDialog> ui;
    QVector<DatabaseGateway::SymbolInfo> tickers;
    QList<ListEntry> accounts;
    QList<ListEntry> traders;
    Settings settings;
    TickersModel* model = nullptr;
    TickersProxyModel* proxy = nullptr;
    QElapsedTimer accountsEdited;
    QElapsedTimer tradersEdited;
    QElapsedTimer tickersEdited;
    QTimer timer;
    QTimer editorSync;
    QList<QPersistentModelIndex> openEditors;
};

Q_DECLARE_METATYPE(OptionsDialog::Settings)

#endif // OPTIONSDIALOG_H
