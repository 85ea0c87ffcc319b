#ifndef CHARTSCENE_H
#define CHARTSCENE_H

#include <QPair>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

// What a chart was asked to draw, as the kit recorded it: read by tests in
// place of pixels. Colours are the kit's words as they were passed, except
// for dash colours, which are resolved to their base colour and pattern.
struct ChartScene
{
    struct Title
    {
        QString text;
        QString font;       // the font name as passed ("arialbd.ttf")
        double fontSize = 0;
        int alignment = -1; // -1: the default place
        int color = -1;
        int background = -1;
        int edge = -1;
    };

    struct Mark
    {
        double value = 0;
        int color = -1;      // the base colour of a dash colour
        int pattern = 0;
        QString text;
        QString font;
        double fontSize = 0;
    };

    struct Axis
    {
        Title title;
        int width = -1;
        QVector<QPair<double, QString>> labels; // position, text
        int labelStep = 0;
        int labelOffset = 0;
        bool fixedRange = false;
        double lower = 0;
        double upper = 0;
        double majorTick = 0;  // 0: the kit's choice
        double minorTick = 0;
        QVector<Mark> marks;
    };

    struct DataSet
    {
        QVector<double> values;
        int color = -1;      // the base colour of a dash colour
        int pattern = 0;     // the dash pattern, 0 for a solid colour
        int edgeColor = -1;
        QString name;
    };

    struct Layer
    {
        enum Type { Line, Area, Bar, InterLine };
        Type type = Line;
        int combine = 0;
        int lineWidth = -1;  // -1: the kit's default
        QVector<DataSet> dataSets;
        int depth = 0;
        // Inter-line layers: the two lines (layer index and data set
        // index; layer -1 for a mark, data set then the mark's index on
        // the y axis; (-1, -1) for a missing line, which fills nothing)
        // and the colours above and below.
        QPoint line1;
        QPoint line2;
        int color12 = -1;
        int color21 = -1;
    };

    QSize size;
    int background = -1;
    int edge = -1;
    QVector<Title> titles;
    QRect plotArea;
    int plotBackground = -1;
    int plotAltBackground = -1;
    int plotEdge = -1;
    int hGridColor = -1;
    int vGridColor = -1;
    int gridPattern = 0;
    bool hasLegend = false;
    QPoint legendPos;
    bool legendVertical = false;
    QStringList legendNames;  // named data sets, in order
    QString legendFont;
    double legendFontSize = 0;
    int legendBackground = -1;
    int legendEdge = -1;
    bool yAxisOnRight = false;
    int clipping = -1;
    Axis xAxis;
    Axis yAxis;
    QVector<Layer> layers;
};

namespace ChartKit {
// The scene of the chart most recently made into an image in this process,
// and how many charts have been made so far.
ChartScene lastScene();
int madeCount();
} // namespace ChartKit

#endif // CHARTSCENE_H
