#include <QTextCodec>
#include <QtTest>

#include "exchangepages.h"
#include "rtstext.h"

using ExchangePages::NavItem;

namespace {

QByteArray cp1251(const QString& text)
{
    return QTextCodec::codecForName("Windows-1251")->fromUnicode(text);
}

} // namespace

class TestRtsText : public QObject
{
    Q_OBJECT
private slots:
    void pageCount_data();
    void pageCount();
    void stripHtml_data();
    void stripHtml();
    void parseNumber_data();
    void parseNumber();
    void nextCellText_data();
    void nextCellText();
    void tagText_data();
    void tagText();
    void pageTextEndsAtNul();
    void windows1251Labels();
};

void TestRtsText::pageCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("lastPage");

    const QList<NavItem> toTwelve { { 1, false }, { 2, false }, { 3, true }, { 4, false }, { 12, false } };
    QTest::addRow("no bar is page 1 of 1") << QStringLiteral("<table><tr class=tr><td>x</td></tr></table>") << true
                                           << 1 << 1;
    QTest::addRow("links to 12, span 3") << ExchangePages::navBar(toTwelve) << true << 3 << 12;
    QTest::addRow("links 1 and 2, span 3") << ExchangePages::navBar(3, 3) << true << 3 << 3;
    QTest::addRow("options call") << ExchangePages::navBar(2, 5, QStringLiteral("fChPageO")) << true << 2 << 5;
    QTest::addRow("plain call") << ExchangePages::navBar(1, 7, QStringLiteral("fChPage")) << true << 1 << 7;
    QTest::addRow("span after 300 links") << ExchangePages::navBar(300, 300) << true << 300 << 300;
    QTest::addRow("no span closed after the last")
        << QStringLiteral("<a class=pnav href=\"javascript:fChPageF(1)\">1</a> <span class=pnav>2</span> "
                          "<span class=pnav>3</a>")
        << false << -1 << -1;
    QTest::addRow("span first") << ExchangePages::navBar(1, 4) << true << 1 << 4;
    QTest::addRow("no span")
        << ExchangePages::navBar(QList<NavItem> { { 1, false }, { 2, false } }) << false << -1 << -1;
    QTest::addRow("no page call")
        << QStringLiteral("<a class=pnav href=\"next.html\">more</a> <span class=pnav>2</span>") << false << -1 << -1;
    QTest::addRow("bar within a page")
        << QStringLiteral("<p>12 items</p>\n") + ExchangePages::navBar(2, 3) + QStringLiteral("<span>9</span>") << true
        << 2 << 3;
}

void TestRtsText::pageCount()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, page);
    QFETCH(int, lastPage);
    int readPage = -1;
    int readLast = -1;
    QCOMPARE(RtsText::parsePageCount(text, &readPage, &readLast), ok);
    if (ok) {
        QCOMPARE(readPage, page);
        QCOMPARE(readLast, lastPage);
    }
}

void TestRtsText::stripHtml_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stripped");
    QTest::addColumn<QString>("withoutSpaces");

    const QString nbsp(QChar(0x00A0));
    QTest::addRow("tags") << QStringLiteral("<a href=\"x\">Si-12.14</a> fut") << QStringLiteral("Si-12.14 fut")
                          << QStringLiteral("Si-12.14fut");
    QTest::addRow("entity") << QStringLiteral("1&nbsp;000") << QStringLiteral("1000") << QStringLiteral("1000");
    QTest::addRow("blank and no-break space") << QStringLiteral("1 000") + nbsp + QStringLiteral("500,5")
                                              << QStringLiteral("1 000") + nbsp + QStringLiteral("500,5")
                                              << QStringLiteral("1000500,5");
    QTest::addRow("open tag to the end") << QStringLiteral("ab<td class=x") << QStringLiteral("ab")
                                         << QStringLiteral("ab");
    QTest::addRow("open entity to the end") << QStringLiteral("a b&amp") << QStringLiteral("a b")
                                            << QStringLiteral("ab");
    QTest::addRow("a lone >") << QStringLiteral("a > b") << QStringLiteral("a > b") << QStringLiteral("a>b");
    QTest::addRow("tag inside entity") << QStringLiteral("x&<b>;y") << QStringLiteral("xy") << QStringLiteral("xy");
}

void TestRtsText::stripHtml()
{
    QFETCH(QString, text);
    QFETCH(QString, stripped);
    QFETCH(QString, withoutSpaces);
    QString copy = text;
    QString& same = RtsText::stripHtml(copy);
    QCOMPARE(&same, &copy);
    QCOMPARE(copy, stripped);
    copy = text;
    QCOMPARE(RtsText::stripHtmlAndSpaces(copy), withoutSpaces);
    QCOMPARE(copy, withoutSpaces);
}

