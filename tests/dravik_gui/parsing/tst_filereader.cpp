// The line source over report files: suffixes, encodings, line ends.
#include "filereader.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextCodec>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <memory>
#include <vector>

namespace {

QStringList readAll(FileReader& reader)
{
    QStringList lines;
    while (!reader.atEnd())
        lines << reader.readLine();
    return lines;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A reader of the file written with the bytes and one of the same bytes in
// memory; both must give the same lines.
std::vector<std::unique_ptr<FileReader>> readersOf(const QString& path, const QByteArray& bytes)
{
    std::vector<std::unique_ptr<FileReader>> readers;
    if (!writeFile(path, bytes))
        return readers;
    readers.emplace_back(new FileReader(path));
    readers.emplace_back(new FileReader(path, bytes));
    return readers;
}

QString cp1251(const QByteArray& bytes)
{
    return QTextCodec::codecForName("Windows-1251")->toUnicode(bytes);
}

QString messageText;
void captureMessage(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    messageText = QString::fromLatin1(context.category) + QLatin1Char('|') + text;
}

} // namespace

class TestFileReader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void suffixes_data();
    void suffixes();
    void memoryLeavesTheFileAlone();
    void missingFile();
    void encodings_data();
    void encodings();
    void lineEnds_data();
    void lineEnds();
    void overlongLine_data();
    void overlongLine();
    void closeEndsTheSource();
    void noReportKindFromText();
    void debugWritesLatin1();

private:
    QTemporaryDir m_dir;
};

void TestFileReader::initTestCase()
{
    qRegisterMetaType<statementFormats>();
    QVERIFY(m_dir.isValid());
}

void TestFileReader::suffixes_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("opened");
    QTest::newRow("txt") << "a.txt" << 1 << true;
    QTest::newRow("csv") << "a.csv" << 1 << true;
    QTest::newRow("CSV") << "a.CSV" << 1 << true;
    QTest::newRow("last suffix counts") << "a.tar.csv" << 1 << true;
    QTest::newRow("TXT") << "a.TXT" << 0 << false;
    QTest::newRow("Csv") << "a.Csv" << 0 << false;
    QTest::newRow("HTML") << "a.HTML" << 0 << false;
    QTest::newRow("xls") << "a.xls" << 4 << false;
    QTest::newRow("xlsx") << "a.xlsx" << 4 << false;
    QTest::newRow("XLS") << "a.XLS" << 0 << false;
    QTest::newRow("rtf") << "a.rtf" << 5 << false;
    QTest::newRow("xml") << "a.xml" << 16 << false;
    QTest::newRow("fp3") << "a.fp3" << 16 << false;
    QTest::newRow("XML") << "a.XML" << 0 << false;
    QTest::newRow("no suffix") << "a" << 0 << false;
    QTest::newRow("pdf") << "a.pdf" << 0 << false;
}

void TestFileReader::suffixes()
{
    QFETCH(QString, fileName);
    QFETCH(int, kind);
    QFETCH(bool, opened);
    const auto readers = readersOf(m_dir.filePath(fileName), "06.05.2013;SBER\n");
    QCOMPARE(int(readers.size()), 2);
    for (const auto& reader : readers) {
        QCOMPARE(reader->getFileFormat(), kind);
        QCOMPARE(reader->opened(), opened);
        QCOMPARE(reader->atEnd(), !opened);
        QCOMPARE(reader->getHtmlParser() == nullptr, true);
        if (opened) {
            QCOMPARE(reader->readLine(), QStringLiteral("06.05.2013;SBER\n"));
            QVERIFY(reader->atEnd());
        } else {
            QVERIFY(reader->readLine().isNull());
            reader->close();
            QVERIFY(reader->atEnd());
        }
        QCOMPARE(reader->findFormat(QFileInfo(fileName).suffix()), kind);
    }
}

