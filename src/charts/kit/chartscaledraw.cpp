#include "chartscaledraw.h"

#include "charttextengine.h"

#include <cmath>
#include <qwt_text.h>

ChartScaleDraw::ChartScaleDraw(const ChartLabels& labels, int step, int offset)
    : m_labels(labels)
    , m_step(step)
    , m_offset(offset)
{
}

QwtText ChartScaleDraw::label(double value) const
{
    if (!std::isfinite(value) || std::fabs(value) > 1e9)
        return QwtText();
    const double rounded = std::round(value);
    if (std::fabs(value - rounded) > 1e-6)
        return QwtText();
    const int index = static_cast<int>(rounded);
    if (!shown(index, m_step, m_offset))
        return QwtText();
    if (m_labels.isEmpty())
        return QwtText(QString::number(index), ChartTextEngine::format());
    const int label = m_labels.at(index);
    return label >= 0 ? QwtText(m_labels.text(label), ChartTextEngine::format()) : QwtText();
}

bool ChartScaleDraw::shown(int index, int step, int offset)
{
    if (step <= 1)
        return true;
    const long long shifted = static_cast<long long>(index) - offset;
    return shifted % step == 0;
}
