#include "format.h"

#include "datetimetext.h"
#include "filereader.h"
#include "htmlparser.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QTime>

namespace {

const int SampleLimit = 13;

bool has(const QString& line, const QString& text)
{
    return line.contains(text, Qt::CaseInsensitive);
}

bool hasAll(const QString& line, const QStringList& texts)
{
    for (const QString& t : texts) {
        if (!has(line, t))
            return false;
    }
    return true;
}

bool hasAny(const QString& line, const QStringList& texts)
{
    for (const QString& t : texts) {
        if (has(line, t))
            return true;
    }
    return false;
}

const QStringList& accountVatTitles()
{
    static const QStringList titles { QStringLiteral("Торговая площадка"), QStringLiteral("Биржевой код"),
        QStringLiteral("Название актива"), QStringLiteral("заключен"), QStringLiteral("Цена актива"),
        QStringLiteral("Внутренний номер сделки"), QStringLiteral("Количество актива"), QStringLiteral("вкл. НДС"),
        QStringLiteral("НДС по брокерской комиссии"), QStringLiteral("НДС по комиссии биржи"),
        QStringLiteral("Клиринговая комиссия"), QStringLiteral("НДС по клиринговой комиссии"),
        QStringLiteral("Комментарий к сделке"), QStringLiteral("Вторая комиссия биржи"),
        QStringLiteral("НДС по второй комиссии биржи"), QStringLiteral("Оплаченный в сделке НКД"),
        QStringLiteral("Дата поставки") };
    return titles;
}

const QStringList& accountVatHeaders()
{
    static const QStringList titles { QStringLiteral("Номер счёта"), QStringLiteral("Номер счета"),
        QStringLiteral("Торговая площадка"), QStringLiteral("Биржевой код"), QStringLiteral("Название актива"),
        QStringLiteral("Внутренний номер сделки"), QStringLiteral("Цена актива"),
        QStringLiteral("Оплаченный в сделке НКД"), QStringLiteral("Количество актива"), QStringLiteral("вкл. НДС"),
        QStringLiteral("НДС по брокерской комиссии"), QStringLiteral("НДС по комиссии биржи"),
        QStringLiteral("Клиринговая комиссия"), QStringLiteral("НДС по клиринговой комиссии"),
        QStringLiteral("Комментарий к сделке"), QStringLiteral("Вторая комиссия биржи"),
        QStringLiteral("НДС по второй комиссии биржи") };
    return titles;
}

const QStringList& settlementTitles()
{
    static const QStringList titles { QStringLiteral("Дата урегулирования сделки"), QStringLiteral("Портфель"),
        QStringLiteral("Рынок"), QStringLiteral("Дата подтверждения сделки"),
        QStringLiteral("Наименование ценной бумаги"), QStringLiteral("Код ценной бумаги"), QStringLiteral("Тип сделки"),
        QStringLiteral("Количество, шт."), QStringLiteral("Цена"), QStringLiteral("Сумма сделки"),
        QStringLiteral("НКД"), QStringLiteral("Тариф брокера"), QStringLiteral("Биржевой сбор"),
        QStringLiteral("№ сделки"), QStringLiteral("№ репо"), QStringLiteral("Комиссия субброкера"),
        QStringLiteral("Комиссия субагента"), QStringLiteral("Контрагент"), QStringLiteral("Примечание") };
    return titles;
}

const QStringList& sectionTitles()
{
    static const QStringList titles { QStringLiteral("ОТЧЕТ БРОКЕРА"), QStringLiteral("Отчет по состоянию счета"),
        QStringLiteral("Движение денежных средств по счету"), QStringLiteral("Позиции в портфеле"),
        QStringLiteral("Сделки"), QStringLiteral("Завершенные сделки"), QStringLiteral("Движение Активов") };
    return titles;
}

const QStringList& timeFormats()
{
    static const QStringList formats { QStringLiteral("h:m:s"), QStringLiteral("hh:mm:ss"), QStringLiteral("h:m:s.z"),
        QStringLiteral("h:m:s.zzz"), QStringLiteral("h:m:s:z"), QStringLiteral("h:m:s:zzz"),
        QStringLiteral("hh:mm:ss:z"), QStringLiteral("hh:mm:ss:zzz"), QStringLiteral("hh:mm:ss.z"),
        QStringLiteral("hh:mm:ss.zzz"), QStringLiteral("h:m"), QStringLiteral("hh:mm"), QStringLiteral("hhmmss") };
    return formats;
}

const QStringList& dateFormats()
{
    static const QStringList formats { QStringLiteral("d-M-yy"), QStringLiteral("dd-MM-yy"), QStringLiteral("d.M.yy"),
        QStringLiteral("dd.MM.yy"), QStringLiteral("dd-MM-yyyy"), QStringLiteral("dd.MM.yyyy"),
        QStringLiteral("yyyy-MM-dd"), QStringLiteral("M-d-yy"), QStringLiteral("MM-dd-yy"), QStringLiteral("M.d.yy"),
        QStringLiteral("MM.dd.yy"), QStringLiteral("MM-dd-yyyy"), QStringLiteral("MM.dd.yyyy"),
        QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy.M.d"), QStringLiteral("yyyy-MM-dd'T00:00:00'"),
        QStringLiteral("yyyy-M-d'T00:00:00'"), QStringLiteral("dd/MM/yyyy"), QStringLiteral("d/M/yyyy"),
        QStringLiteral("yyyyMMdd"), QStringLiteral("d.M.yyyy"), QStringLiteral("dd.M.yyyy"),
        QStringLiteral("d.MM.yyyy") };
    return formats;
}

const QStringList& dateTimeFormats()
{
    static const QStringList formats { QStringLiteral("yyyyMMddhhmmss"), QStringLiteral("yyyy-MM-dd'T'hh:mm:ss"),
        QStringLiteral("yyyy-M-d'T'hh:mm:ss"), QStringLiteral("dd/MM/yyyy hh:mm:ss"),
        QStringLiteral("dd/MM/yyyy hh:mm"), QStringLiteral("d/M/yyyy hh:mm:ss"), QStringLiteral("d/M/yyyy hh:mm") };
    return formats;
}

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Digits except for exactly two characters, as in 01.02.13.
bool looksLikeShortDate(const QString& field)
{
    int others = 0;
    for (const QChar c : field) {
        if (!c.isDigit())
            ++others;
    }
    return others == 2;
}

QString rewriteCusipField(QString field)
{
    field.replace(QLatin1Char('-'), QLatin1Char(' '));
    field = field.trimmed();
    bool numeric = true;
    for (const QChar c : qAsConst(field)) {
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char(',') && c != QLatin1Char('-')) {
            numeric = false;
            break;
        }
    }
    const QLatin1Char dot('.');
    if (field.startsWith(dot) && !numeric)
        field.remove(dot);
    if (field.startsWith(dot) && numeric)
        field.replace(dot, QStringLiteral("0."));
    if (field.trimmed().isEmpty())
        field = QStringLiteral("0");
    return field;
}

} // namespace

