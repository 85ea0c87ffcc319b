#include <QFile>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>

#include "databasegateway.h"
#include "pagejournal.h"
#include "totalwidget.h"

typedef DatabaseGateway::TotalData TotalData;
typedef TotalData::Data Data;
typedef FiltersWidget::FilterData FilterData;

namespace {

const QColor kBlue(0, 0, 170);
const QColor kDarkRed(170, 0, 0);
const QColor kBlack(Qt::black);
const QColor kNoColour;

const int kHeadingRows[] = {3, 10, 20};
const int kHiddenRows[] = {5, 16, 26};

// Rows by what they show.
const int kMoneyRows[] = {0, 1, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 21, 22, 23, 24, 25, 26, 30, 32};
const int kCountRows[] = {3, 10, 18, 20, 28};
const int kDurationRows[] = {8, 17, 27};
const int kDateRows[] = {31, 33};
// The rows that colour their texts.
const int kColouredRows[] = {0, 1, 4, 5, 6, 7, 12, 13, 14, 15, 16, 22, 23, 24, 25, 26, 30, 32};

double Data::*numberField(const QString& name)
{
    static const QMap<QString, double Data::*> fields = {
        {"profit", &Data::profit},           {"move", &Data::move},
        {"commission", &Data::commission},   {"avgProfit", &Data::avgProfit},
        {"lotProfit", &Data::lotProfit},     {"lotProfitPP", &Data::lotProfitPP},
        {"profitPct", &Data::profitPct},     {"avgTime", &Data::avgTime},
        {"plusTradesPct", &Data::plusTradesPct}, {"income", &Data::income},
        {"avgIncome", &Data::avgIncome},     {"lotIncome", &Data::lotIncome},
        {"lotIncomePP", &Data::lotIncomePP}, {"lotIncomePct", &Data::lotIncomePct},
        {"avgPlusTime", &Data::avgPlusTime}, {"minusTradesPct", &Data::minusTradesPct},
        {"loss", &Data::loss},               {"avgLoss", &Data::avgLoss},
        {"lotLoss", &Data::lotLoss},         {"lotLossPP", &Data::lotLossPP},
        {"lotLossPct", &Data::lotLossPct},   {"avgMinusTime", &Data::avgMinusTime},
        {"maxDrawdown", &Data::maxDrawdown}, {"maxDayDrawdown", &Data::maxDayDrawdown},
    };
    if (!fields.contains(name))
        qFatal("no field %s", qPrintable(name));
    return fields.value(name);
}

QTableWidget* tableOf(TotalWidget& page)
{
    auto* table = page.findChild<QTableWidget*>(QStringLiteral("tblMain"));
    if (!table)
        qFatal("no tblMain");
    return table;
}

QString textAt(TotalWidget& page, int row, int column)
{
    return tableOf(page)->item(row, column)->text();
}

// The item's own text colour; invalid when it has none.
QColor colourAt(TotalWidget& page, int row, int column)
{
    const QVariant brush = tableOf(page)->item(row, column)->data(Qt::ForegroundRole);
    return brush.isValid() ? brush.value<QBrush>().color() : QColor();
}

QString colourName(const QColor& c)
{
    return c.isValid() ? c.name() : QStringLiteral("none");
}

QVector<int> widthsOf(TotalWidget& page)
{
    QVector<int> widths;
    for (int c = 0; c < 4; ++c)
        widths << tableOf(page)->columnWidth(c);
    return widths;
}

// The journal's answer to a request, as the main window hands it over.
TotalData totalOf(PageJournal& journal, const DatabaseGateway::RequestFilters& r)
{
    TotalData data;
    if (!journal.gateway()->reqTotalSql(r, &data))
        qWarning("reqTotalSql failed");
    return data;
}

QDateTime at(int day, int hour)
{
    return QDateTime(PageJournal::day(day), QTime(hour, 0));
}

// One block of every kind of figure; the shorts stay empty.
TotalData exportRecord()
{
    TotalData t;
    Data& a = t.all;
    a.profit = 1234.5;
    a.move = 10;
    a.commission = -12.25;
    a.trades = 4;
    a.avgProfit = 308.6;
    a.lotProfit = 154.3;
    a.lotProfitPP = 2.5;
    a.profitPct = 12.5;
    a.avgTime = 0.5;
    a.plusTrades = 3;
    a.plusTradesPct = 75;
    a.income = 1500;
    a.avgIncome = 500;
    a.lotIncome = 250;
    a.lotIncomePP = 4;
    a.lotIncomePct = 33.25;
    a.avgPlusTime = 1.0 / 24;
    a.maxPlusSeries = 2;
    a.minusTrades = 1;
    a.minusTradesPct = 25;
    a.loss = -265.5;
    a.avgLoss = -265.5;
    a.lotLoss = -132.75;
    a.lotLossPP = -2;
    a.lotLossPct = -8;
    a.avgMinusTime = 9.0 / 86400;
    a.maxMinusSeries = 1;
    a.maxDrawdown = -1265.5;
    a.drawdownDate = QDateTime(QDate(2016, 3, 2), QTime(11, 0));
    a.maxDayDrawdown = -300;
    a.dayDrawdownDate = QDateTime(QDate(2016, 3, 3), QTime(0, 0));

    Data& l = t.longs;
    l.profit = 1500;
    l.commission = -10;
    l.trades = 3;
    l.avgProfit = 500;
    l.lotProfit = 250;
    l.lotProfitPP = 4;
    l.avgTime = 1.0 / 24;
    l.plusTrades = 3;
    l.plusTradesPct = 100;
    l.income = 1500;
    l.avgIncome = 500;
    l.lotIncome = 250;
    l.lotIncomePP = 4;
    l.avgPlusTime = 1.0 / 24;
    l.maxPlusSeries = 3;
    return t;
}

} // namespace

class TestTotalWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void groupedMoney_data();
    void groupedMoney();
    void money_data();
    void money();
    void duration_data();
    void duration();

    void figureTextAndColour_data();
    void figureTextAndColour();
    void blocksFillTheirColumns();
    void aWinAndALossFromTheJournal();
    void noTradesGivesZerosInBlack();
    void notANumberIsWrittenAsPlainText();

    void headingRowsKeepTheirLookAfterUpdates();
    void percentRowsAreFilledButHidden();
    void widthsAtConstructionAndUpdate();
    void onlyTheFirstFourWidthsAreStored();

    void exportWritesEveryRowOfTheTable();
    void hiddenPageExportsNothing();
    void refreshAndFilter();

private:
    std::unique_ptr<PageJournal> journal;
};

void TestTotalWidget::initTestCase()
{
    qRegisterMetaType<FiltersWidget::FilterData>();
    // A win of 10 and a loss of 30, both long, on a symbol with step 1 and
    // no commission.
    QVector<PageJournal::Deal> deals =
        PageJournal::roundTrip("A1", "alpha", "SBER", -1, 1, 100, at(1, 10), 110, at(1, 11));
    deals += PageJournal::roundTrip("A1", "alpha", "SBER", -1, 1, 100, at(2, 10), 70, at(2, 11));
    journal.reset(new PageJournal(deals));
    QVERIFY2(journal->isValid(), qPrintable(journal->errorString()));
}

void TestTotalWidget::groupedMoney_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::addRow("thousands") << 1234.5 << "1 234,50";
    QTest::addRow("negative thousands") << -1234.5 << "-1 234,50";
    QTest::addRow("millions, rounded") << 1234567.891 << "1 234 567,89";
    QTest::addRow("hundreds") << 123.45 << "123,45";
    QTest::addRow("negative hundreds") << -123.45 << "-123,45";
    QTest::addRow("rounds up to a group") << 999.999 << "1 000,00";
    QTest::addRow("negative thousand") << -1000.0 << "-1 000,00";
    QTest::addRow("six digits") << 100000.0 << "100 000,00";
    QTest::addRow("almost nothing") << 0.00005 << "0,00";
    QTest::addRow("almost nothing below zero") << -0.00005 << "0,00";
    QTest::addRow("zero") << 0.0 << "0,00";
}

