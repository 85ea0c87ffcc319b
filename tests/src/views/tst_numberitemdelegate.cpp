#include <QDate>
#include <QDateTime>
#include <QStandardItemModel>
#include <QTime>
#include <QtTest>

#include "delegatepainting.h"
#include "displayprecision.h"
#include "numberitemdelegate.h"

using namespace DelegatePainting;

namespace {

const QLocale kPoint(QLocale::English, QLocale::UnitedStates);
const QLocale kComma(QLocale::Russian, QLocale::Russia);
const double kSecondsPerDay = 86400.0;

// One row of cells; column 1 is the row's direction.
struct OneRow
{
    OneRow(const QVariant& value, const QString& direction)
        : model(1, 2)
    {
        model.setData(model.index(0, 0), value, Qt::DisplayRole);
        model.setData(model.index(0, 1), direction, Qt::DisplayRole);
    }
    QModelIndex cell() const { return model.index(0, 0); }
    QStandardItemModel model;
};

} // namespace

Q_DECLARE_METATYPE(QLocale)

class TestNumberItemDelegate : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void text_data();
    void text();
    void clamp_data();
    void clamp();
    void background_data();
    void background();

    void paintWritesByTheOptionsLocale();
    void paintFallsBackForNoNumber();
    void paintAlignment_data();
    void paintAlignment();
    void paintColour_data();
    void paintColour();
};

void TestNumberItemDelegate::init()
{
    setDisplayPrecision(1);
}

