#ifndef CHARTSPARES_H
#define CHARTSPARES_H

#include "chartlabels.h"
#include "chartscene.h"

#include <QVector>

// The memory of charts gone, kept for the next ones to fill again: fresh
// memory of some megabytes costs more than writing into it. Only what
// nobody holds any more is kept, and only a few pieces of it.
class ChartSpares {
public:
    // `count` values copied from `data`.
    static QVector<double> values(const double* data, int count);
    // No labels yet.
    static ChartLabels labels();

    // Keeps what nobody else holds of the values of the scene's data sets,
    // and of the labels; both are left empty.
    static void keep(ChartScene& scene);
    static void keep(ChartLabels& labels);
};

#endif // CHARTSPARES_H
