#include "probemode.h"

ProbeMode::ProbeMode(ProbeOutput* output, QObject* parent)
    : QObject(parent)
    , out(output)
{
}
