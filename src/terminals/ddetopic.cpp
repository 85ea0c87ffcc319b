#include "ddetopic.h"

namespace Velmora {

DdeTopic::DdeTopic(const QString& topic)
{
    const int close = topic.lastIndexOf(QLatin1Char(']'));
    if (close < 0) {
        m_name = topic;
        return;
    }
    // The first character, normally "[", is not part of the name.
    m_name = close > 1 ? topic.mid(1, close - 1) : QString();
    m_rest = topic.mid(close + 1);
}

} // namespace Velmora