void TestTotalWidget::groupedMoney()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    const QString got = TotalWidget::formatGroupedMoney(value);
    QCOMPARE(got, text);
    // Groups are divided by a plain blank, never a no-break space.
    QVERIFY(!got.contains(QChar(0x00A0)) && !got.contains(QChar(0x202F)));
}

void TestTotalWidget::money_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::addRow("whole") << 75.0 << "75,00";
    QTest::addRow("no groups") << 1234.5 << "1234,50";
    QTest::addRow("negative") << -0.5 << "-0,50";
    QTest::addRow("hundred") << 100.0 << "100,00";
}

void TestTotalWidget::money()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(TotalWidget::formatMoney(value), text);
}

void TestTotalWidget::duration_data()
{
    QTest::addColumn<double>("days");
    QTest::addColumn<QString>("text");

    QTest::addRow("nothing") << 0.0 << "0:00:00";
    QTest::addRow("9 s exactly") << 9.0 / 86400 << "0:00:09";
    QTest::addRow("59 s exactly") << 59.0 / 86400 << "0:00:59";
    QTest::addRow("half a second rounds up") << 0.5 / 86400 << "0:00:01";
    QTest::addRow("a millisecond rounds up") << 0.001 / 86400 << "0:00:01";
    QTest::addRow("3 h 25 min 7 s") << (3 * 3600 + 25 * 60 + 7) / 86400.0 << "3:25:07";
    QTest::addRow("half a day") << 0.5 << "12:00:00";
    QTest::addRow("a day and a half") << 1.5 << "36:00:00";
    QTest::addRow("two days") << 2.0 << "48:00:00";
}

void TestTotalWidget::duration()
{
    QFETCH(double, days);
    QFETCH(QString, text);
    QCOMPARE(TotalWidget::formatDuration(days), text);
}

