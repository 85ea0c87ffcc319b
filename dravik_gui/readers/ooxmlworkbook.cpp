#include "ooxmlworkbook.h"

#include "plainxml.h"
#include "readerlimits.h"
#include "workbook.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QXmlStreamReader>

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>

namespace {

const char readerName[] = "XlsReader";

bool refuse(const QString& problem)
{
    ReaderLimits::warn(readerName, problem);
    return false;
}

bool refuseCell()
{
    return refuse(QStringLiteral("a cell lies beyond %1 columns x %2 rows").arg(Workbook::MaxColumns).arg(Workbook::MaxRows));
}

// The value kind of a number format code: its date and time letters outside
// quoted texts, escapes and bracketed colours or locales.
Workbook::ValueKind kindOfCode(const QString& code)
{
    bool date = false;
    bool time = false;
    bool month = false;
    const QString section = code.section(QLatin1Char(';'), 0, 0).toLower();
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('"')) {
            const int close = section.indexOf(QLatin1Char('"'), i + 1);
            i = close < 0 ? section.size() : close;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const int close = section.indexOf(QLatin1Char(']'), i + 1);
            const QString inside = section.mid(i + 1, close < 0 ? -1 : close - i - 1);
            // Elapsed hours, minutes or seconds.
            if (!inside.isEmpty() && inside.count(inside.at(0)) == inside.size()
                && QStringLiteral("hms").contains(inside.at(0)))
                time = true;
            i = close < 0 ? section.size() : close;
        } else if (c == QLatin1Char('y') || c == QLatin1Char('d')) {
            date = true;
        } else if (c == QLatin1Char('h') || c == QLatin1Char('s')) {
            time = true;
        } else if (c == QLatin1Char('m')) {
            month = true;
        }
    }
    // Alone among time letters "m" is minutes, otherwise the month.
    date = date || (month && !time);
    if (date && time)
        return Workbook::DateTime;
    if (date)
        return Workbook::Date;
    return time ? Workbook::Time : Workbook::Number;
}

Workbook::ValueKind kindOfBuiltIn(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return Workbook::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return Workbook::Time;
    return id == 22 ? Workbook::DateTime : Workbook::Number;
}

QString attribute(const QXmlStreamReader& xml, const char* name)
{
    return xml.attributes().value(QLatin1String(name)).toString();
}

// The relationship id of an element, whatever prefix its namespace has.
QString relationshipId(const QXmlStreamReader& xml)
{
    for (const QXmlStreamAttribute& a : xml.attributes()) {
        if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
            return a.value().toString();
    }
    return QString();
}

struct Relationship {
    QString type;
    QString target;
};

// Zero-based row and column of a reference such as "AB12".
template <typename Text> bool parseReference(const Text& reference, qint64* row, qint64* column)
{
    qint64 c = 0;
    qint64 r = 0;
    int i = 0;
    for (; i < reference.size() && QChar(reference.at(i)).isLetter(); ++i) {
        c = c * 26 + (QChar(reference.at(i)).toUpper().unicode() - 'A' + 1);
        if (c > Workbook::MaxColumns)
            return false;
    }
    if (i == 0 || i == reference.size())
        return false;
    for (; i < reference.size(); ++i) {
        const QChar digit(reference.at(i));
        if (!digit.isDigit())
            return false;
        r = r * 10 + digit.digitValue();
        if (r > Workbook::MaxRows)
            return false;
    }
    *row = r - 1;
    *column = c - 1;
    return r > 0;
}

// Attribute values as each reader has them, and the numbers in them as
// QString reads them; plain digits are read at once.
QString attributeOf(const QXmlStreamReader& xml, const char* name)
{
    return attribute(xml, name);
}

QLatin1String attributeOf(const PlainXml& xml, const char* name)
{
    return xml.attribute(name);
}

qint64 longNumber(const QString& text, bool* ok)
{
    return text.toLongLong(ok);
}

qint64 longNumber(QLatin1String text, bool* ok)
{
    qint64 value = 0;
    for (int i = 0; i < text.size() && text.size() <= 18; ++i) {
        const char c = text.at(i).toLatin1();
        if (c < '0' || c > '9')
            return QString(text).toLongLong(ok);
        value = value * 10 + (c - '0');
    }
    if (text.size() > 18)
        return QString(text).toLongLong(ok);
    *ok = !text.isEmpty();
    return value;
}

template <typename Text> int intNumber(const Text& text)
{
    bool ok = false;
    const qint64 value = text.size() <= 9 ? longNumber(text, &ok) : 0;
    return ok ? int(value) : QString(text).toInt();
}

class Package {
public:
    explicit Package(const QString& path)
        : m_zip(path)
    {
    }

    bool open() { return m_zip.open(QuaZip::mdUnzip); }

    enum Result { Missing, Read, Refused };