Format::Format(QString path, QObject* parent)
    : QObject(parent)
    , m_unreadable(false)
    , m_linesInFile(0)
    , m_crc(0)
    , m_path(path)
    , m_format(GenericText)
{
}

Format::~Format() = default;

QString Format::zerichHost()
{
    const QSettings store(QSettings::IniFormat, QSettings::UserScope,
        QStringLiteral("Orvane") + QDir::separator() + QStringLiteral("VelmoraTrade"), QStringLiteral("settings"));
    const QString host = store.value(QStringLiteral("ZerichHost")).toString().trimmed();
    return host.isEmpty() ? QStringLiteral("zerich.com") : host;
}

void Format::doConstructor()
{
    m_unreadable = false;
    m_linesInFile = 0;
    m_format = GenericText;
    setParamTypeToText();
    doFirstReadingOfFile(SampleLimit);
    doConstructAfterDeterminateFormat(m_format, SampleLimit);
    m_crc = countCRC(m_sampleLines);
    emit formatInitialized();
}

void Format::setFoundFormat(statementFormats kind)
{
    m_format = kind;
}

statementFormats Format::detectKind(const QString& line, statementFormats current, int* section)
{
    if (has(line, QStringLiteral("Execution -")))
        return ExecutionReport;
    if (has(line, QStringLiteral("ОАО \"Брокерский дом \"ОТКРЫТИЕ\"")))
        return OtkritieReport;
    if (has(line, QStringLiteral("Брокерский отчет")) && has(line, QStringLiteral("Компания БКС")))
        return BcsReport;
    if ((has(line, QStringLiteral("Номер счёта")) || has(line, QStringLiteral("Номер счета")))
        && hasAll(line, accountVatTitles()))
        return AccountVatDealTable;
    if (hasAll(line, settlementTitles()))
        return SettlementDealTable;
    if (has(line, QStringLiteral("Брокер")) && has(line, QStringLiteral("Промсвязьбанк")))
        return PsbReport;
    if (!m_zerichHost.isEmpty() && has(line, m_zerichHost))
        return ZerichReport;
    if (has(line, QStringLiteral("Инвестиционная компания «ФИНАМ»")))
        return FinamReport;
    if (has(line, QStringLiteral("КИТ Финанс (ООО)")))
        return KitFinanceReport;
    static const QStringList cusipTitles { QStringLiteral("AccountTypeDescription"), QStringLiteral("TradeDate"),
        QStringLiteral("SettlementDate"), QStringLiteral("ExecutionTime"), QStringLiteral("TradeNumber"),
        QStringLiteral("CUSIPSymbol"), QStringLiteral("ISIN"), QStringLiteral("BuySellCode"),
        QStringLiteral("Quantity"), QStringLiteral("Price"), QStringLiteral("PrincipalAmount"),
        QStringLiteral("CommissionGrossCalculated"), QStringLiteral("OtherCommission"),
        QStringLiteral("CurrencyCode") };
    if (hasAll(line, cusipTitles))
        return CusipTradeExport;
    const QStringList& titles = sectionTitles();
    if (*section < titles.size() && has(line, titles.at(*section))) {
        ++*section;
        return current;
    }
    static const QStringList closedTitles { QStringLiteral("Time"), QStringLiteral("Symbol"),
        QStringLiteral("Direction"), QStringLiteral("OpenPrice"), QStringLiteral("ClosePrice"),
        QStringLiteral("Amount"), QStringLiteral("Profit") };
    if (hasAll(line, closedTitles) && isDate(QFileInfo(m_path).completeBaseName(), QStringLiteral("MM-dd-yyyy")))
        return ClosedPositionList;
    static const QStringList twelveHourTitles { QStringLiteral("Dat"), QStringLiteral("Time"),
        QStringLiteral("Buy/Sell"), QStringLiteral("Long/Short"), QStringLiteral("Ticker"), QStringLiteral("Shares"),
        QStringLiteral("Price"), QStringLiteral("Comm"), QStringLiteral("Amount") };
    if (hasAll(line, twelveHourTitles)) {
        const QString suffix = QFileInfo(m_path).suffix();
        if (suffix == QLatin1String("csv") || suffix == QLatin1String("CSV"))
            return EnglishCsvTradeList;
    }
    static const QStringList positionTitles { QStringLiteral("Position Type"), QStringLiteral("Position ID"),
        QStringLiteral("Side"), QStringLiteral("Instrument"), QStringLiteral("Amount"), QStringLiteral("Open Price"),
        QStringLiteral("Gross"), QStringLiteral("Open Date"), QStringLiteral("Commission") };
    if (hasAll(line, positionTitles))
        return PositionList;
    return current;
}