void TestTotalWidget::figureTextAndColour_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    // The field that decides the colour, and its value; empty: the shown one.
    QTest::addColumn<QString>("colourField");
    QTest::addColumn<double>("colourValue");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");

    QTest::addRow("profit above zero") << 0 << "profit" << 1234.5 << "" << 0.0 << "1 234,50" << kBlue;
    QTest::addRow("profit below zero") << 0 << "profit" << -1234.5 << "" << 0.0 << "-1 234,50" << kDarkRed;
    QTest::addRow("profit almost nothing") << 0 << "profit" << 0.00005 << "" << 0.0 << "0,00" << kBlack;
    QTest::addRow("positive commission") << 1 << "commission" << 5.0 << "" << 0.0 << "5,00" << kBlack;
    QTest::addRow("negative commission") << 1 << "commission" << -5.0 << "" << 0.0 << "-5,00" << kDarkRed;
    QTest::addRow("average profit by profit") << 4 << "avgProfit" << 3.0 << "profit" << -6.0 << "3,00" << kDarkRed;
    QTest::addRow("lot profit by profit") << 6 << "lotProfit" << -2.0 << "profit" << 4.0 << "-2,00" << kBlue;
    QTest::addRow("lot profit PP by points") << 7 << "lotProfitPP" << 1.5 << "move" << -3.0 << "1,50" << kDarkRed;
    QTest::addRow("plus trades %% has no groups") << 11 << "plusTradesPct" << 1234.5 << "" << 0.0 << "1234,50"
                                                 << kNoColour;
    QTest::addRow("plus trades %%") << 11 << "plusTradesPct" << 75.0 << "" << 0.0 << "75,00" << kNoColour;
    QTest::addRow("minus trades %%") << 21 << "minusTradesPct" << 2500.0 << "" << 0.0 << "2500,00" << kNoColour;
    QTest::addRow("income above zero") << 12 << "income" << 10.0 << "" << 0.0 << "10,00" << kBlue;
    QTest::addRow("income below zero stays black") << 12 << "income" << -10.0 << "" << 0.0 << "-10,00" << kBlack;
    QTest::addRow("average income by income") << 13 << "avgIncome" << 5.0 << "income" << 0.0 << "5,00" << kBlack;
    QTest::addRow("lot income PP by itself") << 15 << "lotIncomePP" << 2.0 << "income" << 0.0 << "2,00" << kBlue;
    QTest::addRow("loss") << 22 << "loss" << -30.0 << "" << 0.0 << "-30,00" << kDarkRed;
    QTest::addRow("average loss by loss") << 23 << "avgLoss" << -1.0 << "loss" << 2.0 << "-1,00" << kBlue;
    QTest::addRow("lot loss by loss") << 24 << "lotLoss" << -7.0 << "loss" << 0.0 << "-7,00" << kBlack;
    QTest::addRow("lot loss PP by itself") << 25 << "lotLossPP" << -1.25 << "loss" << 0.0 << "-1,25" << kDarkRed;
    QTest::addRow("max down") << 30 << "maxDrawdown" << -12345.678 << "" << 0.0 << "-12 345,68" << kDarkRed;
    QTest::addRow("max day down") << 32 << "maxDayDrawdown" << -0.00005 << "" << 0.0 << "0,00" << kBlack;
    QTest::addRow("average time") << 8 << "avgTime" << 9.0 / 86400 << "" << 0.0 << "0:00:09" << kNoColour;
    QTest::addRow("average lot time") << 27 << "avgMinusTime" << 1.5 << "" << 0.0 << "36:00:00" << kNoColour;
}

void TestTotalWidget::figureTextAndColour()
{
    QFETCH(int, row);
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(QString, colourField);
    QFETCH(double, colourValue);
    QFETCH(QString, text);
    QFETCH(QColor, colour);

    for (int block = 0; block < 3; ++block) {
        TotalData t;
        Data& d = block == 0 ? t.all : block == 1 ? t.longs : t.shorts;
        if (!colourField.isEmpty())
            d.*numberField(colourField) = colourValue;
        d.*numberField(field) = value;
        Json::Value config;
        TotalWidget page(&config);
        page.updateTotal(t);
        QCOMPARE(textAt(page, row, block + 1), text);
        QCOMPARE(colourName(colourAt(page, row, block + 1)), colourName(colour));
    }
}

void TestTotalWidget::blocksFillTheirColumns()
{
    TotalData t;
    t.all.profit = 1;
    t.longs.profit = -2;
    t.shorts.profit = 3;
    t.all.trades = 7;
    t.longs.trades = 5;
    t.shorts.trades = 2;
    t.shorts.drawdownDate = QDateTime(QDate(2016, 2, 29), QTime(23, 59, 59));
    Json::Value config;
    TotalWidget page(&config);
    page.updateTotal(t);
    QCOMPARE(QStringList({textAt(page, 0, 1), textAt(page, 0, 2), textAt(page, 0, 3)}),
             QStringList({"1,00", "-2,00", "3,00"}));
    QCOMPARE(QStringList({textAt(page, 3, 1), textAt(page, 3, 2), textAt(page, 3, 3)}),
             QStringList({"7", "5", "2"}));
    QCOMPARE(QStringList({textAt(page, 31, 1), textAt(page, 31, 2), textAt(page, 31, 3)}),
             QStringList({"", "", "29.02.2016"}));
    // The last column only fills the width.
    for (int r = 0; r < 34; ++r)
        QCOMPARE(textAt(page, r, 4), QString());
}

