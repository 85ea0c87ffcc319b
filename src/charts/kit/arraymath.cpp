#include "arraymath.h"

ArrayMath::ArrayMath(const double* data, int len)
{
    if (data && len > 0)
        m_values = QVector<double>(data, data + len);
}

void ArrayMath::selectGEZ(const double* mask, int maskLen, double fill)
{
    select(mask, maskLen, fill, [](double v) { return v >= 0; });
}

void ArrayMath::selectLTZ(const double* mask, int maskLen, double fill)
{
    select(mask, maskLen, fill, [](double v) { return v < 0; });
}

const QVector<double>& ArrayMath::values() const
{
    return m_values;
}

template <typename Test> void ArrayMath::select(const double* mask, int maskLen, double fill, Test keep)
{
    const bool masked = mask && maskLen > 0;
    for (int i = 0; i < m_values.size(); ++i) {
        // Past the end of a mask nothing passes.
        const bool passes = masked ? (i < maskLen && keep(mask[i])) : keep(m_values[i]);
        if (!passes)
            m_values[i] = fill;
    }
}
