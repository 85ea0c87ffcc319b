#ifndef EXCHANGESITES_H
#define EXCHANGESITES_H

#include <QString>

// The addresses of the exchanges' web sites, one setting per site. A stored
// value is scheme, host and an optional port; page paths are appended to it.
class ExchangeSites
{
public:
    enum Site {
        Rts,         // futures margin list, contract pages, RTS lists
        Moex,        // USD/RUB rates, Moscow Exchange lists and pages
        Ux,          // Ukrainian Exchange lists and pages
        MoexContest, // contest days of the RTS contest
        RtsContest,  // contest statistics and deals of the RTS contest
        UxContest    // every contest page of the UX contest
    };

    // The settings key of a site.
    static QString key(Site site);
    // The site's public address, used while the setting is absent.
    static QString defaultAddress(Site site);
    // The address to use, without a trailing "/". A stored value that is not
    // an http or https address with a host gives an empty address (so every
    // request to that site fails) and is logged once at ERROR.
    static QString address(Site site);
    // Checks and normalises one value as address() does; false when unusable.
    static bool normalise(const QString& value, QString* address);
};

#endif // EXCHANGESITES_H
