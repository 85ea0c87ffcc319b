#include "fieldsplitter.h"

#include <array>

namespace {

const QString& specialCharacters()
{
    static const QString special = QStringLiteral("\\^$.|?*+()[]{}");
    return special;
}

bool isPlainRegExp(const QRegExp& rx)
{
    return rx.isValid() && (rx.patternSyntax() == QRegExp::RegExp || rx.patternSyntax() == QRegExp::RegExp2);
}

// The ASCII characters of "\s", one bit each.
const std::array<quint64, 2>& asciiSpaces()
{
    static const std::array<quint64, 2> bits = [] {
        std::array<quint64, 2> b { 0, 0 };
        for (ushort c = 0; c < 128; ++c) {
            if (QChar(c).isSpace())
                b[c >> 6] |= quint64(1) << (c & 63);
        }
        return b;
    }();
    return bits;
}

// The one character a delimiter pattern stands for, when it is that simple.
QChar literalOf(const QRegExp& rx)
{
    if (!isPlainRegExp(rx))
        return QChar();
    const QString pattern = rx.pattern();
    const QString& special = specialCharacters();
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

// A class of single characters, "[;,]" or "[\\t\\;\\s]": printable ASCII
// characters, escaped punctuation, "\t" and "\s" (QChar::isSpace, as
// QRegExp has it). Ranges, negation and other escapes are left to QRegExp.
bool characterClassOf(const QRegExp& rx, QString* characterSet, bool* anySpaceSet)
{
    if (!isPlainRegExp(rx))
        return false;
    const QString pattern = rx.pattern();
    if (pattern.size() < 3 || !pattern.startsWith(QLatin1Char('[')) || !pattern.endsWith(QLatin1Char(']')))
        return false;
    QString characters;
    bool anySpace = false;
    for (int i = 1; i < pattern.size() - 1; ++i) {
        const ushort c = pattern.at(i).unicode();
        if (c < 0x20 || c > 0x7e)
            return false;
        if (c == '\\') {
            if (++i == pattern.size() - 1)
                return false;
            const ushort e = pattern.at(i).unicode();
            if (e == 't')
                characters.append(QLatin1Char('\t'));
            else if (e == 's')
                anySpace = true;
            else if (e >= 0x21 && e <= 0x7e && !QChar(e).isLetterOrNumber())
                characters.append(QChar(e));
            else
                return false;
            continue;
        }
        if (c == '[' || c == ']' || c == '^' || c == '-')
            return false;
        if (rx.caseSensitivity() == Qt::CaseInsensitive && QChar(c).isLetter())
            return false;
        characters.append(QChar(c));
    }
    if (!anySpace && characters.isEmpty())
        return false;
    *characterSet = characters;
    *anySpaceSet = anySpace;
    return true;
}

} // namespace

FieldSplitter::FieldSplitter(const QRegExp& delimiter)
    : m_delimiter(delimiter)
    , m_literal(literalOf(delimiter))
{
    if (m_literal.isNull())
        m_characterClass = characterClassOf(delimiter, &m_characters, &m_anySpace);
    m_empty = isPlainRegExp(delimiter) && delimiter.pattern().isEmpty();
    for (const QChar c : qAsConst(m_characters))
        m_ascii[c.unicode() >> 6] |= quint64(1) << (c.unicode() & 63);
    if (m_anySpace) {
        m_ascii[0] |= asciiSpaces().at(0);
        m_ascii[1] |= asciiSpaces().at(1);
    }
}

QString FieldSplitter::characterSet() const
{
    if (!m_characterClass)
        return QString();
    return m_anySpace ? m_characters + QLatin1Char(' ') : m_characters;
}

bool FieldSplitter::isDelimiter(QChar c) const
{
    const ushort u = c.unicode();
    if (u < 128)
        return (m_ascii[u >> 6] >> (u & 63)) & 1;
    return m_anySpace && c.isSpace();
}

QStringList FieldSplitter::split(const QString& line, bool keepEmpty)
{
    QStringList fields;
    fields.reserve(16);
    const QChar* begin = line.constData();
    const int n = line.size();
    if (!m_literal.isNull()) {
        int start = 0;
        for (;;) {
            const int found = line.indexOf(m_literal, start);
            const int end = found < 0 ? n : found;
            if (end > start || keepEmpty)
                fields.append(QString(begin + start, end - start));
            if (found < 0)
                return fields;
            start = end + 1;
        }
    }
    if (m_characterClass) {
        int start = 0;
        for (int i = 0; i <= n; ++i) {
            if (i == n || isDelimiter(begin[i])) {
                if (i > start || keepEmpty)
                    fields.append(QString(begin + start, i - start));
                start = i + 1;
            }
        }
        return fields;
    }
    if (m_empty) {
        // An empty piece before the first character and after the last.
        if (keepEmpty)
            fields.append(QString(begin, 0));
        for (int i = 0; i < n; ++i)
            fields.append(QString(begin + i, 1));
        if (keepEmpty)
            fields.append(QString(begin + n, 0));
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
