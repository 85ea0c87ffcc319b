#include "appfonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

void AppFonts::install()
{
    // Liberation Sans has Arial's metrics; Tahoma and Segoe UI have no
    // metric twin here, and Liberation Sans is the nearest in width.
    const QString family = QStringLiteral("Liberation Sans");
    if (!QFontDatabase().families().contains(family))
        return;
    for (const char* windows : {"Arial", "Tahoma", "Segoe UI", "MS Shell Dlg 2"})
        QFont::insertSubstitution(QLatin1String(windows), family);
    QFont font(family, 8);
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
}
