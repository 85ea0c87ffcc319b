#include "xmlreader.h"

#include "plainxml.h"
#include "readerlimits.h"
#include "reportcells.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QVector>
#include <QtCore/QXmlStreamReader>

#include <type_traits>

namespace {

const char readerName[] = "XmlReader";
const QLatin1String spreadsheetNs("urn:schemas-microsoft-com:office:spreadsheet");
const int MaxRowCells = 16384;

// An open element outside Excel rows.
struct Element {
    QStringList attributes;
    QString text;
    QStringList childTexts;
    // Attribute lines of text-only children, given unless this element's own
    // row stands for them.
    QStringList pending;
    bool hasChildren = false;
    // A child has children of its own: this element gives no row.
    bool mixed = false;
};

// The Excel 2003 XML row being read.
struct SheetRow {
    int depth = 0;
    QStringList cells;
    int dataDepth = 0;
    int mergeAcross = 0;
};

class Conversion {
public:
    explicit Conversion(QStringList* lines)
        : m_lines(lines)
    {
    }

    // False when the file is refused; the warning is written. A plain
    // reader that gives up leaves the file to QXmlStreamReader.
    template <typename Reader> bool run(Reader& xml, const QByteArray& bytes);

private:
    bool entitiesBounded(const QXmlStreamReader& xml, const QByteArray& bytes);
    bool finish(const QXmlStreamReader& xml);
    template <typename Reader> bool startElement(const Reader& xml);
    bool endElement();
    template <typename Text> void characters(const Text& text);
    void childStarts();
    void give(const QString& line);
    void giveAll(QStringList* lines);
    bool startCell(const QXmlStreamAttributes& attributes);
    bool padRow(int cells);

    QStringList* m_lines;
    QVector<Element> m_open;
    SheetRow m_row;
    int m_depth = 0;
    bool m_workbook = false;
    bool m_started = false;
};

// The length of an entity's text with the declared entities it refers to
// expanded, at most cap; a chain of references deeper than the readers'
// nesting bound counts as cap.
int expandedLength(
    const QString& name, const QHash<QString, QString>& values, QHash<QString, int>* lengths, int cap, int depth = 0)
{
    const auto known = lengths->constFind(name);
    if (known != lengths->constEnd())
        return *known;
    if (depth > ReaderLimits::MaxNesting)
        return cap;
    // A cycle reads as long as the cap; Qt refuses it anyway.
    lengths->insert(name, cap);
    const QString value = values.value(name);
    qint64 length = 0;
    for (int i = 0; i < value.size() && length < cap; ++i) {
        const int end = value.at(i) == QLatin1Char('&') ? value.indexOf(QLatin1Char(';'), i + 1) : -1;
        const QString inner = end > i ? value.mid(i + 1, end - i - 1) : QString();
        if (values.contains(inner)) {
            length += expandedLength(inner, values, lengths, cap, depth + 1);
            i = end;
        } else {
            ++length;
        }
    }
    const int result = int(qMin<qint64>(length, cap));
    lengths->insert(name, result);
    return result;
}

bool Conversion::entitiesBounded(const QXmlStreamReader& xml, const QByteArray& bytes)
{
    // Qt caps what one reference expands to, not how many there are: with
    // declared entities, every "&" of the file is taken for the longest.
    QHash<QString, QString> values;
    for (const QXmlStreamEntityDeclaration& entity : xml.entityDeclarations()) {
        if (!entity.value().isEmpty())
            values.insert(entity.name().toString(), entity.value().toString());
    }
    const int cap = xml.entityExpansionLimit() + 1;
    QHash<QString, int> lengths;
    qint64 longest = 0;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        longest = qMax<qint64>(longest, expandedLength(it.key(), values, &lengths, cap));
    if (longest * bytes.count('&') <= ReaderLimits::MaxFileBytes)
        return true;
    ReaderLimits::warn(readerName,
        QStringLiteral("entity references that may expand past %1 characters").arg(ReaderLimits::MaxFileBytes));
    return false;
}

bool isSheet(const QXmlStreamReader& xml, const char* name)
{
    return xml.namespaceUri() == spreadsheetNs && xml.name() == QLatin1String(name);
}

// The plain reader takes no namespaces: no element of a sheet.
bool isSheet(const PlainXml&, const char*)
{
    return false;
}

void appendValues(const QXmlStreamReader& xml, QStringList* values)
{
    for (const QXmlStreamAttribute& attribute : xml.attributes())
        *values << attribute.value().toString();
}

void appendValues(const PlainXml& xml, QStringList* values)
{
    for (int i = 0; i < xml.attributeCount(); ++i)
        *values << QString(xml.attributeValue(i));
}

int sheetNumber(const QXmlStreamAttributes& attributes, const char* name)
{
    return attributes.value(spreadsheetNs, QLatin1String(name)).toInt();
}

template <typename Reader> bool Conversion::run(Reader& xml, const QByteArray& bytes)
{
    // No resolver is set: external entities are never loaded. Qt's limit on
    // entity expansion stays as it is.
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            m_started = true;
            if (!startElement(xml))
                return false;
            break;
        case QXmlStreamReader::EndElement:
            if (!endElement())
                return false;
            break;
        case QXmlStreamReader::Characters:
            characters(xml.text());
            break;
        case QXmlStreamReader::DTD:
            if constexpr (std::is_same_v<Reader, QXmlStreamReader>) {
                if (!entitiesBounded(xml, bytes))
                    return false;
            }
            break;
        default:
            break;
        }
    }
    if constexpr (!std::is_same_v<Reader, QXmlStreamReader>) {
        return true;
    } else {
        return finish(xml);
    }
}