void TestTotalWidget::aWinAndALossFromTheJournal()
{
    Json::Value config;
    TotalWidget page(&config);
    page.updateTotal(totalOf(*journal, PageJournal::everything()));
    for (int column : {1, 2}) {
        QCOMPARE(textAt(page, 0, column), QStringLiteral("-20,00"));
        QCOMPARE(colourAt(page, 0, column), kDarkRed);
        QCOMPARE(textAt(page, 3, column), QStringLiteral("2"));
        QCOMPARE(textAt(page, 10, column), QStringLiteral("1"));
        QCOMPARE(textAt(page, 11, column), QStringLiteral("50,00"));
        QCOMPARE(textAt(page, 12, column), QStringLiteral("10,00"));
        QCOMPARE(colourAt(page, 12, column), kBlue);
        QCOMPARE(textAt(page, 20, column), QStringLiteral("1"));
        QCOMPARE(textAt(page, 21, column), QStringLiteral("50,00"));
        QCOMPARE(textAt(page, 22, column), QStringLiteral("-30,00"));
        QCOMPARE(colourAt(page, 22, column), kDarkRed);
    }
    // Both trades were long.
    QCOMPARE(textAt(page, 3, 3), QStringLiteral("0"));
    QCOMPARE(textAt(page, 0, 3), QStringLiteral("0,00"));
}

void TestTotalWidget::noTradesGivesZerosInBlack()
{
    DatabaseGateway::RequestFilters none = PageJournal::everything();
    none.begin = QDateTime(PageJournal::day(30), QTime(0, 0));
    const TotalData empty = totalOf(*journal, none);

    Json::Value config;
    TotalWidget page(&config);
    // A filled page first, so that every text and colour must be set anew.
    page.updateTotal(totalOf(*journal, PageJournal::everything()));
    page.updateTotal(empty);
    for (int column = 1; column <= 3; ++column) {
        for (int r : kMoneyRows)
            QCOMPARE(textAt(page, r, column), QStringLiteral("0,00"));
        for (int r : kCountRows)
            QCOMPARE(textAt(page, r, column), QStringLiteral("0"));
        for (int r : kDurationRows)
            QCOMPARE(textAt(page, r, column), QStringLiteral("0:00:00"));
        for (int r : kDateRows)
            QCOMPARE(textAt(page, r, column), QString());
        for (int r : kColouredRows)
            QCOMPARE(colourName(colourAt(page, r, column)), colourName(kBlack));
        for (int r = 0; r < 34; ++r) {
            if (std::find(std::begin(kColouredRows), std::end(kColouredRows), r) == std::end(kColouredRows))
                QCOMPARE(colourName(colourAt(page, r, column)), colourName(kNoColour));
        }
    }
}

void TestTotalWidget::notANumberIsWrittenAsPlainText()
{
    TotalData t;
    t.all.profit = std::numeric_limits<double>::quiet_NaN();
    t.all.avgTime = std::numeric_limits<double>::infinity();
    t.all.plusTradesPct = -std::numeric_limits<double>::infinity();
    Json::Value config;
    TotalWidget page(&config);
    page.updateTotal(t);
    QCOMPARE(textAt(page, 0, 1), QStringLiteral("nan"));
    QCOMPARE(colourAt(page, 0, 1), kBlack);
    QCOMPARE(textAt(page, 8, 1), QString());
    QCOMPARE(textAt(page, 11, 1), QStringLiteral("-inf"));
    page.resize(700, 760);
    QVERIFY(!page.grab().isNull());
}

