#include <QtTest>

#include "appsettings.h"
#include "capturingwriter.h"
#include "exchangesites.h"
#include "loggermanager.h"
#include "logstream.h"
#include "sitesettings.h"

// The site addresses of the exchange clients.
class TestExchangeSites : public QObject
{
    Q_OBJECT

    LoggerManager* m_manager = nullptr;
    CapturingWriter* m_writer = nullptr;

    // Waits until everything logged so far has reached the writer.
    void flushLog()
    {
        static int round = 0;
        const QString mark = QStringLiteral("site test mark %1").arg(++round);
        LogStream(5, QStringList(QStringLiteral("rts"))) << mark;
        QVERIFY(m_writer->waitFor(mark));
    }

    int linesWith(const QString& part) const
    {
        int n = 0;
        for (const CapturingWriter::Line& line : m_writer->lines())
            n += line.text.contains(part) && line.level == 5 ? 1 : 0;
        return n;
    }

private slots:
    void initTestCase()
    {
        m_manager = new LoggerManager;
        m_writer = new CapturingWriter;
        m_manager->registerWriter(1, QStringLiteral("all"), m_writer);
    }
    void cleanupTestCase() { delete m_manager; }
    void cleanup() { SiteSettings::clear(); }

    void keysAreSpelledAsStored_data()
    {
        QTest::addColumn<int>("site");
        QTest::addColumn<QString>("key");
        QTest::addRow("rts") << int(ExchangeSites::Rts) << "RtsSiteUrl";
        QTest::addRow("moex") << int(ExchangeSites::Moex) << "MoexSiteUrl";
        QTest::addRow("ux") << int(ExchangeSites::Ux) << "UxSiteUrl";
        QTest::addRow("moex contest") << int(ExchangeSites::MoexContest) << "MoexContestUrl";
        QTest::addRow("rts contest") << int(ExchangeSites::RtsContest) << "RtsContestUrl";
        QTest::addRow("ux contest") << int(ExchangeSites::UxContest) << "UxContestUrl";
    }
    void keysAreSpelledAsStored()
    {
        QFETCH(int, site);
        QFETCH(QString, key);
        const auto s = ExchangeSites::Site(site);
        QCOMPARE(ExchangeSites::key(s), key);
        // The test frame closes every site for every test.
        QCOMPARE(ExchangeSites::address(s), QStringLiteral("http://127.0.0.1:9"));
        QString normalised;
        QVERIFY(ExchangeSites::normalise(ExchangeSites::defaultAddress(s), &normalised));
        QVERIFY(!normalised.contains(QLatin1String("127.0.0.1")));
    }

    void testFrameClearsProxies()
    {
        for (const char* name : { "http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY" })
            QVERIFY2(qEnvironmentVariableIsEmpty(name), name);
    }

    void valuesAreCheckedAndTrimmed_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<QString>("address");
        QTest::addRow("host and port") << "http://127.0.0.1:8080" << true << "http://127.0.0.1:8080";
        QTest::addRow("trailing slash") << "http://127.0.0.1:8080/" << true << "http://127.0.0.1:8080";
        QTest::addRow("https") << "https://www.example.org" << true << "https://www.example.org";
        QTest::addRow("capital scheme") << "HTTP://localhost" << true << "HTTP://localhost";
        QTest::addRow("ftp") << "ftp://127.0.0.1" << false << "";
        QTest::addRow("no scheme") << "127.0.0.1:8080" << false << "";
        QTest::addRow("no host") << "http://" << false << "";
        QTest::addRow("only a path") << "http:///export" << false << "";
        QTest::addRow("query") << "http://127.0.0.1?x=1" << false << "";
        QTest::addRow("words") << "the exchange" << false << "";
        QTest::addRow("empty") << "" << false << "";
    }
    void valuesAreCheckedAndTrimmed()
    {
        QFETCH(QString, value);
        QFETCH(bool, usable);
        QFETCH(QString, address);
        QString result = QStringLiteral("untouched");
        QCOMPARE(ExchangeSites::normalise(value, &result), usable);
        QCOMPARE(result, usable ? address : QStringLiteral("untouched"));
    }

    void storedValueWins()
    {
        SiteSettings::pointAllAt(QStringLiteral("http://127.0.0.1:4711/"));
        QCOMPARE(ExchangeSites::address(ExchangeSites::Moex), QStringLiteral("http://127.0.0.1:4711"));
        QCOMPARE(ExchangeSites::address(ExchangeSites::UxContest), QStringLiteral("http://127.0.0.1:4711"));
    }

    void badValueClosesTheSiteAndIsLoggedOnce_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addRow("ftp") << "ftp://127.0.0.1:21";
        QTest::addRow("empty") << "";
        QTest::addRow("no host") << "https://";
    }
    void badValueClosesTheSiteAndIsLoggedOnce()
    {
        QFETCH(QString, value);
        {
            AppSettings settings;
            settings.setValue(QStringLiteral("RtsSiteUrl"), value);
        }
        flushLog();
        const int before = linesWith(QStringLiteral("RtsSiteUrl"));
        QCOMPARE(ExchangeSites::address(ExchangeSites::Rts), QString());
        QCOMPARE(ExchangeSites::address(ExchangeSites::Rts), QString());
        // Never the public site instead.
        QCOMPARE(ExchangeSites::address(ExchangeSites::Moex), QStringLiteral("http://127.0.0.1:9"));
        flushLog();
        QCOMPARE(linesWith(QStringLiteral("RtsSiteUrl")) - before, 1);
    }
};

QTEST_MAIN(TestExchangeSites)
#include "tst_exchangesites.moc"