bool Conversion::finish(const QXmlStreamReader& xml)
{
    if (!xml.hasError())
        return true;
    const QString error = xml.errorString();
    if (error
        == QCoreApplication::translate("QXmlStream", "Entity expands to more characters than the entity expansion limit.")) {
        ReaderLimits::warn(readerName,
            QStringLiteral("an entity expands past the limit of %1 characters").arg(xml.entityExpansionLimit()));
        return false;
    }
    if (error == QCoreApplication::translate("QXmlStream", "Self-referencing entity detected.")
        || error == QCoreApplication::translate("QXmlStream", "Recursive entity detected.")) {
        ReaderLimits::warn(readerName, QStringLiteral("an entity refers to itself"));
        return false;
    }
    if (!m_started) {
        ReaderLimits::warn(readerName, QStringLiteral("no XML document"));
        return false;
    }
    // A broken end keeps the rows before it.
    for (Element& element : m_open)
        giveAll(&element.pending);
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, "default")
        .warning("%s: XML not well-formed at line %lld; the rest is not read", readerName, xml.lineNumber());
    return true;
}

template <typename Reader> bool Conversion::startElement(const Reader& xml)
{
    if (m_depth == ReaderLimits::MaxNesting) {
        ReaderLimits::warn(readerName, QStringLiteral("elements nested deeper than %1").arg(ReaderLimits::MaxNesting));
        return false;
    }
    ++m_depth;
    if (m_depth == 1 && isSheet(xml, "Workbook"))
        m_workbook = true;
    if (m_row.depth > 0) {
        if constexpr (std::is_same_v<Reader, QXmlStreamReader>) {
            if (m_depth == m_row.depth + 1 && isSheet(xml, "Cell"))
                return startCell(xml.attributes());
        }
        if (m_depth == m_row.depth + 2 && m_row.dataDepth == 0 && isSheet(xml, "Data"))
            m_row.dataDepth = m_depth;
        return true;
    }
    if (isSheet(xml, "Row")) {
        childStarts();
        // A row is never a text-only child.
        if (!m_open.isEmpty() && !m_open.last().mixed) {
            m_open.last().mixed = true;
            giveAll(&m_open.last().pending);
        }
        m_row = SheetRow();
        m_row.depth = m_depth;
        return true;
    }
    if (m_workbook)
        return true;
    childStarts();
    Element element;
    appendValues(xml, &element.attributes);
    m_open.append(element);
    return true;
}

