#include "rtfreader.h"

#include "readerlimits.h"
#include "reportcells.h"

#include <QtCore/QMutex>
#include <QtCore/QTextCodec>
#include <QtCore/QVector>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string_view>
#include <unordered_map>

namespace {

const char readerName[] = "RtfReader";

// Destinations whose text is no report text, in strcmp order. Any group
// opened with "\*" is skipped as well.
const char* const skippedDestinations[] = { "annotation", "atnauthor", "atnid", "bkmkend", "bkmkstart",
    "colorschememapping", "colortbl", "datastore", "filetbl", "fldinst", "fonttbl", "footer", "footerf", "footerl",
    "footerr", "footnote", "generator", "header", "headerf", "headerl", "headerr", "info", "latentstyles",
    "listoverridetable", "listtable", "nonshppict", "object", "objdata", "pict", "pntext", "pntxta", "pntxtb",
    "revtbl", "rsidtbl", "stylesheet", "themedata", "xmlnstbl" };

// Control words that stand for one character.
struct SymbolWord {
    const char* name;
    ushort unicode;
};
const SymbolWord symbolWords[] = { { "emdash", 0x2014 }, { "endash", 0x2013 }, { "bullet", 0x2022 },
    { "lquote", 0x2018 }, { "rquote", 0x2019 }, { "ldblquote", 0x201C }, { "rdblquote", 0x201D } };

// What a control word does, looked up once per word.
enum class Action { None, Bin, Skip, Unicode, UnicodeSkip, CodePage, Paragraph, Blank, Cell, Row, InTable, ParagraphDefaults, Symbol };

struct WordAction {
    Action action = Action::None;
    ushort unicode = 0;
};

WordAction actionOf(const char* word, int length)
{
    static const std::unordered_map<std::string_view, WordAction> actions = [] {
        std::unordered_map<std::string_view, WordAction> map;
        for (const char* name : skippedDestinations)
            map[name] = { Action::Skip, 0 };
        const std::pair<const char*, Action> words[] = { { "bin", Action::Bin }, { "u", Action::Unicode },
            { "uc", Action::UnicodeSkip }, { "ansicpg", Action::CodePage }, { "par", Action::Paragraph },
            { "sect", Action::Paragraph }, { "page", Action::Paragraph }, { "line", Action::Blank },
            { "tab", Action::Blank }, { "cell", Action::Cell }, { "nestcell", Action::Cell }, { "row", Action::Row },
            { "nestrow", Action::Row }, { "intbl", Action::InTable }, { "pard", Action::ParagraphDefaults } };
        for (const auto& w : words)
            map[w.first] = { w.second, 0 };
        for (const SymbolWord& symbol : symbolWords)
            map[symbol.name] = { Action::Symbol, symbol.unicode };
        return map;
    }();
    const auto found = actions.find(std::string_view(word, size_t(length)));
    return found == actions.end() ? WordAction() : found->second;
}

// Code pages whose characters may take more than one byte.
bool isMultiByte(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 || codePage == 1361
        || codePage == 65001;
}

// A code page's codec, and for one byte a character its characters.
struct CodePage {
    QTextCodec* codec = nullptr;
    bool singleByte = false;
    std::array<QChar, 256> chars;
};

// The code page of a \ansicpg number, made once for the process; null when
// Qt has no codec for it.
const CodePage* codePage(int number)
{
    static QMutex mutex;
    static std::map<int, CodePage> pages;
    QMutexLocker lock(&mutex);
    const auto known = pages.find(number);
    if (known != pages.end())
        return known->second.codec ? &known->second : nullptr;
    CodePage& page = pages[number];
    page.codec = QTextCodec::codecForName("windows-" + QByteArray::number(number));
    if (!page.codec)
        page.codec = QTextCodec::codecForName("CP" + QByteArray::number(number));
    if (!page.codec)
        return nullptr;
    page.singleByte = !isMultiByte(number);
    for (int i = 0; page.singleByte && i < 256; ++i) {
        const char byte = static_cast<char>(i);
        const QString decoded = i < 128 ? QString(QChar(i)) : page.codec->toUnicode(&byte, 1);
        page.chars[i] = decoded.size() == 1 ? decoded.at(0) : QChar(QChar::ReplacementCharacter);
    }
    return &page;
}

// The 8-bit text of the document, in the code page \ansicpg names.
class AnsiText {
public:
    AnsiText()
        : m_page(codePage(1251))
    {
    }

    void use(int number)
    {
        if (const CodePage* page = codePage(number))
            m_page = page;
    }

    // Whether each byte is a character of its own, which charOf gives.
    bool byteWise() const { return !m_page || m_page->singleByte; }
    QChar charOf(unsigned char byte) const { return m_page ? m_page->chars[byte] : QChar(QLatin1Char(char(byte))); }

