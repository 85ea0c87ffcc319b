// The XML report reader: rows of attributes, of text-only children and of
// Excel 2003 XML sheets; its end and close; hostile files refused with one
// warning line.
#include "filereader.h"
#include "readertesting.h"
#include "xmlreader.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTextCodec>
#include <QtTest/QtTest>

class TestXmlReader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void rows_data();
    void rows();
    void endAndClose();
    void hostile_data();
    void hostile();
    void fileSizeBound_data();
    void fileSizeBound();
    void endlessDevice();
    void brokenEndKeepsEarlierRows();
    void fileReaderServesXml_data();
    void fileReaderServesXml();

private:
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("report.xml"));

    QTemporaryDir m_dir;
    QString m_secretPath;
};

namespace {

QByteArray nested(int depth)
{
    return QByteArray("<a>").repeated(depth - 1) + "<r x=\"1\" y=\"2\"/>" + QByteArray("</a>").repeated(depth - 1);
}

// Ten entities, each ten of the one before: 10^9 "lol" in the last.
QByteArray billionLaughs()
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol0 \"lol\">\n";
    for (int i = 1; i < 10; ++i)
        xml += "<!ENTITY lol" + QByteArray::number(i) + " \""
            + QByteArray("&lol" + QByteArray::number(i - 1) + ";").repeated(10) + "\">\n";
    return xml + "]>\n<lolz><a>&lol9;</a><b>SECRET</b></lolz>\n";
}

// Many references to one entity just under Qt's own limit.
QByteArray quadraticBlowup(bool inAttribute)
{
    const QByteArray refs = QByteArray("&e;").repeated(100000);
    const QByteArray body = inAttribute ? "<r><d a=\"" + refs + "\" b=\"x\"/></r>" : "<r><a>" + refs + "</a><b>x</b></r>";
    return "<!DOCTYPE r [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]>" + body;
}

const char excelWorkbook[] = R"(<?xml version="1.0"?>
<?mso-application progid="Excel.Sheet"?>
<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet"
 xmlns:o="urn:schemas-microsoft-com:office:office"
 xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet"
 xmlns:html="http://www.w3.org/TR/REC-html40">
 <DocumentProperties xmlns="urn:schemas-microsoft-com:office:office">
  <Author>Broker</Author><Created>2013-05-06T10:00:00Z</Created>
 </DocumentProperties>
 <Styles><Style ss:ID="s21"><Font ss:FontName="Arial" ss:Size="10"/></Style></Styles>
 <Worksheet ss:Name="Deals">
  <Table ss:ExpandedColumnCount="6" x:FullRows="1" xmlns:x="urn:schemas-microsoft-com:office:excel">
   <Row><Cell><Data ss:Type="String">Date</Data></Cell><Cell><Data ss:Type="String">Ticker</Data></Cell>
    <Cell ss:Index="4"><Data ss:Type="String">Price</Data></Cell></Row>
   <Row ss:Index="3"><Cell ss:StyleID="s21"><Data ss:Type="String">06.05.2013</Data></Cell>
    <Cell><Data ss:Type="String"> SBER </Data></Cell><Cell ss:Index="5"><Data ss:Type="Number">100.5</Data></Cell></Row>
   <Row><Cell ss:MergeAcross="1"><Data ss:Type="String">merged</Data></Cell>
    <Cell><ss:Data ss:Type="String"><html:B>bold</html:B> text</ss:Data></Cell>
    <Cell><Comment><Data>note</Data></Comment></Cell><Cell/></Row>
   <Row><Cell><Data ss:Type="String">Total</Data></Cell></Row>
  </Table>
 </Worksheet>
</Workbook>
)";

} // namespace


void TestXmlReader::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_secretPath = m_dir.filePath(QStringLiteral("secret.txt"));
    QVERIFY(ReaderTesting::writeFile(m_secretPath, "SECRET;1;2"));
}

QString TestXmlReader::write(const QByteArray& bytes, const QString& name)
{
    const QString path = m_dir.filePath(name);
    return ReaderTesting::writeFile(path, bytes) ? path : QString();
}

void TestXmlReader::rows_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QStringList>("lines");

    QTest::addRow("attribute rows") << QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<report account="A1"><deals>
 <deal date="06.05.2013" time="10:00:00" ticker="SBER" price="100.5" qty="10"/>
 <deal date="07.05.2013" time="11:30:00" ticker="GAZP" price="150" qty="2"/>
