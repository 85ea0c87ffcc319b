#include <QtTest>

#include <cstring>
#include <memory>

#include "ddetable.h"
#include "xltableblock.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's count of live heap bytes; malloc's own figures do not see its heap.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

using Velmora::DdeTable;

namespace {

QStringList g_warnings;

void captureWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}

// Bytes the process holds on the heap now.
size_t heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

QByteArray word(quint16 value)
{
    return XlTableBlock::word(value);
}

QByteArray eightBytes(double value)
{
    return XlTableBlock::doubleBytes(value);
}

} // namespace

class TestDdeTable : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        g_warnings.clear();
        m_previous = qInstallMessageHandler(captureWarning);
    }
    void cleanup() { qInstallMessageHandler(m_previous); }

    void blocksGiveTheirCells_data();
    void blocksGiveTheirCells();
    void stringsOfTwoHundredCharacters();
    void removeRowMovesLaterRowsUp_data();
    void removeRowMovesLaterRowsUp();
    void skipsClaimingABillionCellsStaySmall();

private:
    QtMessageHandler m_previous = nullptr;
};

void TestDdeTable::blocksGiveTheirCells_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<qint64>("cellCount");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<int>("warnings");

    QTest::addRow("four strings in one record")
        << XlTableBlock::fromHex("10 00 04 00 02 00 02 00 02 00 0a 00 01 41 02 42 42 01 43 02 44 44") << 2 << 2
        << qint64(4) << "tA|tBB|tC|tDD" << 0;
    QTest::addRow("floats then a skip")
        << XlTableBlock(2, 2).numbers({ 1.5, -2, 1e10 }).skips({ 1 }).bytes() << 2 << 2 << qint64(4)
        << "n1.5|n-2|n10000000000|n0" << 0;
    QTest::addRow("mixed records")
        << XlTableBlock(2, 3).texts({ "SECCODE" }).skips({ 1 }).numbers({ 7 }).texts({ "RIM3", "" }).numbers({ 0.25 })
               .bytes()
        << 2 << 3 << qint64(6) << "tSECCODE|n0|n7|tRIM3|t|n0.25" << 0;
    QTest::addRow("UTF-8 text") << XlTableBlock(1, 1).texts({ QStringLiteral("Сбер") }).bytes() << 1 << 1 << qint64(1)
                                << QStringLiteral("tСбер") << 0;
    QTest::addRow("zero rows") << XlTableBlock(0, 3).texts({ "A", "B" }).bytes() << 0 << 3 << qint64(0) << ""
                               << 0;
    QTest::addRow("zero columns") << XlTableBlock(4, 0).texts({ "A" }).bytes() << 4 << 0 << qint64(0) << "" << 0;
    QTest::addRow("rows -2 by cols -3") << XlTableBlock(-2, -3).texts({ "A", "B", "C" }).bytes() << -2 << -3
                                        << qint64(0) << "" << 1;
    QTest::addRow("rows 2 by cols -3") << XlTableBlock(2, -3).texts({ "A" }).bytes() << 2 << -3 << qint64(0) << ""
                                       << 1;
    QTest::addRow("more cells than the table holds")
        << XlTableBlock(1, 2).texts({ "A", "B", "C" }).texts({ "D" }).bytes() << 1 << 2 << qint64(2) << "tA|tB" << 0;
    QTest::addRow("a skip past the table's end") << XlTableBlock(2, 2).skips({ 60000 }).bytes() << 2 << 2
                                                 << qint64(4) << "n0|n0|n0|n0" << 0;
    QTest::addRow("records of no bytes are passed over")
        << XlTableBlock(1, 2).record(XlTableBlock::String, QByteArray()).texts({ "A", "B" }).bytes() << 1 << 2
        << qint64(2) << "tA|tB" << 0;
    QTest::addRow("truncated inside a double")
        << XlTableBlock(2, 2).texts({ "A" }).record(XlTableBlock::Float, eightBytes(3) + eightBytes(4).left(4), 16)
               .bytes()
        << 2 << 2 << qint64(2) << "tA|n3|-|-" << 1;
    QTest::addRow("a double across its record's end")
        << XlTableBlock(2, 1).record(XlTableBlock::Float, eightBytes(3) + eightBytes(4), 12).bytes() << 2 << 1
        << qint64(1) << "n3|-" << 1;
    QTest::addRow("a string past the end")
        << XlTableBlock(2, 2).texts({ "A" }).record(XlTableBlock::String, "\x01" "B\x0a" "CDE", 15).bytes() << 2 << 2
        << qint64(2) << "tA|tB|-|-" << 1;
    QTest::addRow("a string past its record")
        << XlTableBlock(1, 3).record(XlTableBlock::String, "\x01" "B\x03" "CDE", 4).texts({ "F" }).bytes() << 1
        << 3 << qint64(1) << "tB|-|-" << 1;
    QTest::addRow("a type-4 record") << XlTableBlock(2, 2).texts({ "A" }).record(XlTableBlock::Error, word(42))
                                            .texts({ "B", "C" })
                                            .bytes()
                                     << 2 << 2 << qint64(1) << "tA|-|-|-" << 1;
    QTest::addRow("a negative byte count")
        << XlTableBlock(1, 3).numbers({ 1 }).record(XlTableBlock::Float, eightBytes(2), 0xFFF8).bytes() << 1 << 3
        << qint64(1) << "n1|-|-" << 1;
    QTest::addRow("a cut record header") << XlTableBlock(1, 2).texts({ "A" }).raw("\x02").bytes() << 1 << 2
                                         << qint64(1) << "tA|-" << 1;
    QTest::addRow("a cut skip count") << XlTableBlock(1, 2).texts({ "A" }).record(XlTableBlock::Skip, "\x01", 2)
                                             .bytes()
                                      << 1 << 2 << qint64(1) << "tA|-" << 1;
    QTest::addRow("data ending before the last cell") << XlTableBlock(2, 2).texts({ "A", "B", "C" }).bytes() << 2
                                                      << 2 << qint64(3) << "tA|tB|tC|-" << 1;
    QTest::addRow("a cut header") << XlTableBlock::fromHex("10 00 04 00 02") << 0 << 0 << qint64(0) << "" << 1;
    QTest::addRow("nothing at all") << QByteArray() << 0 << 0 << qint64(0) << "" << 1;
}

