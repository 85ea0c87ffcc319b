// The fast XML reader of the report readers: plain documents read token by
// token as QXmlStreamReader reads them, everything else given up on, so
// that Qt's reader decides.
#include "plainxml.h"

#include <QtTest/QtTest>

namespace {

QString textOf(const QStringRef& text)
{
    return text.toString();
}

QString textOf(QLatin1String text)
{
    return QString(text);
}

// The tokens of a document as text: start tags, characters in quotes, end
// tags; "gave up" where the plain reader gave up.
template <typename Reader> QStringList tokensOf(Reader& xml)
{
    QStringList tokens;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType type = xml.readNext();
        if (type == QXmlStreamReader::StartElement)
            tokens << QLatin1Char('<') + textOf(xml.name()) + QLatin1Char('>');
        else if (type == QXmlStreamReader::EndElement)
            tokens << QStringLiteral("</") + textOf(xml.name()) + QLatin1Char('>');
        else if (type == QXmlStreamReader::Characters && !textOf(xml.text()).trimmed().isEmpty())
            tokens << QLatin1Char('"') + textOf(xml.text()) + QLatin1Char('"');
    }
    return tokens;
}

QStringList plainTokens(const QByteArray& document)
{
    PlainXml xml(document);
    QStringList tokens = tokensOf(xml);
    if (xml.gaveUp())
        tokens << QStringLiteral("gave up");
    return tokens;
}

} // namespace

class TestPlainXml : public QObject {
    Q_OBJECT
private slots:
    void sameTokensAsQt_data();
    void sameTokensAsQt();
    void givesUp_data();
    void givesUp();
    void attributesAndTexts();
};

void TestPlainXml::sameTokensAsQt_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addRow("declaration and attributes")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<a b=\"1\" c='2'><d/></a>\n");
    QTest::addRow("references in text") << QByteArray("<a>x &amp; y &lt;&gt; &#65;&#x42;</a>");
    QTest::addRow("namespaces declared on the root")
        << QByteArray("<a xmlns=\"urn:m\" xmlns:r=\"urn:r\"><b r:id=\"1\" xml:space=\"preserve\">t</b></a>");
    QTest::addRow("nested text") << QByteArray("<a><b>1<c>2</c>3</b></a>");
}

void TestPlainXml::sameTokensAsQt()
{
    QFETCH(QByteArray, document);
    QXmlStreamReader qt(document);
    const QStringList expected = tokensOf(qt);
    QVERIFY(!qt.hasError());
    QCOMPARE(plainTokens(document), expected);
}

void TestPlainXml::givesUp_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addRow("comment") << QByteArray("<a><!-- c --></a>");
    QTest::addRow("DTD") << QByteArray("<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>");
    QTest::addRow("CDATA") << QByteArray("<a><![CDATA[x]]></a>");
    QTest::addRow("processing instruction") << QByteArray("<a><?p x?></a>");
    QTest::addRow("other declaration") << QByteArray("<?xml version='1.0' encoding='windows-1251'?><a/>");
    QTest::addRow("text past ASCII") << QByteArray("<a>\xD0\x98</a>");
    QTest::addRow("carriage return") << QByteArray("<a>x\r\ny</a>");
    QTest::addRow("prefixed element") << QByteArray("<x:a xmlns:x=\"urn:x\"/>");
    QTest::addRow("namespace below the root") << QByteArray("<a><b xmlns=\"urn:b\"/></a>");
    QTest::addRow("undeclared prefix") << QByteArray("<a x:b=\"1\"/>");
    QTest::addRow("reference in an attribute") << QByteArray("<a b=\"&amp;\"/>");
    QTest::addRow("two attributes of one name") << QByteArray("<a b=\"1\" b=\"2\"/>");
    QTest::addRow("attributes without a blank") << QByteArray("<a b=\"1\"c=\"2\"/>");
    QTest::addRow("unknown reference") << QByteArray("<a>&nbsp;</a>");
    QTest::addRow("wrong end tag") << QByteArray("<a><b></a></b>");
    QTest::addRow("no end") << QByteArray("<a><b></b>");
    QTest::addRow("two roots") << QByteArray("<a/><b/>");
    QTest::addRow("text after the root") << QByteArray("<a/>x");
    QTest::addRow("empty") << QByteArray();
}

void TestPlainXml::givesUp()
{
    QFETCH(QByteArray, document);
    const QStringList tokens = plainTokens(document);
    QVERIFY(!tokens.isEmpty());
    QCOMPARE(tokens.constLast(), QStringLiteral("gave up"));
}

void TestPlainXml::attributesAndTexts()
{
    PlainXml xml("<a r=\"A1\" t='s'><v>4<w>2</w></v><x><y/></x><z>5</z></a>");
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(QString(xml.attribute("r")), QStringLiteral("A1"));
    QCOMPARE(QString(xml.attribute("t")), QStringLiteral("s"));
    QVERIFY(xml.attribute("s").isEmpty());
    QCOMPARE(xml.attributeCount(), 2);
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.readElementText(QXmlStreamReader::IncludeChildElements), QStringLiteral("42"));
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(QString(xml.name()), QStringLiteral("x"));
    xml.skipCurrentElement();
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(QString(xml.name()), QStringLiteral("z"));
    QCOMPARE(xml.readElementText(QXmlStreamReader::IncludeChildElements), QStringLiteral("5"));
    QVERIFY(!xml.readNextStartElement());
    QVERIFY(!xml.gaveUp());
}

QTEST_GUILESS_MAIN(TestPlainXml)
#include "tst_plainxml.moc"
