#include "chartlabels.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double Farthest = 1e9; // positions beyond stand nowhere

bool placed(double position)
{
    return std::isfinite(position) && std::fabs(position) < Farthest;
}
} // namespace

ChartLabels::ChartLabels()
    : m_labels(std::make_shared<Labels>())
{
}

ChartLabels::ChartLabels(const QVector<QPair<double, QString>>& labels)
    : ChartLabels()
{
    for (const auto& label : labels) {
        const QByteArray text = label.second.toUtf8();
        add(label.first, text.constData(), size_t(text.size()));
    }
}

void ChartLabels::add(double position, const char* utf8)
{
    Labels& labels = own();
    if (!labels.positions.empty() || position != double(labels.ends.size()))
        placeApart(position);
    // Byte by byte: labels are short, and often written just before.
    for (const char* c = utf8; c && *c; ++c)
        labels.texts.push_back(*c);
    labels.ends.push_back(int(labels.texts.size()));
}

void ChartLabels::add(double position, const char* utf8, size_t length)
{
    Labels& labels = own();
    if (!labels.positions.empty() || position != double(labels.ends.size()))
        placeApart(position);
    labels.texts.insert(labels.texts.end(), utf8, utf8 + length);
    labels.ends.push_back(int(labels.texts.size()));
}

bool ChartLabels::clearIfAlone()
{
    if (m_labels.use_count() != 1)
        return false;
    m_labels->positions.clear();
    m_labels->ends.clear();
    m_labels->texts.clear();
    m_byIndex.clear();
    m_indexed = false;
    return true;
}

ChartLabels::Labels& ChartLabels::own()
{
    if (m_labels.use_count() > 1)
        m_labels = std::make_shared<Labels>(*m_labels);
    m_indexed = false;
    return *m_labels;
}

void ChartLabels::placeApart(double position)
{
    std::vector<double>& positions = m_labels->positions;
    if (positions.empty()) {
        const int count = size();
        positions.resize(size_t(count));
        for (int i = 0; i < count; ++i)
            positions[size_t(i)] = i;
    }
    positions.push_back(position);
}

int ChartLabels::size() const
{
    return int(m_labels->ends.size());
}

bool ChartLabels::isEmpty() const
{
    return m_labels->ends.empty();
}

bool ChartLabels::inOrder() const
{
    return m_labels->positions.empty();
}

double ChartLabels::position(int label) const
{
    return inOrder() ? label : m_labels->positions[size_t(label)];
}

QString ChartLabels::text(int label) const
{
    const int begin = label > 0 ? m_labels->ends[size_t(label - 1)] : 0;
    return QString::fromUtf8(m_labels->texts.data() + begin, m_labels->ends[size_t(label)] - begin);
}

QVector<QPair<double, QString>> ChartLabels::pairs() const
{
    QVector<QPair<double, QString>> result;
    result.reserve(size());
    for (int i = 0; i < size(); ++i)
        result.append(qMakePair(position(i), text(i)));
    return result;
}

int ChartLabels::at(int index) const
{
    if (inOrder())
        return index >= 0 && index < size() ? index : -1;
    buildIndex();
    const auto after = std::upper_bound(m_byIndex.begin(), m_byIndex.end(), std::make_pair(index, size()));
    return after != m_byIndex.begin() && (after - 1)->first == index ? (after - 1)->second : -1;
}

void ChartLabels::buildIndex() const
{
    if (m_indexed)
        return;
    m_byIndex.clear();
    for (int i = 0; i < size(); ++i) {
        if (placed(position(i)))
            m_byIndex.emplace_back(int(std::round(position(i))), i);
    }
    std::sort(m_byIndex.begin(), m_byIndex.end());
    m_indexed = true;
}
