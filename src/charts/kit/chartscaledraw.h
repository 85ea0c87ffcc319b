#ifndef CHARTSCALEDRAW_H
#define CHARTSCALEDRAW_H

#include "chartlabels.h"

#include <qwt_scale_draw.h>

// Category labels at data indexes, every `step`-th of them shown (0 and 1
// show all). An axis without labels shows its index numbers.
class ChartScaleDraw : public QwtScaleDraw {
public:
    ChartScaleDraw(const ChartLabels& labels, int step, int offset);

    QwtText label(double value) const override;

    static bool shown(int index, int step, int offset);

private:
    ChartLabels m_labels;
    int m_step;
    int m_offset;
};

#endif // CHARTSCALEDRAW_H
