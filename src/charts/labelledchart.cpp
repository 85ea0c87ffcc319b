#include "labelledchart.h"

#include "kitchart.h"

namespace {
const int shownWidth = 300;
const int shownHeight = 260;
} // namespace

LabelledChart::LabelledChart(QWidget* parent, int mode)
    : QWidget(parent)
    , m_mode(mode)
{
    setMinimumSize(shownWidth, shownHeight);
}

void LabelledChart::setTitles(const QString& xTitle, const QString& yTitle)
{
    m_xTitle = xTitle;
    m_yTitle = yTitle;
}

void LabelledChart::redraw()
{
    update();
}

void LabelledChart::toggleMinimized()
{
    m_shown = !m_shown;
    if (m_shown)
        setMinimumSize(shownWidth, shownHeight);
    else
        setMinimumSize(0, 0);
    update();
}

void LabelledChart::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    if (!m_shown || w <= 0 || h <= 0)
        return;
    // Always the whole widget, whatever part of it is to be repainted.
    KitChart chart(w, h);
    chart.setAxisTitles(m_xTitle, m_yTitle);
    chart.setFrame(30, 10, w - 100, h - 70, 30, 20);
    addLayers(chart);
    AxisInternal* xAxis = chart.xAxis();
    for (int i = 0; i < m_labels.size(); ++i)
        CAxis_addLabel(xAxis, i, m_labels.at(i).toUtf8().constData());
    CAxis_setLabelStep(xAxis, KitChart::labelStep(m_labels.size(), 8 * qint64(m_labelWidth), w), 0, 0, 0);
    chart.paintOn(this, ChartKit::BMP);
}
