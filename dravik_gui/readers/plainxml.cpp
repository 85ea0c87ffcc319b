#include "plainxml.h"

#include <cstring>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':';
}

// Where the name's prefix ends, or -1.
int colonIn(QLatin1String name)
{
    for (int i = 0; i < name.size(); ++i) {
        if (name.at(i) == QLatin1Char(':'))
            return i;
    }
    return -1;
}

// Printable ASCII, tab and line feed: what the reader takes as it is.
bool isPlain(char c)
{
    return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n';
}

} // namespace

PlainXml::PlainXml(const QByteArray& bytes, bool namespaces)
    : m_bytes(bytes)
    , m_data(m_bytes.constData())
    , m_size(m_bytes.size())
    , m_namespaces(namespaces)
{
    m_attributes.reserve(8);
    m_open.reserve(16);
    // Qt decodes the whole part before its first element: a byte of any
    // other text anywhere is its business from the start.
    for (int i = 0; i < m_size; ++i) {
        if (!isPlain(m_data[i])) {
            giveUp();
            return;
        }
    }
    if (!declaration())
        giveUp();
}

bool PlainXml::giveUp()
{
    m_gaveUp = true;
    m_token = QXmlStreamReader::Invalid;
    return false;
}

bool PlainXml::declaration()
{
    static const char* const forms[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>",
        "<?xml version=\"1.0\" standalone=\"yes\"?>",
        "<?xml version=\"1.0\"?>",
    };
    if (m_size < 2 || memcmp(m_data, "<?", 2) != 0)
        return true;
    for (const char* form : forms) {
        const int length = int(strlen(form));
        if (m_size >= length && memcmp(m_data, form, size_t(length)) == 0) {
            m_pos = length;
            return true;
        }
    }
    return false;
}

int PlainXml::nameEnd(int at) const
{
    if (at >= m_size || !isNameStart(m_data[at]))
        return -1;
    while (at < m_size && isNameChar(m_data[at]))
        ++at;
    return at;
}

QXmlStreamReader::TokenType PlainXml::readNext()
{
    if (m_gaveUp || m_token == QXmlStreamReader::EndDocument)
        return m_token;
    if (m_pendingEnd) {
        // The end of an empty element tag.
        m_pendingEnd = false;
        m_name = m_open.takeLast();
        m_rootDone = m_open.isEmpty();
        m_token = QXmlStreamReader::EndElement;
        return m_token;
    }
    if (m_pos >= m_size) {
        if (!m_rootDone)
            giveUp();
        else
            m_token = QXmlStreamReader::EndDocument;
        return m_token;
    }
    bool ok;
    if (m_data[m_pos] != '<')
        ok = characters();
    else if (m_pos + 1 < m_size && m_data[m_pos + 1] == '/')
        ok = endTag();
    else
        ok = startTag();
    if (!ok)
        giveUp();
    return m_token;
}

bool PlainXml::reference(int* at, char* decoded)
{
    // One of the five named references, or a character reference to
    // printable ASCII.
    static const struct {
        const char* text;
        char c;
    } named[] = { { "&amp;", '&' }, { "&lt;", '<' }, { "&gt;", '>' }, { "&quot;", '"' }, { "&apos;", '\'' } };
    for (const auto& n : named) {
        const int length = int(strlen(n.text));
        if (*at + length <= m_size && memcmp(m_data + *at, n.text, size_t(length)) == 0) {
            *at += length;
            *decoded = n.c;
            return true;
        }
    }
    int i = *at + 1;
    if (i >= m_size || m_data[i] != '#')
        return false;
    ++i;
    const bool hex = i < m_size && m_data[i] == 'x';
    if (hex)
        ++i;
    int value = 0;
    int digits = 0;
    for (; i < m_size && m_data[i] != ';' && digits < 7; ++i, ++digits) {
        const char c = m_data[i];
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0)
            return false;
        value = value * (hex ? 16 : 10) + d;
    }
    if (digits == 0 || i >= m_size || m_data[i] != ';' || !isPlain(char(value)) || value >= 0x7F)
        return false;
    *at = i + 1;
    *decoded = char(value);
    return true;
}

bool PlainXml::characters()
{
    if (m_open.isEmpty()) {
        // Only blanks between the declaration, the root and the end.
        while (m_pos < m_size && isBlank(m_data[m_pos]))
            ++m_pos;
        if (m_pos < m_size && (m_data[m_pos] != '<' || m_rootDone))
            return false;
        if (m_pos >= m_size && !m_rootDone)
            return false;
        m_token = QXmlStreamReader::Characters;
        m_text.clear();
        return true;
    }
    m_text.clear();
    int run = m_pos;
    while (m_pos < m_size && m_data[m_pos] != '<') {
        const char c = m_data[m_pos];
        if (c == '&') {
            m_text.append(m_data + run, m_pos - run);
            char decoded;
            if (!reference(&m_pos, &decoded))
                return false;
            m_text += decoded;
            run = m_pos;
            continue;
        }
        if (!isPlain(c) || (c == '>' && m_pos >= 2 && m_data[m_pos - 1] == ']' && m_data[m_pos - 2] == ']'))
            return false;
        ++m_pos;
    }
    m_text.append(m_data + run, m_pos - run);
    m_token = QXmlStreamReader::Characters;
    return true;
}