    // The part inflated, counted while it inflates.
    Result read(const QString& name, QByteArray* bytes)
    {
        bytes->clear();
        if (name.isEmpty() || !m_zip.setCurrentFile(name, QuaZip::csInsensitive))
            return Missing;
        QuaZipFile file(&m_zip);
        if (!file.open(QIODevice::ReadOnly)) {
            refuse(QStringLiteral("a part of the .xlsx file cannot be inflated"));
            return Refused;
        }
        char chunk[64 * 1024];
        qint64 part = 0;
        for (;;) {
            const qint64 n = file.read(chunk, sizeof chunk);
            if (n < 0) {
                refuse(QStringLiteral("a part of the .xlsx file is damaged"));
                return Refused;
            }
            if (n == 0)
                break;
            part += n;
            m_total += n;
            if (part > OoxmlWorkbook::MaxPartBytes) {
                refuse(QStringLiteral("a part of the .xlsx file inflates past %1 MiB").arg(OoxmlWorkbook::MaxPartBytes >> 20));
                return Refused;
            }
            if (m_total > OoxmlWorkbook::MaxPackageBytes) {
                refuse(QStringLiteral("the parts of the .xlsx file inflate past %1 MiB").arg(OoxmlWorkbook::MaxPackageBytes >> 20));
                return Refused;
            }
            bytes->append(chunk, int(n));
        }
        file.close();
        if (file.getZipError() != UNZ_OK) {
            refuse(QStringLiteral("a part of the .xlsx file is damaged"));
            return Refused;
        }
        return Read;
    }

    // Relationships of a part, by id; false when they were refused.
    bool relationships(const QString& part, QHash<QString, Relationship>* out)
    {
        const QString folder = QFileInfo(part).path();
        const QString rels = (folder == QLatin1String(".") ? QString() : folder + QLatin1Char('/'))
            + QStringLiteral("_rels/") + QFileInfo(part).fileName() + QStringLiteral(".rels");
        QByteArray bytes;
        const Result result = read(rels, &bytes);
        if (result == Refused)
            return false;
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
                if (attribute(xml, "TargetMode").compare(QLatin1String("External"), Qt::CaseInsensitive) == 0)
                    continue;
                const QString target = attribute(xml, "Target");
                const QString resolved = target.startsWith(QLatin1Char('/'))
                    ? target.mid(1)
                    : QDir::cleanPath((folder == QLatin1String(".") ? QString() : folder + QLatin1Char('/')) + target);
                out->insert(attribute(xml, "Id"), { attribute(xml, "Type"), resolved });
            }
        }
        return true;
    }

private:
    QuaZip m_zip;
    qint64 m_total = 0;
};

QString targetOfType(const QHash<QString, Relationship>& relationships, const char* type)
{
    for (const Relationship& r : relationships) {
        if (r.type.endsWith(QLatin1Char('/') + QLatin1String(type)))
            return r.target;
    }
    return QString();
}

QStringList sharedStrings(const QByteArray& bytes)
{
    QStringList strings;
    QXmlStreamReader xml(bytes);
    QString current;
    bool inItem = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("si")) {
                inItem = true;
                current.clear();
            } else if (xml.name() == QLatin1String("rPh")) {
                xml.skipCurrentElement();
            } else if (inItem && xml.name() == QLatin1String("t")) {
                current += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("si")) {
            strings << current;
            inItem = false;
        }
    }
    return strings;
}

QVector<Workbook::ValueKind> cellStyles(const QByteArray& bytes)
{
    QHash<int, Workbook::ValueKind> custom;
    QVector<Workbook::ValueKind> styles;
    QXmlStreamReader xml(bytes);
    bool inCellStyles = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("numFmt")) {
                custom.insert(attribute(xml, "numFmtId").toInt(), kindOfCode(attribute(xml, "formatCode")));
            } else if (xml.name() == QLatin1String("cellXfs")) {
                inCellStyles = true;
            } else if (inCellStyles && xml.name() == QLatin1String("xf")) {
                const int id = attribute(xml, "numFmtId").toInt();
                styles << custom.value(id, kindOfBuiltIn(id));
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellStyles = false;
        }
    }
    return styles;
}

struct SheetContext {
    const QStringList& strings;
    const QVector<Workbook::ValueKind>& styles;
    bool from1904;
};

template <typename Type>
QString valueText(const Type& type, const QString& value, Workbook::ValueKind kind, const SheetContext& context)
{
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int index = value.trimmed().toInt(&ok);
        return ok && index >= 0 && index < context.strings.size() ? context.strings.at(index) : QString();
    }
    if (type == QLatin1String("b"))
        return value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (type == QLatin1String("d")) {
        const QDateTime moment = QDateTime::fromString(value.trimmed(), Qt::ISODate);
        if (!moment.isValid())
            return value;
        if (kind == Workbook::Time)
            return Workbook::timeText(moment.time());
        if (kind == Workbook::Date)
            return Workbook::dateText(moment.date());
        return Workbook::dateTimeText(moment);
    }
    if (type.isEmpty() || type == QLatin1String("n")) {
        bool ok = false;
        const double number = value.trimmed().toDouble(&ok);
        return ok ? Workbook::serialText(number, kind, context.from1904) : value;
    }
    return value;
}

