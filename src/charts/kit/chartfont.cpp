#include "chartfont.h"

#include <cmath>

namespace {
struct Family {
    const char* file;
    const char* family;
};

const Family families[] = {
    { "arial", "Arial" },
    { "times", "Times New Roman" },
    { "cour", "Courier New" },
    { "verdana", "Verdana" },
    { "tahoma", "Tahoma" },
    { "georgia", "Georgia" },
    { "trebuc", "Trebuchet MS" },
};

struct Style {
    const char* suffix;
    bool bold;
    bool italic;
};

// Longest suffixes first.
const Style styles[] = { { "bi", true, true }, { "bd", true, false }, { "z", true, true }, { "b", true, false },
    { "i", false, true }, { "", false, false } };
} // namespace

QFont ChartFont::font(const QString& name, double size)
{
    QString base = name.trimmed().toLower();
    if (base.endsWith(QLatin1String(".ttf")) || base.endsWith(QLatin1String(".ttc")))
        base.chop(4);

    QFont f(QStringLiteral("Arial"));
    bool found = base.isEmpty();
    for (const Family& family : families) {
        for (const Style& style : styles) {
            if (found)
                break;
            if (base == QLatin1String(family.file) + QLatin1String(style.suffix)) {
                f.setFamily(QLatin1String(family.family));
                f.setBold(style.bold);
                f.setItalic(style.italic);
                found = true;
            }
        }
    }
    if (!found)
        f.setFamily(name.trimmed());
    f.setPointSizeF(std::isfinite(size) && size > 0 && size < 1000 ? size : DefaultSize);
    return f;
}
