#ifndef ARRAYMATH_H
#define ARRAYMATH_H

#include <QVector>

// A series of values changed in place by selections.
class ArrayMath {
public:
    ArrayMath(const double* data, int len);

    // Keeps each value whose test value (the mask's at the same index, or
    // the value itself without a mask) passes; `fill` replaces the others.
    void selectGEZ(const double* mask, int maskLen, double fill);
    void selectLTZ(const double* mask, int maskLen, double fill);

    const QVector<double>& values() const;

private:
    template <typename Test> void select(const double* mask, int maskLen, double fill, Test keep);

    QVector<double> m_values;
};

#endif // ARRAYMATH_H
