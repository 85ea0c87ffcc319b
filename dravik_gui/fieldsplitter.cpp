#include "fieldsplitter.h"

namespace {

// The one character a delimiter pattern stands for, when it is that simple.
QChar literalOf(const QRegExp& rx)
{
    if (!rx.isValid() || (rx.patternSyntax() != QRegExp::RegExp && rx.patternSyntax() != QRegExp::RegExp2))
        return QChar();
    const QString pattern = rx.pattern();
    static const QString special = QStringLiteral("\\^$.|?*+()[]{}");
    QChar c;
    if (pattern.size() == 1 && !special.contains(pattern.at(0)))
        c = pattern.at(0);
    else if (pattern == QLatin1String("\\t"))
        c = QLatin1Char('\t');
    else if (pattern.size() == 2 && pattern.at(0) == QLatin1Char('\\') && special.contains(pattern.at(1)))
        c = pattern.at(1);
    else if (pattern.size() == 3 && pattern.at(0) == QLatin1Char('[') && pattern.at(2) == QLatin1Char(']')
        && !QStringLiteral("^]\\-[").contains(pattern.at(1)))
        c = pattern.at(1);
    // A letter may match its other case.
    if (!c.isNull() && rx.caseSensitivity() == Qt::CaseInsensitive && c.toLower() != c.toUpper())
        return QChar();
    return c;
}

} // namespace

FieldSplitter::FieldSplitter(const QRegExp& delimiter)
    : m_delimiter(delimiter)
    , m_literal(literalOf(delimiter))
{
}

QStringList FieldSplitter::split(const QString& line, bool keepEmpty)
{
    QStringList fields;
    fields.reserve(16);
    if (!m_literal.isNull()) {
        const QChar* begin = line.constData();
        const int n = line.size();
        int start = 0;
        for (int i = 0; i <= n; ++i) {
            if (i == n || begin[i] == m_literal) {
                if (i > start || keepEmpty)
                    fields.append(QString(begin + start, i - start));
                start = i + 1;
            }
        }
        return fields;
    }
    // The same walk as QString::split, on our own copy of the pattern.
    int start = 0;
    int extra = 0;
    int end;
    while ((end = m_delimiter.indexIn(line, start + extra)) != -1) {
        const int length = m_delimiter.matchedLength();
        if (start != end || keepEmpty)
            fields.append(line.mid(start, end - start));
        start = end + length;
        extra = length == 0 ? 1 : 0;
    }
    if (start != line.size() || keepEmpty)
        fields.append(line.mid(start));
    return fields;
}
