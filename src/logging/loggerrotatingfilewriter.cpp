#include "loggerrotatingfilewriter.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {
const double kBytesPerMb = 1048576.0;
const qint64 kMinCut = 10000;      // bytes that must go before a cut is worth it
const qint64 kMinKept = 1000;      // a tail this small is not written back
const qint64 kChunk = 1 << 20;

double clampedMax(double mb)
{
    if (!(mb >= 0.4))
        return 0.4;
    return mb > 1000.0 ? 1000.0 : mb;
}

double clampedKeep(double mb)
{
    if (!(mb >= 0.1))
        return -1.0;
    return mb > 500.0 ? 500.0 : mb;
}
} // namespace

LoggerRotatingFileWriter::LoggerRotatingFileWriter(const QString& path, double maxSizeMb, double keepSizeMb)
    : m_path(path), m_maxSizeMb(clampedMax(maxSizeMb)), m_keepSizeMb(clampedKeep(keepSizeMb))
{
}

LoggerRotatingFileWriter::LoggerRotatingFileWriter(const Settings& settings)
    : LoggerRotatingFileWriter(settings.path, settings.maxSizeMb, settings.keepSizeMb)
{
}

LoggerRotatingFileWriter::~LoggerRotatingFileWriter()
{
    delete m_file;
}

void LoggerRotatingFileWriter::output(const LogRecord&, const QString& formatted)
{
    if (!m_file) {
        if (!cutIfTooLarge())
            return;
        m_file = new QFile(m_path);
    }
    if (!m_file->isOpen() && !m_file->open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    m_file->write(formatted.toUtf8() + '\n');
    m_file->flush();
}

bool LoggerRotatingFileWriter::cutIfTooLarge()
{
    if (m_keepSizeMb < 0)
        return true;
    const QFileInfo info(m_path);
    if (!info.exists())
        return true;
    const qint64 size = info.size();
    const qint64 keep = qint64(std::floor(m_keepSizeMb * kBytesPerMb));
    const qint64 max = qint64(std::floor(m_maxSizeMb * kBytesPerMb));
    if (size - keep <= kMinCut || size <= max)
        return true;

    QFile in(m_path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const qint64 from = size - keep;
    if (!in.seek(from))
        return false;
    if (in.size() - from <= kMinKept)
        return true;

    // Move the tail to the front in chunks, then cut the rest off. Reading
    // always stays ahead of writing.
    QFile out(m_path);
    if (!out.open(QIODevice::ReadWrite))
        return true;
    qint64 written = 0;
    for (;;) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty())
            break;
        const qint64 n = out.write(chunk);
        if (n > 0)
            written += n;
        if (n != chunk.size())
            break;
    }
    out.flush();
    out.resize(written);
    return true;
}
