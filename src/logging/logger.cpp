#include "logger.h"

#include <QMutexLocker>

#include "loggermanager.h"
#include "loggermanagerprivate.h"

Logger::Logger() = default;

Logger::Logger(const QStringList& categories)
    : m_categories(categories)
{
}

void Logger::setCategories(const QStringList& categories)
{
    m_categories = categories;
}

void Logger::updateLevel()
{
    QMutexLocker locker(&LoggerManagerPrivate::instanceMutex);
    LoggerManagerPrivate* d = LoggerManagerPrivate::instance;
    locker.unlock();
    if (!d) {
        m_level = 0;
        return;
    }

    d->buildLevelTable();
    const QMap<QString, int>& table = d->levelTable;
    int level = table.value(QStringLiteral("all"), 100);
    const QStringList categories = LoggerManager::parseCategories(m_categories);
    for (const QString& category : categories) {
        auto it = table.constFind(category);
        if (it != table.constEnd() && it.value() < level)
            level = it.value();
    }

    if (level < 1)
        m_level = 1;
    else if (level <= 6)
        m_level = level;
    else
        m_level = 0;
}
