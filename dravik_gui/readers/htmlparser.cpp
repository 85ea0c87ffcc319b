#include "htmlparser.h"

#include "format.h"
#include "htmldocument.h"
#include "readerbackends.h"
#include "readerlimits.h"
#include "reportcells.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTextCodec>

namespace {

const char readerName[] = "HtmlParser";

bool holds(const QString& text, const QString& part)
{
    return text.contains(part, Qt::CaseInsensitive);
}

bool isSide(const QStringList& cells, int index)
{
    if (index >= cells.size())
        return false;
    const QString side = ReportCells::cell(cells.at(index));
    return side.compare(QLatin1String("buy"), Qt::CaseInsensitive) == 0
        || side.compare(QLatin1String("sell"), Qt::CaseInsensitive) == 0;
}

// The row's non-empty cells as one text.
QString rowText(const QStringList& cells)
{
    QStringList filled;
    for (const QString& cell : cells) {
        const QString text = ReportCells::cell(cell);
        if (!text.isEmpty())
            filled << text;
    }
    return filled.join(QLatin1Char(' '));
}

// The page's charset from its meta tag, else UTF-8 when the bytes are valid
// UTF-8, else Windows-1251.
QString decodePage(const QByteArray& bytes)
{
    static const QRegularExpression metaCharset(QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_.:-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString head = QString::fromLatin1(bytes.left(64 * 1024));
    const QRegularExpressionMatch match = metaCharset.match(head);
    if (match.hasMatch()) {
        if (QTextCodec* codec = QTextCodec::codecForName(match.captured(1).toLatin1()))
            return codec->toUnicode(bytes);
    }
    QTextCodec::ConverterState state;
    const QString utf8 = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return utf8;
    return QTextCodec::codecForName("Windows-1251")->toUnicode(bytes);
}

QString accountIn(const QString& text)
{
    static const QRegularExpression account(QStringLiteral("(?:Account:|Сч[её]т:)\\s*(\\S+)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return account.match(text).captured(1);
}

bool linksTo(const QStringList& hosts, const QString& site)
{
    for (const QString& host : hosts) {
        if (host.compare(site, Qt::CaseInsensitive) == 0 || host.endsWith(QLatin1Char('.') + site, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

statementFormats kindOf(const HtmlDocument& page)
{
    const QString& text = page.text;
    if (holds(text, QStringLiteral("Closed Transactions:")))
        return MetaQuotesStatement;
    if (holds(text, QStringLiteral("Trade History Report")) || holds(text, QStringLiteral("Отчет торговой истории")))
        return MetaTrader5Statement;
    if (linksTo(page.linkHosts, Format::zerichHost()))
        return ZerichStatement;
    if (holds(text, QStringLiteral("Report by account")))
        return ReportByAccount;
    if (holds(text, QStringLiteral("Отчёт по")))
        return OtchetPoStatement;
    if (page.title.trimmed().compare(QLatin1String("TRADES"), Qt::CaseInsensitive) == 0)
        return TradesPage;
    if (page.breadcrumb && page.tables > 0)
        return BreadcrumbReport;
    if (holds(page.title, QStringLiteral("FORTSE")))
        return FortseReport;
    return GenericText;
}

} // namespace

HtmlParser::HtmlParser(QFile* file, QObject* parent)
    : QObject(parent)
    , m_file(file)
    , m_kind(GenericText)
{
    const ReaderBackEnds::PageLoader load = ReaderBackEnds::pageLoader();
    if (!load || !m_file || !m_file->isOpen())
        return;
    // One byte past the bound tells a file that is too long.
    const QByteArray bytes = m_file->read(ReaderLimits::MaxFileBytes + 1);
    if (bytes.size() > ReaderLimits::MaxFileBytes) {
        ReaderLimits::warn(readerName,
            QStringLiteral("the file is larger than %1 MiB").arg(ReaderLimits::MaxFileBytes >> 20));
        return;
    }
    HtmlDocument page;
    if (load(decodePage(bytes), &page))
        analyse(page);
}

HtmlParser::~HtmlParser() = default;

void HtmlParser::analyse(const HtmlDocument& page)
{
    m_kind = kindOf(page);
    m_account = accountIn(page.text);

    // Kinds 1 and 2 take the rows after their section's title row whose side
    // cell reads buy or sell; the others every row of two cells or more.
    int first = 0;
    int sideCell = -1;
    if (m_kind == MetaQuotesStatement || m_kind == MetaTrader5Statement) {
        first = page.rows.size();
        for (int i = 0; i < page.rows.size(); ++i) {
            const QString text = rowText(page.rows.at(i));
            const bool title = m_kind == MetaQuotesStatement
                ? holds(text, QStringLiteral("Closed Transactions:"))
                : text.compare(QLatin1String("Deals"), Qt::CaseInsensitive) == 0
                    || text.compare(QStringLiteral("Сделки"), Qt::CaseInsensitive) == 0;
            if (title) {
                first = i + 1;
                break;
            }
        }
        sideCell = m_kind == MetaQuotesStatement ? 2 : 3;
    }
    for (int i = first; i < page.rows.size(); ++i) {
        const QStringList& cells = page.rows.at(i);
        if (sideCell >= 0 && !isSide(cells, sideCell))
            continue;
        const QString line = ReportCells::row(cells, QLatin1Char('\t'));
        if (!line.isNull())
            m_lines << line;
    }
}

void HtmlParser::getPlainLines(QStringList* lines, int limit)
{
    if (m_kind != GenericText)
        emit FoundFormat(m_kind);
    if (!lines)
        return;
    const int count = limit < 1 ? m_lines.size() : qMin(limit, m_lines.size());
    for (int i = 0; i < count; ++i)
        lines->append(m_lines.at(i));
}

QString HtmlParser::getAccountFound()
{
    return m_account;
}