void TestTotalWidget::headingRowsKeepTheirLookAfterUpdates()
{
    Json::Value config;
    TotalWidget page(&config);
    QTableWidget* table = tableOf(page);
    for (int i = 0; i < 2; ++i) {
        page.updateTotal(exportRecord());
        for (int r : kHeadingRows) {
            for (int c = 0; c < 5; ++c) {
                const QTableWidgetItem* item = table->item(r, c);
                QCOMPARE(item->font().weight(), 75);
                QCOMPARE(item->font().family(), table->font().family());
                QCOMPARE(item->font().pointSize(), 11);
                QCOMPARE(item->background().color(), QColor(200, 200, 200));
                QCOMPARE(item->background().style(), Qt::SolidPattern);
                if (c > 0)
                    QCOMPARE(item->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
            }
        }
        // Other rows have neither.
        QCOMPARE(table->item(0, 1)->data(Qt::BackgroundRole), QVariant());
        QCOMPARE(table->item(0, 1)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
        QVERIFY(!table->item(0, 0)->font().bold());
    }
    QCOMPARE(table->item(3, 0)->text(), QStringLiteral("Trades"));
    QCOMPARE(table->item(10, 0)->text(), QStringLiteral("Plus Trades"));
    QCOMPARE(table->item(20, 0)->text(), QStringLiteral("Minus Trades"));
}

void TestTotalWidget::percentRowsAreFilledButHidden()
{
    Json::Value config;
    TotalWidget page(&config);
    page.updateTotal(exportRecord());
    QTableWidget* table = tableOf(page);
    for (int r = 0; r < 34; ++r) {
        const bool hidden = std::find(std::begin(kHiddenRows), std::end(kHiddenRows), r) != std::end(kHiddenRows);
        QCOMPARE(table->isRowHidden(r), hidden);
    }
    QCOMPARE(textAt(page, 5, 1), QStringLiteral("12,50"));
    QCOMPARE(textAt(page, 16, 1), QStringLiteral("33,25"));
    QCOMPARE(textAt(page, 26, 1), QStringLiteral("-8,00"));
    QCOMPARE(table->horizontalHeader()->isHidden(), false);
    QCOMPARE(table->verticalHeader()->isHidden(), true);
    QCOMPARE(table->columnCount(), 5);
    QCOMPARE(table->rowCount(), 34);
}

void TestTotalWidget::widthsAtConstructionAndUpdate()
{
    // Nothing stored: the construction's widths, and each that changed a
    // column is stored at once, so the update's defaults reach only the rest.
    {
        Json::Value config;
        TotalWidget page(&config);
        QCOMPARE(widthsOf(page), (QVector<int>{200, 100, 100, 100}));
        QCOMPARE(JournalPage::storedColumnWidth(&config, "total_main", 0, -1), 200);
        QVector<int> expected{200};
        for (int c = 1; c < 4; ++c)
            expected << (JournalPage::storedColumnWidth(&config, "total_main", c, -1) == 100 ? 100 : 120);
        page.updateTotal(TotalData());
        QCOMPARE(widthsOf(page), expected);
    }
    // Stored widths win at both times.
    {
        Json::Value config;
        config["total_main"]["0"] = 210;
        config["total_main"]["2"] = 90;
        TotalWidget page(&config);
        QCOMPARE(widthsOf(page)[0], 210);
        QCOMPARE(widthsOf(page)[2], 90);
        page.updateTotal(TotalData());
        QCOMPARE(widthsOf(page)[0], 210);
        QCOMPARE(widthsOf(page)[2], 90);
        // A width the user drags is stored.
        tableOf(page)->setColumnWidth(3, 77);
        QCOMPARE(JournalPage::storedColumnWidth(&config, "total_main", 3, -1), 77);
    }
}

void TestTotalWidget::onlyTheFirstFourWidthsAreStored()
{
    Json::Value config;
    TotalWidget page(&config);
    page.tblMainHeaderResized(4, 100, 150);
    page.tblMainHeaderResized(3, 100, 150);
    QCOMPARE(JournalPage::storedColumnWidth(&config, "total_main", 4, -1), -1);
    QCOMPARE(JournalPage::storedColumnWidth(&config, "total_main", 3, -1), 150);
}

void TestTotalWidget::exportWritesEveryRowOfTheTable()
{
    Json::Value config;
    TotalWidget page(&config);
    page.updateTotal(exportRecord());
    page.show();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("total.txt"));
    page.exportData(nullptr, path);

    const char* const lines[] = {
        "\tAll\tLong\tShort",
        "Profit\t1 234,50\t1 500,00\t0,00\t",
        "Commission\t-12,25\t-10,00\t0,00\t",
        "\t\t\t\t",
        "Trades\t4\t3\t0\t",
        "Avg Profit\t308,60\t500,00\t0,00\t",
        "Profit %\t12,50\t0,00\t0,00\t",
        "Lot Profit\t154,30\t250,00\t0,00\t",
        "Lot Profit PP\t2,50\t4,00\t0,00\t",
        "Avg Time\t12:00:00\t1:00:00\t0:00:00\t",
        "\t\t\t\t",
        "Plus Trades\t3\t3\t0\t",
        "Plus Trades %\t75,00\t100,00\t0,00\t",
        "Income\t1 500,00\t1 500,00\t0,00\t",
        "Avg Income\t500,00\t500,00\t0,00\t",
        "Lot Income\t250,00\t250,00\t0,00\t",
        "Lot Income PP\t4,00\t4,00\t0,00\t",
        "Lot Income %\t33,25\t0,00\t0,00\t",
        "Avg Lot Time\t1:00:00\t1:00:00\t0:00:00\t",
        "Max Series\t2\t3\t0\t",
        "\t\t\t\t",
        "Minus Trades\t1\t0\t0\t",
        "Minus Trades %\t25,00\t0,00\t0,00\t",
        "Loss\t-265,50\t0,00\t0,00\t",
        "Avg Loss\t-265,50\t0,00\t0,00\t",
        "Lot Loss\t-132,75\t0,00\t0,00\t",
        "Lot Loss PP\t-2,00\t0,00\t0,00\t",
        "Lot Loss %\t-8,00\t0,00\t0,00\t",
        "Avg Lot Time\t0:00:09\t0:00:00\t0:00:00\t",
        "Max Series\t1\t0\t0\t",
        "\t\t\t\t",
        "Max Down\t-1 265,50\t0,00\t0,00\t",
        "Down Date\t02.03.2016\t\t\t",
        "Max Day Down\t-300,00\t0,00\t0,00\t",
        "Day Down Date\t03.03.2016\t\t\t",
    };
    QByteArray expected;
    for (const char* line : lines)
        expected += QByteArray(line) + "\r\n";
    QCOMPARE(int(std::size(lines)), 35);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), expected);
}

