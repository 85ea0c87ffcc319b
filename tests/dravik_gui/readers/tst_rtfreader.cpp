// The RTF report reader: paragraphs and table rows as lines, code pages and
// Unicode, destinations skipped; its end and close; hostile files refused
// with one warning line.
#include "filereader.h"
#include "readertesting.h"
#include "rtfreader.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTextCodec>
#include <QtTest/QtTest>

namespace {

// Every character outside ASCII as \'hh in the code page.
QByteArray escaped(const QString& text, const char* codePage)
{
    QByteArray out;
    for (const char byte : QTextCodec::codecForName(codePage)->fromUnicode(text)) {
        if (static_cast<unsigned char>(byte) < 0x80)
            out += byte;
        else
            out += "\\'" + QByteArray::number(static_cast<unsigned char>(byte), 16);
    }
    return out;
}

QByteArray document(const QByteArray& body, const QByteArray& header = "\\ansi\\ansicpg1251\\deff0")
{
    return "{\\rtf1" + header
        + "{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial SECRET;}}"
          "{\\colortbl;\\red0\\green0\\blue0;}{\\stylesheet{\\s0 Normal SECRET;}}\n"
        + body + "\n}";
}

QByteArray tableRow(const QList<QByteArray>& cells)
{
    QByteArray row = "\\trowd\\cellx1000\\cellx2000\\cellx3000\\cellx4000\\cellx5000\n";
    for (const QByteArray& cell : cells)
        row += "\\pard\\intbl " + cell + "\\cell\n";
    return row + "\\row\n";
}

QByteArray nestedGroups(int depth)
{
    // The document's own group is the first.
    return "{\\rtf1" + QByteArray("{").repeated(depth - 1) + "a;b\\par" + QByteArray("}").repeated(depth);
}

} // namespace

class TestRtfReader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lines_data();
    void lines();
    void endAndClose();
    void hostile_data();
    void hostile();
    void fileSizeBound_data();
    void fileSizeBound();
    void endlessDevice();
    void fileReaderServesRtf();

private:
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("report.rtf"));

    QTemporaryDir m_dir;
};

void TestRtfReader::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QString TestRtfReader::write(const QByteArray& bytes, const QString& name)
{
    const QString path = m_dir.filePath(name);
    return ReaderTesting::writeFile(path, bytes) ? path : QString();
}

void TestRtfReader::lines_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("lines");

    const QString title = QString::fromUtf8("Отчёт брокера");
    QTest::addRow("Windows-1251 table")
        << document("\\pard " + escaped(title, "Windows-1251") + "\\par\n"
            + tableRow({ escaped(QString::fromUtf8("Дата"), "Windows-1251"), "Ticker",
                escaped(QString::fromUtf8("Операция"), "Windows-1251"), "Price" })
            + tableRow({ "06.05.2013", "SBER", escaped(QString::fromUtf8("Купля"), "Windows-1251"), "100,5" })
            + tableRow({ "07.05.2013", "GAZP", escaped(QString::fromUtf8("Продажа"), "Windows-1251"), "150" })
            + "\\pard " + escaped(QString::fromUtf8("Итого"), "Windows-1251") + "\\par")
        << QStringList({ title, QString::fromUtf8("Дата;Ticker;Операция;Price"),
               QString::fromUtf8("06.05.2013;SBER;Купля;100,5"), QString::fromUtf8("07.05.2013;GAZP;Продажа;150"),
               QString::fromUtf8("Итого") });
    QTest::addRow("Windows-1251 without a code page")
        << document("\\pard " + escaped(QString::fromUtf8("Счёт"), "Windows-1251") + "\\par", "\\ansi")
        << QStringList({ QString::fromUtf8("Счёт") });
    QTest::addRow("the code page of the header")
        << document("\\pard caf\\'e9 \\'80\\par", "\\ansi\\ansicpg1252") << QStringList({ QString::fromUtf8("café €") });
    QTest::addRow("Unicode, one fallback character")
        << document("\\pard\\uc1\\u1055?\\u1088?\\u1086?\\u1076?\\u1072?\\u1078?\\u1072?\\par")
        << QStringList({ QString::fromUtf8("Продажа") });
    QTest::addRow("Unicode, two fallback characters and \\'hh")
        << document("\\pard\\uc2\\u1055\\'cf?\\u1088??x\\par") << QStringList({ QString::fromUtf8("Прx") });
    QTest::addRow("Unicode without fallback")
        << document("\\pard\\uc0\\u1055\\u1088 x\\par") << QStringList({ QString::fromUtf8("Прx") });
    QTest::addRow("\\uc kept within its group")
        << document("\\pard{\\uc2\\u1055??}\\u1088?\\par") << QStringList({ QString::fromUtf8("Пр") });
    QTest::addRow("negative \\u and a surrogate pair")
        << document("\\pard\\u-10179?\\u-8704? \\u-3913?\\par")
        << QStringList({ QString::fromUtf8("😀 ") + QChar(0xF0B7) });
    QTest::addRow("destinations skipped")
        << document("{\\info{\\title SECRET}{\\author SECRET}}{\\*\\generator SECRET;}"
                    "{\\header\\pard SECRET\\par}{\\footer\\pard SECRET\\par}"
                    "\\pard{\\pict\\wmetafile8\\picw10 0123456789abcdef}"
                    "{\\pict\\bin6 }}{{\\{}x\\par"
                    "{\\object\\objemb{\\*\\objclass SECRET}{\\*\\objdata 0105}{\\result SECRET\\par}}"
                    "{\\*\\unknowndestination SECRET\\par}"
                    "{\\field{\\*\\fldinst HYPERLINK \"SECRET\"}{\\fldrslt link}}\\par")
        << QStringList({ "x", "link" });
    QTest::addRow("paragraphs") << document("\\pard a\\par b \\tab  c\\line d\\par\\par   \\par\\~\\par e\\sect f\\page g")
                                << QStringList({ "a", "b c d", "e", "f", "g" });
    QTest::addRow("line ends are no text")
        << document("\\pard 06.05.\r\n2013\\par\nSB\nER\\\nGAZP") << QStringList({ "06.05.2013", "SBER", "GAZP" });
    QTest::addRow("literal symbols")
        << document("\\pard a\\{b\\}c\\\\d\\_e\\-f\\par") << QStringList({ "a{b}c\\d-ef" });
    QTest::addRow("symbol words") << document("\\pard a\\emdash b\\endash c\\bullet\\lquote d\\rquote\\ldblquote e\\rdblquote\\par")
                                  << QStringList({ QString::fromUtf8("a—b–c•‘d’“e”") });
    QTest::addRow("table cell rules")
        << document(tableRow({ " 06.05.2013 ", "", "SBER\\~\\~ ", "  ", "100", "", "" })
            + tableRow({ "Total", "", "" }) + tableRow({ "a\\par b", "c" }))
        << QStringList({ "06.05.2013;-;SBER;-;100", "a b;c" });
    QTest::addRow("a row without \\row at the end") << QByteArray("{\\rtf1\\pard\\intbl a\\cell b\\cell")
                                                    << QStringList({ "a;b" });
    QTest::addRow("256 groups deep") << nestedGroups(256) << QStringList({ "a;b" });
    QTest::addRow("text after the document") << QByteArray("{\\rtf1 a\\par}SECRET\\par") << QStringList({ "a" });
    QTest::addRow("byte order mark and blanks first") << QByteArray("\xEF\xBB\xBF \r\n{\\rtf1 a}")
                                                      << QStringList({ "a" });
    QTest::addRow("empty document") << QByteArray("{\\rtf1}") << QStringList();
}