// The open element gets a child: it holds no text of its own any more, and
// its parent is no row of text-only children.
void Conversion::childStarts()
{
    if (m_open.isEmpty() || m_open.last().hasChildren)
        return;
    m_open.last().hasChildren = true;
    m_open.last().text.clear();
    if (m_open.size() < 2)
        return;
    Element& parent = m_open[m_open.size() - 2];
    if (!parent.mixed) {
        parent.mixed = true;
        giveAll(&parent.pending);
    }
}

bool Conversion::startCell(const QXmlStreamAttributes& attributes)
{
    // ss:Index counts columns from 1; the columns it skips are empty cells.
    const int index = sheetNumber(attributes, "Index");
    if (index > 0 && !padRow(index - 1))
        return false;
    if (!padRow(m_row.cells.size() + 1))
        return false;
    m_row.mergeAcross = qMax(0, sheetNumber(attributes, "MergeAcross"));
    return true;
}

bool Conversion::padRow(int cells)
{
    if (cells > MaxRowCells) {
        ReaderLimits::warn(readerName, QStringLiteral("a row of more than %1 cells").arg(MaxRowCells));
        return false;
    }
    while (m_row.cells.size() < cells)
        m_row.cells << QString();
    return true;
}

bool Conversion::endElement()
{
    const int depth = m_depth--;
    if (m_row.depth > 0) {
        if (depth == m_row.dataDepth)
            m_row.dataDepth = 0;
        else if (depth == m_row.depth + 1 && m_row.mergeAcross > 0) {
            // A merged cell spans the columns after it.
            if (!padRow(m_row.cells.size() + qMin(m_row.mergeAcross, MaxRowCells)))
                return false;
            m_row.mergeAcross = 0;
        } else if (depth == m_row.depth) {
            give(ReportCells::row(m_row.cells));
            m_row = SheetRow();
        }
        return true;
    }
    if (m_workbook || m_open.isEmpty())
        return true;
    Element element = m_open.takeLast();
    if (element.hasChildren) {
        if (element.mixed)
            return true;
        const QString line = ReportCells::row(element.childTexts);
        if (line.isNull())
            giveAll(&element.pending);
        else
            give(line);
        return true;
    }
    const QString line = ReportCells::row(element.attributes);
    if (m_open.isEmpty()) {
        give(line);
        return true;
    }
    Element& parent = m_open.last();
    parent.childTexts << element.text;
    if (line.isNull())
        return true;
    if (parent.mixed)
        give(line);
    else
        parent.pending << line;
    return true;
}

template <typename Text> void Conversion::characters(const Text& text)
{
    if (m_row.depth > 0) {
        if (m_row.dataDepth > 0 && !m_row.cells.isEmpty())
            m_row.cells.last() += text;
        return;
    }
    if (!m_open.isEmpty() && !m_open.last().hasChildren)
        m_open.last().text += text;
}

void Conversion::give(const QString& line)
{
    if (!line.isNull())
        m_lines->append(line);
}

void Conversion::giveAll(QStringList* lines)
{
    m_lines->append(*lines);
    lines->clear();
}

} // namespace

XmlReader::XmlReader(QObject* parent)
    : QObject(parent)
    , m_index(0)
{
}

XmlReader::~XmlReader() = default;

bool XmlReader::open(QString path)
{
    close();
    QByteArray bytes;
    // The bytes as they are: the XML declaration names their encoding, and
    // line ends are the parser's business.
    if (!ReaderLimits::readFile(path, readerName, &bytes))
        return false;
    return convert(bytes);
}

bool XmlReader::convert(const QByteArray& bytes)
{
    // Most reports are plain XML, read fast; the others, or any fault, go to
    // Qt's reader from the start.
    {
        PlainXml plain(bytes, false);
        Conversion conversion(&m_lines);
        const bool read = conversion.run(plain, bytes);
        if (!plain.gaveUp()) {
            if (!read)
                m_lines.clear();
            return read;
        }
        m_lines.clear();
    }
    QXmlStreamReader xml(bytes);
    Conversion conversion(&m_lines);
    if (conversion.run(xml, bytes))
        return true;
    m_lines.clear();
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
