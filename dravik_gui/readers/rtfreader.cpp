#include "rtfreader.h"

RtfReader::RtfReader(QObject* parent)
    : QObject(parent)
    , m_index(0)
{
}

RtfReader::~RtfReader() = default;

bool RtfReader::open(QString path)
{
    Q_UNUSED(path)
    m_lines.clear();
    m_index = 0;
    return false;
}

QString RtfReader::readLine()
{
    if (m_index >= m_lines.size())
        return QStringLiteral("no more lines in file");
    return m_lines.at(m_index++);
}

bool RtfReader::atEnd()
{
    return m_index >= m_lines.size();
}

void RtfReader::close()
{
    m_lines.clear();
    m_index = 0;
}
