// The futures margin list and contract pages of RTSDataDownloader.
#include "rtsdatadownloader.h"

#include <QDomDocument>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QTextCodec>
#include <QTimer>
#include <QUrl>

#include "importclock.h"

namespace {

const int kFirstPageDelayMs = 100;
const int kNextPageDelayMs = 200;
const int kWaitDelayMs = 500;
const int kMaxPendingForPage = 5;
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// Each piece of `text` from an `open` marker to the end of the next `close`
// marker after it.
QStringList pieces(const QString& text, const QString& open, const QString& close)
{
    QStringList out;
    int from = 0;
    for (;;) {
        const int start = text.indexOf(open, from);
        if (start < 0)
            break;
        const int end = text.indexOf(close, start + open.size());
        if (end < 0)
            break;
        out.append(text.mid(start, end + close.size() - start));
        from = end + close.size();
    }
    return out;
}

// The value of the first label, in label order, that contains `word`
// (both lowered).
bool lookUp(const QMap<QString, QString>& cells, const QString& word, QString* value)
{
    const QString lowered = word.toLower();
    for (auto it = cells.constBegin(); it != cells.constEnd(); ++it) {
        if (it.key().toLower().contains(lowered)) {
            *value = it.value();
            return true;
        }
    }
    return false;
}

void readDate(const QMap<QString, QString>& cells, const QString& word, QDate* field)
{
    QString text;
    if (!lookUp(cells, word, &text))
        return;
    const QDate date = QDate::fromString(text, kDateFormat);
    if (date.isValid())
        *field = date;
}

} // namespace

void RTSDataDownloader::updateFuturesList()
{
    QMutexLocker locker(m_lock);
    for (int kind : qAsConst(m_pending)) {
        if (kind == FuturesListRequest)
            return;
    }
    send(m_futuresListUrl, FuturesListRequest);
}

void RTSDataDownloader::updateFuturesInfo(QString short_code)
{
    QMutexLocker locker(m_lock);
    if (m_futuresListTime.isNull())
        updateFuturesList();
    if (!m_pageQueue.contains(short_code))
        m_pageQueue.append(short_code);
    armTimer(kFirstPageDelayMs);
}

void RTSDataDownloader::armTimer(int ms)
{
    QMutexLocker locker(m_lock);
    if (m_timerArmed)
        return;
    m_timerArmed = true;
    QTimer::singleShot(ms, this, &RTSDataDownloader::timerReceived);
}

void RTSDataDownloader::timerReceived()
{
    QMutexLocker locker(m_lock);
    m_timerArmed = false;
    if (m_pageQueue.isEmpty())
        return;
    if (m_futuresListTime.isNull() || m_pending.size() > kMaxPendingForPage) {
        armTimer(kWaitDelayMs);
        return;
    }
    const QString code = m_pageQueue.takeFirst();
    // The code is a query value: nothing in it may change the request.
    send(m_contractPageUrl.arg(QString::fromLatin1(QUrl::toPercentEncoding(code))), ContractPageRequest);
    if (!m_pageQueue.isEmpty())
        armTimer(kNextPageDelayMs);
}

QDateTime RTSDataDownloader::futuresListTime() const
{
    QMutexLocker locker(m_lock);
    return m_futuresListTime;
}

QStringList RTSDataDownloader::futuresCodes() const
{
    QMutexLocker locker(m_lock);
    return m_futures.keys();
}

QDateTime RTSDataDownloader::futuresInfoTime(const QString& short_code) const
{
    QMutexLocker locker(m_lock);
    const auto it = m_futuresInfo.constFind(short_code);
    return it == m_futuresInfo.constEnd() ? QDateTime() : it->loadedAt;
}

RTSDataDownloader::FuturesInfo RTSDataDownloader::futuresInfo(const QString& short_code) const
{
    QMutexLocker locker(m_lock);
    const auto it = m_futuresInfo.constFind(short_code);
    return it == m_futuresInfo.constEnd() ? FuturesInfo() : it->info;
}

void RTSDataDownloader::readFuturesList(const QByteArray& body)
{
    m_futures.clear();
    QList<FuturesItem> items;
    if (!parseFuturesList(decodeUtf8(body), &items) || items.isEmpty())
        return;
    for (const FuturesItem& item : qAsConst(items))
        m_futures.insert(item.shortCode, item);
    m_futuresListTime = ImportClock::now();
    emit futuresListUpdated();
}

bool RTSDataDownloader::parseFuturesList(const QString& text, QList<FuturesItem>* items)
{
    QDomDocument document;
    document.setContent(text);
    const QDomNodeList elements = document.elementsByTagName(QStringLiteral("item"));
    QList<FuturesItem> out;
    for (int i = 0; i < elements.size(); ++i) {
        const QDomElement element = elements.at(i).toElement();
        FuturesItem item;
        item.shortCode = element.attribute(QStringLiteral("symbol"));
        item.code = element.attribute(QStringLiteral("code"));
        item.deliveryDate = QDate::fromString(element.attribute(QStringLiteral("delivery_date")), kDateFormat);
        bool ok = false;
        item.initialMargin = element.attribute(QStringLiteral("initial_margin")).toDouble(&ok);
        if (!item.deliveryDate.isValid() || !ok)
            return false;
        if (item.shortCode.size() == 4)
            out.append(item);
    }
    *items = out;
    return true;
}