</deals></report>)") << QStringList({ "06.05.2013;10:00:00;SBER;100.5;10", "07.05.2013;11:30:00;GAZP;150;2" });
    QTest::addRow("element rows") << QByteArray(R"(<trades>
 <trade><date>06.05.2013</date><ticker>SBER</ticker><price>100.5</price></trade>
 <trade><date>07.05.2013</date><ticker>GAZP</ticker><price>150</price></trade>
</trades>)") << QStringList({ "06.05.2013;SBER;100.5", "07.05.2013;GAZP;150" });
    QTest::addRow("cells cleaned, inner empty, trailing empty dropped")
        << QString::fromUtf8("<t><r><a>  1\u00a0000 \t\n 5 </a><b/><c>x</c><d></d><e> </e></r></t>").toUtf8()
        << QStringList({ "1 000 5;-;x" });
    QTest::addRow("attribute values cleaned") << QByteArray("<t><d a=\" x  y \" b=\"\" c=\"z\" e=\"\"/></t>")
                                              << QStringList({ "x y;-;z" });
    QTest::addRow("one non-empty cell is no row")
        << QByteArray("<t><r><a>x</a><b/></r><d a=\"1\"/><d a=\"\" b=\"2\"/></t>") << QStringList();
    QTest::addRow("a row of texts stands for its children's attributes")
        << QByteArray(R"(<t><row><a k="1" v="2">x</a><b>y</b></row></t>)") << QStringList({ "x;y" });
    QTest::addRow("children's attributes when the texts are no row")
        << QByteArray(R"(<t><row><f n="price" v="1.5"/><f n="qty" v="2"/></row></t>)")
        << QStringList({ "price;1.5", "qty;2" });
    QTest::addRow("document order across levels")
        << QByteArray(R"(<r><a x="1" y="2"/><b><c>p</c><d>q</d></b><e x="3" y="4"/></r>)")
        << QStringList({ "1;2", "p;q", "3;4" });
    QTest::addRow("entities and CDATA") << QByteArray("<t><r><a>&lt;b&amp;&#1057;</a><b><![CDATA[1;<2>]]></b></r></t>")
                                        << QStringList({ QString::fromUtf8("<b&С;1;<2>") });
    QTest::addRow("namespaces") << QByteArray(R"(<q:t xmlns:q="urn:q"><q:r q:a="1" b="2"/></q:t>)")
                                << QStringList({ "1;2" });
    QTest::addRow("Windows-1251 by its declaration")
        << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?><d><r><a>\xCA\xF3\xEF\xEB\xFF</a>"
                      "<b>\xD1\xC1\xC5\xD0</b></r></d>")
        << QStringList({ QString::fromUtf8("Купля;СБЕР") });
    // The codec writes the byte order mark.
    QTest::addRow("UTF-16 with a byte order mark")
        << QTextCodec::codecForName("UTF-16LE")->fromUnicode(QString::fromUtf8("<d><r><a>Продажа</a><b>SBER</b></r></d>"))
        << QStringList({ QString::fromUtf8("Продажа;SBER") });
    QTest::addRow("Excel 2003 XML") << QByteArray(excelWorkbook)
                                    << QStringList({ "Date;Ticker;-;Price", "06.05.2013;SBER;-;-;100.5", "merged;-;bold text" });
    QTest::addRow("Excel rows inside another document")
        << QByteArray(R"(<t xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet"><h><a>x</a><b>y</b></h>)"
                      R"(<ss:Row><ss:Cell ss:Index="2"><ss:Data>1</ss:Data></ss:Cell><ss:Cell><ss:Data>2</ss:Data></ss:Cell>)"
                      R"(</ss:Row></t>)")
        << QStringList({ "x;y", "-;1;2" });
    const QString secret = QUrl::fromLocalFile(m_secretPath).toString();
    QTest::addRow("external entity not loaded")
        << ("<!DOCTYPE r [<!ENTITY s SYSTEM \"" + secret.toUtf8() + "\">]><r><a>x&s;</a><b>y</b></r>")
        << QStringList({ "x;y" });
    QTest::addRow("a few entity references") << QByteArray(
        "<!DOCTYPE r [<!ENTITY b \"Broker\"><!ENTITY f \"&b; Ltd\">]><r><a x=\"&f;\" y=\"&b;\"/></r>")
                                             << QStringList({ "Broker Ltd;Broker" });
    QTest::addRow("256 deep") << nested(256) << QStringList({ "1;2" });
    QTest::addRow("empty root") << QByteArray("<r/>") << QStringList();
}

void TestXmlReader::rows()
{
    QFETCH(QByteArray, xml);
    QFETCH(QStringList, lines);
    ReaderTesting::checkLines<XmlReader>(write(xml), lines);
}

