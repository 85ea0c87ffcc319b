#include "interlinebands.h"

#include <algorithm>
#include <cmath>

namespace {
QwtIntervalSample sample(double x, double y1, double y2)
{
    return QwtIntervalSample(x, std::min(y1, y2), std::max(y1, y2));
}

// Adds the piece from (x0, a0, b0) to (x1, a1, b1), whose lines do not
// cross inside, to the bands.
void addPiece(QVector<InterLineBands::Band>& bands, bool& open, bool above, double x0, double a0, double b0, double x1,
    double a1, double b1)
{
    if (!open || bands.last().firstAbove != above) {
        bands.append(InterLineBands::Band { above, { sample(x0, a0, b0) } });
        open = true;
    }
    bands.last().samples.append(sample(x1, a1, b1));
}
} // namespace

QVector<InterLineBands::Band> InterLineBands::between(const QVector<double>& line1, const QVector<double>& line2)
{
    QVector<Band> bands;
    bool open = false;
    const int count = std::min(line1.size(), line2.size());
    for (int i = 0; i + 1 < count; ++i) {
        const double a0 = line1[i], b0 = line2[i], a1 = line1[i + 1], b1 = line2[i + 1];
        if (!std::isfinite(a0) || !std::isfinite(b0) || !std::isfinite(a1) || !std::isfinite(b1)) {
            open = false;
            continue;
        }
        const double d0 = a0 - b0;
        const double d1 = a1 - b1;
        if ((d0 > 0 && d1 < 0) || (d0 < 0 && d1 > 0)) {
            const double t = d0 / (d0 - d1);
            const double x = i + t;
            const double y = a0 + t * (a1 - a0);
            addPiece(bands, open, d0 > 0, i, a0, b0, x, y, y);
            addPiece(bands, open, d1 > 0, x, y, y, i + 1, a1, b1);
        } else {
            const bool above = d0 != 0 ? d0 > 0 : d1 > 0;
            addPiece(bands, open, above, i, a0, b0, i + 1, a1, b1);
        }
    }
    return bands;
}
