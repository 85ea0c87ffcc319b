// Templates of the import wizard and the "import.json" document that keeps
// them, read and written through the parser as the wizard does.
#include "importjsonfiles.h"
#include "parser.h"
#include "template.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

namespace {

QString rolesText(const QMap<int, Parameters>& roles)
{
    QStringList items;
    for (auto it = roles.constBegin(); it != roles.constEnd(); ++it)
        items << QStringLiteral("%1:%2").arg(it.key()).arg(int(it.value()));
    return items.join(QLatin1Char(' '));
}

QString rolesOf(Parser& parser)
{
    QMap<int, Parameters> roles;
    parser.getIndexToParam(&roles);
    return rolesText(roles);
}

QString formatOf(Parser& parser, formatType type)
{
    return parser.getUserFormat(type).toStringList().join(QLatin1Char('|'));
}

} // namespace

class TestTemplate : public QObject {
    Q_OBJECT
private slots:
    void init();

    void internalTemplatesComeFirst();
    void internalTemplatesSetTheParser_data();
    void internalTemplatesSetTheParser();
    void internalTemplatesAreReadOnly();
    void aStoredTemplateRoundTrips();
    void aDamagedDocumentReadsAsAbsent_data();
    void aDamagedDocumentReadsAsAbsent();
    void loadingRemembersTheName();

private:
    QTemporaryDir m_dir;
};

void TestTemplate::init()
{
    QVERIFY(m_dir.isValid());
    ImportJsonFiles::remove();
}

void TestTemplate::internalTemplatesComeFirst()
{
    QVERIFY(ImportJsonFiles::write(ImportJsonFiles::path(),
        "{ \"templates\" : { \"b\" : {}, \"A\" : {}, \"MetaQuotes statement\" : {}, \" padded \" : {} } }"));
    QCOMPARE(Template::names(),
        QStringList({ "MetaQuotes statement", "Closed positions", "A", "b" }));
    QCOMPARE(Template::internalNames(), QStringList({ "MetaQuotes statement", "Closed positions" }));
}

void TestTemplate::internalTemplatesSetTheParser_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("roles");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("dateTime");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<int>("necessary");

    QTest::addRow("MetaQuotes statement")
        << "MetaQuotes statement" << "statement.htm" << int(MetaQuotesStatement) << "1:3 2:4 3:6 4:10 5:5 8:3 9:5 13:14"
        << "" << "" << "yyyy.MM.dd hh:mm" << "[\\t]" << int(Account);
    // The date comes from the file's name, so only the account is missing.
    QTest::addRow("Closed positions")
        << "Closed positions" << "12-31-2013.csv" << int(ClosedPositionList) << "0:1 1:2 2:10 3:4 4:5 5:6"
        << "dd.MM.yyyy" << "hh:mm:ss" << "" << "[\\,\\;]" << int(Account);
}

void TestTemplate::internalTemplatesSetTheParser()
{
    QFETCH(QString, name);
    QFETCH(QString, fileName);
    QFETCH(int, kind);
    QFETCH(QString, roles);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, dateTime);
    QFETCH(QString, delimiter);
    QFETCH(int, necessary);

    Template internal(name);
    QVERIFY(internal.isValid());
    QVERIFY(internal.isInternal());
    QCOMPARE(int(internal.kind()), kind);
    QCOMPARE(internal.delimiter(), delimiter);

    Parser parser(m_dir.filePath(fileName));
    QVERIFY(internal.load(&parser));
    QCOMPARE(rolesOf(parser), roles);
    QCOMPARE(formatOf(parser, DateFormat), date);
    QCOMPARE(formatOf(parser, TimeFormat), time);
    QCOMPARE(formatOf(parser, DateTimeFormat), dateTime);
    QCOMPARE(parser.getUserFormat(Delimiter).toRegExp().pattern(), delimiter);
    // Internal layouts are taken as they are.
    parser.setParamTypeAtIndex(QMap<int, Parameters> { { 0, Date }, { 1, Date } });
    QCOMPARE(parser.checkDuplicateParams(), 0);
    QCOMPARE(parser.checkMandatoryParams(), 0);
    internal.load(&parser);
    parser.setUserArgs(Ticker, QStringLiteral("X"));
    QCOMPARE(parser.checkNecessaryParams(), necessary);
}

