#include "chartobject.h"

#include "chartplot.h"
#include "chartpng.h"
#include "chartspares.h"

#include <QBuffer>
#include <QImage>

namespace {
// Dash colours are words of a fully clear range that draws nothing by
// itself: 0xFFFE0000 plus the dash's index in its chart.
constexpr quint32 DashBase = 0xFFFE0000u;
constexpr int MaxDashes = 0x10000;

// The image bytes made last, whose memory the next chart writes again once
// their chart has let them go: fresh memory of some megabytes costs more
// than the writing. Charts are made in the application's thread only.
QByteArray spareBytes;
constexpr int MostSpareBytes = 64 << 20;
} // namespace

ChartObject::ChartObject(int width, int height, int background, int edge)
    : m_labels { ChartSpares::labels(), ChartSpares::labels() }
{
    m_scene.size = QSize(width, height);
    m_scene.background = background;
    m_scene.edge = edge;
}

ChartObject::~ChartObject()
{
    ChartSpares::keep(m_scene);
    for (ChartLabels& labels : m_labels)
        ChartSpares::keep(labels);
}

ChartScene& ChartObject::scene()
{
    return m_scene;
}

const ChartScene& ChartObject::scene() const
{
    return m_scene;
}

ChartScene::Axis* ChartObject::axis(int index)
{
    return index == ChartHandle::XAxis ? &m_scene.xAxis : &m_scene.yAxis;
}

ChartLabels& ChartObject::labels(int axis)
{
    return m_labels[axis == ChartHandle::XAxis ? 0 : 1];
}

const ChartLabels& ChartObject::labels(int axis) const
{
    return m_labels[axis == ChartHandle::XAxis ? 0 : 1];
}

ChartHandle* ChartObject::handle(ChartHandle::Kind kind, int first, int second)
{
    std::unique_ptr<ChartHandle>& slot = m_handles[std::make_tuple(int(kind), first, second)];
    if (!slot) {
        slot.reset(new ChartHandle);
        slot->chart = this;
        slot->kind = kind;
        slot->first = first;
        slot->second = second;
    }
    return slot.get();
}

int ChartObject::dashColor(int color, int pattern)
{
    color = baseColor(color);
    for (int i = 0; i < m_dashes.size(); ++i) {
        if (m_dashes[i] == qMakePair(color, pattern))
            return int(DashBase + quint32(i));
    }
    if (m_dashes.size() >= MaxDashes)
        return color;
    m_dashes.append(qMakePair(color, pattern));
    return int(DashBase + quint32(m_dashes.size() - 1));
}

int ChartObject::baseColor(int word) const
{
    const quint32 index = quint32(word) - DashBase;
    return quint32(word) >= DashBase && index < quint32(m_dashes.size()) ? m_dashes[int(index)].first : word;
}

int ChartObject::pattern(int word) const
{
    const quint32 index = quint32(word) - DashBase;
    return quint32(word) >= DashBase && index < quint32(m_dashes.size()) ? m_dashes[int(index)].second : 0;
}

bool ChartObject::make(int format)
{
    const QImage image = ChartPlot(m_scene, labels(ChartHandle::XAxis), labels(ChartHandle::YAxis)).render();
    if (image.isNull())
        return false;
    if (format != 4) {
        m_image = ChartPng::encode(image, spareBytes.isDetached() ? std::move(spareBytes) : QByteArray());
        spareBytes = m_image.size() <= MostSpareBytes ? m_image : QByteArray();
        return !m_image.isEmpty();
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP"))
        return false;
    m_image = bytes;
    return true;
}

const QByteArray& ChartObject::image() const
{
    return m_image;
}
