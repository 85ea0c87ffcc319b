#ifndef NEQUITYCHART_H
#define NEQUITYCHART_H

#include <QDate>
#include <QVector>
#include <QWidget>

class QByteArray;

// The equity curve: running gross, net and commission, one point per trade
// (mode 1) or one per trading date (mode 2). Filled point by point; every
// paint draws a fresh chart of the current mode.
class NEquityChart : public QWidget
{
    Q_OBJECT
public:
    explicit NEquityChart(QWidget* parent = nullptr);

    // Empties every series, then repaints.
    void clear();
    // Appends to the by-trade series; no repaint.
    void addTradePoint(double gross, double commission);
    // Adds by trade, and by date: a point on the last date replaces that
    // date's values, one on an earlier date changes nothing by date.
    void addDatePoint(double gross, double commission, const QDate& date);

    int mode() const { return m_mode; }

public slots:
    void showByTrades();
    void showByDate();
    void redraw();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintByTrades();
    void paintByDate();
    // Draws one mode's series; `label(i, stored)` gives the x label of drawn
    // point i, which is stored point `stored`.
    template <typename Label>
    void paintSeries(const QVector<double>& gross, const QVector<double>& net, const QVector<double>& commission,
                     const QString& title, bool topCentre, const char* zeroLabel, Label label);

    QVector<double> m_grossByTrade;
    QVector<double> m_netByTrade;
    QVector<double> m_commissionByTrade;
    QVector<double> m_grossByDate;
    QVector<double> m_netByDate;
    QVector<double> m_commissionByDate;
    QVector<QDate> m_dates;
    int m_mode = 1;
};

#endif // NEQUITYCHART_H
