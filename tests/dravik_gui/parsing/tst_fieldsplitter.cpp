// Splitting lines at the delimiter: the same pieces as QString::split.
#include "fieldsplitter.h"

#include <QtCore/QRandomGenerator>
#include <QtTest/QtTest>

class TestFieldSplitter : public QObject {
    Q_OBJECT
private slots:
    void sameAsQt_data();
    void sameAsQt();
    void everySpaceCharacter();
    void randomLinesSameAsQt_data();
    void randomLinesSameAsQt();
    void characterClasses_data();
    void characterClasses();
    void literalPatterns_data();
    void literalPatterns();
};

void TestFieldSplitter::sameAsQt_data()
{
    QTest::addColumn<QRegExp>("delimiter");
    const QStringList patterns { ";", "\\t", "[;]", ",", "\\|", "\\.", "[,;]", "\\s+", "[\\s]", "", "x", "(", "a*",
        "[\\t\\;\\s]", "[\\:\\s\\t]", "[\\;]", "[\\t\\,]", "[.|]", "[\\s\\s]", "[;x]", "[a-c]", "[^;]", "[\\d]",
        "[\\]]", "[\\\\;]", "[", "[\\s;\\d]" };
    for (const QString& pattern : patterns)
        QTest::newRow(qPrintable(QStringLiteral("'%1'").arg(pattern))) << QRegExp(pattern);
    QTest::newRow("'x' ignoring case") << QRegExp(QStringLiteral("x"), Qt::CaseInsensitive);
    QTest::newRow("'[;x]' ignoring case") << QRegExp(QStringLiteral("[;x]"), Qt::CaseInsensitive);
    QTest::newRow("'[;,]' ignoring case") << QRegExp(QStringLiteral("[;,]"), Qt::CaseInsensitive);
    QTest::newRow("'.' as wildcard") << QRegExp(QStringLiteral("."), Qt::CaseSensitive, QRegExp::Wildcard);
    QTest::newRow("';' as fixed string") << QRegExp(QStringLiteral(";"), Qt::CaseSensitive, QRegExp::FixedString);
}

void TestFieldSplitter::sameAsQt()
{
    QFETCH(QRegExp, delimiter);
    const QStringList lines { "", ";", ";;", "a;b;c", ";a;;b;", "a\tb\t\tc", "a|b|", "1.5;2,5|x", "  a  b ", "aXbxc",
        "a,b;c", "Газпром;Купля", "x(y(z", "aaa;b", "a:b\tc d", "a\r\nb\fc\vd", "a\u00a0b\u2028c\u3000d",
        "xX;x", "]a\\b]", "a.b|c", " ; , " };
    FieldSplitter splitter(delimiter);
    for (const QString& line : lines) {
        for (bool keepEmpty : { true, false }) {
            const QStringList expected = line.split(delimiter, keepEmpty ? Qt::KeepEmptyParts : Qt::SkipEmptyParts);
            QCOMPARE(splitter.split(line, keepEmpty), expected);
        }
    }
}

void TestFieldSplitter::everySpaceCharacter()
{
    // "\s" is QChar::isSpace to QRegExp: the same pieces for every code unit.
    const QRegExp delimiter(QStringLiteral("[\\;\\s]"));
    FieldSplitter splitter(delimiter);
    QCOMPARE(splitter.characterSet(), QStringLiteral("; "));
    for (int u = 0; u <= 0xFFFF; ++u) {
        const QString line = QLatin1Char('a') + QChar(ushort(u)) + QLatin1Char('b');
        if (splitter.split(line, true) != line.split(delimiter, Qt::KeepEmptyParts))
            QFAIL(qPrintable(QStringLiteral("U+%1").arg(u, 4, 16, QLatin1Char('0'))));
    }
}