void RTSDataDownloader::readContractPage(const QByteArray& body)
{
    FuturesInfo info;
    if (!parseContractPage(decodeWindows1251(body), &info) || !m_futures.contains(info.shortCode))
        return;
    m_futuresInfo.insert(info.shortCode, LoadedInfo{ ImportClock::now(), info });
    emit futuresInfoUpdated(info.shortCode);
}

QString RTSDataDownloader::decodeWindows1251(const QByteArray& body)
{
    QTextCodec* codec = QTextCodec::codecForName("Windows-1251");
    return codec ? codec->toUnicode(body) : QString::fromLatin1(body);
}

bool RTSDataDownloader::parseContractPage(const QString& page, FuturesInfo* info)
{
    const int start = page.indexOf(QStringLiteral("Параметры контракта"));
    const int end = page.lastIndexOf(QStringLiteral("Последние данные по контракту"));
    if (start < 0 || end < 0)
        return false;
    const QString section = end < start ? page.mid(start) : page.mid(start, end - start);
    const QStringList tables = pieces(section, QStringLiteral("<table"), QStringLiteral("</table>"));
    if (tables.size() != 3)
        return false;
    QMap<QString, QString> cells = splitTableCells(tables.at(0));
    const QMap<QString, QString> third = splitTableCells(tables.at(2));
    for (auto it = third.constBegin(); it != third.constEnd(); ++it)
        cells.insert(it.key(), it.value());

    info->valid = false;
    info->name = QStringLiteral("");
    info->quotationCurrency = QStringLiteral("");
    info->lot = info->priceStep = info->priceStepValue = info->initialMargin = 1;
    info->registrationFee = info->scalpingFee = info->negotiatedDealFee = info->executionFee = 0;

    QString text;
    if (lookUp(cells, QStringLiteral("Наименование"), &text))
        info->name = text;
    readDate(cells, QStringLiteral("Начало обращения"), &info->circulationStart);
    readDate(cells, QStringLiteral("Последний день обращения"), &info->lastTradingDay);
    readDate(cells, QStringLiteral("Дата исполнения"), &info->executionDate);
    findNumber(cells, QStringLiteral("Лот"), &info->lot);
    findNumber(cells, QStringLiteral("Шаг цены"), &info->priceStep);
    findNumber(cells, QStringLiteral("Стоимость шага цены"), &info->priceStepValue);
    findNumber(cells, QStringLiteral("Гарантийное обеспечение"), &info->initialMargin);
    findNumber(cells, QStringLiteral("регистрацию сделки"), &info->registrationFee);
    findNumber(cells, QStringLiteral("скальперск"), &info->scalpingFee);
    findNumber(cells, QStringLiteral("адресн"), &info->negotiatedDealFee);
    findNumber(cells, QStringLiteral("исполнение контракт"), &info->executionFee);
    if (lookUp(cells, QStringLiteral("Котировка"), &text)) {
        const QString quote = text.toLower();
        if (quote == QStringLiteral("п.") || quote.contains(QStringLiteral("сша")))
            info->quotationCurrency = QStringLiteral("USD");
        else if (quote.contains(QStringLiteral("рубл")))
            info->quotationCurrency = QStringLiteral("RUR");
        else
            info->quotationCurrency = QStringLiteral("");
    }
    if (!lookUp(cells, QStringLiteral("Полный код"), &info->fullCode))
        return false;
    if (!lookUp(cells, QStringLiteral("Краткий код"), &info->shortCode))
        return false;
    info->valid = true;
    return true;
}

QMap<QString, QString> RTSDataDownloader::splitTableCells(const QString& table)
{
    QMap<QString, QString> cells;
    const QStringList rows = pieces(table, QStringLiteral("<tr"), QStringLiteral("</tr>"));
    for (const QString& row : rows) {
        QStringList texts;
        QString current;
        bool inTag = false;
        for (const QChar c : row) {
            if (c == QLatin1Char('<')) {
                if (!current.isEmpty())
                    texts.append(current);
                current.clear();
                inTag = true;
            } else if (c == QLatin1Char('>')) {
                inTag = false;
            } else if (!inTag) {
                current.append(c);
            }
        }
        if (!current.isEmpty())
            texts.append(current);
        if (texts.isEmpty() || texts.size() % 2 != 0)
            continue;
        for (int i = 0; i + 1 < texts.size(); i += 2)
            cells.insert(texts.at(i), texts.at(i + 1));
    }
    return cells;
}

bool RTSDataDownloader::findNumber(const QMap<QString, QString>& cells, const QString& word, double* field)
{
    QString value;
    if (!lookUp(cells, word, &value))
        return false;
    QString digits;
    for (const QChar c : qAsConst(value)) {
        if (QStringLiteral("1234567890.,-+").contains(c))
            digits.append(c);
    }
    bool ok = false;
    const double number = digits.toDouble(&ok);
    if (!ok)
        return false;
    *field = number;
    return true;
}