void TestTemplate::internalTemplatesAreReadOnly()
{
    Parser parser(m_dir.filePath(QStringLiteral("r.txt")));
    parser.setParamTypeAtIndex(QMap<int, Parameters> { { 0, Price } });
    Template internal(QStringLiteral("Closed positions"));
    QVERIFY(!internal.save(&parser));
    QVERIFY(!QFile::exists(ImportJsonFiles::path()));
    QVERIFY(!Template(QStringLiteral("  ")).save(&parser));
    QVERIFY(!Template(QStringLiteral(" T1")).save(&parser));
    QVERIFY(!QFile::exists(ImportJsonFiles::path()));
}

void TestTemplate::aStoredTemplateRoundTrips()
{
    QVERIFY(ImportJsonFiles::write(ImportJsonFiles::path(), "{ \"journal\" : { \"last_saved_deal\" : { \"price\" : 2.5 } }, \"other\" : [1, 2] }"));
    Parser source(m_dir.filePath(QStringLiteral("r.txt")));
    source.setParamTypeAtIndex(QMap<int, Parameters> { { 0, Ticker }, { 2, DateTime }, { 3, Operation }, { 11, Price } });
    source.setUserFormat(DateTimeFormat, QStringList { QStringLiteral("yyyy-MM-dd hh:mm") });
    source.setUserFormat(SideWords, QStringList { QStringLiteral("Купля"), QStringLiteral("Продажа") });
    source.setUserFormat(Delimiter, QStringList { QStringLiteral("[\\|]") });
    source.setCRC(Q_UINT64_C(18446744073709551557));
    QVERIFY(Template(QStringLiteral("Брокер 1")).save(&source));

    const Json::Value root = ImportJsonFiles::parsed(ImportJsonFiles::read(ImportJsonFiles::path()));
    const Json::Value& stored = root["templates"]["Брокер 1"];
    QVERIFY(stored.isObject());
    QCOMPARE(stored["roles"]["11"].asInt(), int(Price));
    QCOMPARE(stored["roles"].size(), 4u);
    QCOMPARE(QString::fromStdString(stored["datetime"].asString()), QStringLiteral("yyyy-MM-dd hh:mm"));
    QCOMPARE(QString::fromStdString(stored["buy"].asString()), QStringLiteral("Купля"));
    QCOMPARE(QString::fromStdString(stored["delimiter"].asString()), QStringLiteral("[\\|]"));
    QCOMPARE(quint64(stored["crc"].asUInt64()), Q_UINT64_C(18446744073709551557));
    QCOMPARE(root["journal"]["last_saved_deal"]["price"].asDouble(), 2.5);
    QCOMPARE(root["other"].size(), 2u);
    QVERIFY(!QFile::exists(ImportJsonFiles::keptAsidePath()));

    Parser target(m_dir.filePath(QStringLiteral("r.txt")));
    Template stored1(QStringLiteral("Брокер 1"));
    QVERIFY(stored1.isValid());
    QVERIFY(!stored1.isInternal());
    QVERIFY(stored1.load(&target));
    QCOMPARE(rolesOf(target), rolesOf(source));
    QCOMPARE(formatOf(target, DateTimeFormat), formatOf(source, DateTimeFormat));
    QCOMPARE(formatOf(target, SideWords), QStringLiteral("Купля|Продажа"));
    QCOMPARE(target.getUserFormat(Delimiter).toRegExp().pattern(), QStringLiteral("[\\|]"));
    QCOMPARE(stored1.delimiter(), QStringLiteral("[\\|]"));
    // A stored template's layout is checked like any other.
    QCOMPARE(target.checkMandatoryParams(), int(Volume));
}

