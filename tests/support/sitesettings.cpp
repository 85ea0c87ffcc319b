#include "sitesettings.h"

#include "appsettings.h"
#include "exchangesites.h"

namespace SiteSettings {

namespace {
const ExchangeSites::Site kAll[] = { ExchangeSites::Rts, ExchangeSites::Moex, ExchangeSites::Ux,
                                     ExchangeSites::MoexContest, ExchangeSites::RtsContest, ExchangeSites::UxContest };
}

void pointAllAt(const QString& address)
{
    AppSettings settings;
    for (ExchangeSites::Site site : kAll)
        settings.setValue(ExchangeSites::key(site), address);
    settings.sync();
}

void clear()
{
    AppSettings settings;
    for (ExchangeSites::Site site : kAll)
        settings.remove(ExchangeSites::key(site));
    settings.sync();
}

QString iniLines(ExchangeSites::Site served, const QString& address, const QString& others)
{
    QString lines;
    for (ExchangeSites::Site site : kAll)
        lines += ExchangeSites::key(site) + QLatin1Char('=') + (site == served ? address : others) + QLatin1Char('\n');
    return lines;
}

} // namespace SiteSettings
