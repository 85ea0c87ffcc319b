#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <json/json.h>

#include "viewconfig.h"

class ViewConfigTest : public QObject
{
    Q_OBJECT

private slots:
    void geometryBytesAreSignedAndRoundTrip()
    {
        Json::Value root;
        Json::Value array(Json::arrayValue);
        for (int v : {200, 1, 0, 127, -128, 255, -1})
            array.append(v);
        root["main_window"]["geometry_data"] = array;

        const QByteArray bytes = ViewConfig::geometry(root);
        QCOMPARE(bytes, QByteArray::fromHex("c801007f80ffff"));

        Json::Value saved;
        ViewConfig::setGeometry(saved, bytes);
        const Json::Value& out = saved["main_window"]["geometry_data"];
        QCOMPARE(out.size(), 7u);
        QCOMPARE(out[0].asInt(), -56);
        QCOMPARE(out[3].asInt(), 127);
        QCOMPARE(out[4].asInt(), -128);
        QCOMPARE(out[5].asInt(), -1);
    }

    void malformedGeometryRestoresNothing_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("no member") << QStringLiteral("{}");
        QTest::newRow("not an array") << QStringLiteral("{\"main_window\": {\"geometry_data\": 12}}");
        QTest::newRow("window not an object") << QStringLiteral("{\"main_window\": [1]}");
        QTest::newRow("text element") << QStringLiteral("{\"main_window\": {\"geometry_data\": [1, \"2\"]}}");
        QTest::newRow("huge element") << QStringLiteral("{\"main_window\": {\"geometry_data\": [1e30]}}");
    }

    void malformedGeometryRestoresNothing()
    {
        QFETCH(QString, json);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.json"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(json.toUtf8());
        f.close();
        QVERIFY(ViewConfig::geometry(ViewConfig::load(path)).isEmpty());
    }

    void loadTreatsAnythingButAnObjectAsEmpty_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("keepsMember");
        QTest::newRow("object") << QByteArray("{\"diary\": {\"0\": 80}}") << true;
        QTest::newRow("with comments") << QByteArray("// widths\n{\"diary\": {\"0\": 80}}") << true;
        QTest::newRow("array") << QByteArray("[{\"diary\": 1}]") << false;
        QTest::newRow("string") << QByteArray("\"diary\"") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("garbage") << QByteArray("\x01\x02 not json") << false;
    }

    void loadTreatsAnythingButAnObjectAsEmpty()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, keepsMember);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.json"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contents);
        f.close();
        Json::Value root = ViewConfig::load(path);
        QVERIFY(root.isObject());
        QCOMPARE(root.isMember("diary"), keepsMember);
        // Writing the keys of the shut-down never throws on what was loaded.
        ViewConfig::setGeometry(root, QByteArray("\x01\xff", 2));
        ViewConfig::setBeginDate(root, QDateTime(QDate(2013, 5, 6), QTime(10, 0, 0)));
        QCOMPARE(QString::fromStdString(root["filter"]["begin_dt"].asString()), QStringLiteral("20130506100000"));
    }

    void missingFileLoadsEmptyAndSaveCreatesIt()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.json"));
        Json::Value root = ViewConfig::load(path);
        QVERIFY(root.isObject());
        QCOMPARE(root.size(), 0u);
        ViewConfig::setBeginDate(root, QDateTime());
        QVERIFY(ViewConfig::save(root, path));
        const Json::Value back = ViewConfig::load(path);
        QVERIFY(back["filter"]["begin_dt"].isString());
        QCOMPARE(QString::fromStdString(back["filter"]["begin_dt"].asString()), QString());
    }

    void unwritableTargetIsReportedNotThrown()
    {
        QTemporaryDir dir;
        QVERIFY(!ViewConfig::save(Json::Value(Json::objectValue), dir.filePath(QStringLiteral("no/such/folder/settings.json"))));
    }

    void wrongMemberTypesAreReplacedByObjects()
    {
        Json::Value root(Json::objectValue);
        root["main_window"] = 5;
        root["filter"] = "text";
        ViewConfig::setGeometry(root, QByteArray(1, '\x10'));
        ViewConfig::setBeginDate(root, QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
        QCOMPARE(root["main_window"]["geometry_data"][0].asInt(), 16);
        QCOMPARE(QString::fromStdString(root["filter"]["begin_dt"].asString()), QStringLiteral("20200102030405"));
    }
};

QTEST_GUILESS_MAIN(ViewConfigTest)
#include "tst_viewconfig.moc"