void TestFileReader::memoryLeavesTheFileAlone()
{
    // The path only names the report: neither read nor needed.
    const QString path = m_dir.filePath(QStringLiteral("named.txt"));
    QVERIFY(writeFile(path, "from the file\n"));
    FileReader named(path, "from memory\n");
    QCOMPARE(readAll(named), QStringList(QStringLiteral("from memory\n")));
    FileReader absent(m_dir.filePath(QStringLiteral("absent/named.csv")), "a;b\nc;d");
    QVERIFY(absent.opened());
    QCOMPARE(readAll(absent), QStringList({ "a;b\n", "c;d" }));
}

void TestFileReader::missingFile()
{
    FileReader reader(m_dir.filePath(QStringLiteral("absent.txt")));
    QCOMPARE(reader.getFileFormat(), 0);
    QVERIFY(!reader.opened());
    QVERIFY(reader.atEnd());
    QVERIFY(reader.readLine().isNull());
    reader.close();
}

void TestFileReader::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("utf8");

    const QString kupl = QString::fromUtf8("Купля;SBER\n");
    QTest::newRow("UTF-8 lower and upper case") << QString::fromUtf8("Купля;SBER\nПРОДАЖА;GAZP\n").toUtf8()
                                                << QStringList({ kupl, QString::fromUtf8("ПРОДАЖА;GAZP\n") }) << true;
    QTest::newRow("Windows-1251") << QByteArray("\xCA\xF3\xEF\xEB\xFF;SBER\n\xCF\xD0\xCE\xC4\xC0\xC6\xC0;GAZP\n")
                                  << QStringList({ kupl, QString::fromUtf8("ПРОДАЖА;GAZP\n") }) << false;
    QTest::newRow("ASCII") << QByteArray("Buy;SBER\r\nSell;GAZP") << QStringList({ "Buy;SBER\r\n", "Sell;GAZP" })
                           << false;
    QTest::newRow("BOM stripped") << QByteArray("\xEF\xBB\xBF"
                                                "Buy;SBER\n")
                                  << QStringList({ "Buy;SBER\n" }) << true;
    QTest::newRow("BOM with Cyrillic") << (QByteArray("\xEF\xBB\xBF") + kupl.toUtf8()) << QStringList({ kupl }) << true;
    QTest::newRow("UTF-8 without Cyrillic")
        << QString::fromUtf8("«Buy»;1 €\n").toUtf8() << QStringList({ QString::fromUtf8("«Buy»;1 €\n") }) << true;
    // One invalid sequence anywhere makes the whole file Windows-1251.
    const QByteArray mixed = kupl.toUtf8() + QByteArray("\xCF\xF0\xEE\xE4\xE0\xE6\xE0;GAZP\n");
    QTest::newRow("mixed file is Windows-1251")
        << mixed << QStringList({ cp1251(kupl.toUtf8()), QString::fromUtf8("Продажа;GAZP\n") }) << false;
    QTest::newRow("truncated sequence at the end")
        << QByteArray("Buy;\xD0") << QStringList({ cp1251("Buy;\xD0") }) << false;
    QTest::newRow("overlong encoding is not UTF-8")
        << QByteArray("\xC0\xAF\n") << QStringList({ cp1251("\xC0\xAF\n") }) << false;
    QTest::newRow("empty file") << QByteArray() << QStringList() << false;
    // Long runs of ASCII before the first other byte.
    const QString prefix = QStringLiteral("06.05.2013;10:00:00;");
    QTest::newRow("UTF-8 after ASCII") << (prefix + kupl).toUtf8() << QStringList({ prefix + kupl }) << true;
    QTest::newRow("Windows-1251 after ASCII")
        << (prefix.toLatin1() + "\xCA\xF3\xEF\xEB\xFF;SBER\n") << QStringList({ prefix + kupl }) << false;
    QTest::newRow("sequence cut after eight ASCII bytes")
        << QByteArray("01234567\xD0") << QStringList({ cp1251("01234567\xD0") }) << false;
    QTest::newRow("sequence across a word") << QByteArray("0123456\xD0\x9A") << QStringList({ QString::fromUtf8("0123456К") })
                                            << true;
}

