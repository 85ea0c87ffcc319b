#include "chartvaluedraw.h"

#include "charttextengine.h"

#include <qwt_text.h>

QwtText ChartValueDraw::label(double value) const
{
    return QwtText(QwtScaleDraw::label(value).text(), ChartTextEngine::format());
}
