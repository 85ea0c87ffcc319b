#include "optionsfixture.h"

namespace OptionsFixture {

DatabaseGateway::SymbolInfo symbol(qint64 id, const QString& name, bool active)
{
    DatabaseGateway::SymbolInfo s;
    s.id = id;
    s.marketPlatform = 121;
    s.name = name;
    s.fullName = name + QStringLiteral(" full");
    s.currency = QStringLiteral("RUR");
    s.commissionType = 1;
    s.commission = 1.5;
    s.brokerCommission = 0.25;
    s.useLot = 1;
    s.lotVolume = 10;
    s.step = 0.01;
    s.stepModifier = 1;
    s.risk = 100;
    s.isActive = active ? 1 : 0;
    return s;
}

QVector<DatabaseGateway::SymbolInfo> tickers()
{
    QVector<DatabaseGateway::SymbolInfo> list { symbol(1, QStringLiteral("SBER")), symbol(2, QStringLiteral("sbrf")),
        symbol(3, QStringLiteral("GAZP"), false), symbol(4, QStringLiteral("Si-6.13")), symbol(5, QStringLiteral("LKOH")) };
    list[3].marketPlatform = 101;
    list[3].currency = QStringLiteral("USD");
    list[3].commissionType = 3;
    list[3].useLot = 0;
    list[3].lotVolume = 1000;
    list[3].step = 1;
    return list;
}

namespace {

// Entries with ids from `firstId` on; the last one is disabled.
template <typename Info>
QVector<Info> entries(const QStringList& names, qint64 firstId)
{
    QVector<Info> list;
    for (int i = 0; i < names.size(); ++i) {
        Info info;
        info.id = firstId + i;
        info.name = names.at(i);
        info.active = i + 1 < names.size();
        list.append(info);
    }
    return list;
}

} // namespace

QVector<DatabaseGateway::AccountInfo> accounts()
{
    return entries<DatabaseGateway::AccountInfo>({ QStringLiteral("ACC1"), QStringLiteral("acc2"), QStringLiteral("OLD") }, 10);
}

QVector<OptionsDialog::TraderEntry> traders()
{
    return entries<OptionsDialog::TraderEntry>({ QStringLiteral("S1"), QStringLiteral("scalp"), QStringLiteral("Idle") }, 20);
}

OptionsDialog::Settings settings()
{
    OptionsDialog::Settings s;
    s.precision = 3;
    s.quikPath = QStringLiteral("C:/QUIK/");
    s.transaqLogin = QStringLiteral("trader");
    s.transaqPassword = QStringLiteral("s3cret");
    s.transaqIp = QStringLiteral("10.0.0.1");
    s.transaqPort = QStringLiteral("3900");
    s.drivePath = QStringLiteral("/home/trader/log");
    s.driveTemplate = 1;
    s.driveTemplates = { { 1, QStringLiteral("QScalp trade log") }, { 2, QStringLiteral("Alfa-Direct local database") } };
    return s;
}

bool sameSymbol(const DatabaseGateway::SymbolInfo& a, const DatabaseGateway::SymbolInfo& b)
{
    return a.id == b.id && a.marketPlatform == b.marketPlatform && a.name == b.name && a.fullName == b.fullName
        && a.description == b.description && a.currency == b.currency && a.commissionType == b.commissionType
        && a.commission == b.commission && a.brokerCommission == b.brokerCommission && a.useLot == b.useLot
        && a.lotVolume == b.lotVolume && a.step == b.step && a.stepModifier == b.stepModifier
        && a.expiration == b.expiration && a.risk == b.risk && a.isActive == b.isActive;
}

bool sameSymbols(const QVector<DatabaseGateway::SymbolInfo>& a, const QVector<DatabaseGateway::SymbolInfo>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (!sameSymbol(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

} // namespace OptionsFixture
