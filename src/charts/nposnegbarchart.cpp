#include "nposnegbarchart.h"

#include "kitchart.h"

NPosnegBarChart::NPosnegBarChart(QWidget* parent, int mode)
    : LabelledChart(parent, mode)
{
}

void NPosnegBarChart::addValue(const QString& label, double value, bool flag)
{
    m_values.append(value);
    m_labels.append(label);
    m_flags.append(flag);
}

void NPosnegBarChart::clear()
{
    m_labels.clear();
    m_values.clear();
    m_flags.clear();
}

void NPosnegBarChart::buildDataSets(QVector<double>* first, QVector<double>* second) const
{
    if (mode() == 0) {
        *first = KitChart::selected(m_values, KitChart::NonNegative);
        *second = KitChart::selected(m_values, KitChart::Negative);
        return;
    }
    first->resize(m_values.size());
    second->resize(m_values.size());
    for (int i = 0; i < m_values.size(); ++i) {
        const bool flagged = m_flags.at(i);
        (*first)[i] = flagged ? 0.0 : m_values.at(i);
        (*second)[i] = flagged ? m_values.at(i) : 0.0;
    }
}

void NPosnegBarChart::addLayers(KitChart& chart)
{
    QVector<double> first;
    QVector<double> second;
    buildDataSets(&first, &second);
    LayerInternal* bars = BarLayer2Layer(CXYChart_addBarLayer2(chart.xy(), ChartKit::Overlay, 0));
    CLayer_addDataSet(bars, first.constData(), first.size(), colorWord(m_firstColor), nullptr);
    CLayer_addDataSet(bars, second.constData(), second.size(), colorWord(m_secondColor), nullptr);
}
