// The main window's preferences and reference dialogs: the options dialog
// with its saving, the references editor and its fills, the commission
// table, the deal editor for new and corrected deals and the two web pages.
#include "mainwindow.h"

#include "appsettings.h"
#include "commissiondialog.h"
#include "dealeditdialog.h"
#include "displayprecision.h"
#include "logstream.h"
#include "optionsdialog.h"
#include "referenceswidget.h"
#include "secretstore.h"
#include "tablemodel.h"
#include "tickerinfowidget.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

const char kQuikPath[] = "QuikPath";
const char kPrecision[] = "Precision";
const char kTransaqLogin[] = "TransaqLogin";
const char kTransaqPassword[] = "TransaqPassword";
const char kTransaqIp[] = "TransaqIp";
const char kTransaqPort[] = "TransaqPort";
const char kDrivePath[] = "DrivePath";
const char kDriveTemplate[] = "DriveTemplate";

OptionsDialog::Settings storedOptions()
{
    AppSettings store;
    OptionsDialog::Settings s;
    s.quikPath = store.value(QLatin1String(kQuikPath)).toString().replace(QLatin1Char('\\'), QLatin1Char('/'));
    s.precision = qMax(store.value(QLatin1String(kPrecision), 1).toInt(), displayPrecision());
    s.transaqLogin = store.value(QLatin1String(kTransaqLogin)).toString();
    s.transaqPassword = SecretStore::readSecret(store, QLatin1String(kTransaqPassword));
    s.transaqIp = store.value(QLatin1String(kTransaqIp)).toString();
    s.transaqPort = store.value(QLatin1String(kTransaqPort)).toString();
    s.drivePath = store.value(QLatin1String(kDrivePath)).toString();
    s.driveTemplate = store.value(QLatin1String(kDriveTemplate), 0).toInt();
    s.driveTemplates[1] = MainWindow::tr("QScalp trade log");
    s.driveTemplates[2] = MainWindow::tr("Alfa-Direct local database");
    return s;
}

// False when the password could not be stored protected.
bool storeOptions(const OptionsDialog::Settings& s)
{
    AppSettings store;
    store.setValue(QLatin1String(kQuikPath), QString(s.quikPath).replace(QLatin1Char('/'), QLatin1Char('\\')));
    store.setValue(QLatin1String(kPrecision), s.precision);
    store.setValue(QLatin1String(kTransaqLogin), s.transaqLogin);
    const bool secret = SecretStore::writeSecret(store, QLatin1String(kTransaqPassword), s.transaqPassword);
    store.setValue(QLatin1String(kTransaqIp), s.transaqIp);
    store.setValue(QLatin1String(kTransaqPort), s.transaqPort);
    store.setValue(QLatin1String(kDrivePath), s.drivePath);
    store.setValue(QLatin1String(kDriveTemplate), s.driveTemplate);
    return secret;
}

} // namespace

CommissionEntry MainWindow::commissionEntry(const DatabaseGateway::SymbolInfo& s)
{
    CommissionEntry e;
    e.name = s.name;
    e.id = s.id;
    e.changed = false;
    e.percent = s.commissionType > 1;
    e.exchange = s.commission;
    e.broker = s.brokerCommission;
    e.lot = s.lotVolume;
    e.risk = s.risk;
    e.useLot = s.useLot != 0;
    e.usd = s.currency.toUpper() == QLatin1String("USD");
    e.step = s.step;
    e.commissionType = s.commissionType;
    return e;
}

DatabaseGateway::SymbolInfo MainWindow::commissionSymbol(const CommissionEntry& e)
{
    DatabaseGateway::SymbolInfo s;
    s.id = e.id;
    // The symbol's own rule stays unless the "%" box changed.
    if (e.percent != (e.commissionType > 1))
        s.commissionType = e.percent ? 2 : 1;
    else
        s.commissionType = e.commissionType;
    s.commission = e.exchange;
    s.brokerCommission = e.broker;
    s.lotVolume = e.lot;
    s.risk = e.risk;
    s.useLot = e.useLot ? 1 : 0;
    s.currency = e.usd ? QStringLiteral("USD") : QStringLiteral("RUR");
    s.step = e.step;
    return s;
}

