#ifndef CHARTFONT_H
#define CHARTFONT_H

#include <QFont>
#include <QString>

// Fonts named as font files ("arialbd.ttf": Arial bold); the family falls
// through to Qt's font substitution. Sizes are points.
class ChartFont {
public:
    static constexpr double DefaultSize = 8;

    static QFont font(const QString& name, double size);
};

#endif // CHARTFONT_H
