// Splitting lines at the delimiter: the same pieces as QString::split.
#include "fieldsplitter.h"

#include <QtTest/QtTest>

class TestFieldSplitter : public QObject {
    Q_OBJECT
private slots:
    void sameAsQt_data();
    void sameAsQt();
    void literalPatterns_data();
    void literalPatterns();
};

void TestFieldSplitter::sameAsQt_data()
{
    QTest::addColumn<QRegExp>("delimiter");
    const QStringList patterns { ";", "\\t", "[;]", ",", "\\|", "\\.", "[,;]", "\\s+", "[\\s]", "", "x", "(", "a*" };
    for (const QString& pattern : patterns)
        QTest::newRow(qPrintable(QStringLiteral("'%1'").arg(pattern))) << QRegExp(pattern);
    QTest::newRow("'x' ignoring case") << QRegExp(QStringLiteral("x"), Qt::CaseInsensitive);
    QTest::newRow("'.' as wildcard") << QRegExp(QStringLiteral("."), Qt::CaseSensitive, QRegExp::Wildcard);
    QTest::newRow("';' as fixed string") << QRegExp(QStringLiteral(";"), Qt::CaseSensitive, QRegExp::FixedString);
}

void TestFieldSplitter::sameAsQt()
{
    QFETCH(QRegExp, delimiter);
    const QStringList lines { "", ";", ";;", "a;b;c", ";a;;b;", "a\tb\t\tc", "a|b|", "1.5;2,5|x", "  a  b ", "aXbxc",
        "a,b;c", "Газпром;Купля", "x(y(z", "aaa;b" };
    FieldSplitter splitter(delimiter);
    for (const QString& line : lines) {
        for (bool keepEmpty : { true, false }) {
            const QStringList expected = line.split(delimiter, keepEmpty ? Qt::KeepEmptyParts : Qt::SkipEmptyParts);
            QCOMPARE(splitter.split(line, keepEmpty), expected);
        }
    }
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
