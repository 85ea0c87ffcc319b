// The main window's exchange data: the journal's provisional USD/RUB rates
// completed from the exchange, contract details merged into new symbols,
// instrument lists for the instrument browser and the symbols it inserts.
#include "mainwindow.h"

#include "importclock.h"
#include "logstream.h"
#include "rtsdatadownloader.h"
#include "rtsloader.h"

#include <QDebug>
#include <QRegularExpression>
#include <QSet>

namespace {

// The daily check asks again only after this long.
const qint64 kCheckIntervalMs = 300 * 1000;
// Rates of the daily check are written back once this long has passed.
const qint64 kWriteBackDelayMs = 15 * 1000;
// A day's rate downloaded this recently is not asked for again.
const qint64 kFreshRateMs = 600 * 1000;
const int kFruitlessTickLimit = 12;
// Below this a downloaded number is one the page did not give.
const double kGivenNumber = -1e-7;

bool usesLot(int marketPlatform)
{
    switch (marketPlatform) {
    case 1:
    case 101:
    case 102:
    case 301:
    case 501:
        return true;
    default:
        return false;
    }
}

// The money value of one step of a dollar-priced contract, in the journal's
// steps, from its step price.
double usdStepModifier(double stepPrice)
{
    if (stepPrice < 5)
        return 0.1;
    if (stepPrice < 10)
        return 0.2;
    if (stepPrice < 20)
        return 0.5;
    return 1.0;
}

} // namespace

void MainWindow::checkUsdRates()
{
    const QDateTime now = ImportClock::now();
    // Also refused when the last run lies ahead of the clock.
    if (usdRequestTime.isValid() && usdRequestTime.msecsTo(now) < kCheckIntervalMs)
        return;
    unconfirmedDays.clear();
    usdRequestTime = now;
    if (!gateway || !gateway->getFakeUsdRates(&unconfirmedDays))
        unconfirmedDays.clear();
    // The gateway gives the days in ascending order.
    if (!unconfirmedDays.isEmpty())
        rateDownloader->updateUSDRates(unconfirmedDays.first(), unconfirmedDays.last());
}

void MainWindow::usdRateSteps()
{
    const QDateTime now = ImportClock::now();
    if (!unconfirmedDays.isEmpty()) {
        if (!usdRequestTime.isValid()) {
            unconfirmedDays.clear();
        } else if (usdRequestTime.msecsTo(now) > kWriteBackDelayMs) {
            QList<DatabaseGateway::UsdRate> rates;
            for (const QDate& day : qAsConst(unconfirmedDays)) {
                if (rateDownloader->rateMoment(day).isValid() && rateDownloader->rate(day) > 1)
                    rates.append(DatabaseGateway::UsdRate {day, rateDownloader->rate(day)});
            }
            if (!rates.isEmpty() && gateway)
                gateway->updateUSDRates(rates);
            unconfirmedDays.clear();
        }
    }

    if (!requestedDays.isEmpty()) {
        QList<DatabaseGateway::UsdRate> rates;
        QVector<QDate> waiting;
        for (const QDate& day : qAsConst(requestedDays)) {
            if (rateDownloader->rateMoment(day).isValid())
                rates.append(DatabaseGateway::UsdRate {day, rateDownloader->rate(day)});
            else
                waiting.append(day);
        }
        if (!rates.isEmpty()) {
            if (gateway)
                gateway->updateUSDRates(rates);
            requestedDays = waiting;
            fruitlessTicks = 0;
        } else if (++fruitlessTicks >= kFruitlessTickLimit) {
            requestedDays.clear();
            fruitlessTicks = 0;
        }
    }

    // Once a day, in the minute after the daily time; the check's own
    // interval lets only the first such tick through.
    const qint64 sinceDaily = QDateTime(now.date(), usdDailyTime).secsTo(now);
    if (sinceDaily >= 1 && sinceDaily <= 59)
        checkUsdRates();
}

void MainWindow::updateUSD(QDate from, QDate to)
{
    fruitlessTicks = 0;
    if (!from.isValid())
        return;
    if (from < to) {
        const QSet<QDate> queued(requestedDays.cbegin(), requestedDays.cend());
        for (QDate day = from; day <= to; day = day.addDays(1)) {
            if (!queued.contains(day))
                requestedDays.append(day);
        }
        rateDownloader->updateUSDRates(from, to);
        return;
    }
    if (!requestedDays.contains(from))
        requestedDays.append(from);
    const QDateTime moment = rateDownloader->rateMoment(from);
    if (moment.isValid() && moment.msecsTo(ImportClock::now()) <= kFreshRateMs)
        return;
    rateDownloader->updateUSDRates(from, from);
}

