#include <QStandardItemModel>
#include <QtTest>

#include "delegatepainting.h"
#include "displayprecision.h"
#include "l4i_statisticsdelegate.h"

using namespace DelegatePainting;

namespace {

const QLocale kPoint(QLocale::English, QLocale::UnitedStates);
const QLocale kComma(QLocale::Russian, QLocale::Russia);

// The contest table's layout: column 1 marks whole numbers, 15 highlights.
const int kIntegerColumn = 1;
const int kHighlightColumn = 15;
const int kValueColumn = 8;

struct StatisticsRow
{
    StatisticsRow(const QVariant& value, const QVariant& integerMark, const QVariant& highlightMark)
        : model(1, 16)
    {
        model.setData(model.index(0, kValueColumn), value, Qt::DisplayRole);
        model.setData(model.index(0, kIntegerColumn), integerMark, Qt::DisplayRole);
        model.setData(model.index(0, kHighlightColumn), highlightMark, Qt::DisplayRole);
    }
    QModelIndex cell() const { return model.index(0, kValueColumn); }
    QStandardItemModel model;
};

} // namespace

Q_DECLARE_METATYPE(QLocale)

class TestL4IStatisticsDelegate : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void text_data();
    void text();
    void marks_data();
    void marks();
    void clampAtConstructionOnly();

    void paint_data();
    void paint();
    void paintFallsBackUnhighlighted();
    void paintHighlightPixel();
};

void TestL4IStatisticsDelegate::init()
{
    setDisplayPrecision(1);
}

void TestL4IStatisticsDelegate::text_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("precision");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected");

    QTest::newRow("whole whatever the precision") << 1 << 2 << kPoint << QVariant(1234.4) << true << true << "1 234";
    QTest::newRow("whole, exact precision") << 1 << -3 << kComma << QVariant(1234.4) << true << true << "1 234";
    QTest::newRow("by precision") << 1 << 2 << kPoint << QVariant(1234.4) << false << true << "1 234.4";
    QTest::newRow("by precision, comma") << 1 << -2 << kComma << QVariant(-1234567.0) << false << true
                                         << "-1 234 567,00";
    QTest::newRow("ungrouped") << 2 << 2 << kPoint << QVariant(1234.567) << false << true << "1234.57";
    QTest::newRow("ungrouped ignores whole") << 2 << 2 << kComma << QVariant(2.5) << true << true << "2,5";
    QTest::newRow("integer") << 3 << 2 << kPoint << QVariant(QStringLiteral("12")) << false << true << "12";
    QTest::newRow("integer not a number") << 3 << 2 << kPoint << QVariant(QStringLiteral("1x")) << false << false
                                          << "";
    QTest::newRow("number not a number") << 1 << 2 << kPoint << QVariant(QStringLiteral("-")) << true << false << "";
    QTest::newRow("text") << 0 << 2 << kPoint << QVariant(QStringLiteral("trader")) << false << true << "trader";
    QTest::newRow("text of a number") << 0 << 2 << kComma << QVariant(0.5) << false << true << "0,5";
    QTest::newRow("other kind") << 7 << 3 << kPoint << QVariant(2.5) << false << true << "2.500";
}

void TestL4IStatisticsDelegate::text()
{
    QFETCH(int, kind);
    QFETCH(int, precision);
    QFETCH(QLocale, locale);
    QFETCH(QVariant, value);
    QFETCH(bool, whole);
    QFETCH(bool, ok);
    QFETCH(QString, expected);

    bool converted = !ok;
    QCOMPARE(L4I_StatisticsDelegate::text(kind, precision, locale, value, whole, &converted), expected);
    QCOMPARE(converted, ok);
}

void TestL4IStatisticsDelegate::marks_data()
{
    QTest::addColumn<QVariant>("mark");
    QTest::addColumn<bool>("highlighted");
    QTest::addColumn<bool>("whole");

    QTest::newRow("zero") << QVariant(0) << false << false;
    QTest::newRow("one") << QVariant(1) << true << true;
    QTest::newRow("two") << QVariant(2) << true << false;
    QTest::newRow("one as text") << QVariant(QStringLiteral("1")) << true << true;
    QTest::newRow("not a number") << QVariant(QStringLiteral("yes")) << false << false;
    QTest::newRow("empty") << QVariant() << false << false;
}

