#include "channellog.h"

#include "capturingwriter.h"
#include "loggermanager.h"

namespace {
const char kMarker[] = "channel log mark ";
}

ChannelLog::ChannelLog(const QString& category)
    : m_category(category)
    , m_manager(new LoggerManager)
    , m_writer(new CapturingWriter)
{
    m_manager->registerWriter(1, category, m_writer);
}

ChannelLog::~ChannelLog()
{
    delete m_manager;
}

int ChannelLog::mark()
{
    const QString marker = QLatin1String(kMarker) + QString::number(++m_marks);
    LoggerManager::log(1, QStringList() << m_category, marker);
    if (!m_writer->waitFor(marker, 0, 20000, m_category))
        qWarning("the log did not arrive");
    return m_writer->count();
}

QStringList ChannelLog::texts(int from, int level)
{
    mark();
    QStringList found;
    const QList<CapturingWriter::Line> lines = m_writer->lines();
    for (int i = qMax(0, from); i < lines.size(); ++i) {
        const CapturingWriter::Line& line = lines.at(i);
        if (line.text.startsWith(QLatin1String(kMarker)) || !line.categories.contains(m_category))
            continue;
        if (level == 0 || line.level == level)
            found << line.text;
    }
    return found;
}