void TestXmlReader::endAndClose()
{
    ReaderTesting::checkEndAndClose<XmlReader>(write("<t><d a=\"1\" b=\"2\"/><d a=\"3\" b=\"4\"/></t>"),
        { "1;2", "3;4", "5;6" }, write("<t><d a=\"5\" b=\"6\"/></t>", QStringLiteral("other.xml")));
}

void TestXmlReader::hostile_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("bound");

    QTest::addRow("entity bomb") << billionLaughs() << "an entity expands past the limit of 4096 characters";
    QTest::addRow("recursive entity") << QByteArray("<!DOCTYPE r [<!ENTITY a \"x&b;\"><!ENTITY b \"&a;\">]><r><a>&a;</a></r>")
                                      << "an entity refers to itself";
    QTest::addRow("many references in text") << quadraticBlowup(false)
                                             << "entity references that may expand past 67108864 characters";
    QTest::addRow("many references in an attribute")
        << quadraticBlowup(true) << "entity references that may expand past 67108864 characters";
    QTest::addRow("257 deep") << ("<s x=\"SECRET\">" + nested(256) + "</s>") << "elements nested deeper than 256";
    QTest::addRow("100,000 deep") << nested(100000) << "elements nested deeper than 256";
    QTest::addRow("a row past 16384 cells")
        << QByteArray(R"(<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet" xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">)"
                      R"(<Worksheet><Table><Row><Cell><Data>SECRET</Data></Cell><Cell ss:Index="16385"><Data>1</Data></Cell>)"
                      R"(</Row></Table></Worksheet></Workbook>)")
        << "a row of more than 16384 cells";
    QTest::addRow("merged past 16384 cells")
        << QByteArray(R"(<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet" xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">)"
                      R"(<Worksheet><Table><Row><Cell ss:Index="16000" ss:MergeAcross="2147483647"><Data>SECRET</Data></Cell>)"
                      R"(</Row></Table></Worksheet></Workbook>)")
        << "a row of more than 16384 cells";
    QTest::addRow("no XML") << QByteArray("SECRET;06.05.2013;SBER\n") << "no XML document";
    QTest::addRow("empty file") << QByteArray() << "no XML document";
}

void TestXmlReader::hostile()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, bound);
    ReaderTesting::checkRefused<XmlReader>(write(xml), bound);
}

void TestXmlReader::fileSizeBound_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("opened");
    QTest::addRow("64 MiB") << (qint64(64) << 20) << true;
    QTest::addRow("a byte more") << (qint64(64) << 20) + 1 << false;
}

void TestXmlReader::fileSizeBound()
{
    QFETCH(qint64, size);
    QFETCH(bool, opened);
    ReaderTesting::checkSizeBound<XmlReader>(
        m_dir.filePath(QStringLiteral("large.xml")), "<r><d a=\"SECRET\" b=\"2\"/>", "</r>", size, opened, "SECRET;2");
}

void TestXmlReader::endlessDevice()
{
    // No size to test: the reading stops one byte past the bound.
    ReaderTesting::checkRefused<XmlReader>(QStringLiteral("/dev/zero"), QStringLiteral("larger than 64 MiB"));
}

void TestXmlReader::brokenEndKeepsEarlierRows()
{
    XmlReader reader;
    bool opened = false;
    const QStringList warnings = ReaderTesting::openWarnings(
        reader, write("<t>\n<d a=\"1\" b=\"2\"/>\n<d a=\"3\" b=\"4\"/>\n<d a=\"SECRET\" b=\"6\"></t>"), &opened);
    QVERIFY(opened);
    QCOMPARE(ReaderTesting::readAll(reader), QStringList({ "1;2", "3;4" }));
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(QLatin1String("not well-formed at line 4")), qPrintable(warnings.first()));
    QVERIFY(!warnings.first().contains(QLatin1String("SECRET")));
}

void TestXmlReader::fileReaderServesXml_data()
{
    QTest::addColumn<QString>("name");
    QTest::addRow("xml") << "deals.xml";
    QTest::addRow("fp3") << "deals.fp3";
}

void TestXmlReader::fileReaderServesXml()
{
    QFETCH(QString, name);
    ReaderTesting::checkFileReader(write("<t><d a=\"06.05.2013\" b=\"SBER\"/><d a=\"07.05.2013\" b=\"GAZP\"/></t>", name),
        FileReader::XmlFile, { "06.05.2013;SBER", "07.05.2013;GAZP" });
    FileReader refused(write("06.05.2013;SBER\n", name));
    QVERIFY(!refused.opened());
}

QTEST_GUILESS_MAIN(TestXmlReader)
#include "tst_xmlreader.moc"