void TestDdeTable::blocksGiveTheirCells()
{
    QFETCH(QByteArray, block);
    QFETCH(int, rows);
    QFETCH(int, cols);

    const DdeTable table(block);

    QCOMPARE(table.rows(), rows);
    QCOMPARE(table.cols(), cols);
    QTEST(table.cellCount(), "cellCount");
    QTEST(XlTableBlock::describe(table), "cells");
    QTEST(int(g_warnings.size()), "warnings");
    if (!g_warnings.isEmpty())
        QVERIFY2(g_warnings.first().startsWith(QLatin1String("[DdeTable] ")), qPrintable(g_warnings.first()));
    QCOMPARE(table.data(), block);
    // Outside the table nothing is read.
    QCOMPARE(table.cellType(-1, 0), int(DdeTable::Missing));
    QCOMPARE(table.cellType(0, qMax(rows, 0)), int(DdeTable::Missing));
    QCOMPARE(table.text(qMax(cols, 0), 0), QString());
}

void TestDdeTable::stringsOfTwoHundredCharacters()
{
    const QString long200(200, QLatin1Char('x'));
    const DdeTable table(XlTableBlock(1, 3).texts({ long200, QStringLiteral("after"), QString(255, 'y') }));

    QCOMPARE(table.cellType(0, 0), int(DdeTable::Text));
    QCOMPARE(table.text(0, 0), long200);
    QCOMPARE(table.text(1, 0), QStringLiteral("after"));
    QCOMPARE(table.text(2, 0).size(), 255);
    QVERIFY(g_warnings.isEmpty());
}

void TestDdeTable::removeRowMovesLaterRowsUp_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("cells");

    const QByteArray sixTexts = XlTableBlock(3, 2).texts({ "A", "B", "C", "D", "E", "F" });
    QTest::addRow("first of three") << sixTexts << 0 << 2 << "tC|tD|tE|tF";
    QTest::addRow("last of three") << sixTexts << 2 << 2 << "tA|tB|tC|tD";
    QTest::addRow("a row inside a skip run") << XlTableBlock(3, 2).texts({ "A" }).skips({ 4 }).texts({ "F" }).bytes()
                                             << 1 << 2 << "tA|n0|n0|tF";
    QTest::addRow("skips on both sides joined")
        << XlTableBlock(3, 2).skips({ 1 }).texts({ "B", "C" }).skips({ 3 }).bytes() << 0 << 2 << "tC|n0|n0|n0";
    QTest::addRow("a row the block cut short") << XlTableBlock(3, 2).texts({ "A", "B", "C" }).bytes() << 1 << 2
                                               << "tA|tB|-|-";
    QTest::addRow("a row past the end") << sixTexts << 3 << 3 << "tA|tB|tC|tD|tE|tF";
    QTest::addRow("a negative row") << sixTexts << -1 << 3 << "tA|tB|tC|tD|tE|tF";
}

void TestDdeTable::removeRowMovesLaterRowsUp()
{
    QFETCH(QByteArray, block);
    QFETCH(int, row);
    QFETCH(int, rows);

    DdeTable table(block);
    table.removeRow(row);

    QCOMPARE(table.rows(), rows);
    QTEST(XlTableBlock::describe(table), "cells");
    // The copy's header follows the count.
    QCOMPARE(qFromLittleEndian<qint16>(table.data().constData() + 4), qint16(rows));
    QCOMPARE(block.mid(4, 2), word(3));
}

void TestDdeTable::skipsClaimingABillionCellsStaySmall()
{
    // 32767 x 32767 claims 1,073,676,289 cells; 2,000 counts of 65,535 skip
    // 131 million of them in 4 kB.
    QByteArray counts;
    for (int i = 0; i < 2000; ++i)
        counts += word(65535);
    const QByteArray block = XlTableBlock(32767, 32767).record(XlTableBlock::Skip, counts).texts({ "end" }).bytes();
    QVERIFY(block.size() < 5000);

    const size_t before = heapInUse();
    std::unique_ptr<DdeTable> table(new DdeTable(block));
    const size_t grown = heapInUse() - before;

    QVERIFY2(grown < 64 * 1024, qPrintable(QString::number(grown)));
    const qint64 skipped = 2000 * qint64(65535);
    QCOMPARE(table->cellCount(), skipped + 1);
    const int lastRow = int(skipped / 32767);
    const int lastColumn = int(skipped % 32767);
    QCOMPARE(table->text(lastColumn, lastRow), QStringLiteral("end"));
    QCOMPARE(table->cellType(lastColumn - 1, lastRow), int(DdeTable::Number));
    QCOMPARE(table->cellType(lastColumn + 1, lastRow), int(DdeTable::Missing));
    QCOMPARE(table->cellType(32766, 32766), int(DdeTable::Missing));
    QCOMPARE(g_warnings.size(), 1);

    table->removeRow(0);
    QCOMPARE(table->cellCount(), skipped + 1 - 32767);
    QCOMPARE(table->text(lastColumn, lastRow - 1), QStringLiteral("end"));
    QVERIFY(heapInUse() - before < 64 * 1024);
}

QTEST_APPLESS_MAIN(TestDdeTable)

#include "tst_ddetable.moc"
