#ifndef GRAPHICSWIDGET_H
#define GRAPHICSWIDGET_H

#include <QVector>

#include <memory>

#include "journalpage.h"
#include "node.h"

class NEquityChart;

namespace Ui {
class GraphicsWidget;
}

// The Chart page: the equity curve of the trades that the page's filter
// selects, by trade or by date.
class GraphicsWidget : public JournalPage
{
    Q_OBJECT
public:
    explicit GraphicsWidget(QWidget* parent = nullptr);
    ~GraphicsWidget() override;

public slots:
    // Running sums of the trades, in the order given, as the chart's points.
    void updateChart(QVector<Node> data);
    void groupByTrades();
    void groupByDate();

signals:
    void refreshed(GraphicsWidget* page, FiltersWidget::FilterData d);

protected:
    void emitRefreshed(const FiltersWidget::FilterData& d) override;

private:
    NEquityChart* m_chart;
    std::unique_ptr<Ui::GraphicsWidget> ui;
};

#endif // GRAPHICSWIDGET_H
