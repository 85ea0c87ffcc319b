#include "graphicswidget.h"

#include "nequitychart.h"
#include "ui_graphicswidget.h"

GraphicsWidget::GraphicsWidget(QWidget* parent)
    : JournalPage(Kind::Chart, nullptr, parent)
    , m_chart(new NEquityChart)
    , ui(new Ui::GraphicsWidget)
{
    ui->setupUi(this);
    ui->mainLayout->addWidget(m_chart);
}

GraphicsWidget::~GraphicsWidget() = default;

void GraphicsWidget::updateChart(QVector<Node> data)
{
    m_chart->clear();
    double gross = 0.0;
    double commission = 0.0;
    for (const Node& node : qAsConst(data)) {
        gross += node.gross;
        commission += node.commission;
        m_chart->addDatePoint(gross, commission, node.date);
    }
    m_chart->redraw();
}

void GraphicsWidget::groupByTrades()
{
    m_chart->showByTrades();
}

void GraphicsWidget::groupByDate()
{
    m_chart->showByDate();
}

void GraphicsWidget::emitRefreshed(const FiltersWidget::FilterData& d)
{
    emit refreshed(this, d);
}