    void decode(const QByteArray& bytes, QString* text) const
    {
        if (!m_page) {
            *text += QString::fromLatin1(bytes);
            return;
        }
        if (!m_page->singleByte) {
            *text += m_page->codec->toUnicode(bytes);
            return;
        }
        for (const char byte : bytes)
            *text += m_page->chars[static_cast<unsigned char>(byte)];
    }

private:
    const CodePage* m_page;
};

struct GroupState {
    bool skipped = false;
    int unicodeSkip = 1;
};

class Conversion {
public:
    Conversion(const QByteArray& bytes, QStringList* lines)
        : m_data(bytes.constData())
        , m_size(bytes.size())
        , m_lines(lines)
    {
    }

    // False when the file is refused; the warning is written.
    bool run();

private:
    void controlWord();
    void controlSymbol();
    void word(const char* name, int length, bool hasValue, int value);
    void textByte(char byte);
    void textChar(QChar c);
    bool fallbackSkipped();
    void flushBytes();
    void paragraphEnd();
    void cellEnd();
    void rowEnd();

    const char* m_data;
    int m_size;
    int m_pos = 0;
    QStringList* m_lines;

    QVector<GroupState> m_groups;
    GroupState m_state;
    int m_fallbackLeft = 0;
    AnsiText m_ansi;
    bool m_codePageSet = false;

