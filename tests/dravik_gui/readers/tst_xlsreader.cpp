// The workbook reader with its back ends: the same lines from a workbook as
// .xls and as .xlsx, the end of a sheet and of the workbook, workbooks that
// do not open, and hostile files refused in time with one warning line.
#include "filereader.h"
#include "readertesting.h"
#include "xlsreader.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>

namespace {

QString fixture(const QString& name)
{
    return QStringLiteral(DRAVIK_READERS_DATA "/workbooks/") + name;
}

// The fixture's parts with the first worksheet replaced by one that
// inflates to more than the bound allows.
bool writeInflatingWorkbook(const QString& path, qint64 sheetBytes)
{
    QuaZip source(fixture(QStringLiteral("one_sheet.xlsx")));
    QuaZip target(path);
    if (!source.open(QuaZip::mdUnzip) || !target.open(QuaZip::mdCreate))
        return false;
    const QString sheetPart = QStringLiteral("xl/worksheets/sheet1.xml");
    for (bool more = source.goToFirstFile(); more; more = source.goToNextFile()) {
        const QString name = source.getCurrentFileName();
        if (name == sheetPart)
            continue;
        QuaZipFile in(&source);
        QuaZipFile out(&target);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
            return false;
        out.write(in.readAll());
    }
    QuaZipFile out(&target);
    if (!out.open(QIODevice::WriteOnly, QuaZipNewInfo(sheetPart)))
        return false;
    const QByteArray head = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                            "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>SECRET</t></is></c>";
    const QByteArray tail = "</row></sheetData></worksheet>";
    out.write(head);
    const QByteArray blanks(1 << 20, ' ');
    for (qint64 left = sheetBytes - head.size() - tail.size(); left > 0; left -= blanks.size())
        out.write(blanks.constData(), qMin<qint64>(left, blanks.size()));
    out.write(tail);
    out.close();
    target.close();
    return target.getZipError() == 0;
}

} // namespace

class TestXlsReader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void linesOfBothForms_data();
    void linesOfBothForms();
    void notOpened_data();
    void notOpened();
    void hostileFiles_data();
    void hostileFiles();
    void closeKeepsTheReader();

private:
    QTemporaryDir m_dir;
};

void TestXlsReader::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestXlsReader::linesOfBothForms_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("lines");
    const QStringList oneSheet {
        QStringLiteral("Дата;Время;Тикер;Сделка;Цена;Кол-во;Сумма"),
        QStringLiteral("06.05.2013;10:00:05;SBER;Buy;101.25;100;10125"),
        QStringLiteral("06.05.2013;12:30:00;GAZP pref;Sell;140.333333333333;-;-5"),
        QStringLiteral("07.05.2013 09:15:30;-;LKOH;-;1e-07"),
    };
    // Nine empty rows keep a sheet going, ten end it: the row after them is
    // not read, the next sheet is.
    const QStringList twoSheets { "SBER;Buy;100", "GAZP;Sell;200", "LKOH;Buy;300", "VTBR;Buy;500", "MGNT;Sell;600" };
    // Rows without a deal after the last deal: the workbook ends inside a read.
    const QStringList theEnd { "SBER;Buy;100", "GAZP;Sell;200", "THE END" };
    for (const char* suffix : { "xls", "xlsx" }) {
        QTest::addRow("one sheet .%s", suffix) << QStringLiteral("one_sheet.%1").arg(suffix) << oneSheet;
        QTest::addRow("second sheet .%s", suffix) << QStringLiteral("two_sheets.%1").arg(suffix) << twoSheets;
        QTest::addRow("THE END .%s", suffix) << QStringLiteral("the_end.%1").arg(suffix) << theEnd;
    }
}

void TestXlsReader::linesOfBothForms()
{
    QFETCH(QString, name);
    QFETCH(QStringList, lines);
    XlsReader reader;
    QVERIFY(reader.open(fixture(name)));
    QCOMPARE(ReaderTesting::readAll(reader), lines);

    FileReader file(fixture(name));
    QCOMPARE(file.getFileFormat(), int(FileReader::XlsFile));
    QVERIFY(file.opened());
    QStringList served;
    while (!file.atEnd())
        served << file.readLine();
    file.close();
    QCOMPARE(served, lines);
}

