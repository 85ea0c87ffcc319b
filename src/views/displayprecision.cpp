#include "displayprecision.h"

#include <QtGlobal>

namespace {
int g_precision = 1;
}

int displayPrecision()
{
    return g_precision;
}

void setDisplayPrecision(int precision)
{
    g_precision = qBound(-6, precision, 6);
}
