#include "htmlparser.h"

#include <QtCore/QFile>

HtmlParser::HtmlParser(QFile* file, QObject* parent)
    : QObject(parent)
    , m_file(file)
    , m_kind(GenericText)
{
}

HtmlParser::~HtmlParser() = default;

bool HtmlParser::isAvailable()
{
    return false;
}

void HtmlParser::getPlainLines(QStringList* lines, int limit)
{
    Q_UNUSED(lines)
    Q_UNUSED(limit)
    if (m_kind != GenericText)
        emit FoundFormat(m_kind);
}

QString HtmlParser::getAccountFound()
{
    return m_account;
}
