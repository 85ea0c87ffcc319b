#include "xmlreader.h"

XmlReader::XmlReader(QObject* parent)
    : QObject(parent)
    , m_index(0)
{
}

XmlReader::~XmlReader() = default;

bool XmlReader::open(QString path)
{
    Q_UNUSED(path)
    m_lines.clear();
    m_index = 0;
    return false;
}

QString XmlReader::readLine()
{
    if (m_index >= m_lines.size())
        return QStringLiteral("no more lines in file");
    return m_lines.at(m_index++);
}

bool XmlReader::atEnd()
{
    return m_index >= m_lines.size();
}

void XmlReader::close()
{
    m_lines.clear();
    m_index = 0;
}
