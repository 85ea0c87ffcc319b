#include "charttesting.h"

#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <cstdlib>

#include "kit/chartkit.h"
#include "nequitychart.h"

namespace ChartTesting {

Painting paint(QWidget* widget, const QRect& part)
{
    Painting result;
    const int before = ChartKit::madeCount();
    if (part.isNull()) {
        result.image = widget->grab().toImage();
    } else {
        result.image = QImage(widget->size(), QImage::Format_ARGB32);
        result.image.fill(Qt::transparent);
        widget->render(&result.image, part.topLeft(), QRegion(part));
    }
    result.charts = ChartKit::madeCount() - before;
    if (result.charts > 0)
        result.scene = ChartKit::lastScene();
    return result;
}

QVector<QVector<double>> equitySeries(QWidget* widget)
{
    auto* chart = widget ? widget->findChild<NEquityChart*>() : nullptr;
    if (!chart)
        return {};
    const Painting painted = paint(chart);
    if (painted.charts != 1 || painted.scene.layers.size() != 2)
        return {};
    const ChartScene::Layer& lines = painted.scene.layers.at(0);
    const ChartScene::Layer& area = painted.scene.layers.at(1);
    if (lines.dataSets.size() != 2 || area.dataSets.size() != 1)
        return {};
    return { lines.dataSets.at(0).values, lines.dataSets.at(1).values, area.dataSets.at(0).values };
}

int pixelsNear(const QImage& image, const QRect& area, const QColor& color, int tolerance)
{
    const QRect inside = area.intersected(image.rect());
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) <= tolerance && std::abs(c.green() - color.green()) <= tolerance
                && std::abs(c.blue() - color.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}

QStringList frameFaults(const ChartScene& scene, const QRect& plot, const QPoint& legend)
{
    QStringList faults;
    const auto check = [&faults](bool holds, const char* what) {
        if (!holds)
            faults << QString::fromLatin1(what);
    };
    check(scene.size.isValid(), "size");
    check(scene.background == ChartKit::Palette, "background");
    check(scene.edge == ChartKit::Transparent, "edge");
    check(scene.plotArea == plot, "plot area");
    check(scene.plotBackground == 0xFFFFFF, "plot background");
    check(scene.plotAltBackground == ChartKit::DefaultColor, "plot alternate background");
    check(scene.plotEdge == ChartKit::DefaultColor, "plot edge");
    check(scene.hGridColor == 0xCCCCCC && scene.vGridColor == 0xCCCCCC, "grid colour");
    check(scene.gridPattern == ChartKit::DotLine, "grid pattern");
    check(scene.hasLegend && scene.legendPos == legend && !scene.legendVertical, "legend place");
    check(scene.legendFont == QLatin1String("arialbd.ttf") && scene.legendFontSize == 9, "legend font");
    check(scene.legendBackground == ChartKit::Transparent && scene.legendEdge == ChartKit::DefaultColor,
          "legend box");
    check(scene.clipping == 0, "clipping");
    check(scene.xAxis.width == 1 && scene.yAxis.width == 1, "axis width");
    check(scene.yAxisOnRight, "y axis side");
    return faults;
}

} // namespace ChartTesting