void MainWindow::actPreferences()
{
    if (!gateway)
        return;
    QVector<DatabaseGateway::SymbolInfo> symbols;
    QVector<DatabaseGateway::AccountInfo> accounts;
    QVector<DatabaseGateway::TraderInfo> traders;
    if (!gateway->fillSymbolEntries(&symbols, false) || !gateway->fillAccountEntries(&accounts, false)
        || !gateway->fillTraderEntries(&traders, false))
        return;

    OptionsDialog dialog(symbols, accounts, traders, storedOptions());
    connect(&dialog, &OptionsDialog::updateTickers, this, &MainWindow::actTickers);
    connect(&dialog, &OptionsDialog::needUpdateTicker, this, qOverload<int, QString>(&MainWindow::updateSymbol));
    connect(this, &MainWindow::sendUpdatedSymbol, &dialog, &OptionsDialog::updateTicker);
    connect(
        &dialog, &OptionsDialog::tickersChanged, &dialog,
        [this](QVector<DatabaseGateway::SymbolInfo> list) { gateway->storeSymbols(list); }, Qt::DirectConnection);
    connect(
        &dialog, &OptionsDialog::accountsChanged, &dialog,
        [this](QVector<DatabaseGateway::AccountInfo> list) { gateway->updateAccounts(list); }, Qt::DirectConnection);
    connect(
        &dialog, &OptionsDialog::tradersChanged, &dialog,
        [this](QVector<DatabaseGateway::TraderInfo> list) { gateway->updateTraders(list); }, Qt::DirectConnection);
    connect(
        &dialog, &OptionsDialog::settingsChanged, &dialog,
        [this](OptionsDialog::Settings s) {
            if (!storeOptions(s))
                LogStream(4, log.categories()) << "The TRANSAQ password could not be stored protected";
            // A pending replacement stays pending: the reader in use is still the old one.
            driveReset = driveReset || s.drivePath != driveFolder || s.driveTemplate != driveKind;
            driveFolder = s.drivePath;
            driveKind = s.driveTemplate;
        },
        Qt::DirectConnection);
    dialog.setModal(true);
    if (dialog.exec() == QDialog::Accepted)
        actUpdateFilters();
}

void MainWindow::actRefs()
{
    ReferencesWidget refs(this);
    connect(&refs, &ReferencesWidget::needAccounts, this, &MainWindow::refreshAccountsWdt);
    connect(&refs, &ReferencesWidget::needTraders, this, &MainWindow::refreshTradersWdt);
    connect(&refs, &ReferencesWidget::needSymbols, this, &MainWindow::refreshSymbolsWdt);
    connect(&refs, &ReferencesWidget::needUSD, this, &MainWindow::refreshUSDWdt);
    connect(&refs, &ReferencesWidget::setAccountsState, this, &MainWindow::updateAccountsState);
    connect(&refs, &ReferencesWidget::setTradersState, this, &MainWindow::updateTradersState);
    connect(&refs, &ReferencesWidget::setSymbolsState, this, &MainWindow::updateSymbolsState);
    connect(&refs, &ReferencesWidget::needUpdateUSD, this, &MainWindow::updateUSD);
    connect(&refs, qOverload<QString>(&ReferencesWidget::needUpdateTicker), this,
        qOverload<QString>(&MainWindow::updateSymbol));
    connect(&refs, qOverload<int, QString>(&ReferencesWidget::needUpdateTicker), this,
        qOverload<int, QString>(&MainWindow::updateSymbol));
    connect(&refs, &ReferencesWidget::sendFiltersData, this, &MainWindow::recvFiltersData);
    refs.setModal(true);
    refs.exec();
}

