#include "nequitychart.h"

#include <QByteArray>

#include <charconv>

#include "kitchart.h"

namespace {

// One series as drawn: the stored values, behind a zero point when the
// curve has to start from nothing.
class DrawnSeries
{
public:
    DrawnSeries(const QVector<double>& stored, bool leadingZero)
    {
        if (leadingZero) {
            m_copy.reserve(stored.size() + 1);
            m_copy.append(0.0);
            m_copy.append(stored);
            m_data = m_copy.constData();
            m_count = m_copy.size();
        } else {
            m_data = stored.constData();
            m_count = stored.size();
        }
    }
    const double* data() const { return m_data; }
    int count() const { return m_count; }

private:
    QVector<double> m_copy;
    const double* m_data = nullptr;
    int m_count = 0;
};

const int commissionColor = 0xEE0000;
const int grossColor = 0x000088;
const int netColor = static_cast<int>(0x9988DD88);
const int netEdgeColor = 0x50A350;

} // namespace

NEquityChart::NEquityChart(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(300, 200);
}

void NEquityChart::clear()
{
    m_grossByTrade.clear();
    m_netByTrade.clear();
    m_commissionByTrade.clear();
    m_grossByDate.clear();
    m_netByDate.clear();
    m_commissionByDate.clear();
    m_dates.clear();
    update();
}

void NEquityChart::addTradePoint(double gross, double commission)
{
    m_grossByTrade.append(gross);
    m_netByTrade.append(gross - commission);
    m_commissionByTrade.append(commission);
}

void NEquityChart::addDatePoint(double gross, double commission, const QDate& date)
{
    addTradePoint(gross, commission);
    const int n = qMin(m_dates.size(), m_grossByDate.size());
    if (n > 0 && date == m_dates.at(n - 1)) {
        m_grossByDate[n - 1] = gross;
        m_commissionByDate[n - 1] = commission;
        m_netByDate[n - 1] = gross - commission;
        return;
    }
    if (n > 0 && date < m_dates.at(n - 1))
        return;
    m_grossByDate.append(gross);
    m_netByDate.append(gross - commission);
    m_commissionByDate.append(commission);
    m_dates.append(date);
}

void NEquityChart::showByTrades()
{
    m_mode = 1;
    update();
}

void NEquityChart::showByDate()
{
    m_mode = 2;
    update();
}

void NEquityChart::redraw()
{
    update();
}

void NEquityChart::paintEvent(QPaintEvent*)
{
    // The whole chart every time: a partial repaint shows its part of the
    // same picture.
    if (m_mode == 1)
        paintByTrades();
    else if (m_mode == 2)
        paintByDate();
}

void NEquityChart::paintByTrades()
{
    char text[16];
    paintSeries(m_grossByTrade, m_netByTrade, m_commissionByTrade, tr("Chart of profit grouped by trades"), true,
                "0", [&text](int drawn, int) -> const char* {
                    *std::to_chars(text, text + sizeof text - 1, drawn).ptr = '\0';
                    return text;
                });
}

void NEquityChart::paintByDate()
{
    // "dd, MMM" put together from its two parts, each written once.
    QByteArray days[32];
    QByteArray months[13];
    for (int day = 1; day <= 31; ++day)
        days[day] = QDate(2000, 1, day).toString(QStringLiteral("dd")).toUtf8();
    for (int month = 1; month <= 12; ++month)
        months[month] = QDate(2000, month, 1).toString(QStringLiteral("MMM")).toUtf8();
    QByteArray text;
    paintSeries(m_grossByDate, m_netByDate, m_commissionByDate, tr("Chart of profit grouped by date"), false, " ",
                [&](int, int stored) -> const char* {
                    const QDate date = m_dates.value(stored);
                    if (!date.isValid())
                        return "";
                    text = days[date.day()];
                    text += ", ";
                    text += months[date.month()];
                    return text.constData();
                });
}

template <typename Label>
void NEquityChart::paintSeries(const QVector<double>& gross, const QVector<double>& net,
                               const QVector<double>& commission, const QString& title, bool topCentre,
                               const char* zeroLabel, Label label)
{
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0)
        return;
    KitChart chart(w, h);

    const QByteArray titleText = title.toUtf8();
    if (topCentre)
        CBaseChart_addTitle2(chart.base(), ChartKit::TopCenter, titleText.constData(), KitChart::titleFont, 12,
                             ChartKit::TextColor, ChartKit::Transparent, ChartKit::Transparent);
    else
        CBaseChart_addTitle(chart.base(), titleText.constData(), KitChart::titleFont, 12, ChartKit::TextColor,
                            ChartKit::Transparent, ChartKit::Transparent);

    const bool startsAtZero = !commission.isEmpty() && !gross.isEmpty() && commission.first() == 0.0
        && gross.first() == 0.0;
    const bool leadingZero = !startsAtZero;
    const DrawnSeries drawnCommission(commission, leadingZero);
    const DrawnSeries drawnGross(gross, leadingZero);
    const DrawnSeries drawnNet(net, leadingZero);

    chart.setFrame(10, 25, w - 70, h - 70, 30, 25);

    const int shift = leadingZero ? 1 : 0;
    AxisInternal* xAxis = chart.xAxis();
    for (int i = 0; i < drawnCommission.count(); ++i) {
        if (i < shift)
            CAxis_addLabel(xAxis, i, zeroLabel);
        else
            CAxis_addLabel(xAxis, i, label(i, i - shift));
    }
    CAxis_setLabelStep(xAxis, KitChart::labelStep(drawnCommission.count(), 72, w), 0, 0, 0);

    LineLayerInternal* lines = CXYChart_addLineLayer2(chart.xy(), ChartKit::Overlay, 0);
    LayerInternal* lineLayer = LineLayer2Layer(lines);
    CLayer_addDataSet(lineLayer, drawnCommission.data(), drawnCommission.count(),
                      CBaseChart_dashLineColor(chart.base(), commissionColor, ChartKit::DotLine),
                      tr("Comission").toUtf8().constData());
    CLayer_addDataSet(lineLayer, drawnGross.data(), drawnGross.count(), grossColor, tr("Gross").toUtf8().constData());
    CLayer_setLineWidth(lineLayer, 1);

    AreaLayerInternal* area = CXYChart_addAreaLayer2(chart.xy(), ChartKit::Stack, 0);
    LayerInternal* areaLayer = AreaLayer2Layer(area);
    DataSetInternal* netSet = CLayer_addDataSet(areaLayer, drawnNet.data(), drawnNet.count(), ChartKit::DefaultColor,
                                                tr("Net").toUtf8().constData());
    CDataSet_setDataColor(netSet, netColor, netEdgeColor, ChartKit::DefaultColor, ChartKit::DefaultColor);
    CLayer_setLineWidth(areaLayer, 1);

    chart.paintOn(this, ChartKit::GIF);
}