void Format::doFirstReadingOfFile(int max_sample_lines)
{
    FileReader reader(m_path, nullptr);
    if (!reader.opened()) {
        m_unreadable = true;
        return;
    }
    if (QFileInfo(m_path).suffix() == QLatin1String("csv"))
        m_format = CsvFile;
    m_zerichHost = zerichHost();
    connect(&reader, SIGNAL(FormatFound(statementFormats)), this, SLOT(setFoundFormat(statementFormats)),
        Qt::DirectConnection);
    if (reader.getFileFormat() == FileReader::HtmlFile && m_account.isEmpty() && reader.getHtmlParser())
        m_account = reader.getHtmlParser()->getAccountFound();

    int section = 0;
    while (!reader.atEnd()) {
        const QString line = reader.readLine().trimmed();
        m_format = detectKind(line, m_format, &section);
        if (m_sampleLines.size() < max_sample_lines && !line.isEmpty()
            && !hasAll(line, { QStringLiteral("Операция"), QStringLiteral("Бумага"), QStringLiteral("Дата") }))
            m_sampleLines.append(line);
        ++m_linesInFile;
    }
    reader.close();
    if (section == sectionTitles().size() && m_format == GenericText)
        m_format = SectionedBrokerReport;
}

void Format::doConstructAfterDeterminateFormat(statementFormats gettingFormat, int max_sample_lines)
{
    FileReader reader(m_path, nullptr);
    if (!reader.opened()) {
        m_unreadable = true;
        return;
    }
    m_sampleLines.clear();
    const QRegExp kindDelimiter(getDelimiterForFormat(gettingFormat), Qt::CaseSensitive, QRegExp::RegExp);
    bool section = false;
    bool table = false;
    QString fileDate;
    if (gettingFormat == ClosedPositionList) {
        const QDate date = QDate::fromString(QFileInfo(m_path).completeBaseName(), m_dateFormat);
        if (date.isValid())
            fileDate = date.toString(QStringLiteral("dd.MM.yyyy;"));
    }

    // False when the list is full and the pass ends.
    auto take = [&](const QString& line) {
        if (m_sampleLines.size() >= max_sample_lines)
            return false;
        m_sampleLines.append(line);
        return true;
    };
    auto takePair = [&](const QString& first, const QString& second) {
        if (m_sampleLines.size() >= max_sample_lines)
            return false;
        m_sampleLines << first << second;
        return true;
    };

    bool going = true;
    while (going && !reader.atEnd()) {
        const QString line = reader.readLine().trimmed();
        switch (gettingFormat) {
        case ExecutionReport:
            if (has(line, QStringLiteral("Execution -"))) {
                QString rest = line;
                rest.remove(QStringLiteral("Execution -"), Qt::CaseInsensitive);
                going = take(rest);
            }
            break;
        case SectionedBrokerReport:
            if (has(line, QStringLiteral("№ сделки")))
                table = true;
            else if (table && line.isEmpty())
                table = false;
            else if (table)
                going = take(line);
            break;
        case OtkritieReport:
            if (has(line, QStringLiteral("Операции в торговой системе")))
                section = true;
            else if (section) {
                static const QStringList skipped { QStringLiteral("Время"), QStringLiteral("Цена"),
                    QStringLiteral("Фьючерсы"), QStringLiteral("Оборот"), QStringLiteral("Изменение"),
                    QStringLiteral("Итого") };
                if (hasAny(line, skipped))
                    break;
                if (line.isEmpty())
                    section = false;
                else
                    going = take(line);
            }
            break;
        case CsvFile: {
            static const QStringList headers { QStringLiteral("Количетсво"), QStringLiteral("Объем"),
                QStringLiteral("Цена"), QStringLiteral("Инструмент"), QStringLiteral("Бумага"), QStringLiteral("Время"),
                QStringLiteral("Дата"), QStringLiteral("Date") };
            if ((has(line, QStringLiteral("Qty")) && has(line, QStringLiteral("Price"))) || hasAny(line, headers))
                break;
            going = !line.isEmpty() && take(line);
            break;
        }
        case BcsReport: {
            const bool opens = has(line, QStringLiteral("2.1.")) && has(line, QStringLiteral("Сделки"));
            const bool closes = has(line, QStringLiteral("3.")) && has(line, QStringLiteral("Активы"));
            if (closes) {
                section = false;
                break;
            }
            if (opens) {
                section = true;
                break;
            }
            if (!section || line.isEmpty())
                break;
            if (hasAll(line,
                    { QStringLiteral("Дата"), QStringLiteral("Номер"), QStringLiteral("Время"),
                        QStringLiteral("Цена") })) {
                table = true;
                break;
            }
            if (!table || has(line, QStringLiteral("Итого")))
                break;
            static const QRegExp blanks(QStringLiteral("[\\s\\t\\;]"));
            const QStringList fields = line.split(blanks, Qt::KeepEmptyParts);
            if (fields.size() >= 5 && looksLikeShortDate(fields.at(1)))
                going = take(line);
            break;
        }
        case AccountVatDealTable:
        case SettlementDealTable: {
            const QStringList& headers
                = gettingFormat == AccountVatDealTable ? accountVatHeaders() : settlementTitles();
            if (hasAny(line, headers))
                table = true;
            else if (table && !line.isEmpty())
                going = take(line);
            break;
        }
        case KitFinanceReport: {
            static const QStringList headers { QStringLiteral("Дата"), QStringLiteral("Время"),
                QStringLiteral("Код инструмента"), QStringLiteral("Покупка"), QStringLiteral("Продажа"),
                QStringLiteral("Цена"), QStringLiteral("Маржа"), QStringLiteral("Комиссия"),
                QStringLiteral("Код сделки"), QStringLiteral("Дата клиринга"), QStringLiteral("Тип сделки") };
            if (hasAll(line, headers))
                table = true;
            else if (table && !line.isEmpty()) {
                static const QRegExp semicolon(QStringLiteral("[\\;]"));
                if (line.split(semicolon, Qt::KeepEmptyParts).size() > 4)
                    going = take(line);
            }
            break;
        }
        case FinamReport: {
            if (has(line, QStringLiteral("Операции и сделки, проведенные по"))) {
                section = true;
                break;
            }
            if (!section)
                break;
            static const QStringList headers { QStringLiteral("Дата"), QStringLiteral("Время"),
                QStringLiteral("Место совершения"), QStringLiteral("Тип операции"), QStringLiteral("Количество"),
                QStringLiteral("Цена исполнения") };
            if (hasAll(line, headers)
                && (has(line, QStringLiteral("Ценная бумага")) || has(line, QStringLiteral("Инструмент")))) {
                table = true;
                break;
            }
            if (!table)
                break;
            if (line.isEmpty())
                table = section = false;
            else if (has(line, QStringLiteral("Покупка")) || has(line, QStringLiteral("Продажа")))
                going = take(line);
            break;
        }
        case ZerichReport: {
            if (has(line, QStringLiteral("Сделки с производными финансовыми инструментами"))) {
                section = true;
                break;
            }
            if (!section)
                break;
            static const QStringList headers { QStringLiteral("Дата сделки"), QStringLiteral("Время сделки"),
                QStringLiteral("№ Сделки"), QStringLiteral("Вид сделки"), QStringLiteral("Тип контракта"),
                QStringLiteral("Контракт"), QStringLiteral("Кол-во"), QStringLiteral("Цена") };
            if (hasAll(line, headers)) {
                table = true;
                break;
            }
            if (!table)
                break;
            if (has(line, QStringLiteral("Премия по опционам")) && has(line, QStringLiteral("+ проч.")))
                break;
            if (line.isEmpty())
                table = section = false;
            else
                going = take(line);
            break;
        }
        case PsbReport: {
            if (has(line, QStringLiteral("Сделки с деривативами"))) {
                section = true;
                break;
            }
            static const QStringList headers { QStringLiteral("Дата и время"), QStringLiteral("№ сделки"),
                QStringLiteral("Вид контракта"), QStringLiteral("Контракт"), QStringLiteral("Вид сделки"),
                QStringLiteral("Дата расчетов"), QStringLiteral("Цена"), QStringLiteral("Комиссия") };
            if (section && hasAll(line, headers)) {
                table = true;
                break;
            }
            if (line.contains(QStringLiteral("Итого"), Qt::CaseSensitive)) {
                table = false;
                break;
            }
            if (!table)
                break;
            if (line.isEmpty())
                table = section = false;
            else
                going = take(line);
            break;
        }
        case CusipTradeExport: {
            if (hasAll(line, { QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Price") })
                && hasAny(line, { QStringLiteral("Amount"), QStringLiteral("Volume"), QStringLiteral("Quantity") }))
                break;
            QStringList fields = line.split(kindDelimiter, Qt::KeepEmptyParts);
            for (QString& field : fields)
                field = rewriteCusipField(field);
            going = take(fields.join(QLatin1Char('\t')));
            break;
        }
        case ClosedPositionList: {
            if (hasAll(line, { QStringLiteral("Symbol"), QStringLiteral("Time"), QStringLiteral("OpenPrice") })
                && hasAny(line, { QStringLiteral("Amount"), QStringLiteral("Profit"), QStringLiteral("Direction") }))
                break;
            static const QRegExp white(QStringLiteral("[\\s]"));
            QString compact = line;
            compact.remove(white);
            QStringList f = compact.split(kindDelimiter, Qt::KeepEmptyParts);
            if (f.size() < 6)
                break;
            for (int i = 0; i < 6; ++i)
                f[i] = f.at(i).trimmed();
            const QString head = fileDate + f.at(0) + QLatin1Char(';') + f.at(1) + QLatin1Char(';');
            const QString tail = QLatin1Char(';') + f.at(5) + QLatin1Char(';');
            const bool isLong = has(line, QStringLiteral("Long"));
            const QString open = isLong ? QStringLiteral("BUY;") : QStringLiteral("SELL;");
            const QString close = isLong ? QStringLiteral("SELL;") : QStringLiteral("BUY;");
            going = takePair(head + open + f.at(3) + tail, head + close + f.at(4) + tail);
            break;
        }
        case EnglishCsvTradeList: {
            if (line.isEmpty())
                break;
            if (hasAll(line,
                    { QStringLiteral("Time"), QStringLiteral("Buy/Sell"), QStringLiteral("Long/Short"),
                        QStringLiteral("Ticker"), QStringLiteral("Price"), QStringLiteral("Shares") }))
                break;
            const QStringList f = line.split(kindDelimiter, Qt::KeepEmptyParts);
            static const QRegExp white(QStringLiteral("[\\s]"));
            QStringList parts = f.at(0).split(white, Qt::KeepEmptyParts);
            const QString half = parts.takeLast();
            const bool pm = has(half, QStringLiteral("PM"));
            const bool am = !pm && has(half, QStringLiteral("AM"));
            QString moment = parts.join(QLatin1Char(' '));
            if (am || pm)
                moment = DateTimeText::fromTwelveHour(moment, pm);
            QString row = line;
            if (f.size() > 8) {
                row = moment;
                for (int i = 2; i <= 8; ++i)
                    row += QLatin1Char(',') + f.at(i);
            }
            going = take(row);
            break;
        }
        case PositionList: {
            static const QStringList headers { QStringLiteral("Position Type"), QStringLiteral("Position ID"),
                QStringLiteral("Side"), QStringLiteral("Instrument"), QStringLiteral("Amount"),
                QStringLiteral("Open Price"), QStringLiteral("Current Price"), QStringLiteral("Open Date"),
                QStringLiteral("Close Date") };
            if (hasAny(line, headers))
                break;
            QStringList f = line.split(kindDelimiter, Qt::KeepEmptyParts);
            if (f.size() < 17)
                break;
            f[3].remove(QLatin1Char('/'));
            const QString middle = f.at(3) + QLatin1Char(';') + f.at(4) + QLatin1Char(';');
            const bool isLong = has(line, QStringLiteral("LONG"));
            const QString open = isLong ? QStringLiteral(";BUY;") : QStringLiteral(";SELL;");
            const QString close = isLong ? QStringLiteral(";SELL;") : QStringLiteral(";BUY;");
            going = takePair(f.at(15) + open + middle + f.at(5) + QLatin1Char(';'),
                f.at(16) + close + middle + f.at(6) + QLatin1Char(';'));
            break;
        }
        default: {
            const bool english
                = hasAll(line, { QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Price") })
                && hasAny(line, { QStringLiteral("Amount"), QStringLiteral("Volume"), QStringLiteral("Quantity") });
            const bool russian
                = hasAll(line, { QStringLiteral("Дата"), QStringLiteral("Время"), QStringLiteral("Цена") })
                && hasAny(line, { QStringLiteral("Кол-во"), QStringLiteral("Объем"), QStringLiteral("Количество") });
            if (!english && !russian)
                going = take(line);
            break;
        }
        }
    }
    reader.close();
}

quint64 Format::countCRC(QStringList lines)
{
    quint64 sum = 0;
    for (const QString& line : qAsConst(lines)) {
        for (int i = 0; i < line.size(); ++i)
            sum += quint64(i + 1) * (line.at(i).unicode() & 0xFF);
    }
    return sum;
}

statementFormats Format::getFormat()
{
    return m_format;
}

quint64 Format::getLinesInFile()
{
    return m_linesInFile;
}

quint64 Format::getCRC()
{
    return m_crc;
}

QString Format::getAccountFound()
{
    return m_account;
}

QRegExp Format::getDelimiter()
{
    return m_delimiter;
}

QString Format::getDatetimeFormat(Parameters role)
{
    switch (role) {
    case Date:
        return m_dateFormat;
    case Time:
        return m_timeFormat;
    case DateTime:
        return m_dateTimeFormat;
    default:
        return QString();
    }
}

int Format::getParamCount()
{
    return m_columns.size();
}

QStringList Format::getFileContent()
{
    return m_fileContent;
}

QStringList Format::getSkipLines()
{
    return m_skipLines;
}

QString Format::getDelimiterForFormat(statementFormats kind)
{
    switch (kind) {
    case ExecutionReport:
        return QStringLiteral("[\\:\\s\\t{USERSYMBOL}]");
    case SectionedBrokerReport:
    case OtkritieReport:
    case AccountVatDealTable:
    case SettlementDealTable:
        return QStringLiteral("[\\;{USERSYMBOL}]");
    case CsvFile:
    case ClosedPositionList:
        return QStringLiteral("[\\;]");
    case TradesPage:
        return QStringLiteral("[\\t]");
    case CusipTradeExport:
        return QStringLiteral("[\\t\\,]");
    case EnglishCsvTradeList:
    case PositionList:
        return QStringLiteral("[\\,]");
    default:
        if (QFileInfo(m_path).suffix().contains(QLatin1String("xls"), Qt::CaseInsensitive))
            return QStringLiteral("[\\;]");
        return QStringLiteral("[\\t\\;\\s{USERSYMBOL}]");
    }
}

void Format::userSetDelimiter(QString text)
{
    m_userDelimiter = convertCharToSpecial(text);
}

QString Format::convertCharToSpecial(QString text)
{
    if (text.startsWith(QLatin1Char('\t')))
        return QStringLiteral("\\t");
    if (text.startsWith(QLatin1Char(' ')))
        return QStringLiteral("\\s");
    return text;
}

bool Format::findDelimiter(QString line)
{
    QString pattern = getDelimiterForFormat(m_format);
    for (const QString& skip : qAsConst(m_skipLines)) {
        if (has(line, skip))
            return false;
    }
    if (!m_userDelimiter.isEmpty())
        pattern = m_userDelimiter;
    else
        pattern.remove(QStringLiteral("{USERSYMBOL}"), Qt::CaseSensitive);
    const QRegExp delimiter(pattern, Qt::CaseSensitive, QRegExp::RegExp);
    const QStringList parts = line.split(delimiter, Qt::SkipEmptyParts);
    for (const QString& raw : parts) {
        const QString part = raw.trimmed();
        if (isTicker(part) || isDateTime(part, QStringLiteral("MM-dd-yyyy hh:mm:ss"))
            || isDate(part, QStringLiteral("MM-dd-yyyy")) || isTime(part, QStringLiteral("hh:mm:ss"))
            || isSide(part, QStringLiteral("buy"), QStringLiteral("sell")) != 0) {
            m_delimiter = delimiter;
            m_columns = parts;
            return true;
        }
    }
    return false;
}

bool Format::findDelimiter()
{
    for (const QString& line : qAsConst(m_sampleLines)) {
        if (findDelimiter(line))
            return true;
    }
    return false;
}

bool Format::isTicker(QString value)
{
    const int n = value.size();
    if (n == 0)
        return false;
    double score = n >= 2 && n <= 5 ? 0.5 : 0.0;
    for (const QChar c : qAsConst(value)) {
        const ushort u = c.unicode();
        if (u >= 'A' && u <= 'Z')
            score += 2.0;
        else if (u >= 'a' && u <= 'z')
            score += 0.5;
        else if (u >= '0' && u <= '9')
            score += 0.25;
        else if (u > 127 && c.isLetter())
            score += c.category() == QChar::Letter_Uppercase ? 1.0 : 0.5;
        else if (u > 127 && c.isNumber())
            score += 0.25;
    }
    return score / n * 100.0 > 70.0;
}

QString Format::toTime(QString value, QString hint)
{
    for (const QString& format : timeFormats()) {
        if (QTime::fromString(value, format).isValid())
            return format;
    }
    if (!hint.isEmpty() && QTime::fromString(value, hint).isValid())
        return hint;
    return QString();
}

bool Format::isTime(QString value, QString hint)
{
    const QString format = toTime(value, hint);
    if (format.isEmpty())
        return false;
    m_timeFormat = format;
    return true;
}

QString Format::toDate(QString value, QString hint)
{
    if (m_format == CusipTradeExport) {
        const QString only = QStringLiteral("MM/dd/yyyy");
        return QDate::fromString(value, only).isValid() ? only : QString();
    }
    for (const QString& format : dateFormats()) {
        if (QDate::fromString(value, format).isValid())
            return format;
    }
    if (!hint.isEmpty() && QDate::fromString(value, hint).isValid())
        return hint;
    return QString();
}

bool Format::isDate(QString value, QString hint)
{
    const QString format = toDate(value, hint);
    if (format.isEmpty())
        return false;
    m_dateFormat = format;
    return true;
}

bool Format::isDateTime(QString value, QString hint)
{
    if (value.size() <= 8)
        return false;
    QString composed;
    bool dateFound = false;
    bool timeFound = false;
    const QStringList parts = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QString date = dateFound ? QString() : toDate(part, QStringLiteral("MM-dd-yyyy"));
        if (!date.isEmpty()) {
            composed += date + QLatin1Char(' ');
            dateFound = true;
            continue;
        }
        const QString time = timeFound ? QString() : toTime(part, QStringLiteral("hh:mm:ss"));
        if (!time.isEmpty()) {
            composed += time + QLatin1Char(' ');
            timeFound = true;
        }
    }
    if (dateFound && timeFound) {
        m_dateTimeFormat = composed;
        return true;
    }
    QStringList formats = dateTimeFormats();
    if (!hint.isEmpty())
        formats << hint;
    for (const QString& format : qAsConst(formats)) {
        if (QDateTime::fromString(value, format).isValid()) {
            m_dateTimeFormat = format;
            return true;
        }
    }
    return false;
}

int Format::isSide(QString value, QString buy, QString sell)
{
    QStringList buyWords { QStringLiteral("buy"), QStringLiteral("long"), QStringLiteral("b"), QStringLiteral("l") };
    if (!buy.isEmpty())
        buyWords << buy;
    QStringList sellWords { QStringLiteral("sell"), QStringLiteral("short"), QStringLiteral("s") };
    if (!sell.isEmpty())
        sellWords << sell;
    for (const QString& w : qAsConst(buyWords)) {
        if (sameText(value, w))
            return 1;
    }
    for (const QString& w : qAsConst(sellWords)) {
        if (sameText(value, w))
            return 2;
    }
    if (has(value, QStringLiteral("куп")) || has(value, QStringLiteral("купля")))
        return 1;
    if (has(value, QStringLiteral("прод")) || has(value, QStringLiteral("продажа")))
        return 2;
    if (sameText(value, QStringLiteral("c")))
        return 1;
    if (sameText(value, QStringLiteral("t")) || sameText(value, QStringLiteral("h")))
        return 2;
    return 0;
}

Parameters Format::findParamInArg(QString value, QMap<int, Parameters>& roles)
{
    const QList<Parameters> taken = roles.values();
    if (!taken.contains(Date) && isDate(value, QStringLiteral("MM-dd-yyyy")))
        return Date;
    if (!taken.contains(Time) && isTime(value, QStringLiteral("hh:mm:ss")))
        return Time;
    if (!taken.contains(DateTime) && isDateTime(value, QStringLiteral("MM-dd-yyyy hh:mm:ss")))
        return DateTime;
    if (!taken.contains(Operation) && isSide(value, QStringLiteral("buy"), QStringLiteral("sell")) != 0)
        return Operation;
    if (!taken.contains(Ticker) && isTicker(value))
        return Ticker;
    return Unnecessary;
}

QMap<int, Parameters> Format::findParameters()
{
    QMap<int, Parameters> roles;
    for (int i = 0; i < m_columns.size(); ++i) {
        const Parameters role = findParamInArg(m_columns.at(i), roles);
        if (role != Unnecessary)
            roles.insert(i, role);
    }
    return roles;
}

void Format::setParamTypeToText()
{
    m_roleTexts.clear();
    m_roleTexts.insert(Unnecessary, tr("Unnecessary"));
    m_roleTexts.insert(Date, tr("Date"));
    m_roleTexts.insert(Time, tr("Time"));
    m_roleTexts.insert(DateTime, tr("Date Time"));
    m_roleTexts.insert(Operation, tr("Operation"));
    m_roleTexts.insert(Price, tr("Price"));
    m_roleTexts.insert(Volume, tr("Volume"));
    m_roleTexts.insert(SignedVolume, tr("Volume/Oper."));
    m_roleTexts.insert(BuyVolume, tr("Buy's volume"));
    m_roleTexts.insert(SellVolume, tr("Sell's volume"));
    m_roleTexts.insert(Ticker, tr("Ticker"));
    m_roleTexts.insert(Account, tr("Account"));
    m_roleTexts.insert(OrderNum, tr("Order num."));
    m_roleTexts.insert(TradeNum, tr("Trade num."));
}

QString Format::getParamTextFromType(Parameters role)
{
    return m_roleTexts.value(role);
}

QStringList Format::getParamTextNames()
{
    QStringList names;
    for (int role = Unnecessary; role <= TradeNum; ++role)
        names << m_roleTexts.value(static_cast<Parameters>(role));
    return names;
}

void Format::getSampleLines(int n, QStringList* out)
{
    if (!out)
        return;
    const int count = qMin(qMax(n, 1), m_sampleLines.size());
    for (int i = 0; i < count; ++i)
        out->append(m_sampleLines.at(i));
}

void Format::getSampleLines(int n, QString* out)
{
    if (!out)
        return;
    const int count = qMin(qMax(n, 1), m_sampleLines.size());
    for (int i = 0; i < count; ++i)
        *out += m_sampleLines.at(i) + QLatin1Char('\n');
}

void Format::getSampleLinesSplitted(int n, QList<QStringList>* out)
{
    if (!out)
        return;
    const int count = qMin(qMax(n, 1), m_sampleLines.size());
    for (int i = 0; i < count; ++i) {
        const QString& line = m_sampleLines.at(i);
        // Without a confirmed delimiter a line is one column.
        if (m_delimiter.pattern().isEmpty())
            out->append(line.isEmpty() ? QStringList() : QStringList(line));
        else
            out->append(line.split(m_delimiter, Qt::SkipEmptyParts));
    }
}
