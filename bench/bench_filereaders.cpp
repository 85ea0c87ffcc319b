// Report readers behind FileReader: lines per second over the same deal
// rows as .xlsx, .xls (two sheets), .xml, .rtf and .html, each beside a
// FileReader pass over the same rows as ";" text in the same run, and the
// ratio of the two against its aim (0.2 of the text path for workbooks,
// XML and RTF, 0.02 for HTML pages).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCodec>

#include <cstdio>

#include "filereader.h"

namespace {

constexpr int DealRows = 100000;
constexpr int PageRows = 20000;

struct Deal {
    QString date;
    QString time;
    QString ticker;
    QString side;
    QString price;
    QString volume;
    QString number;
};

// The rows the workbook script writes, in the same order and values.
Deal dealAt(int i)
{
    static const char* tickers[] = { "SBER", "GAZP", "LKOH", "RIM3", "SiM3" };
    const int second = i % 86400;
    Deal d;
    d.date = QStringLiteral("%1.05.2013").arg(1 + (i / 86400) % 28, 2, 10, QLatin1Char('0'));
    d.time = QStringLiteral("%1:%2:%3")
                 .arg(second / 3600, 2, 10, QLatin1Char('0'))
                 .arg(second / 60 % 60, 2, 10, QLatin1Char('0'))
                 .arg(second % 60, 2, 10, QLatin1Char('0'));
    d.ticker = QLatin1String(tickers[i % 5]);
    d.side = i % 2 ? QStringLiteral("Buy") : QStringLiteral("Sell");
    d.price = QString::number(100 + (i % 1000) / 100.0, 'g', 15);
    d.volume = QString::number(1 + i % 9);
    d.number = QString::number(1000000 + i);
    return d;
}

QStringList fieldsOf(const Deal& d)
{
    return { d.date, d.time, d.ticker, d.side, d.price, d.volume, d.number };
}

const QStringList header { QStringLiteral("Дата"), QStringLiteral("Время"), QStringLiteral("Инструмент"),
    QStringLiteral("Операция"), QStringLiteral("Цена"), QStringLiteral("Количество"), QStringLiteral("Сделка") };

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool writeText(const QString& path, int rows)
{
    QByteArray out = QTextCodec::codecForName("Windows-1251")->fromUnicode(header.join(QLatin1Char(';')) + "\r\n");
    for (int i = 1; i <= rows; ++i)
        out += fieldsOf(dealAt(i)).join(QLatin1Char(';')).toLatin1() + "\r\n";
    return writeBytes(path, out);
}

QByteArray xmlEscaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

// One element with attributes per deal.
bool writeXml(const QString& path, int rows)
{
    static const char* names[] = { "date", "time", "ticker", "side", "price", "qty", "deal" };
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report>\n";
    for (int i = 1; i <= rows; ++i) {
        const QStringList fields = fieldsOf(dealAt(i));
        out += " <deal";
        for (int f = 0; f < fields.size(); ++f)
            out += QByteArray(" ") + names[f] + "=\"" + xmlEscaped(fields.at(f)) + "\"";
        out += "/>\n";
    }
    return writeBytes(path, out + "</report>\n");
}

QByteArray rtfText(const QString& text)
{
    QByteArray out;
    for (const char c : QTextCodec::codecForName("Windows-1251")->fromUnicode(text)) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x80)
            out += "\\'" + QByteArray::number(u, 16);
        else
            out += c;
    }
    return out;
}

// A Windows-1251 table, one \row per deal.
bool writeRtf(const QString& path, int rows)
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Arial;}}\n";
    auto row = [&out](const QStringList& cells) {
        out += "\\trowd\\cellx1000\\cellx2000\\cellx3000\\cellx4000\\cellx5000\\cellx6000\\cellx7000\n";
        for (const QString& cell : cells)
            out += "\\pard\\intbl " + rtfText(cell) + "\\cell\n";
        out += "\\row\n";
    };
    row(header);
    for (int i = 1; i <= rows; ++i)
        row(fieldsOf(dealAt(i)));
    return writeBytes(path, out + "}\n");
}

