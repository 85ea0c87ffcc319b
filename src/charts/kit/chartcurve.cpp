#include "chartcurve.h"

#include "chartseries.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <qwt_clipper.h>
#include <qwt_scale_map.h>

namespace {
// Mapped coordinates are held within ±this, far outside any canvas.
constexpr double Farthest = 1e9;

// The nearest whole pixel, halves away from zero as Qwt rounds.
double wholePixel(double coordinate)
{
    if (!(coordinate > -Farthest))
        return -Farthest;
    if (!(coordinate < Farthest))
        return Farthest;
    return double(qint64(coordinate + (coordinate < 0 ? -0.5 : 0.5)));
}

// Where a line of `pen` is centred within its pixels: their centre for an
// odd width, their edge for an even one.
double centreOffset(const QPen& pen)
{
    return std::max(1, qRound(pen.widthF())) % 2 ? 0.5 : 0;
}

// The points without those that lie on the straight way on from the point
// before them to the next.
QPolygonF straightened(const QPolygonF& points)
{
    QPolygonF result;
    result.reserve(points.size());
    for (const QPointF& point : points) {
        while (result.size() >= 2) {
            const QPointF before = result.last() - result[result.size() - 2];
            const QPointF after = point - result.last();
            const bool straightOn
                = before.x() * after.y() == before.y() * after.x() && QPointF::dotProduct(before, after) > 0;
            if (!straightOn)
                break;
            result.removeLast();
        }
        result.append(point);
    }
    return result;
}

// Of each run of points with the same x the first and the last: the way
// up and down between them encloses nothing.
QPolygonF columnEnds(const QPolygonF& points)
{
    QPolygonF result;
    result.reserve(points.size());
    for (int i = 0; i < points.size(); ++i) {
        const bool inside = i > 0 && i + 1 < points.size() && points[i - 1].x() == points[i].x()
            && points[i + 1].x() == points[i].x();
        if (!inside)
            result.append(points[i]);
    }
    return result;
}

// Appends points to a polygon, keeping of each run of points with the same
// x the first, the lowest, the highest and the last, in their order; with
// `reduce` off every point. A point equal to the one before is dropped.
class ColumnRuns {
public:
    ColumnRuns(QPolygonF& out, bool reduce)
        : m_out(out)
        , m_reduce(reduce)
    {
    }

    void add(const QPointF& point)
    {
        if (!m_reduce) {
            append(point);
            return;
        }
        if (m_count > 0 && point.x() == m_first.x()) {
            if (point.y() < m_low.y()) {
                m_low = point;
                m_lowAt = m_count;
            }
            if (point.y() > m_high.y()) {
                m_high = point;
                m_highAt = m_count;
            }
            m_last = point;
            ++m_count;
            return;
        }
        finish();
        m_first = m_low = m_high = m_last = point;
        m_lowAt = m_highAt = 0;
        m_count = 1;
    }

    // Puts out the open run; call once all points are added.
    void finish()
    {
        if (m_count == 0)
            return;
        append(m_first);
        if (m_lowAt < m_highAt) {
            append(m_low);
            append(m_high);
        } else {
            append(m_high);
            append(m_low);
        }
        append(m_last);
        m_count = 0;
    }

private:
    void append(const QPointF& point)
    {
        if (m_out.isEmpty() || m_out.last() != point)
            m_out.append(point);
    }

    QPolygonF& m_out;
    const bool m_reduce;
    int m_count = 0;
    QPointF m_first, m_low, m_high, m_last;
    int m_lowAt = 0;
    int m_highAt = 0;
};
} // namespace

ChartCurve::ChartCurve()
{
    setStyle(QwtPlotCurve::Lines);
    setPaintAttribute(QwtPlotCurve::FilterPoints, true);
}

QPolygonF ChartCurve::columnExtremes(const QPolygonF& pixels)
{
    QPolygonF result;
    ColumnRuns runs(result, true);
    for (const QPointF& point : pixels)
        runs.add(point);
    runs.finish();
    return result;
}