void TestNumberItemDelegate::text_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("precision");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected");

    QTest::newRow("grouped") << 1 << 2 << kPoint << QVariant(1234.5) << true << "1 234.5";
    QTest::newRow("grouped rounded") << 1 << 2 << kPoint << QVariant(1234.567) << true << "1 234.57";
    QTest::newRow("grouped whole") << 1 << 2 << kPoint << QVariant(100.0) << true << "100";
    QTest::newRow("grouped tiny") << 1 << 2 << kPoint << QVariant(0.001) << true << "0";
    QTest::newRow("grouped short") << 1 << 2 << kPoint << QVariant(123.45) << true << "123.45";
    QTest::newRow("grouped negative") << 1 << 2 << kPoint << QVariant(-1234.5) << true << "-1 234.5";
    QTest::newRow("grouped negative short") << 1 << 2 << kPoint << QVariant(-123.45) << true << "-123.45";
    QTest::newRow("grouped million") << 1 << 2 << kPoint << QVariant(1234567.0) << true << "1 234 567";
    QTest::newRow("grouped exact decimals") << 1 << -2 << kPoint << QVariant(1234.5) << true << "1 234.50";
    QTest::newRow("grouped no decimals") << 1 << 0 << kPoint << QVariant(1234.4) << true << "1 234";
    QTest::newRow("grouped no decimals, comma") << 1 << 0 << kComma << QVariant(-1234567.4) << true
                                                << "-1 234 567";
    QTest::newRow("grouped comma") << 1 << 2 << kComma << QVariant(1234.5) << true << "1 234,5";
    QTest::newRow("grouped from text") << 1 << 2 << kPoint << QVariant(QStringLiteral("1234.5")) << true
                                       << "1 234.5";
    QTest::newRow("grouped not a number") << 1 << 2 << kPoint << QVariant(QStringLiteral("n/a")) << false << "";

    QTest::newRow("ungrouped comma") << 3 << 2 << kComma << QVariant(2.5) << true << "2,5";
    QTest::newRow("ungrouped large") << 3 << 2 << kPoint << QVariant(1234.5) << true << "1234.5";
    QTest::newRow("ungrouped exact") << 3 << -3 << kComma << QVariant(2.5) << true << "2,500";
    QTest::newRow("plain amount") << 4 << 2 << kPoint << QVariant(1234.5) << true << "1234.5";

    QTest::newRow("short whole") << 2 << 2 << kPoint << QVariant(2.0) << true << "2";
    QTest::newRow("short three decimals") << 2 << 5 << kPoint << QVariant(0.1234) << true << "0.123";
    QTest::newRow("short comma") << 2 << 2 << kComma << QVariant(0.1234) << true << "0,123";
    QTest::newRow("short whole comma") << 2 << 2 << kComma << QVariant(20.0) << true << "20";

    QTest::newRow("integer") << 5 << 2 << kPoint << QVariant(12345678901LL) << true << "12345678901";
    QTest::newRow("integer negative") << 5 << 2 << kPoint << QVariant(-7) << true << "-7";
    QTest::newRow("integer from text") << 5 << 2 << kPoint << QVariant(QStringLiteral("42")) << true << "42";
    QTest::newRow("integer not a number") << 5 << 2 << kPoint << QVariant(QStringLiteral("4x")) << false << "";

    QTest::newRow("price") << 16 << 2 << kPoint << QVariant(12.5) << true << "12.5";
    QTest::newRow("price whole") << 16 << 2 << kPoint << QVariant(100.0) << true << "100";
    QTest::newRow("price small") << 16 << 2 << kPoint << QVariant(0.0001234) << true << "0.0001234";
    QTest::newRow("price small, comma") << 16 << 2 << kComma << QVariant(0.0001234) << true << "0.0001234";

    QTest::newRow("half a day") << 7 << 2 << kPoint << QVariant(0.5) << true << "12:00:00";
    QTest::newRow("no time") << 7 << 2 << kPoint << QVariant(0.0) << true << "0:00:00";
    QTest::newRow("two days") << 7 << 2 << kPoint << QVariant(2.0) << true << "48:00:00";
    QTest::newRow("day and a half") << 7 << 2 << kPoint << QVariant(1.5) << true << "36:00:00";
    QTest::newRow("nine seconds") << 7 << 2 << kPoint << QVariant(9 / kSecondsPerDay) << true << "0:00:09";
    QTest::newRow("half a second") << 7 << 2 << kPoint << QVariant(0.5 / kSecondsPerDay) << true << "0:00:01";
    QTest::newRow("nine seconds, nine decimals") << 7 << 2 << kPoint << QVariant(0.000104167) << true << "0:00:09";
    QTest::newRow("thirteen seconds") << 7 << 2 << kPoint << QVariant(13 / kSecondsPerDay) << true << "0:00:13";
    QTest::newRow("hour minute second") << 7 << 2 << kPoint << QVariant(3661 / kSecondsPerDay) << true << "1:01:01";
    QTest::newRow("duration not a number") << 7 << 2 << kPoint << QVariant(QStringLiteral("x")) << false << "";

    QTest::newRow("text") << 0 << 2 << kPoint << QVariant(QStringLiteral("SBER")) << true << "SBER";
    QTest::newRow("text of a number, comma") << 0 << 2 << kComma << QVariant(2.5) << true << "2,5";
    QTest::newRow("lower text") << 6 << 2 << kPoint << QVariant(QStringLiteral(" Short  ")) << true << " short";

    QTest::newRow("date") << 8 << 2 << kPoint << QVariant(QDate(2013, 5, 6)) << true << "06.05.2013";
    QTest::newRow("no date") << 8 << 2 << kPoint << QVariant(QDate()) << true << "";
    QTest::newRow("time") << 9 << 2 << kPoint << QVariant(QTime(9, 5, 3)) << true << "09:05:03";
    QTest::newRow("date-time") << 10 << 2 << kPoint << QVariant(QDateTime(QDate(2013, 5, 6), QTime(14, 0, 7)))
                               << true << "06.05.2013 14:00:07";
    QTest::newRow("date-time from journal text")
        << 10 << 2 << kPoint << QVariant(QStringLiteral("2013-05-06 10:00:00.0000")) << true << "06.05.2013 10:00:00";

    QTest::newRow("other kind") << 11 << 2 << kComma << QVariant(2.5) << true << "2,50";
    QTest::newRow("other kind, no group separator") << 11 << 1 << kPoint << QVariant(1234.5) << true << "1234.5";
}

void TestNumberItemDelegate::text()
{
    QFETCH(int, kind);
    QFETCH(int, precision);
    QFETCH(QLocale, locale);
    QFETCH(QVariant, value);
    QFETCH(bool, ok);
    QFETCH(QString, expected);

    bool converted = !ok;
    QCOMPARE(NumberItemDelegate::text(kind, precision, locale, value, &converted), expected);
    QCOMPARE(converted, ok);
}