void TestTemplate::aDamagedDocumentReadsAsAbsent_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("rolesOfT1");
    QTest::addColumn<bool>("keptAside");
    QTest::addColumn<bool>("journalKept");

    const QByteArray journal = "\"journal\" : { \"last_saved_deal\" : { \"price\" : 2.5 } }";
    QTest::addRow("an array") << QByteArray("[1, 2, 3]") << QStringList() << "" << false << false;
    QTest::addRow("a text") << QByteArray("\"import\"") << QStringList() << "" << false << false;
    QTest::addRow("templates not an object")
        << "{ " + journal + ", \"templates\" : \"T1\", \"template\" : 5, \"account\" : [] }" << QStringList() << ""
        << false << true;
    QTest::addRow("a template not an object")
        << "{ " + journal + ", \"templates\" : { \"T1\" : [1], \"T2\" : {} } }" << QStringList { "T2" } << "" << false
        << true;
    QTest::addRow("values of the wrong type")
        << "{ " + journal
            + ", \"templates\" : { \"T1\" : { \"roles\" : { \"a\" : 1, \"-1\" : 2, \"0\" : \"x\", \"1\" : 99, \"2\" : 5, "
              "\"3\" : 2.5, \"4\" : 6 }, \"date\" : 5, \"buy\" : [], \"delimiter\" : {}, \"crc\" : \"a\" } } }"
        << QStringList { "T1" } << "2:5 4:6" << false << true;
    QTest::addRow("roles not an object")
        << "{ " + journal + ", \"templates\" : { \"T1\" : { \"roles\" : [5, 6] } } }" << QStringList { "T1" } << ""
        << false << true;
    QTest::addRow("cut short") << "{ " + journal + ", \"templates\" : { \"T1\" : " << QStringList() << "" << true
                               << false;
    QTest::addRow("not JSON") << QByteArray("templates = T1") << QStringList() << "" << true << false;
    QTest::addRow("nested past the reader's limit") << QByteArray(100000, '[') << QStringList() << "" << true << false;
}

void TestTemplate::aDamagedDocumentReadsAsAbsent()
{
    QFETCH(QByteArray, document);
    QFETCH(QStringList, stored);
    QFETCH(QString, rolesOfT1);
    QFETCH(bool, keptAside);
    QFETCH(bool, journalKept);

    QVERIFY(ImportJsonFiles::write(ImportJsonFiles::path(), document));
    QCOMPARE(Template::names(), Template::internalNames() + stored);
    Template t1(QStringLiteral("T1"));
    QCOMPARE(t1.isValid(), stored.contains(QStringLiteral("T1")));
    QCOMPARE(rolesText(t1.roles()), rolesOfT1);
    QCOMPARE(t1.delimiter(), QString());
    Parser parser(m_dir.filePath(QStringLiteral("r.txt")));
    QCOMPARE(t1.load(&parser), t1.isValid());

    // Writing puts a sound document in place and keeps an unreadable one aside.
    parser.setParamTypeAtIndex(QMap<int, Parameters> { { 0, Price } });
    QVERIFY(Template(QStringLiteral("T9")).save(&parser));
    const Json::Value root = ImportJsonFiles::parsed(ImportJsonFiles::read(ImportJsonFiles::path()));
    QVERIFY(root.isObject());
    QCOMPARE(root["templates"]["T9"]["roles"]["0"].asInt(), int(Price));
    QCOMPARE(QFile::exists(ImportJsonFiles::keptAsidePath()), keptAside);
    if (keptAside)
        QCOMPARE(ImportJsonFiles::read(ImportJsonFiles::keptAsidePath()), document);
    QCOMPARE(root["journal"]["last_saved_deal"]["price"].asDouble(), journalKept ? 2.5 : 0.0);
    QVERIFY(Template::names().contains(QStringLiteral("T9")));
}

void TestTemplate::loadingRemembersTheName()
{
    QVERIFY(ImportJsonFiles::write(ImportJsonFiles::path(), "{ \"account\" : \"A1\", \"templates\" : { \"T1\" : { \"roles\" : { \"0\" : 5 } } } }"));
    Parser parser(m_dir.filePath(QStringLiteral("r.txt")));
    QVERIFY(!Template(QStringLiteral("T2")).load(&parser));
    QVERIFY(!ImportJsonFiles::parsed(ImportJsonFiles::read(ImportJsonFiles::path())).isMember("template"));
    QVERIFY(Template(QStringLiteral("T1")).load(&parser));
    Json::Value root = ImportJsonFiles::parsed(ImportJsonFiles::read(ImportJsonFiles::path()));
    QCOMPARE(QString::fromStdString(root["template"].asString()), QStringLiteral("T1"));
    QCOMPARE(QString::fromStdString(root["account"].asString()), QStringLiteral("A1"));
    QVERIFY(Template(QStringLiteral("Closed positions")).load(&parser));
    root = ImportJsonFiles::parsed(ImportJsonFiles::read(ImportJsonFiles::path()));
    QCOMPARE(QString::fromStdString(root["template"].asString()), QStringLiteral("Closed positions"));
}

QTEST_GUILESS_MAIN(TestTemplate)
#include "tst_template.moc"
