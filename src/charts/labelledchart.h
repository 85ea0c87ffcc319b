#ifndef LABELLEDCHART_H
#define LABELLEDCHART_H

#include <QColor>
#include <QString>
#include <QVector>
#include <QWidget>

class KitChart;

// What the bar and line charts share: labels under the x axis, two colours,
// the axis titles, a label width that thins the labels out, a mode fixed at
// construction and a collapsed state in which nothing is painted.
class LabelledChart : public QWidget
{
    Q_OBJECT
public:
    void setPositiveColor(const QColor& color) { m_firstColor = color; }
    void setNegativeColor(const QColor& color) { m_secondColor = color; }
    void setLabelWidth(int width) { m_labelWidth = width; }
    void setTitles(const QString& xTitle, const QString& yTitle);

    bool isShown() const { return m_shown; }
    int mode() const { return m_mode; }

public slots:
    void redraw();
    // Collapses the chart to nothing, or shows it again.
    void toggleMinimized();

protected:
    LabelledChart(QWidget* parent, int mode);

    void paintEvent(QPaintEvent* event) override;
    // The chart's layers, on a chart with its frame, titles and labels.
    virtual void addLayers(KitChart& chart) = 0;

    QVector<QString> m_labels;
    QColor m_firstColor = QColor(0, 230, 0, 150);
    QColor m_secondColor = QColor(230, 0, 0, 150);

    static int colorWord(const QColor& color) { return static_cast<int>(color.rgba()); }

private:
    QString m_xTitle;
    QString m_yTitle;
    int m_labelWidth = 16;
    const int m_mode;
    bool m_shown = true;
};

#endif // LABELLEDCHART_H