void TestFileReader::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(bool, utf8);
    const auto readers = readersOf(m_dir.filePath(QStringLiteral("enc.txt")), bytes);
    QCOMPARE(int(readers.size()), 2);
    for (const auto& reader : readers) {
        QVERIFY(reader->opened());
        QCOMPARE(reader->isUtf8(), utf8);
        QCOMPARE(readAll(*reader), lines);
    }
}

void TestFileReader::lineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CRLF kept") << QByteArray("a;b\r\nc;d\r\n") << QStringList({ "a;b\r\n", "c;d\r\n" });
    QTest::newRow("LF kept, last without") << QByteArray("a\nb") << QStringList({ "a\n", "b" });
    QTest::newRow("empty lines") << QByteArray("\n\r\n\n") << QStringList({ "\n", "\r\n", "\n" });
    QTest::newRow("lone CR is no line end") << QByteArray("a\rb\n") << QStringList({ "a\rb\n" });
    QTest::newRow("bytes after NUL dropped") << QByteArray("ab\0cd\nef\n", 9) << QStringList({ "ab", "ef\n" });
    QTest::newRow("NUL first") << QByteArray("\0x\n", 3) << QStringList({ "" });
}

void TestFileReader::lineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    const auto readers = readersOf(m_dir.filePath(QStringLiteral("ends.csv")), bytes);
    QCOMPARE(int(readers.size()), 2);
    for (const auto& reader : readers)
        QCOMPARE(readAll(*reader), lines);
}

void TestFileReader::overlongLine_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("rest");
    const int max = FileReader::MaxLineBytes;
    QTest::newRow("longer, then a line") << max + 5000 << QByteArray("\nnext\n") << QStringList("next\n");
    QTest::newRow("longer, at the end") << max + 1 << QByteArray() << QStringList();
    QTest::newRow("one byte too long") << max + 1 << QByteArray("\nnext") << QStringList("next");
    QTest::newRow("just its line feed over") << max << QByteArray("\nnext") << QStringList("next");
    QTest::newRow("the longest, at the end") << max << QByteArray() << QStringList();
}

void TestFileReader::overlongLine()
{
    QFETCH(int, length);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, rest);
    const auto readers = readersOf(m_dir.filePath(QStringLiteral("long.txt")), QByteArray(length, 'x') + after);
    QCOMPARE(int(readers.size()), 2);
    for (const auto& reader : readers) {
        const QStringList lines = readAll(*reader);
        QCOMPARE(lines.size(), 1 + rest.size());
        QCOMPARE(lines.at(0), QString(FileReader::MaxLineBytes, QLatin1Char('x')));
        QCOMPARE(lines.mid(1), rest);
    }
}

void TestFileReader::closeEndsTheSource()
{
    const auto readers = readersOf(m_dir.filePath(QStringLiteral("close.txt")), "a\nb\n");
    QCOMPARE(int(readers.size()), 2);
    for (const auto& reader : readers) {
        QCOMPARE(reader->readLine(), QStringLiteral("a\n"));
        reader->close();
        QVERIFY(reader->opened());
        QVERIFY(reader->atEnd());
        QVERIFY(reader->readLine().isEmpty());
    }
}

void TestFileReader::noReportKindFromText()
{
    const QString path = m_dir.filePath(QStringLiteral("kind.txt"));
    QVERIFY(writeFile(path, "Execution - 1\n2\n"));
    FileReader reader(path);
    QSignalSpy spy(&reader, &FileReader::FormatFound);
    readAll(reader);
    QCOMPARE(spy.count(), 0);
    // A kind announced to a text reader is kept but never repeated.
    reader.sayFormatFound(MetaQuotesStatement);
    QCOMPARE(spy.count(), 0);
}

void TestFileReader::debugWritesLatin1()
{
    const QString path = m_dir.filePath(QStringLiteral("debug.txt"));
    QVERIFY(writeFile(path, ""));
    FileReader reader(path);
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    reader.debug(QStringLiteral("caf\u00e9 \u0416"));
    qInstallMessageHandler(previous);
    QCOMPARE(messageText, QString::fromUtf8("default|café ?"));
}

QTEST_GUILESS_MAIN(TestFileReader)
#include "tst_filereader.moc"
