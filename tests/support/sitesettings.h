#ifndef SITESETTINGS_H
#define SITESETTINGS_H

#include <QString>

#include "exchangesites.h"

// The exchange site addresses of the settings store, for tests with a
// fixture server. The test frame already points them all at a closed
// loopback port; these write or remove the test's own values.
namespace SiteSettings {

// Writes `address` under all six site keys of the user settings file.
void pointAllAt(const QString& address);
// Removes the six keys from the user settings file again.
void clear();
// The six keys as lines of a settings file for the real program: `served`
// at `address`, the others at `others`.
QString iniLines(ExchangeSites::Site served, const QString& address, const QString& others);

} // namespace SiteSettings

#endif // SITESETTINGS_H