template <typename Reader> bool readCells(Reader& xml, const SheetContext& context, Workbook::Sheet* sheet)
{
    qint64 row = -1;
    qint64 column = -1;
    Workbook::Row* current = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            const auto r = attributeOf(xml, "r");
            bool ok = true;
            row = r.isEmpty() ? row + 1 : longNumber(r, &ok) - 1;
            if (!ok || !Workbook::withinBounds(row, 0))
                return refuseCell();
            column = -1;
            sheet->rows.append(Workbook::Row { int(row), {} });
            current = &sheet->rows.last();
        } else if (xml.name() == QLatin1String("c")) {
            const auto reference = attributeOf(xml, "r");
            qint64 cellRow = row < 0 ? 0 : row;
            if (reference.isEmpty()) {
                ++column;
            } else if (!parseReference(reference, &cellRow, &column)) {
                return refuseCell();
            }
            if (!Workbook::withinBounds(cellRow, column))
                return refuseCell();
            if (!current || cellRow != current->row) {
                row = cellRow;
                sheet->rows.append(Workbook::Row { int(row), {} });
                current = &sheet->rows.last();
            }
            const auto type = attributeOf(xml, "t");
            const int style = intNumber(attributeOf(xml, "s"));
            const Workbook::ValueKind kind = style >= 0 && style < context.styles.size() ? context.styles.at(style) : Workbook::Number;
            QString value;
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("v")) {
                    value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                } else if (xml.name() == QLatin1String("is")) {
                    while (xml.readNextStartElement()) {
                        if (xml.name() == QLatin1String("rPh"))
                            xml.skipCurrentElement();
                        else if (xml.name() == QLatin1String("t"))
                            value += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                        else if (xml.name() == QLatin1String("r"))
                            value += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                        else
                            xml.skipCurrentElement();
                    }
                } else {
                    xml.skipCurrentElement();
                }
            }
            QString text = valueText(type, value, kind, context);
            if (!text.isEmpty())
                current->cells.append({ int(column), std::move(text) });
        }
    }
    if (xml.hasError())
        return refuse(QStringLiteral("a worksheet of the .xlsx file is no well-formed XML"));
    return true;
}

bool readSheet(const QByteArray& bytes, const SheetContext& context, Workbook::Sheet* sheet)
{
    // Most sheets are plain XML, read fast; the others go to Qt's reader.
    {
        PlainXml plain(bytes);
        Workbook::Sheet read;
        const bool ok = readCells(plain, context, &read);
        if (!plain.gaveUp()) {
            *sheet = std::move(read);
            return ok;
        }
    }
    QXmlStreamReader xml(bytes);
    return readCells(xml, context, sheet);
}

} // namespace

bool OoxmlWorkbook::load(const QString& path, Workbook* workbook)
{
    Package package(path);
    if (!package.open())
        return refuse(QStringLiteral("the .xlsx file is damaged or no ZIP package"));

    QHash<QString, Relationship> root;
    if (!package.relationships(QStringLiteral(".rels"), &root))
        return false;
    QString bookPart = targetOfType(root, "officeDocument");
    if (bookPart.isEmpty())
        bookPart = QStringLiteral("xl/workbook.xml");
    QByteArray bytes;
    const Package::Result bookRead = package.read(bookPart, &bytes);
    if (bookRead == Package::Refused)
        return false;
    if (bookRead == Package::Missing)
        return refuse(QStringLiteral("the .xlsx file has no workbook part"));

    bool from1904 = false;
    QStringList sheetIds;
    {
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("workbookPr")) {
                const QString flag = attribute(xml, "date1904");
                from1904 = flag == QLatin1String("1") || flag.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            } else if (xml.name() == QLatin1String("sheet")) {
                sheetIds << relationshipId(xml);
            }
        }
        if (xml.hasError())
            return refuse(QStringLiteral("the workbook part of the .xlsx file is no well-formed XML"));
    }

    QHash<QString, Relationship> parts;
    if (!package.relationships(bookPart, &parts))
        return false;
    if (package.read(targetOfType(parts, "sharedStrings"), &bytes) == Package::Refused)
        return false;
    const QStringList strings = sharedStrings(bytes);
    if (package.read(targetOfType(parts, "styles"), &bytes) == Package::Refused)
        return false;
    const QVector<Workbook::ValueKind> styles = cellStyles(bytes);
    const SheetContext context { strings, styles, from1904 };

    for (const QString& id : qAsConst(sheetIds)) {
        const Relationship part = parts.value(id);
        // Chart sheets and dialog sheets hold no cells.
        if (!part.type.endsWith(QLatin1String("/worksheet")))
            continue;
        const Package::Result result = package.read(part.target, &bytes);
        if (result == Package::Refused)
            return false;
        Workbook::Sheet sheet;
        if (result == Package::Read && !readSheet(bytes, context, &sheet))
            return false;
        workbook->sheets.append(std::move(sheet));
    }
    return true;
}
