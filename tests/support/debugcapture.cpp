#include "debugcapture.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex linesMutex;
QStringList collected;

void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtDebugMsg)
        return;
    QMutexLocker lock(&linesMutex);
    collected << text;
}

} // namespace

DebugCapture::DebugCapture()
{
    {
        QMutexLocker lock(&linesMutex);
        collected.clear();
    }
    m_previous = qInstallMessageHandler(collect);
}

DebugCapture::~DebugCapture()
{
    qInstallMessageHandler(m_previous);
}

QStringList DebugCapture::lines() const
{
    QMutexLocker lock(&linesMutex);
    return collected;
}
