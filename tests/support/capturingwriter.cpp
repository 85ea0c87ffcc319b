#include "capturingwriter.h"

#include <QElapsedTimer>
#include <QTest>

#include "logrecord.h"

QList<CapturingWriter::Line> CapturingWriter::lines() const
{
    QMutexLocker locker(&m_mutex);
    return m_lines;
}

int CapturingWriter::count() const
{
    QMutexLocker locker(&m_mutex);
    return m_lines.size();
}

bool CapturingWriter::waitFor(const QString& part, int from, int timeoutMs, const QString& category) const
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (contains(part, category, 0, from))
            return true;
        QTest::qWait(20);
    }
    return contains(part, category, 0, from);
}

bool CapturingWriter::contains(const QString& part, const QString& category, int level, int from) const
{
    QMutexLocker locker(&m_mutex);
    for (int i = qMax(0, from); i < m_lines.size(); ++i) {
        const Line& line = m_lines.at(i);
        if (!line.text.contains(part))
            continue;
        if (!category.isEmpty() && !line.categories.contains(category))
            continue;
        if (level != 0 && line.level != level)
            continue;
        return true;
    }
    return false;
}

void CapturingWriter::output(const LogRecord& record, const QString& formatted)
{
    Q_UNUSED(formatted);
    QMutexLocker locker(&m_mutex);
    m_lines.append(Line{record.level, record.categories, record.text});
}