bool PlainXml::startTag()
{
    if (m_rootDone)
        return false;
    const int start = m_pos + 1;
    const int end = nameEnd(start);
    if (end < 0)
        return false;
    m_name = QLatin1String(m_data + start, end - start);
    if (colonIn(m_name) >= 0)
        return false;
    const bool root = m_open.isEmpty();
    m_attributes.clear();
    int at = end;
    for (;;) {
        const int blanks = at;
        while (at < m_size && isBlank(m_data[at]))
            ++at;
        if (at >= m_size)
            return false;
        if (m_data[at] == '>' || m_data[at] == '/') {
            const bool empty = m_data[at] == '/';
            if (empty && (at + 1 >= m_size || m_data[at + 1] != '>'))
                return false;
            m_pos = at + (empty ? 2 : 1);
            m_open.append(m_name);
            m_pendingEnd = empty;
            m_token = QXmlStreamReader::StartElement;
            return true;
        }
        if (at == blanks)
            return false;
        const int nameTo = nameEnd(at);
        if (nameTo < 0)
            return false;
        const QLatin1String name(m_data + at, nameTo - at);
        at = nameTo;
        while (at < m_size && isBlank(m_data[at]))
            ++at;
        if (at >= m_size || m_data[at] != '=')
            return false;
        ++at;
        while (at < m_size && isBlank(m_data[at]))
            ++at;
        if (at >= m_size || (m_data[at] != '"' && m_data[at] != '\''))
            return false;
        const char quote = m_data[at++];
        const int from = at;
        // Values are taken as they stand: none with references or blanks
        // that XML would turn into others.
        while (at < m_size && m_data[at] != quote) {
            const char c = m_data[at];
            if (c == '&' || c == '<' || c < 0x20 || c >= 0x7F)
                return false;
            ++at;
        }
        if (at >= m_size)
            return false;
        const int to = at++;
        // Prefixes: xmlns and its declarations on the root alone, others
        // declared there; no two attributes of one local name.
        const int colon = colonIn(name);
        const QLatin1String prefix = colon < 0 ? QLatin1String() : name.left(colon);
        const QLatin1String local = colon < 0 ? name : name.mid(colon + 1);
        if (name == QLatin1String("xmlns") || prefix == QLatin1String("xmlns")) {
            if (!root || !rootAttribute(name, from, to))
                return false;
        } else if (colon >= 0) {
            if (local.isEmpty() || colonIn(local) >= 0
                || (prefix != QLatin1String("xml") && !m_prefixes.contains(prefix)))
                return false;
        }
        for (const Attribute& a : qAsConst(m_attributes)) {
            const int c = colonIn(a.name);
            if ((c < 0 ? a.name : a.name.mid(c + 1)) == local)
                return false;
        }
        m_attributes.append({ name, from, to });
    }
}

bool PlainXml::rootAttribute(QLatin1String name, int from, int to)
{
    if (!m_namespaces)
        return false;
    if (name == QLatin1String("xmlns"))
        return true;
    const QLatin1String prefix = name.mid(6);
    if (prefix.isEmpty() || colonIn(prefix) >= 0 || prefix == QLatin1String("xml")
        || prefix == QLatin1String("xmlns") || to == from || m_prefixes.contains(prefix))
        return false;
    m_prefixes.append(prefix);
    return true;
}

bool PlainXml::endTag()
{
    const int start = m_pos + 2;
    const int end = nameEnd(start);
    if (end < 0 || m_open.isEmpty())
        return false;
    const QLatin1String name(m_data + start, end - start);
    if (name != m_open.constLast())
        return false;
    int at = end;
    while (at < m_size && isBlank(m_data[at]))
        ++at;
    if (at >= m_size || m_data[at] != '>')
        return false;
    m_pos = at + 1;
    m_open.removeLast();
    m_rootDone = m_open.isEmpty();
    m_name = name;
    m_token = QXmlStreamReader::EndElement;
    return true;
}

QLatin1String PlainXml::attribute(const char* name) const
{
    const QLatin1String wanted(name);
    for (const Attribute& a : m_attributes) {
        if (a.name == wanted)
            return QLatin1String(m_data + a.from, a.to - a.from);
    }
    return QLatin1String();
}

bool PlainXml::readNextStartElement()
{
    while (readNext() != QXmlStreamReader::Invalid && !atEnd()) {
        if (isEndElement())
            return false;
        if (isStartElement())
            return true;
    }
    return false;
}

QString PlainXml::readElementText(QXmlStreamReader::ReadElementTextBehaviour)
{
    if (!isStartElement())
        return QString();
    QByteArray& text = m_elementText;
    text.clear();
    for (int depth = 1; depth > 0;) {
        switch (readNext()) {
        case QXmlStreamReader::Characters:
            text += m_text;
            break;
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            return QString::fromLatin1(text);
        }
    }
    return QString::fromLatin1(text);
}

void PlainXml::skipCurrentElement()
{
    for (int depth = 1; depth > 0 && readNext() != QXmlStreamReader::Invalid && !atEnd();) {
        if (isEndElement())
            --depth;
        else if (isStartElement())
            ++depth;
    }
}