void TestNumberItemDelegate::clamp_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("expected");

    QTest::newRow("above") << 9 << 6;
    QTest::newRow("below") << -9 << -6;
    QTest::newRow("inside") << -3 << -3;
    QTest::newRow("highest") << 6 << 6;
}

void TestNumberItemDelegate::clamp()
{
    QFETCH(int, stored);
    QFETCH(int, expected);

    setDisplayPrecision(stored);
    QCOMPARE(displayPrecision(), stored);
    NumberItemDelegate delegate(1, 13, -1, nullptr);
    QCOMPARE(displayPrecision(), expected);

    // A later change is clamped again at the next paint.
    setDisplayPrecision(stored);
    OneRow row(1234.5, QString());
    paintCell(delegate, cellOption(kPoint), row.cell());
    QCOMPARE(displayPrecision(), expected);
}

void TestNumberItemDelegate::background_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QColor>("expected");

    const QColor none;
    const QColor red(255, 136, 136);
    const QColor green(136, 255, 136);
    const QColor lightRed(255, 200, 200);
    const QColor lightGreen(200, 255, 200);

    QTest::newRow("buy, blanks and case") << 0 << 12 << 0.0 << "x" << " Buy " << lightGreen;
    QTest::newRow("long") << 10 << 12 << 0.0 << "x" << "LONG" << lightGreen;
    QTest::newRow("sell") << 5 << 12 << -5.0 << "-5" << "Sell" << lightRed;
    QTest::newRow("short") << 1 << 12 << 5.0 << "5" << "short" << lightRed;
    QTest::newRow("no direction") << 1 << 12 << 5.0 << "5" << "" << none;
    QTest::newRow("other direction") << 1 << 12 << 5.0 << "5" << "buyer" << none;

    QTest::newRow("tiny gain") << 1 << 14 << 0.0005 << "0" << "" << none;
    QTest::newRow("tiny loss") << 1 << 14 << -0.0005 << "0" << "" << none;
    QTest::newRow("gain") << 1 << 14 << 0.002 << "0" << "" << green;
    QTest::newRow("loss") << 1 << 14 << -0.002 << "0" << "" << red;
    QTest::newRow("gain, ungrouped") << 3 << 14 << 2.0 << "2" << "" << green;
    QTest::newRow("gain, integer") << 5 << 14 << 2.0 << "2" << "" << green;
    QTest::newRow("plain amount never") << 4 << 14 << 2.0 << "2" << "" << none;
    QTest::newRow("short kind, other") << 2 << 14 << 2.0 << "2" << "" << none;
    QTest::newRow("swapped gain") << 1 << 15 << 0.002 << "0" << "" << red;
    QTest::newRow("swapped loss") << 5 << 15 << -3.0 << "-3" << "" << green;
    QTest::newRow("swapped tiny") << 3 << 15 << 0.0009 << "0" << "" << none;
    QTest::newRow("side short") << 6 << 14 << 0.0 << "short" << "" << red;
    QTest::newRow("side long") << 6 << 14 << 0.0 << "long" << "" << green;
    QTest::newRow("side other") << 6 << 14 << 0.0 << "flat" << "" << none;
    QTest::newRow("side, swapped mode") << 6 << 15 << 0.0 << "short" << "" << none;
    QTest::newRow("no colour mode") << 1 << 13 << 5.0 << "5" << "buy" << none;
    QTest::newRow("sign modes ignore direction") << 1 << 14 << 0.0 << "0" << "buy" << none;
}

void TestNumberItemDelegate::background()
{
    QFETCH(int, kind);
    QFETCH(int, mode);
    QFETCH(double, number);
    QFETCH(QString, text);
    QFETCH(QString, direction);
    QFETCH(QColor, expected);

    QCOMPARE(NumberItemDelegate::background(kind, mode, number, text, direction), expected);
}