void TestFieldSplitter::randomLinesSameAsQt_data()
{
    QTest::addColumn<QRegExp>("delimiter");
    for (const char* pattern : { ";", "[,;]", "[\\t\\;\\s]", "", "\\s+" })
        QTest::newRow(qPrintable(QStringLiteral("'%1'").arg(QLatin1String(pattern)))) << QRegExp(pattern);
}

void TestFieldSplitter::randomLinesSameAsQt()
{
    QFETCH(QRegExp, delimiter);
    const QString alphabet = QString::fromUtf8(";;,, \t\u00a0\u2029aZ1.-ж");
    QRandomGenerator random(20131231);
    FieldSplitter splitter(delimiter);
    for (int n = 0; n < 3000; ++n) {
        QString line;
        for (int length = random.bounded(12); length > 0; --length)
            line += alphabet.at(random.bounded(alphabet.size()));
        for (bool keepEmpty : { true, false }) {
            const QStringList expected = line.split(delimiter, keepEmpty ? Qt::KeepEmptyParts : Qt::SkipEmptyParts);
            QVERIFY2(splitter.split(line, keepEmpty) == expected, qPrintable(QStringLiteral("'%1'").arg(line)));
        }
    }
}

void TestFieldSplitter::characterClasses_data()
{
    QTest::addColumn<QRegExp>("delimiter");
    QTest::addColumn<QString>("characters");
    QTest::newRow("[,;]") << QRegExp("[,;]") << ",;";
    QTest::newRow("escaped") << QRegExp("[\\;\\,]") << ";,";
    QTest::newRow("tab and spaces") << QRegExp("[\\:\\s\\t]") << ":\t ";
    QTest::newRow("spaces only") << QRegExp("[\\s]") << " ";
    QTest::newRow("wildcard characters are plain") << QRegExp("[.|*]") << ".|*";
    QTest::newRow("escaped bracket") << QRegExp("[\\]]") << "]";
    QTest::newRow("range") << QRegExp("[a-c]") << "";
    QTest::newRow("negation") << QRegExp("[^;]") << "";
    QTest::newRow("digit class") << QRegExp("[\\d]") << "";
    QTest::newRow("spaces with a digit class") << QRegExp("[\\s;\\d]") << "";
    QTest::newRow("letter ignoring case") << QRegExp("[;x]", Qt::CaseInsensitive) << "";
    QTest::newRow("not a class") << QRegExp("\\s+") << "";
    QTest::newRow("one character is a literal") << QRegExp("[;]") << "";
    QTest::newRow("non-ASCII") << QRegExp(QString::fromUtf8("[;§]")) << "";
}

void TestFieldSplitter::characterClasses()
{
    QFETCH(QRegExp, delimiter);
    QFETCH(QString, characters);
    QCOMPARE(FieldSplitter(delimiter).characterSet(), characters);
}

void TestFieldSplitter::literalPatterns_data()
{
    QTest::addColumn<QRegExp>("delimiter");
    QTest::addColumn<QString>("literal");
    QTest::newRow(";") << QRegExp(";") << ";";
    QTest::newRow("tab") << QRegExp("\\t") << "\t";
    QTest::newRow("[;]") << QRegExp("[;]") << ";";
    QTest::newRow("\\|") << QRegExp("\\|") << "|";
    QTest::newRow("[,;]") << QRegExp("[,;]") << "";
    QTest::newRow("[^]") << QRegExp("[^]") << "";
    QTest::newRow(".") << QRegExp(".") << "";
    QTest::newRow("letter ignoring case") << QRegExp("x", Qt::CaseInsensitive) << "";
    QTest::newRow("digit ignoring case") << QRegExp("1", Qt::CaseInsensitive) << "1";
}

void TestFieldSplitter::literalPatterns()
{
    QFETCH(QRegExp, delimiter);
    QFETCH(QString, literal);
    const QChar c = FieldSplitter(delimiter).literal();
    QCOMPARE(c.isNull() ? QString() : QString(c), literal);
}

QTEST_GUILESS_MAIN(TestFieldSplitter)
#include "tst_fieldsplitter.moc"
