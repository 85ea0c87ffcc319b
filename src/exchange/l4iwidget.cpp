#include "l4iwidget.h"

L4IWidget::L4IWidget(QWidget* parent)
    : QWidget(parent)
{
}

void L4IWidget::dealsInserted(int market, QDate d, QString trader, int deals_count)
{
    InsertedDeals report;
    report.market = market;
    report.date = d;
    report.trader = trader;
    report.count = deals_count;
    m_inserted.append(report);
}