void TestRtsText::parseNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");

    QTest::addRow("point") << QStringLiteral("12.5") << true << 12.5;
    QTest::addRow("comma") << QStringLiteral("12,5") << true << 12.5;
    QTest::addRow("integer") << QStringLiteral("150") << true << 150.0;
    QTest::addRow("negative") << QStringLiteral("-0,25") << true << -0.25;
    QTest::addRow("word") << QStringLiteral("руб.") << false << 0.0;
    QTest::addRow("empty") << QString() << false << 0.0;
    QTest::addRow("blank thousands") << QStringLiteral("1 000") << false << 0.0;
}

void TestRtsText::parseNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    bool read = !ok;
    QCOMPARE(RtsText::parseNumber(text, &read), value);
    QCOMPARE(read, ok);
    QCOMPARE(RtsText::parseNumber(text), value);
}

void TestRtsText::nextCellText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("null");

    const QByteArray step = cp1251(QStringLiteral("Шаг\\sцены"));
    const QString label = QStringLiteral("Шаг цены");
    // The pattern is one character longer than its match, so the cell may
    // start 21 characters after the label.
    QTest::addRow("21 characters between") << label + QString(21, QLatin1Char(' ')) + QStringLiteral("<td>1</td>")
                                           << step << QStringLiteral("1") << false;
    QTest::addRow("22 characters between") << label + QString(22, QLatin1Char(' ')) + QStringLiteral("<td>1</td>")
                                           << step << QString() << true;
    QTest::addRow("a row apart") << label + QStringLiteral("</td><td class=v><b>0,01</b></td>") << step
                                 << QStringLiteral("0,01") << false;
    QTest::addRow("empty cell is empty") << label + QStringLiteral("</td><td></td>") << step << QStringLiteral("")
                                         << false;
    QTest::addRow("no cell") << label + QStringLiteral(" 0,01") << step << QString() << true;
    QTest::addRow("no label") << QStringLiteral("Шаг премии</td><td>1</td>") << step << QString() << true;
    QTest::addRow("label is case-sensitive") << QStringLiteral("шаг цены</td><td>1</td>") << step << QString()
                                             << true;
    QTest::addRow("any white space") << QStringLiteral("Шаг\tцены</td><td>5</td>") << step << QStringLiteral("5")
                                     << false;
    QTest::addRow("cell without its close") << label + QStringLiteral("</td><td>7 руб.") << step
                                            << QStringLiteral("7 руб.") << false;
    QTest::addRow("first label of several") << label + QStringLiteral("</td><td>1</td>") + label
            + QStringLiteral("</td><td>2</td>")
                                            << step << QStringLiteral("1") << false;
}

void TestRtsText::nextCellText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, label);
    QFETCH(QString, cell);
    QFETCH(bool, null);
    const QString read = RtsText::nextCellText(text, label.constData());
    QCOMPARE(read, cell);
    QCOMPARE(read.isNull(), null);
}

void TestRtsText::tagText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QStringList>("found");

    QTest::addRow("cells") << QStringLiteral("<td a=1>x</td><td>y</td>") << QStringLiteral("td")
                           << QStringList { QStringLiteral("x"), QStringLiteral("y") };
    QTest::addRow("empty element") << QStringLiteral("<td></td><td>y</td>") << QStringLiteral("td")
                                   << QStringList { QString(), QStringLiteral("y") };
    QTest::addRow("inner element of the same name ends the outer")
        << QStringLiteral("<tr><td><tr>x</tr>y</tr>") << QStringLiteral("tr")
        << QStringList { QStringLiteral("<td><tr>x") };
    QTest::addRow("unclosed last") << QStringLiteral("<b>1</b><b>2") << QStringLiteral("b")
                                   << QStringList { QStringLiteral("1") };
    QTest::addRow("case-sensitive") << QStringLiteral("<TD>1</TD><td>2</td>") << QStringLiteral("td")
                                    << QStringList { QStringLiteral("2") };
    QTest::addRow("none") << QStringLiteral("plain") << QStringLiteral("td") << QStringList();
}

void TestRtsText::tagText()
{
    QFETCH(QString, text);
    QFETCH(QString, tag);
    QFETCH(QStringList, found);
    QStringList out { QStringLiteral("before") };
    RtsText::tagText(text, tag, &out);
    QCOMPARE(out, QStringList { QStringLiteral("before") } + found);
}

void TestRtsText::pageTextEndsAtNul()
{
    QByteArray body = QStringLiteral("Котировка").toUtf8();
    body.append('\0');
    body.append("<td>after</td>");
    QCOMPARE(RtsText::pageText(body), QStringLiteral("Котировка"));
    QCOMPARE(RtsText::pageText(QByteArray("no nul")), QStringLiteral("no nul"));
}

void TestRtsText::windows1251Labels()
{
    QCOMPARE(RtsText::fromWindows1251("\xcb\xee\xf2"), QStringLiteral("Лот"));
    QCOMPARE(RtsText::fromWindows1251(cp1251(QStringLiteral("Стоимость\\sшага")).constData()),
             QStringLiteral("Стоимость\\sшага"));
    QCOMPARE(RtsText::fromWindows1251(""), QString());
}

QTEST_GUILESS_MAIN(TestRtsText)
#include "tst_rtstext.moc"
