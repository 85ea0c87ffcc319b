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
    return readDevice(&file, reader, bytes);
}

bool ReaderLimits::readDevice(QIODevice* device, const char* reader, QByteArray* bytes)
{
    bytes->clear();
    // One byte past the bound at most: devices and pipes have no size to
    // test, and a file may grow while it is read.
    const qint64 size = device->isSequential() ? 0 : device->size() - device->pos();
    if (size <= MaxFileBytes) {
        char chunk[1 << 16];
        for (qint64 n; bytes->size() <= MaxFileBytes;) {
            if (bytes->isEmpty() && size > 0) {
                bytes->resize(int(size) + 1);
                n = device->read(bytes->data(), size + 1);
                bytes->resize(int(qMax<qint64>(n, 0)));
            } else {
                n = device->read(chunk, qMin<qint64>(sizeof chunk, MaxFileBytes + 1 - bytes->size()));
                if (n > 0)
                    bytes->append(chunk, int(n));
            }
            if (n <= 0)
                break;
        }
        if (bytes->size() <= MaxFileBytes)
            return true;
    }
    bytes->clear();
    warn(reader, QStringLiteral("the file is larger than %1 MiB").arg(MaxFileBytes >> 20));
    return false;
}

void ReaderLimits::warn(const char* reader, const QString& problem)
{
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, "default")
        .warning("%s: %s; not read", reader, problem.toUtf8().constData());
}