void TestRtfReader::lines()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, lines);
    ReaderTesting::checkLines<RtfReader>(write(rtf), lines);
}

void TestRtfReader::endAndClose()
{
    ReaderTesting::checkEndAndClose<RtfReader>(write(document("\\pard first\\par second\\par")),
        { "first", "second", "third" }, write(document("\\pard third\\par"), QStringLiteral("other.rtf")));
}

void TestRtfReader::hostile_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("bound");

    QTest::addRow("257 groups deep") << ("{\\rtf1 SECRET" + nestedGroups(257).mid(6)) << "groups nested deeper than 256";
    QTest::addRow("100,000 groups deep") << nestedGroups(100000) << "groups nested deeper than 256";
    QTest::addRow("100,000 groups deep in a skipped destination")
        << ("{\\rtf1{\\*\\x" + QByteArray("{").repeated(100000) + "}") << "groups nested deeper than 256";
    QTest::addRow("no RTF") << QByteArray("SECRET;06.05.2013;SBER\n") << "no RTF document";
    QTest::addRow("empty file") << QByteArray() << "no RTF document";
}

void TestRtfReader::hostile()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, bound);
    ReaderTesting::checkRefused<RtfReader>(write(rtf), bound);
}

void TestRtfReader::fileSizeBound_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("opened");
    QTest::addRow("64 MiB") << (qint64(64) << 20) << true;
    QTest::addRow("a byte more") << (qint64(64) << 20) + 1 << false;
}

void TestRtfReader::fileSizeBound()
{
    QFETCH(qint64, size);
    QFETCH(bool, opened);
    ReaderTesting::checkSizeBound<RtfReader>(
        m_dir.filePath(QStringLiteral("large.rtf")), "{\\rtf1\\pard SECRET\\par", "}", size, opened, "SECRET");
}

void TestRtfReader::endlessDevice()
{
    // No size to test: the reading stops one byte past the bound.
    ReaderTesting::checkRefused<RtfReader>(QStringLiteral("/dev/zero"), QStringLiteral("larger than 64 MiB"));
}

void TestRtfReader::fileReaderServesRtf()
{
    ReaderTesting::checkFileReader(write(document(tableRow({ "06.05.2013", "SBER" }) + tableRow({ "07.05.2013", "GAZP" }))),
        FileReader::RtfFile, { "06.05.2013;SBER", "07.05.2013;GAZP" });
    FileReader refused(write("06.05.2013;SBER\n"));
    QVERIFY(!refused.opened());
}

QTEST_GUILESS_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
