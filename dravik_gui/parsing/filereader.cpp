#include "filereader.h"

#include "htmlparser.h"
#include "rtfreader.h"
#include "xlsreader.h"
#include "xmlreader.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTextCodec>

#include <array>
#include <cstring>

namespace {

// Incremental UTF-8 check that also notes whether any byte is not ASCII.
class Utf8Check {
public:
    void feed(const unsigned char* p, qint64 n)
    {
        for (qint64 i = 0; i < n && m_valid; ++i) {
            if (m_needed == 0) {
                // Plain ASCII a word at a time.
                while (n - i >= 8 && (word(p + i) & 0x8080808080808080ULL) == 0)
                    i += 8;
                if (i == n)
                    break;
            }
            const unsigned char b = p[i];
            if (m_needed == 0) {
                if (b < 0x80)
                    continue;
                m_nonAscii = true;
                if (b >= 0xC2 && b <= 0xDF) {
                    m_needed = 1;
                    m_low = 0x80;
                    m_high = 0xBF;
                } else if (b >= 0xE0 && b <= 0xEF) {
                    m_needed = 2;
                    m_low = b == 0xE0 ? 0xA0 : 0x80;
                    m_high = b == 0xED ? 0x9F : 0xBF;
                } else if (b >= 0xF0 && b <= 0xF4) {
                    m_needed = 3;
                    m_low = b == 0xF0 ? 0x90 : 0x80;
                    m_high = b == 0xF4 ? 0x8F : 0xBF;
                } else {
                    m_valid = false;
                }
            } else {
                if (b < m_low || b > m_high) {
                    m_valid = false;
                    continue;
                }
                m_low = 0x80;
                m_high = 0xBF;
                --m_needed;
            }
        }
    }
    bool valid() const { return m_valid && m_needed == 0; }
    bool nonAscii() const { return m_nonAscii; }
    bool failed() const { return !m_valid; }

private:
    static quint64 word(const unsigned char* p)
    {
        quint64 w;
        memcpy(&w, p, sizeof w);
        return w;
    }

    int m_needed = 0;
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xBF;
    bool m_valid = true;
    bool m_nonAscii = false;
};

QTextCodec* utf8Codec()
{
    static QTextCodec* codec = QTextCodec::codecForName("UTF-8");
    return codec;
}

QTextCodec* cp1251Codec()
{
    static QTextCodec* codec = QTextCodec::codecForName("Windows-1251");
    return codec;
}

// Windows-1251, its upper half taken from the codec once: decoding line by
// line through the codec opens a converter for every call.
const ushort* cp1251Table()
{
    static const std::array<ushort, 256> table = [] {
        std::array<ushort, 256> t;
        for (int i = 0; i < 128; ++i)
            t[i] = ushort(i);
        for (int i = 128; i < 256; ++i) {
            const char byte = static_cast<char>(i);
            const QString decoded = cp1251Codec()->toUnicode(&byte, 1);
            t[i] = decoded.size() == 1 ? decoded.at(0).unicode() : ushort(QChar::ReplacementCharacter);
        }
        return t;
    }();
    return table.data();
}

QString decodeCp1251(const char* bytes, int length)
{
    const ushort* table = cp1251Table();
    QString text(length, Qt::Uninitialized);
    ushort* out = reinterpret_cast<ushort*>(text.data());
    for (int i = 0; i < length; ++i)
        out[i] = table[static_cast<unsigned char>(bytes[i])];
    return text;
}

const char utf8Bom[] = "\xEF\xBB\xBF";

} // namespace

FileReader::FileReader(QString path, QObject* parent)
    : QObject(parent)
    , m_fileKind(NoFile)
    , m_foundFormat(GenericText)
    , m_file(nullptr)
    , m_html(nullptr)
    , m_xls(nullptr)
    , m_rtf(nullptr)
    , m_xml(nullptr)
    , m_htmlPos(0)
    , m_opened(false)
    , m_utf8(false)
    , m_firstLine(true)
    , m_codec(nullptr)
    , m_inMemory(false)
    , m_memoryOpen(false)
    , m_contentPos(0)
{
    const QFileInfo info(path);
    if (!info.exists())
        return;
    m_fileKind = findFormat(info.suffix());
    if (m_fileKind != NoFile)
        m_opened = open(path);
}

