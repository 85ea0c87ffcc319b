#ifndef CHARTVALUEDRAW_H
#define CHARTVALUEDRAW_H

#include <qwt_scale_draw.h>

// Values of a scale written as Qwt writes them, in the kit's text format.
class ChartValueDraw : public QwtScaleDraw {
public:
    QwtText label(double value) const override;
};

#endif // CHARTVALUEDRAW_H
