#include "readerlimits.h"

#include <QtCore/QFile>

bool ReaderLimits::readFile(const QString& path, const char* reader, QByteArray* bytes)
{
    bytes->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        warn(reader, QStringLiteral("the file cannot be opened"));
        return false;
    }
    // Read one byte past the bound: devices and pipes have no size to test.
    if (file.size() > MaxFileBytes || (*bytes = file.read(MaxFileBytes + 1)).size() > MaxFileBytes) {
        bytes->clear();
        warn(reader, QStringLiteral("the file is larger than %1 MiB").arg(MaxFileBytes >> 20));
        return false;
    }
    return true;
}

void ReaderLimits::warn(const char* reader, const QString& problem)
{
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, "default")
        .warning("%s: %s; not read", reader, problem.toUtf8().constData());
}
