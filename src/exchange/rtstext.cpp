#include "rtstext.h"

#include <QRegExp>
#include <QTextCodec>
#include <QTextDecoder>
#include <QTextEncoder>

#include <cstring>

namespace {

const QChar kNoBreakSpace(0x00A0);

// One left-to-right pass that drops tags and entities, and blanks too
// when asked. The result is never a null text.
QString& strip(QString& text, bool spaces)
{
    QString out = QString::fromLatin1("");
    out.reserve(text.size());
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('<') || c == QLatin1Char('&')) {
            const int end = text.indexOf(c == QLatin1Char('<') ? QLatin1Char('>') : QLatin1Char(';'), i + 1);
            if (end < 0)
                break;
            i = end;
            continue;
        }
        if (spaces && (c == QLatin1Char(' ') || c == kNoBreakSpace))
            continue;
        out.append(c);
    }
    text = out;
    return text;
}

} // namespace

namespace RtsText {

QString pageText(const QByteArray& body)
{
    const int end = body.indexOf('\0');
    return QString::fromUtf8(body.constData(), qMax(0, end < 0 ? body.size() : end));
}

QString fromWindows1251(const char* text)
{
    static QTextDecoder* decoder = QTextCodec::codecForName("Windows-1251")->makeDecoder();
    return decoder->toUnicode(text, int(std::strlen(text)));
}

QString percentWindows1251(const QString& text)
{
    static QTextEncoder* encoder = QTextCodec::codecForName("Windows-1251")->makeEncoder();
    return QString::fromLatin1(encoder->fromUnicode(text).toPercentEncoding());
}

QString& stripHtml(QString& text)
{
    return strip(text, false);
}

QString& stripHtmlAndSpaces(QString& text)
{
    return strip(text, true);
}

bool parsePageCount(const QString& text, int* page, int* lastPage)
{
    QRegExp bar(QStringLiteral("(<\\w+ class=pnav[^>]*>[^<]*</\\w+>[^<]*)+"), Qt::CaseSensitive);
    if (bar.indexIn(text) < 0) {
        *page = 1;
        *lastPage = 1;
        return true;
    }
    const QString links = bar.cap(0);

    // The last page is the argument of the last page-change call.
    QString tail = links;
    tail.remove(QRegExp(QStringLiteral(".*fChPage[FO]?\\("), Qt::CaseSensitive));
    QRegExp number(QStringLiteral("^\\d+"), Qt::CaseSensitive);
    if (number.indexIn(tail) < 0)
        return false;
    *lastPage = number.cap(0).toInt();

    // The page shown is the plain number of the last span. Only the text
    // from the last "<span" to the end of the last "</span" can hold it, so
    // the pattern reads that alone and a long bar is not scanned again for
    // every number in it.
    const int lastOpen = qMax(0, links.lastIndexOf(QLatin1String("<span")));
    const int lastClose = links.lastIndexOf(QLatin1String("</span"));
    if (lastClose < lastOpen)
        return false;
    QRegExp shown(QStringLiteral("\\d+(?!.*<span)(?=.*<\\/span)"), Qt::CaseSensitive);
    if (shown.indexIn(links.mid(lastOpen, lastClose + 6 - lastOpen)) < 0)
        return false;
    *page = shown.cap(0).toInt();

    if (*lastPage < *page)
        *lastPage = *page;
    return true;
}

double parseNumber(const QString& text, bool* ok)
{
    bool read = false;
    double value = text.toDouble(&read);
    if (!read)
        value = QString(text).replace(QLatin1Char('.'), QLatin1Char(',')).toDouble(&read);
    if (!read)
        value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&read);
    if (!read)
        value = 0.0;
    if (ok)
        *ok = read;
    return value;
}

QString nextCellText(const QString& text, const char* label)
{
    const QString pattern = fromWindows1251(label);
    QRegExp rx(pattern, Qt::CaseSensitive);
    const int found = rx.indexIn(text);
    if (found < 0)
        return QString();
    // The pattern's length, each "\s" counting two characters.
    const int p = found + pattern.size();
    const int cell = text.indexOf(QLatin1String("<td"), p);
    if (cell < 0 || cell - p > 20)
        return QString();
    const int close = text.indexOf(QLatin1String("</td"), cell);
    QString cellText = text.mid(cell, close < 0 ? -1 : close + 4 - cell);
    return stripHtml(cellText);
}

void tagText(const QString& text, const QString& tag, QStringList* out)
{
    const QString open = QLatin1Char('<') + tag;
    const QString close = QLatin1String("</") + tag;
    int from = 0;
    for (;;) {
        const int start = text.indexOf(open, from);
        if (start < 0)
            return;
        const int inner = text.indexOf(QLatin1Char('>'), start);
        if (inner < 0)
            return;
        const int end = text.indexOf(close, inner);
        if (end < 0)
            return;
        out->append(text.mid(inner + 1, end - inner - 1));
        from = end + tag.size() + 3;
    }
}

} // namespace RtsText
