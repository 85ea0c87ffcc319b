#include "xlsreader.h"

XlsReader::XlsReader(QObject* parent)
    : QObject(parent)
    , m_open(false)
{
}

XlsReader::~XlsReader() = default;

bool XlsReader::open(QString path)
{
    Q_UNUSED(path)
    m_open = false;
    return false;
}

QString XlsReader::readLine()
{
    return QStringLiteral("THE END");
}

bool XlsReader::atEnd()
{
    return !m_open;
}

void XlsReader::close()
{
    m_open = false;
}
