#ifndef NPOSNEGBARCHART_H
#define NPOSNEGBARCHART_H

#include <QVector>

#include "labelledchart.h"

// Labelled bars in two colours: by the value's sign (mode 0) or by a flag
// given with each value (any other mode).
class NPosnegBarChart : public LabelledChart
{
    Q_OBJECT
public:
    NPosnegBarChart(QWidget* parent, int mode);

    // Appends one bar; no repaint.
    void addValue(const QString& label, double value, bool flag);
    // Removes every bar; no repaint.
    void clear();

protected:
    void addLayers(KitChart& chart) override;

private:
    // The bars of the first and of the second colour.
    void buildDataSets(QVector<double>* first, QVector<double>* second) const;

    QVector<double> m_values;
    QVector<bool> m_flags;
};

#endif // NPOSNEGBARCHART_H