void MainWindow::actCommission()
{
    if (!gateway)
        return;
    QVector<DatabaseGateway::SymbolInfo> symbols;
    if (!gateway->fillSymbolEntries(&symbols, true))
        return;
    QList<CommissionEntry> entries;
    for (const DatabaseGateway::SymbolInfo& s : qAsConst(symbols))
        entries.append(commissionEntry(s));

    CommissionDialog dialog(&entries);
    connect(&dialog, &CommissionDialog::updateTickers, this, &MainWindow::actTickers);
    dialog.setModal(true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QVector<DatabaseGateway::SymbolInfo> edited;
    for (const CommissionEntry& e : qAsConst(entries)) {
        if (e.changed)
            edited.append(commissionSymbol(e));
    }
    gateway->updateSymbols(edited);
}

void MainWindow::actTickers()
{
    // A new browser each time; it lives until the user closes it.
    auto* browser = new TickerInfoWidget(nullptr);
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->setWindowModality(Qt::ApplicationModal);
    connect(browser, &TickerInfoWidget::needTickersInfo, this, &MainWindow::requestMarketInstruments);
    connect(this, &MainWindow::rtsInstrumentsDownloaded, browser, &TickerInfoWidget::updateInstruments);
    connect(browser, &TickerInfoWidget::addTickers, this, &MainWindow::addTickers);
    browser->show();
}

void MainWindow::openSettingsUrl(const QString& key)
{
    const QString address = AppSettings().value(key).toString().trimmed();
    if (address.isEmpty()) {
        LogStream(3, log.categories()) << "No address is set in" << key;
        return;
    }
    QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

void MainWindow::actManual()
{
    openSettingsUrl(QStringLiteral("ManualUrl"));
}

void MainWindow::actDiscuss()
{
    openSettingsUrl(QStringLiteral("DiscussionUrl"));
}

void MainWindow::actAddDeal()
{
    DealEditDialog editor(this);
    connect(&editor, &DealEditDialog::dealSaved, this, &MainWindow::insertDeal);
    editor.setModal(true);
    editor.exec();
}

void MainWindow::actEditDeal(DealData deal, qulonglong deal_id)
{
    DealEditDialog editor(this);
    editor.setDate(deal.dateTime.date());
    editor.setTime(deal.dateTime.time());
    editor.setPrice(deal.price);
    editor.setDirection(deal.isSell);
    editor.setVolume(deal.qty);
    editor.setAccount(deal.account);
    editor.setTicker(deal.secCode);
    editor.setComment(deal.comment);
    bool saved = false;
    DealData edited;
    connect(&editor, &DealEditDialog::dealSaved, &editor, [&](DealData data) {
        saved = true;
        edited = data;
    });
    editor.setModal(true);
    editor.exec();
    if (!saved)
        return;
    // The editor names no strategy: the deal keeps the one it is shown with.
    if (edited.clientCode.isNull())
        edited.clientCode = deal.clientCode;
    updateDealData(qlonglong(deal_id), edited);
}

void MainWindow::refreshAccountsWdt(ReferencesWidget* wdt, QAbstractTableModel* model)
{
    fillReference(DatabaseGateway::Accounts, model, [wdt](QAbstractTableModel* m) { wdt->updateAccounts(m); });
}

void MainWindow::refreshTradersWdt(ReferencesWidget* wdt, QAbstractTableModel* model)
{
    fillReference(DatabaseGateway::Traders, model, [wdt](QAbstractTableModel* m) { wdt->updateTraders(m); });
}

void MainWindow::refreshSymbolsWdt(ReferencesWidget* wdt, QAbstractTableModel* model)
{
    fillReference(DatabaseGateway::Symbols, model, [wdt](QAbstractTableModel* m) { wdt->updateSymbols(m); });
}

void MainWindow::refreshUSDWdt(ReferencesWidget* wdt, QAbstractTableModel* model)
{
    fillReference(DatabaseGateway::UsdRates, model, [wdt](QAbstractTableModel* m) { wdt->updateUSD(m); });
}

void MainWindow::fillReference(
    int tableId, QAbstractTableModel* model, const std::function<void(QAbstractTableModel*)>& update)
{
    if (!gateway)
        return;
    const bool own = model == nullptr;
    if (own)
        model = new TableModel;
    if (gateway->fillModel(tableId, DatabaseGateway::RequestFilters(), model))
        update(model);
    else if (own)
        delete model;
}
