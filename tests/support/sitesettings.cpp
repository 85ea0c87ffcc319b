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

} // namespace SiteSettings
