// The shared library as the program sees it: it carries the parsing engine
// and exports what an import needs.
#include "filereader.h"
#include "importcase.h"
#include "importclock.h"
#include "parser.h"

#include <QtCore/QMetaMethod>
#include <QtTest/QtTest>

namespace {

QStringList ownMethods(const QMetaObject& meta)
{
    QStringList methods;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        methods << QString::fromLatin1(meta.method(i).methodSignature());
    return methods;
}

} // namespace

class TestDravikGui : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void metaObjects();
    void importThroughTheLibrary_data();
    void importThroughTheLibrary();
};

void TestDravikGui::cleanup()
{
    ImportClock::reset();
}

void TestDravikGui::metaObjects()
{
    QCOMPARE(QString::fromLatin1(Parser::staticMetaObject.className()), QStringLiteral("Parser"));
    QCOMPARE(ownMethods(Parser::staticMetaObject),
        QStringList({ "sgnlStart()", "sgnlData(Parser::Trade)", "sgnlProgress(int)", "sgnlStop()",
            "sgnlError(parseErrors,QString)", "readOneLine()" }));
    QCOMPARE(QString::fromLatin1(FileReader::staticMetaObject.className()), QStringLiteral("FileReader"));
    QCOMPARE(ownMethods(FileReader::staticMetaObject),
        QStringList({ "FormatFound(statementFormats)", "sayFormatFound(statementFormats)" }));
}

void TestDravikGui::importThroughTheLibrary_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Windows-1251 report") << "semicolon_cp1251_crlf";
    QTest::newRow("MetaQuotes statement") << "metaquotes_point_values";
}

void TestDravikGui::importThroughTheLibrary()
{
    QFETCH(QString, name);
    ImportCase importCase(name);
    QString error;
    QVERIFY2(importCase.load(&error), qPrintable(error));
    ImportClock::setFixed(importCase.clock());
    Parser parser(importCase.reportPath());
    importCase.configure(&parser);
    QList<Parser::Trade> trades;
    connect(&parser, &Parser::sgnlData, this, [&trades](Parser::Trade t) { trades << t; });
    parser.start();
    QCOMPARE(trades.size(), importCase.expected().size());
    for (int i = 0; i < trades.size(); ++i) {
        const QString difference
            = ImportCase::compare(trades.at(i), importCase.expected().at(i), &parser, importCase.reportPath());
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

QTEST_GUILESS_MAIN(TestDravikGui)
#include "tst_dravikgui.moc"
