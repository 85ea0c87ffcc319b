#include "chartspares.h"

#include <QMutex>
#include <QMutexLocker>
#include <cstring>
#include <vector>

namespace {
// Smaller pieces are cheap to make afresh, larger ones too much to keep.
constexpr int LeastValues = 1 << 13;
constexpr int MostValues = 1 << 23;
constexpr int MostKept = 8;

QMutex sparesMutex;
std::vector<QVector<double>> spareValues;
std::vector<ChartLabels> spareLabels;
} // namespace

QVector<double> ChartSpares::values(const double* data, int count)
{
    QVector<double> values;
    if (!data || count <= 0)
        return values;
    {
        QMutexLocker lock(&sparesMutex);
        // The smallest that holds them.
        auto best = spareValues.end();
        for (auto it = spareValues.begin(); it != spareValues.end(); ++it) {
            if (it->capacity() >= count && (best == spareValues.end() || it->capacity() < best->capacity()))
                best = it;
        }
        if (best != spareValues.end()) {
            values = std::move(*best);
            spareValues.erase(best);
        }
    }
    if (values.capacity() < count)
        values.reserve(count);
    values.resize(count);
    std::memcpy(values.data(), data, sizeof(double) * size_t(count));
    return values;
}

ChartLabels ChartSpares::labels()
{
    QMutexLocker lock(&sparesMutex);
    if (spareLabels.empty())
        return ChartLabels();
    ChartLabels labels = std::move(spareLabels.back());
    spareLabels.pop_back();
    return labels;
}

void ChartSpares::keep(ChartScene& scene)
{
    QMutexLocker lock(&sparesMutex);
    for (ChartScene::Layer& layer : scene.layers) {
        for (ChartScene::DataSet& dataSet : layer.dataSets) {
            QVector<double>& values = dataSet.values;
            const bool worth = values.capacity() >= LeastValues && values.capacity() <= MostValues;
            if (worth && values.isDetached() && int(spareValues.size()) < MostKept) {
                values.clear();
                spareValues.push_back(std::move(values));
            }
            values = QVector<double>();
        }
    }
}

void ChartSpares::keep(ChartLabels& labels)
{
    QMutexLocker lock(&sparesMutex);
    if (int(spareLabels.size()) < MostKept && labels.clearIfAlone())
        spareLabels.push_back(std::move(labels));
    labels = ChartLabels();
}