void TestNumberItemDelegate::paintWritesByTheOptionsLocale()
{
    // The program's default locale says ".", the view says ",".
    const QLocale before;
    QLocale::setDefault(kPoint);
    setDisplayPrecision(2);
    RecordingView view;
    NumberItemDelegate delegate(1, 14, -1, nullptr);
    OneRow row(-1234.5, QString());

    paintCell(delegate, cellOption(kComma, QSize(200, 24), &view.widget), row.cell());
    QLocale::setDefault(before);

    QCOMPARE(view.style->items, 1);
    QCOMPARE(view.style->lastItem.text, QStringLiteral("-1 234,5"));
    QCOMPARE(view.style->lastItem.displayAlignment, Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(view.style->lastItem.backgroundBrush.color(), QColor(255, 136, 136));
    QCOMPARE(view.style->lastItem.backgroundBrush.style(), Qt::SolidPattern);
}

void TestNumberItemDelegate::paintFallsBackForNoNumber()
{
    RecordingView view;
    NumberItemDelegate delegate(1, 14, -1, nullptr);
    OneRow row(QStringLiteral("n/a"), QString());
    QStyleOptionViewItem option = cellOption(kPoint, QSize(200, 24), &view.widget);
    option.displayAlignment = Qt::AlignHCenter | Qt::AlignTop;

    paintCell(delegate, option, row.cell());

    QCOMPARE(view.style->items, 1);
    QCOMPARE(view.style->lastItem.text, QStringLiteral("n/a"));
    QCOMPARE(view.style->lastItem.displayAlignment, Qt::AlignHCenter | Qt::AlignTop);
    QCOMPARE(view.style->lastItem.backgroundBrush.style(), Qt::NoBrush);
}

void TestNumberItemDelegate::paintAlignment_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("right");

    QTest::newRow("grouped") << 1 << QVariant(5.0) << true;
    QTest::newRow("ungrouped") << 3 << QVariant(5.0) << true;
    QTest::newRow("plain amount") << 4 << QVariant(5.0) << true;
    QTest::newRow("integer") << 5 << QVariant(5) << true;
    QTest::newRow("text") << 0 << QVariant(5) << false;
    QTest::newRow("short") << 2 << QVariant(5.0) << false;
    QTest::newRow("price") << 16 << QVariant(5.0) << false;
    QTest::newRow("duration") << 7 << QVariant(0.5) << false;
    QTest::newRow("not a number stays left") << 1 << QVariant(QStringLiteral("x")) << false;
}

void TestNumberItemDelegate::paintAlignment()
{
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(bool, right);

    NumberItemDelegate delegate(kind, 13, -1, nullptr);
    OneRow row(value, QString());
    const QImage image = paintCell(delegate, cellOption(kPoint), row.cell());
    const QPair<int, int> ink = inkColumns(image);

    QVERIFY(ink.first >= 0);
    const int middle = image.width() / 2;
    if (right)
        QVERIFY2(ink.first > middle, qPrintable(QString::number(ink.first)));
    else
        QVERIFY2(ink.second < middle, qPrintable(QString::number(ink.second)));
}

void TestNumberItemDelegate::paintColour_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QColor>("expected");

    QTest::newRow("by direction") << 10 << 12 << QVariant(QDateTime(QDate(2013, 5, 6), QTime(10, 0)))
                                  << " Buy " << QColor(200, 255, 200);
    QTest::newRow("by direction, sell") << 0 << 12 << QVariant(QStringLiteral("SBER")) << "Sell"
                                        << QColor(255, 200, 200);
    QTest::newRow("by sign") << 1 << 14 << QVariant(12.5) << "" << QColor(136, 255, 136);
    QTest::newRow("by sign swapped") << 1 << 15 << QVariant(12.5) << "" << QColor(255, 136, 136);
    QTest::newRow("no colour") << 1 << 13 << QVariant(12.5) << "buy" << QColor(Qt::white);
    QTest::newRow("no number, no colour") << 1 << 14 << QVariant(QStringLiteral("x")) << "" << QColor(Qt::white);
}

void TestNumberItemDelegate::paintColour()
{
    QFETCH(int, kind);
    QFETCH(int, mode);
    QFETCH(QVariant, value);
    QFETCH(QString, direction);
    QFETCH(QColor, expected);

    NumberItemDelegate delegate(kind, mode, 1, nullptr);
    OneRow row(value, direction);
    const QImage image = paintCell(delegate, cellOption(kPoint), row.cell());

    QCOMPARE(image.pixelColor(2, 2), expected);
}

QTEST_MAIN(TestNumberItemDelegate)
#include "tst_numberitemdelegate.moc"