// A statement page: a title row, then one table row per deal.
bool writeHtml(const QString& path, int rows)
{
    QByteArray out = "<html><head><meta charset=\"utf-8\"><title>Report</title></head><body>"
                     "<p>Account: 1234</p><table>\n<tr><th>"
        + header.join(QStringLiteral("</th><th>")).toUtf8() + "</th></tr>\n";
    for (int i = 1; i <= rows; ++i)
        out += "<tr><td>" + fieldsOf(dealAt(i)).join(QStringLiteral("</td><td>")).toUtf8() + "</td></tr>\n";
    return writeBytes(path, out + "</table></body></html>\n");
}

bool writeWorkbooks(const QString& folder, int rows)
{
    QProcess script;
    script.start(QStringLiteral("python3"),
        { QStringLiteral(DRAVIK_WORKBOOK_SCRIPT), QStringLiteral("bench"), folder, QString::number(rows) });
    return script.waitForFinished(600000) && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

struct Pass {
    double seconds = 0;
    quint64 lines = 0;
};

// The fastest of three whole passes: open, every line, close.
Pass measure(const QString& path)
{
    Pass best;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer clock;
        clock.start();
        FileReader reader(path);
        quint64 lines = 0;
        if (reader.opened()) {
            while (!reader.atEnd()) {
                reader.readLine();
                ++lines;
            }
            reader.close();
        }
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (run == 0 || seconds < best.seconds)
            best = { seconds, lines };
    }
    return best;
}

void report(const char* name, const QString& path, bool made, const Pass& text, double aim)
{
    if (!made || !QFile::exists(path)) {
        std::printf("%-34s not built\n", name);
        return;
    }
    const Pass pass = measure(path);
    if (pass.lines == 0) {
        std::printf("%-34s not built (no lines read)\n", name);
        return;
    }
    const double rate = pass.lines / pass.seconds;
    const double textRate = text.lines / text.seconds;
    const double ratio = rate / textRate;
    std::printf("%-34s %8llu lines %9.3f s %12.0f lines/s | text %12.0f lines/s | ratio %.3f, aim %.2f: %s\n", name,
        static_cast<unsigned long long>(pass.lines), pass.seconds, rate, textRate, ratio, aim,
        ratio >= aim ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The HTML reader lays its page out in a widget application.
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    auto at = [&dir](const char* name) { return dir.filePath(QLatin1String(name)); };

    const bool text = writeText(at("deals.txt"), DealRows);
    const bool pageText = writeText(at("page.txt"), PageRows);
    const bool books = writeWorkbooks(dir.path(), DealRows);
    const bool xml = writeXml(at("deals.xml"), DealRows);
    const bool rtf = writeRtf(at("deals.rtf"), DealRows);
    const bool html = writeHtml(at("deals.html"), PageRows);
    if (!text || !pageText)
        return 1;

    std::printf("FileReader over %d deal rows (%d for HTML), fastest of three passes each\n", DealRows, PageRows);
    const Pass textPass = measure(at("deals.txt"));
    const Pass pageTextPass = measure(at("page.txt"));
    std::printf("%-34s %8llu lines %9.3f s %12.0f lines/s\n", "\";\" text (baseline)",
        static_cast<unsigned long long>(textPass.lines), textPass.seconds, textPass.lines / textPass.seconds);
    report(".xlsx, one sheet", at("deals.xlsx"), books, textPass, 0.2);
    report(".xls, two sheets", at("deals.xls"), books, textPass, 0.2);
    report(".xml, attribute rows", at("deals.xml"), xml, textPass, 0.2);
    report(".rtf, Windows-1251 table", at("deals.rtf"), rtf, textPass, 0.2);
    std::printf("%-34s %8llu lines %9.3f s %12.0f lines/s\n", "\";\" text of the page's rows",
        static_cast<unsigned long long>(pageTextPass.lines), pageTextPass.seconds,
        pageTextPass.lines / pageTextPass.seconds);
    report(".html, one table", at("deals.html"), html, pageTextPass, 0.02);
    return 0;
}