void TestXlsReader::notOpened_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("no sheets .xls") << fixture(QStringLiteral("no_sheets.xls"));
    QTest::newRow("no sheets .xlsx") << fixture(QStringLiteral("no_sheets.xlsx"));
    QTest::newRow("password .xls") << fixture(QStringLiteral("protected.xls"));
    QTest::newRow("password .xlsx") << fixture(QStringLiteral("protected.xlsx"));
    QTest::newRow("text renamed .xls") << fixture(QStringLiteral("text_renamed.xls"));
    QTest::newRow("missing file") << fixture(QStringLiteral("absent.xlsx"));
}

void TestXlsReader::notOpened()
{
    QFETCH(QString, path);
    XlsReader reader;
    QVERIFY(!reader.open(path));
    QVERIFY(reader.atEnd());
    FileReader file(path);
    QVERIFY(!file.opened());
    QVERIFY(file.atEnd());
}

void TestXlsReader::hostileFiles_data()
{
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("bound");
    QTest::newRow("xlsx part inflating past its bound") << "inflating" << "inflates past 128 MiB";
    QTest::newRow("truncated xls") << "truncated" << "damaged";
    QTest::newRow("xls over 64 MiB") << "long" << "larger than 64 MiB";
    QTest::newRow("xls text running past its record") << "format_text_overflow.xls" << "damaged";
    QTest::newRow("xls claiming more cells than a sheet holds") << "claiming_cells.xls" << "more than 16777216 cells";
    // FreeXL converted the claimed length, reading past its directory block.
    QTest::newRow("xls directory name past its entry") << "directory_name_overflow.xls" << "name runs past its 64 bytes";
    QTest::newRow("xls text cell whose options run past its record")
        << "text_options_overflow.xls" << "a text cell runs past its record";
    // FreeXL counts a date's days one by one.
    QTest::newRow("xls dates counting too many days") << "far_dates.xls" << "count more than 1073741824 days";
    QTest::newRow("cell past the last column") << "beyond_columns.xlsx" << "beyond 16384 columns x 1048576 rows";
    QTest::newRow("cell past the last row") << "beyond_rows.xlsx" << "beyond 16384 columns x 1048576 rows";
}

void TestXlsReader::hostileFiles()
{
    QFETCH(QString, make);
    QFETCH(QString, bound);
    QString path = m_dir.filePath(make + QStringLiteral(".xlsx"));
    if (make == QLatin1String("inflating")) {
        QVERIFY(writeInflatingWorkbook(path, (qint64(128) << 20) + 1));
    } else if (make == QLatin1String("truncated")) {
        QFile whole(fixture(QStringLiteral("one_sheet.xls")));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        path = m_dir.filePath(QStringLiteral("truncated.xls"));
        QVERIFY(ReaderTesting::writeFile(path, whole.read(whole.size() / 2)));
    } else if (make == QLatin1String("long")) {
        QFile whole(fixture(QStringLiteral("one_sheet.xls")));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        path = m_dir.filePath(QStringLiteral("long.xls"));
        QVERIFY(ReaderTesting::writePadded(path, whole.readAll(), QByteArray(), (qint64(64) << 20) + 1));
    } else {
        path = fixture(make);
    }

    XlsReader reader;
    bool opened = true;
    QElapsedTimer clock;
    clock.start();
    const QStringList warnings = ReaderTesting::openWarnings(reader, path, &opened);
    // A hostile file must not hang the import.
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!opened);
    QVERIFY(reader.atEnd());
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(bound), qPrintable(warnings.first()));
    QVERIFY(!warnings.first().contains(QLatin1String("SECRET")));
    if (path.startsWith(m_dir.path()))
        QFile::remove(path);
}

void TestXlsReader::closeKeepsTheReader()
{
    XlsReader reader;
    QVERIFY(reader.open(fixture(QStringLiteral("one_sheet.xlsx"))));
    QVERIFY(!reader.atEnd());
    reader.close();
    QVERIFY(reader.atEnd());
    // Opened again it starts at the first sheet's first row.
    QVERIFY(reader.open(fixture(QStringLiteral("two_sheets.xls"))));
    QCOMPARE(reader.readLine(), QStringLiteral("SBER;Buy;100"));
}

QTEST_GUILESS_MAIN(TestXlsReader)
#include "tst_xlsreader.moc"