void MainWindow::rtsLoaderRecv(RtsLoaderReply* reply)
{
    if (!reply)
        return;
    const bool success = reply->status == RtsLoaderReply::Done;
    if (reply->type == RtsLoaderReply::InstrumentList && reply->instruments) {
        const RtsLoaderReply::Instruments& list = *reply->instruments;
        QList<RtsLoaderReply::Instruments::Entry> entries;
        for (const RtsLoaderReply::Instruments::Entry* e : list.entries)
            entries.append(*e);
        LogStream(2, log.categories()) << "Instruments " << (success ? "Success" : "Fail")
                                       << ": market_platform=" << list.market_platform << ", count="
                                       << entries.size();
        emit rtsInstrumentsDownloaded(success ? list.market_platform : -list.market_platform, entries);
    } else if (reply->type == RtsLoaderReply::InstrumentDetails && reply->info) {
        const RtsLoaderReply::InstrumentInfo info = *reply->info;
        LogStream(2, log.categories()) << "InstrumentInfo " << (success ? "Success" : "Fail")
                                       << ": ticker=" << info.ticker;
        emit rtsInstrumentInfoDownloaded(info);
        // Only a page that named the contract completes a symbol; after
        // any other the symbol stays pending for a later reply.
        if (success && info.found && pendingTickers.contains(info.ticker))
            completeSymbol(info);
    }
    storeContestReply(*reply);
    reply->release();
    delete reply;
}

void MainWindow::completeSymbol(const RtsLoaderReply::InstrumentInfo& info)
{
    DatabaseGateway::SymbolInfo si;
    si.id = -1;
    bool found = false;
    for (auto it = pendingSymbols.begin(); it != pendingSymbols.end();) {
        if (it->name == info.ticker) {
            si = *it;
            found = true;
            it = pendingSymbols.erase(it);
        } else {
            ++it;
        }
    }
    si.marketPlatform = info.market_platform;
    si.name = info.ticker;
    si.fullName = info.full_code;
    si.currency = info.currency;
    if (info.commission > kGivenNumber)
        si.commission = info.commission;
    if (info.lot > kGivenNumber)
        si.lotVolume = info.lot;
    if (info.step > kGivenNumber)
        si.step = info.step;
    // A step price the page did not give never makes a step worth nothing.
    if (info.step_price > 0)
        si.stepModifier = info.currency == QLatin1String("USD") ? usdStepModifier(info.step_price) : info.step_price;
    si.useLot = usesLot(info.market_platform) ? 1 : 0;
    emit sendUpdatedSymbol(si);
    if (found && gateway)
        gateway->storeSymbols(QVector<DatabaseGateway::SymbolInfo> {si});
}

void MainWindow::recvNewTickers(QVector<DatabaseGateway::SymbolInfo> s)
{
    for (const DatabaseGateway::SymbolInfo& symbol : qAsConst(s)) {
        pendingSymbols.append(symbol);
        qDebug() << "name" << symbol.name;
        updateSymbol(symbol.marketPlatform, symbol.name);
    }
}

void MainWindow::updateSymbol(QString ticker)
{
    Q_UNUSED(ticker);
}

void MainWindow::updateSymbol(int market_platform, QString ticker)
{
    if (!exchangeLoader->getInstrumentInfo(market_platform, ticker)) {
        RtsLoaderReply::InstrumentInfo info;
        info.ticker = ticker;
        emit rtsInstrumentInfoDownloaded(info);
    }
    if (!pendingTickers.contains(ticker))
        pendingTickers.append(ticker);
}

void MainWindow::requestMarketInstruments(int market_platform)
{
    exchangeLoader->getInstrumentList(market_platform);
}

void MainWindow::addTickers(int market_platform, QList<RtsLoaderReply::Instruments::Entry> lst)
{
    if (!gateway)
        return;
    QVector<DatabaseGateway::SymbolInfo> symbols;
    // A symbol inserted under `name` and `fullName`, kept with its attributes.
    const auto insert = [&](const QString& name, const QString& fullName) -> DatabaseGateway::SymbolInfo* {
        const qint64 id = gateway->insertSymbol(market_platform, name, fullName);
        if (id == 0)
            return nullptr;
        DatabaseGateway::SymbolInfo s;
        s.id = id;
        symbols.append(s);
        return &symbols.last();
    };
    const QRegularExpression strikePlace(QStringLiteral("x+"));
    for (const RtsLoaderReply::Instruments::Entry& e : qAsConst(lst)) {
        switch (market_platform) {
        case 1:
            if (DatabaseGateway::SymbolInfo* s = insert(e.name, e.full_name)) {
                s->useLot = 1;
                s->commissionType = 2;
                // A lot the list did not give stays unknown, never 0.
                s->lotVolume = e.lot > 0 ? e.lot : -1.0;
            }
            break;
        case 101:
        case 102:
        case 301:
            if (DatabaseGateway::SymbolInfo* s = insert(e.name, e.full_name)) {
                s->useLot = 1;
                s->commissionType = market_platform == 301 ? 2 : 3;
                s->description = e.description;
            }
            break;
        case 121:
        case 321:
            if (DatabaseGateway::SymbolInfo* s = insert(e.name, e.full_name)) {
                s->commissionType = 1;
                s->description = e.description;
                s->expiration = e.expiration;
            }
            break;
        case 122:
        case 322:
            for (const QString& strike : e.strikes) {
                DatabaseGateway::SymbolInfo* s
                    = insert(QString(e.name).replace(strikePlace, strike), QString(e.full_name).replace(strikePlace, strike));
                if (s) {
                    s->commissionType = 1;
                    s->description = e.description;
                    s->expiration = e.expiration;
                }
            }
            break;
        default:
            break;
        }
    }
    if (!symbols.isEmpty())
        gateway->updateSymbols(symbols);
}
