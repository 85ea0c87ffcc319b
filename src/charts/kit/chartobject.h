#ifndef CHARTOBJECT_H
#define CHARTOBJECT_H

#include "charthandle.h"
#include "chartlabels.h"
#include "chartscene.h"

#include <QByteArray>
#include <QPair>
#include <QVector>
#include <map>
#include <memory>
#include <tuple>

// One chart: the scene it was asked to draw, the handles it handed out and
// the image bytes it made, all freed with it. The axes' labels are kept
// apart from the scene, which holds none.
class ChartObject {
public:
    ChartObject(int width, int height, int background, int edge);
    ~ChartObject();
    ChartObject(const ChartObject&) = delete;
    ChartObject& operator=(const ChartObject&) = delete;

    ChartScene& scene();
    const ChartScene& scene() const;
    ChartScene::Axis* axis(int index);
    ChartLabels& labels(int axis);
    const ChartLabels& labels(int axis) const;

    // The same handle for the same part every time.
    ChartHandle* handle(ChartHandle::Kind kind, int first = 0, int second = 0);

    // A colour word standing for `color` drawn with a dash pattern, and the
    // way back to the colour and pattern of any word.
    int dashColor(int color, int pattern);
    int baseColor(int word) const;
    int pattern(int word) const;

    // Renders the scene into `format` bytes; false when no image could be
    // made.
    bool make(int format);
    const QByteArray& image() const;

private:
    ChartScene m_scene;
    ChartLabels m_labels[2]; // by ChartHandle::AxisIndex
    std::map<std::tuple<int, int, int>, std::unique_ptr<ChartHandle>> m_handles;
    QVector<QPair<int, int>> m_dashes;
    QByteArray m_image;
};

#endif // CHARTOBJECT_H