void TestL4IStatisticsDelegate::marks()
{
    QFETCH(QVariant, mark);
    QFETCH(bool, highlighted);
    QFETCH(bool, whole);

    QCOMPARE(L4I_StatisticsDelegate::highlighted(mark), highlighted);
    QCOMPARE(L4I_StatisticsDelegate::wholeNumbers(mark), whole);
}

void TestL4IStatisticsDelegate::clampAtConstructionOnly()
{
    setDisplayPrecision(9);
    L4I_StatisticsDelegate delegate(1, -1, -1, nullptr);
    QCOMPARE(displayPrecision(), 6);
    setDisplayPrecision(-9);
    L4I_StatisticsDelegate another(2, -1, -1, nullptr);
    QCOMPARE(displayPrecision(), -6);

    setDisplayPrecision(8);
    StatisticsRow row(1.5, 0, 0);
    paintCell(delegate, cellOption(kPoint), row.cell());
    QCOMPARE(displayPrecision(), 8);
}

void TestL4IStatisticsDelegate::paint_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("integerMark");
    QTest::addColumn<QVariant>("highlightMark");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("highlighted");

    QTest::newRow("whole row") << 1 << QVariant(1234.4) << QVariant(1) << QVariant(0) << "1 234" << true << false;
    QTest::newRow("precision row") << 1 << QVariant(1234.4) << QVariant(2) << QVariant(0) << "1 234,4" << true
                                   << false;
    QTest::newRow("highlighted") << 2 << QVariant(2.5) << QVariant(0) << QVariant(1) << "2,5" << true << true;
    QTest::newRow("not highlighted by text") << 3 << QVariant(7) << QVariant(0) << QVariant(QStringLiteral("x"))
                                             << "7" << true << false;
    QTest::newRow("text keeps alignment") << 0 << QVariant(QStringLiteral("nick")) << QVariant(0) << QVariant(3)
                                          << "nick" << false << true;
}

void TestL4IStatisticsDelegate::paint()
{
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(QVariant, integerMark);
    QFETCH(QVariant, highlightMark);
    QFETCH(QString, text);
    QFETCH(bool, right);
    QFETCH(bool, highlighted);

    setDisplayPrecision(2);
    RecordingView view;
    L4I_StatisticsDelegate delegate(kind, kIntegerColumn, kHighlightColumn, nullptr);
    StatisticsRow row(value, integerMark, highlightMark);

    paintCell(delegate, cellOption(kComma, QSize(200, 24), &view.widget), row.cell());

    QCOMPARE(view.style->items, 1);
    QCOMPARE(view.style->lastItem.text, text);
    const Qt::Alignment alignment = right ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter);
    QCOMPARE(view.style->lastItem.displayAlignment, alignment);
    if (highlighted)
        QCOMPARE(view.style->lastItem.backgroundBrush.color(), QColor(204, 255, 204));
    else
        QCOMPARE(view.style->lastItem.backgroundBrush.style(), Qt::NoBrush);
}

void TestL4IStatisticsDelegate::paintFallsBackUnhighlighted()
{
    RecordingView view;
    L4I_StatisticsDelegate delegate(1, kIntegerColumn, kHighlightColumn, nullptr);
    StatisticsRow row(QStringLiteral("-"), 1, 1);
    QStyleOptionViewItem option = cellOption(kPoint, QSize(200, 24), &view.widget);
    option.displayAlignment = Qt::AlignCenter;

    paintCell(delegate, option, row.cell());

    QCOMPARE(view.style->lastItem.text, QStringLiteral("-"));
    QCOMPARE(view.style->lastItem.displayAlignment, Qt::AlignCenter);
    QCOMPARE(view.style->lastItem.backgroundBrush.style(), Qt::NoBrush);
}

void TestL4IStatisticsDelegate::paintHighlightPixel()
{
    L4I_StatisticsDelegate delegate(1, kIntegerColumn, kHighlightColumn, nullptr);
    StatisticsRow marked(12.5, 0, 1);
    StatisticsRow plain(12.5, 0, 0);

    QCOMPARE(paintCell(delegate, cellOption(kPoint), marked.cell()).pixelColor(2, 2), QColor(204, 255, 204));
    QCOMPARE(paintCell(delegate, cellOption(kPoint), plain.cell()).pixelColor(2, 2), QColor(Qt::white));
}

QTEST_MAIN(TestL4IStatisticsDelegate)
#include "tst_l4i_statisticsdelegate.moc"
