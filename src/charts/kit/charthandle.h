#ifndef CHARTHANDLE_H
#define CHARTHANDLE_H

class ChartObject;

// What a handle handed out by a chart stands for: the kind of part and
// its place in the chart's scene.
struct ChartHandle {
    enum Kind { Title, AxisTitle, Legend, Axis, Mark, MarkLine, DataLine, Layer, DataSet };
    enum AxisIndex { XAxis = 0, YAxis = 1 };

    ChartObject* chart = nullptr;
    Kind kind = Title;
    int first = 0; // title, axis or layer index
    int second = 0; // mark or data set index
};

#endif // CHARTHANDLE_H