FileReader::FileReader(QString path, const QByteArray& content, QObject* parent)
    : FileReader(QString(), parent)
{
    m_inMemory = true;
    m_fileKind = findFormat(QFileInfo(path).suffix());
    if (m_fileKind != TextFile)
        return;
    m_content = content;
    m_memoryOpen = true;
    m_opened = true;
    const bool bom = content.startsWith(QByteArray(utf8Bom, 3));
    Utf8Check check;
    if (!bom)
        check.feed(reinterpret_cast<const unsigned char*>(content.constData()), content.size());
    useEncoding(bom, check.valid() && check.nonAscii());
}

FileReader::~FileReader()
{
    // The HTML reader reads from our file, so it goes first.
    delete m_html;
    delete m_xls;
    delete m_rtf;
    delete m_xml;
    delete m_file;
}

bool FileReader::opened()
{
    return m_opened;
}

int FileReader::getFileFormat()
{
    return m_fileKind;
}

HtmlParser* FileReader::getHtmlParser()
{
    return m_fileKind == HtmlFile ? m_html : nullptr;
}

int FileReader::findFormat(QString suffix)
{
    if (suffix == QLatin1String("txt") || suffix == QLatin1String("csv") || suffix == QLatin1String("CSV"))
        return TextFile;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return HtmlFile;
    if (suffix == QLatin1String("xls") || suffix == QLatin1String("xlsx"))
        return XlsFile;
    if (suffix == QLatin1String("rtf"))
        return RtfFile;
    if (suffix == QLatin1String("xml") || suffix == QLatin1String("fp3"))
        return XmlFile;
    return NoFile;
}

bool FileReader::open(QString path)
{
    switch (m_fileKind) {
    case TextFile:
        if (!m_file)
            m_file = new QFile(path);
        if (!m_file->open(QIODevice::ReadOnly))
            return false;
        detectEncoding();
        return true;
    case HtmlFile:
        if (!m_file)
            m_file = new QFile(path);
        if (!m_file->open(QIODevice::ReadOnly))
            return false;
        if (!m_html) {
            m_html = new HtmlParser(m_file, nullptr);
            connect(m_html, SIGNAL(FoundFormat(statementFormats)), this, SLOT(sayFormatFound(statementFormats)));
        }
        m_htmlLines.clear();
        m_html->getPlainLines(&m_htmlLines, 0);
        m_htmlPos = 0;
        return true;
    case XlsFile:
        if (!m_xls)
            m_xls = new XlsReader(nullptr);
        return m_xls->open(path);
    case RtfFile:
        if (!m_rtf)
            m_rtf = new RtfReader(nullptr);
        return m_rtf->open(path);
    case XmlFile:
        if (!m_xml)
            m_xml = new XmlReader(nullptr);
        return m_xml->open(path);
    default:
        return false;
    }
}

void FileReader::detectEncoding()
{
    // UTF-8 when the file starts with a byte order mark or is valid UTF-8
    // holding non-ASCII bytes; Windows-1251 otherwise.
    const QByteArray head = m_file->peek(3);
    const bool bom = head == QByteArray(utf8Bom, 3);
    Utf8Check check;
    if (!bom) {
        QByteArray chunk;
        chunk.resize(1 << 16);
        while (!check.failed()) {
            const qint64 n = m_file->read(chunk.data(), chunk.size());
            if (n <= 0)
                break;
            check.feed(reinterpret_cast<const unsigned char*>(chunk.constData()), n);
        }
        m_file->seek(0);
    }
    useEncoding(bom, check.valid() && check.nonAscii());
}

void FileReader::useEncoding(bool bom, bool utf8)
{
    m_utf8 = bom || utf8;
    m_codec = m_utf8 ? utf8Codec() : cp1251Codec();
    m_firstLine = true;
}

bool FileReader::atEnd()
{
    if (!m_opened)
        return true;
    switch (m_fileKind) {
    case TextFile:
        return atTxtEnd();
    case HtmlFile:
        return atHtmlEnd();
    case XlsFile:
        return atXlsEnd();
    case RtfFile:
        return atRtfEnd();
    case XmlFile:
        return atXmlEnd();
    default:
        return true;
    }
}

QString FileReader::readLine()
{
    if (!m_opened)
        return QString();
    switch (m_fileKind) {
    case TextFile:
        return readTxtLine();
    case HtmlFile:
        return readHtmlLine();
    case XlsFile:
        return readXlsLine();
    case RtfFile:
        return readRtfLine();
    case XmlFile:
        return readXmlLine();
    default:
        return QString();
    }
}