void TestTotalWidget::hiddenPageExportsNothing()
{
    Json::Value config;
    TotalWidget page(&config);
    page.updateTotal(exportRecord());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("total.txt"));
    page.exportData(&page, path);
    QVERIFY(!QFile::exists(path));
}

void TestTotalWidget::refreshAndFilter()
{
    Json::Value config;
    TotalWidget page(&config);
    QSignalSpy refreshed(&page, &TotalWidget::refreshed);
    FilterData d;
    d.direction = 1;
    page.refreshClicked(nullptr, d);
    QCOMPARE(refreshed.count(), 0);
    page.refreshClicked(&page, d);
    QCOMPARE(refreshed.count(), 1);
    QCOMPARE(refreshed.at(0).at(0).value<TotalWidget*>(), &page);
    QVERIFY(refreshed.at(0).at(1).value<FilterData>() == d);

    // The panel shows the words of longs and shorts and no join boxes.
    FilterData sent;
    connect(&page, &JournalPage::sendFiltersData, this, [&](FilterData f) { sent = f; });
    FilterData saved;
    saved.flags.joinVisible = true;
    saved.flags.longShortWords = false;
    page.saveFiltersData(&page, saved);
    page.requestFiltersData(&page);
    QVERIFY(!sent.flags.joinVisible);
    QVERIFY(sent.flags.longShortWords);
}

QTEST_MAIN(TestTotalWidget)
#include "tst_totalwidget.moc"
