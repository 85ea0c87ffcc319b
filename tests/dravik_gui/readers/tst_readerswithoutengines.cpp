// The HTML and workbook readers in the parsing engine alone, without the
// shared library's page and workbook engines: a statement gives no kind and
// no lines, a workbook does not open, and the line source follows suit.
#include "filereader.h"
#include "htmlparser.h"
#include "readertesting.h"
#include "xlsreader.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

class TestReadersWithoutEngines : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void statementGivesNothing_data();
    void statementGivesNothing();
    void workbookNotOpened_data();
    void workbookNotOpened();

private:
    QTemporaryDir m_dir;
};

void TestReadersWithoutEngines::initTestCase()
{
    qRegisterMetaType<statementFormats>();
    QVERIFY(m_dir.isValid());
}

void TestReadersWithoutEngines::statementGivesNothing_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("htm") << "statement.htm";
    QTest::newRow("html") << "statement.html";
}

void TestReadersWithoutEngines::statementGivesNothing()
{
    QFETCH(QString, fileName);
    const QString path = m_dir.filePath(fileName);
    QVERIFY(ReaderTesting::writeFile(path,
        "<html><body><p>Account: 1234</p><table><tr><td>Closed Transactions:</td></tr>"
        "<tr><td>1</td><td>2013.05.06 10:00</td><td>buy</td><td>1.00</td></tr></table></body></html>"));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    HtmlParser parser(&file, nullptr);
    QSignalSpy announced(&parser, &HtmlParser::FoundFormat);
    QStringList lines;
    parser.getPlainLines(&lines, 0);
    QVERIFY(lines.isEmpty());
    QCOMPARE(announced.size(), 0);
    QVERIFY(parser.getAccountFound().isEmpty());
    // The caller's file stays open and its own.
    QVERIFY(file.isOpen());

    // The line source opens the statement and finds it empty.
    FileReader reader(path);
    QCOMPARE(reader.getFileFormat(), int(FileReader::HtmlFile));
    QVERIFY(reader.opened());
    QVERIFY(reader.getHtmlParser());
    QVERIFY(reader.atEnd());
    QVERIFY(reader.getHtmlParser()->getAccountFound().isEmpty());
}

void TestReadersWithoutEngines::workbookNotOpened_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow(".xls") << "one_sheet.xls";
    QTest::newRow(".xlsx") << "one_sheet.xlsx";
}

void TestReadersWithoutEngines::workbookNotOpened()
{
    QFETCH(QString, name);
    const QString path = QStringLiteral(DRAVIK_READERS_DATA "/workbooks/") + name;
    QVERIFY(QFile::exists(path));
    XlsReader reader;
    QVERIFY(!reader.open(path));
    QVERIFY(reader.atEnd());
    FileReader file(path);
    QCOMPARE(file.getFileFormat(), int(FileReader::XlsFile));
    QVERIFY(!file.opened());
}

QTEST_GUILESS_MAIN(TestReadersWithoutEngines)
#include "tst_readerswithoutengines.moc"