    QByteArray m_bytes;
    QString m_text;
    QStringList m_cells;
    bool m_inTable = false;
};

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool Conversion::run()
{
    // The signature, after blanks and a UTF-8 byte order mark.
    int start = 0;
    if (m_size >= 3 && memcmp(m_data, "\xEF\xBB\xBF", 3) == 0)
        start = 3;
    while (start < m_size && (m_data[start] == ' ' || m_data[start] == '\t' || m_data[start] == '\r'
               || m_data[start] == '\n'))
        ++start;
    if (m_size - start < 5 || memcmp(m_data + start, "{\\rtf", 5) != 0) {
        ReaderLimits::warn(readerName, QStringLiteral("no RTF document"));
        return false;
    }
    m_pos = start;
    while (m_pos < m_size) {
        const char c = m_data[m_pos];
        if (c == '{') {
            if (m_groups.size() == ReaderLimits::MaxNesting) {
                ReaderLimits::warn(
                    readerName, QStringLiteral("groups nested deeper than %1").arg(ReaderLimits::MaxNesting));
                return false;
            }
            flushBytes();
            m_groups.append(m_state);
            m_fallbackLeft = 0;
            ++m_pos;
        } else if (c == '}') {
            flushBytes();
            m_fallbackLeft = 0;
            ++m_pos;
            if (m_groups.isEmpty())
                break;
            m_state = m_groups.takeLast();
            // Text after the document's own group is no part of it.
            if (m_groups.isEmpty())
                break;
        } else if (c == '\\') {
            ++m_pos;
            if (m_pos < m_size && isLetter(m_data[m_pos]))
                controlWord();
            else
                controlSymbol();
        } else {
            ++m_pos;
            if (c == '\t')
                word("tab", 3, false, 0);
            else if (static_cast<unsigned char>(c) >= 0x20)
                textByte(c);
        }
    }
    flushBytes();
    if (!m_cells.isEmpty())
        rowEnd();
    else
        paragraphEnd();
    return true;
}

void Conversion::controlWord()
{
    char name[33];
    int length = 0;
    while (m_pos < m_size && isLetter(m_data[m_pos])) {
        if (length < 32)
            name[length++] = m_data[m_pos];
        ++m_pos;
    }
    name[length] = '\0';
    bool negative = false;
    if (m_pos + 1 < m_size && m_data[m_pos] == '-' && isDigit(m_data[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    bool hasValue = false;
    qint64 value = 0;
    while (m_pos < m_size && isDigit(m_data[m_pos])) {
        hasValue = true;
        if (value < 1000000000000LL)
            value = value * 10 + (m_data[m_pos] - '0');
        ++m_pos;
    }
    if (m_pos < m_size && m_data[m_pos] == ' ')
        ++m_pos;
    value = qBound<qint64>(-2147483647LL - 1, negative ? -value : value, 2147483647LL);
    word(name, length, hasValue, int(value));
}

void Conversion::controlSymbol()
{
    if (m_pos >= m_size)
        return;
    const char c = m_data[m_pos++];
    if (c == '\'') {
        int byte = -1;
        if (m_pos + 1 < m_size) {
            const int high = hexValue(m_data[m_pos]);
            const int low = hexValue(m_data[m_pos + 1]);
            if (high >= 0 && low >= 0) {
                byte = high * 16 + low;
                m_pos += 2;
            }
        }
        if (byte >= 0)
            textByte(static_cast<char>(byte));
        return;
    }
    if (c == '*') {
        m_state.skipped = true;
        return;
    }
    if (fallbackSkipped() || m_state.skipped)
        return;
    switch (c) {
    case '\\':
    case '{':
    case '}':
        textByte(c);
        break;
    case '\r':
    case '\n':
        paragraphEnd();
        break;
    case '~':
        textChar(QChar(0x00A0));
        break;
    case '_':
        textChar(QLatin1Char('-'));
        break;
    default:
        // "\-" optional hyphen, "\:" index subentry and the like.
        break;
    }
}

void Conversion::word(const char* name, int length, bool hasValue, int value)
{
    const WordAction what = actionOf(name, length);
    if (what.action == Action::Bin) {
        // Binary data, counted in bytes, wherever it stands.
        const int skip = hasValue ? qBound(0, value, m_size - m_pos) : 0;
        m_pos += skip;
        return;
    }
    if (m_state.skipped)
        return;
    if (what.action == Action::Skip) {
        m_state.skipped = true;
        return;
    }
    if (what.action == Action::Unicode) {
        // A character never stands in for the one before.
        m_fallbackLeft = 0;
        if (!hasValue)
            return;
        const int code = value < 0 ? value + 65536 : value;
        if (code >= 0 && code <= 0xFFFF)
            textChar(QChar(ushort(code)));
        m_fallbackLeft = m_state.unicodeSkip;
        return;
    }
    if (fallbackSkipped())
        return;
    switch (what.action) {
    case Action::UnicodeSkip:
        m_state.unicodeSkip = hasValue ? qMax(0, value) : 1;
        break;
    case Action::CodePage:
        // The document's code page, given once in its header.
        if (hasValue && !m_codePageSet) {
            m_codePageSet = true;
            m_ansi.use(value);
        }
        break;
    case Action::Paragraph:
        paragraphEnd();
        break;
    case Action::Blank:
        textChar(QLatin1Char(' '));
        break;
    case Action::Cell:
        cellEnd();
        break;
    case Action::Row:
        rowEnd();
        break;
    case Action::InTable:
        m_inTable = true;
        break;
    case Action::ParagraphDefaults:
        m_inTable = false;
        break;
    case Action::Symbol:
        textChar(QChar(what.unicode));
        break;
    default:
        break;
    }
}

// After \uN the next characters, as many as \ucN says, stand in for it in
// readers without Unicode.
bool Conversion::fallbackSkipped()
{
    if (m_fallbackLeft == 0)
        return false;
    --m_fallbackLeft;
    return true;
}

void Conversion::textByte(char byte)
{
    if (m_state.skipped || fallbackSkipped())
        return;
    // Once the code page is known, one-byte characters need no buffer:
    // the bytes before it are decoded by the page it names.
    if (m_codePageSet && m_ansi.byteWise() && m_bytes.isEmpty())
        m_text += m_ansi.charOf(static_cast<unsigned char>(byte));
    else
        m_bytes += byte;
}

void Conversion::textChar(QChar c)
{
    flushBytes();
    m_text += c;
}

void Conversion::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    m_ansi.decode(m_bytes, &m_text);
    m_bytes.clear();
}

void Conversion::paragraphEnd()
{
    flushBytes();
    // A paragraph inside a table cell is part of the cell.
    if (m_inTable || !m_cells.isEmpty()) {
        m_text += QLatin1Char(' ');
        return;
    }
    const QString line = ReportCells::cell(m_text);
    m_text.clear();
    if (!line.isEmpty())
        m_lines->append(line);
}

void Conversion::cellEnd()
{
    flushBytes();
    m_cells << m_text;
    m_text.clear();
}

void Conversion::rowEnd()
{
    flushBytes();
    if (!ReportCells::cell(m_text).isEmpty())
        m_cells << m_text;
    m_text.clear();
    const QString line = ReportCells::row(m_cells);
    m_cells.clear();
    // Each row's paragraphs mark themselves as in the table again.
    m_inTable = false;
    if (!line.isNull())
        m_lines->append(line);
}

} // namespace

RtfReader::RtfReader(QObject* parent)
    : QObject(parent)
    , m_index(0)
{
}

RtfReader::~RtfReader() = default;

bool RtfReader::open(QString path)
{
    close();
    QByteArray bytes;
    // Read as bytes: RTF ignores line ends itself, and \bin data counts bytes.
    if (!ReaderLimits::readFile(path, readerName, &bytes))
        return false;
    return convert(bytes);
}

bool RtfReader::convert(const QByteArray& bytes)
{
    Conversion conversion(bytes, &m_lines);
    if (conversion.run())
        return true;
    m_lines.clear();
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