void FileReader::close()
{
    if (!m_opened)
        return;
    switch (m_fileKind) {
    case TextFile:
        closeTxt();
        break;
    case HtmlFile:
        closeHtml();
        break;
    case XlsFile:
        closeXls();
        break;
    case RtfFile:
        closeRtf();
        break;
    case XmlFile:
        closeXml();
        break;
    default:
        break;
    }
}

void FileReader::sayFormatFound(statementFormats kind)
{
    m_foundFormat = kind;
}

void FileReader::debug(QString text)
{
    // Characters outside Latin-1 become "?".
    const QString narrowed = QString::fromLatin1(text.toLatin1());
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, "default").warning("%s", narrowed.toUtf8().constData());
}

QString FileReader::readTxtLine()
{
    if (m_inMemory)
        return readMemoryLine();
    if (!m_file || !m_file->isOpen())
        return QString();
    if (m_lineBuffer.size() != MaxLineBytes + 1)
        m_lineBuffer.resize(MaxLineBytes + 1);
    char* data = m_lineBuffer.data();
    const qint64 n = m_file->readLine(data, MaxLineBytes + 1);
    if (n <= 0)
        return QString();
    if (data[n - 1] != '\n' && n == MaxLineBytes) {
        // Too long: drop the rest of this line.
        char scratch[4096];
        for (;;) {
            const qint64 m = m_file->readLine(scratch, sizeof scratch);
            if (m <= 0 || scratch[m - 1] == '\n')
                break;
        }
    }
    return decodeTxtLine(data, static_cast<int>(n));
}

QString FileReader::readMemoryLine()
{
    if (!m_memoryOpen || m_contentPos >= m_content.size())
        return QString();
    const char* start = m_content.constData() + m_contentPos;
    const int left = m_content.size() - m_contentPos;
    const int window = qMin(left, int(MaxLineBytes));
    const char* feed = static_cast<const char*>(memchr(start, '\n', static_cast<size_t>(window)));
    const int length = feed ? int(feed - start) + 1 : window;
    m_contentPos += length;
    if (!feed && length == MaxLineBytes) {
        // Too long: drop the rest of this line.
        const char* rest = static_cast<const char*>(memchr(start + length, '\n', static_cast<size_t>(left - length)));
        m_contentPos = rest ? int(rest - m_content.constData()) + 1 : m_content.size();
    }
    return decodeTxtLine(start, length);
}

// One raw line as handed out: cut at a NUL byte, without the byte order mark.
QString FileReader::decodeTxtLine(const char* data, int length)
{
    const void* nul = memchr(data, '\0', static_cast<size_t>(length));
    if (nul)
        length = static_cast<int>(static_cast<const char*>(nul) - data);
    const char* start = data;
    if (m_firstLine) {
        m_firstLine = false;
        if (m_utf8 && length >= 3 && memcmp(start, utf8Bom, 3) == 0) {
            start += 3;
            length -= 3;
        }
    }
    return m_utf8 ? m_codec->toUnicode(start, length) : decodeCp1251(start, length);
}

QString FileReader::readHtmlLine()
{
    if (m_foundFormat != GenericText)
        emit FormatFound(m_foundFormat);
    if (atHtmlEnd())
        return QString();
    return m_htmlLines.at(static_cast<int>(m_htmlPos++));
}

QString FileReader::readXlsLine()
{
    return m_xls->readLine();
}

QString FileReader::readRtfLine()
{
    return m_rtf->readLine();
}

QString FileReader::readXmlLine()
{
    return m_xml->readLine();
}

bool FileReader::atTxtEnd()
{
    if (m_inMemory)
        return !m_memoryOpen || m_contentPos >= m_content.size();
    return !m_file || !m_file->isOpen() || m_file->atEnd();
}

bool FileReader::atHtmlEnd()
{
    return m_htmlPos >= static_cast<quint64>(m_htmlLines.size());
}

bool FileReader::atXlsEnd()
{
    return m_xls->atEnd();
}

bool FileReader::atRtfEnd()
{
    return m_rtf->atEnd();
}

bool FileReader::atXmlEnd()
{
    return m_xml->atEnd();
}

void FileReader::closeTxt()
{
    m_memoryOpen = false;
    if (m_file)
        m_file->close();
}

void FileReader::closeHtml() { }

void FileReader::closeXls()
{
    m_xls->close();
}

void FileReader::closeRtf()
{
    m_rtf->close();
}

void FileReader::closeXml()
{
    m_xml->close();
}
