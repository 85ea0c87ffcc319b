#ifndef INTERLINEBANDS_H
#define INTERLINEBANDS_H

#include <QVector>
#include <qwt_samples.h>

// The bands between two lines given at the indexes 0, 1, 2 …, split where
// the lines cross (the crossing interpolated) and where either has no
// value (NaN).
class InterLineBands {
public:
    struct Band {
        bool firstAbove = false; // line 1 lies above line 2
        QVector<QwtIntervalSample> samples;
    };

    static QVector<Band> between(const QVector<double>& line1, const QVector<double>& line2);
};

#endif // INTERLINEBANDS_H