QwtGraphic ChartCurve::legendIcon(int index, const QSizeF& size) const
{
    if (!testLegendAttribute(QwtPlotCurve::LegendShowLine) || pen().style() == Qt::NoPen || size.isEmpty())
        return QwtPlotCurve::legendIcon(index, size);
    // The legend centres the line on a whole pixel position; drawn without
    // antialiasing, it fills the pixels below.
    QwtGraphic graphic;
    graphic.setDefaultSize(size);
    graphic.setRenderHint(QwtGraphic::RenderPensUnscaled, true);
    QPainter painter(&graphic);
    QPen line = pen();
    line.setCapStyle(Qt::FlatCap);
    painter.setPen(line);
    const double y = 0.5 * size.height();
    painter.drawLine(QPointF(0, y), QPointF(size.width(), y));
    return graphic;
}

QPolygonF ChartCurve::pixels(
    const QwtScaleMap& xMap, const QwtScaleMap& yMap, double dx, double dy, int from, int to) const
{
    const auto column = [&](double x) { return wholePixel(xMap.transform(x) + dx); };
    const auto row = [&](double y) { return wholePixel(yMap.transform(y) + dy); };
    QPolygonF points;
    const bool reduce = testPaintAttribute(QwtPlotCurve::FilterPoints);
    ColumnRuns runs(points, reduce);
    const auto* series = dynamic_cast<const ChartSeries*>(data());
    const bool linear = !xMap.transformation() && !yMap.transformation();
    if (reduce && series && linear && xMap.transform(1) > xMap.transform(0)) {
        // Samples at consecutive indexes, left to right: each pixel column
        // takes a run of them, whose extremes are found among the values.
        const int first = series->first();
        for (int i = from; i <= to;) {
            const double c = column(first + i);
            double guess = std::floor(xMap.invTransform(c + 0.5 - dx)) - first;
            if (!(guess >= i))
                guess = i;
            int last = int(std::min(guess, double(to)));
            while (last > i && column(first + last) != c)
                --last;
            while (last < to && column(first + last + 1) == c)
                ++last;
            int low = i;
            int high = i;
            double lowest = series->value(i);
            double highest = lowest;
            for (int k = i + 1; k <= last; ++k) {
                const double v = series->value(k);
                if (v < lowest) {
                    lowest = v;
                    low = k;
                }
                if (v > highest) {
                    highest = v;
                    high = k;
                }
            }
            for (int k : { i, std::min(low, high), std::max(low, high), last })
                runs.add(QPointF(c, row(series->value(k))));
            i = last + 1;
        }
    } else {
        points.reserve(to - from + 1);
        for (int i = from; i <= to; ++i) {
            const QPointF point = sample(i);
            runs.add(QPointF(column(point.x()), row(point.y())));
        }
    }
    runs.finish();
    return points;
}

void ChartCurve::drawLines(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
    const QRectF& canvasRect, int from, int to) const
{
    // Pixels are those of the device: only a shift between them and the
    // painter's coordinates is followed.
    const QTransform& transform = painter->transform();
    if (transform.type() > QTransform::TxTranslate) {
        QwtPlotCurve::drawLines(painter, xMap, yMap, canvasRect, from, to);
        return;
    }
    if (from > to)
        return;
    const double dx = transform.dx();
    const double dy = transform.dy();

    const QPolygonF points = pixels(xMap, yMap, dx, dy, from, to);
    // The fill follows the line.
    const QPen pen = painter->pen();
    const QPointF shift(centreOffset(pen) - dx, centreOffset(pen) - dy);

    // Cut to the canvas where the points go beyond, far away ones above all.
    const double margin = std::max(1.0, pen.widthF());
    const QRectF clip = canvasRect.adjusted(-margin, -margin, margin, margin);
    const auto clipped = [&clip](const QPolygonF& polygon, bool closed) {
        return clip.contains(polygon.boundingRect()) ? polygon : QwtClipper::clipPolygonF(clip, polygon, closed);
    };

    if (brush().style() != Qt::NoBrush && brush().color().alpha() > 0) {
        QPolygonF area = straightened(columnEnds(points)).translated(shift);
        closePolyline(painter, xMap, yMap, area);
        if (area.size() > 2) {
            painter->save();
            painter->setPen(Qt::NoPen);
            painter->setBrush(brush());
            painter->drawPolygon(clipped(area, true));
            painter->restore();
        }
    }
    if (pen.style() == Qt::NoPen)
        return;
    // Where two thin smooth lines meet, each blends half of the pixel: a
    // line that runs straight on is drawn in one piece.
    painter->drawPolyline(clipped(straightened(points).translated(shift), false));
}
