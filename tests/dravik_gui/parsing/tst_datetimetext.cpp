// Dates and times read with Qt formats: the direct reading must give what
// Qt's own fromString gives, for every text.
#include "datetimetext.h"

#include <QtCore/QRandomGenerator>
#include <QtTest/QtTest>

namespace {

QString compareWithQt(const QString& format, const QString& text)
{
    const DateTimeText reader(format);
    QStringList problems;
    const QDate date = reader.toDate(text);
    const QDate qtDate = QDate::fromString(text, format);
    if (date != qtDate)
        problems << QStringLiteral("date %1 vs Qt %2").arg(date.toString(Qt::ISODate), qtDate.toString(Qt::ISODate));
    const QTime time = reader.toTime(text);
    const QTime qtTime = QTime::fromString(text, format);
    if (time != qtTime)
        problems << QStringLiteral("time %1 vs Qt %2")
                        .arg(time.toString(Qt::ISODateWithMs), qtTime.toString(Qt::ISODateWithMs));
    QDate d;
    QTime t;
    const bool read = reader.toDateAndTime(text, &d, &t);
    const QDateTime qt = QDateTime::fromString(text, format);
    if (read != qt.isValid() || (read && (d != qt.date() || t != qt.time())))
        problems << QStringLiteral("date-time %1 %2 vs Qt %3")
                        .arg(d.toString(Qt::ISODate), t.toString(), qt.toString(Qt::ISODate));
    return problems.join(QStringLiteral("; "));
}

} // namespace

class TestDateTimeText : public QObject {
    Q_OBJECT
private slots:
    void directFormats_data();
    void directFormats();
    void sameAsQt_data();
    void sameAsQt();
    void randomTextsSameAsQt_data();
    void randomTextsSameAsQt();
    void lettersNeverRead_data();
    void lettersNeverRead();
    void emptyFormatReadsNothing();
};

void TestDateTimeText::directFormats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("direct");
    QTest::newRow("dd.MM.yyyy") << "dd.MM.yyyy" << true;
    QTest::newRow("yyyyMMdd") << "yyyyMMdd" << true;
    QTest::newRow("hh:mm:ss") << "hh:mm:ss" << true;
    QTest::newRow("HH:mm:ss.zzz") << "HH:mm:ss.zzz" << true;
    QTest::newRow("dd.MM.yy hh:mm") << "dd.MM.yy hh:mm" << true;
    QTest::newRow("single-letter day") << "d.M.yyyy" << false;
    QTest::newRow("month name") << "dd MMM yyyy" << false;
    QTest::newRow("am/pm") << "hh:mm AP" << false;
    QTest::newRow("quoted text") << "dd.MM.yyyy 'at' hh:mm" << false;
    QTest::newRow("field twice") << "hh:mm:ss:ss" << false;
    QTest::newRow("date without year") << "dd.MM" << false;
    QTest::newRow("seconds only") << "ss" << false;
}

void TestDateTimeText::directFormats()
{
    QFETCH(QString, format);
    QFETCH(bool, direct);
    QCOMPARE(DateTimeText(format).isDirect(), direct);
}

void TestDateTimeText::sameAsQt_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    const char* rows[][2] = {
        { "dd.MM.yyyy", "06.05.2013" },
        { "dd.MM.yyyy", "31.02.2013" },
        { "dd.MM.yyyy", "29.02.2012" },
        { "dd.MM.yyyy", "29.02.2013" },
        { "dd.MM.yyyy", "00.01.2013" },
        { "dd.MM.yyyy", "01.13.2013" },
        { "dd.MM.yyyy", "01.01.0000" },
        { "dd.MM.yyyy", "01.01.0001" },
        { "dd.MM.yyyy", "6.5.2013" },
        { "dd.MM.yyyy", "06/05/2013" },
        { "dd.MM.yyyy", "06.05.2013 " },
        { "dd.MM.yyyy", "06.05.20133" },
        { "dd.MM.yyyy", "0a.05.2013" },
        { "dd.MM.yyyy", "" },
        { "dd.MM.yyyy", "31.12.1317" },
        { "dd.MM.yy", "01.02.13" },
        { "dd.MM.yy", "29.02.00" },
        { "dd.MM.yy", "29.02.04" },
        { "yyyy-MM-dd", "2013-05-06" },
        { "yyyyMMdd", "20130506" },
        { "MM/dd/yyyy", "12/31/2013" },
        { "hh:mm:ss", "10:15:30" },
        { "hh:mm:ss", "23:59:59" },
        { "hh:mm:ss", "24:00:00" },
        { "hh:mm:ss", "10:60:00" },
        { "hh:mm:ss", "10:15:60" },
        { "hh:mm:ss", "9:15:30" },
        { "hh:mm:ss", "00:00:00" },
        { "hh:mm", "10:15" },
        { "HH:mm:ss.zzz", "10:15:30.125" },
        { "HH:mm:ss.zzz", "10:15:30.12" },
        { "dd.MM.yyyy hh:mm:ss", "06.05.2013 10:15:30" },
        { "dd.MM.yyyy hh:mm:ss", "06.05.2013 25:15:30" },
        { "dd.MM.yyyy hh:mm:ss", "31.04.2013 10:15:30" },
        { "yyyy.MM.dd hh:mm", "2013.05.06 10:00" },
        { "dd.MM.yy hh:mm", "05.03.13 10:15" },
        { "d.M.yyyy", "6.5.2013" },
        { "hh:mm AP", "10:15 PM" },
        // Qt reads the fields of the other kind as literal text.
        { "dd.MM.yyyy", "dd.MM.yyyy" },
        { "hh:mm", "hh:mm" },
        { "dd.MM.yyyy hh:mm", "06.05.2013 hh:mm" },
        { "dd.MM.yyyy hh:mm", "dd.MM.yyyy 10:15" },
        { "HH:mm:ss.zzz", "HH:mm:ss.zzz" },
    };
    for (const auto& row : rows)
        QTest::newRow(qPrintable(QStringLiteral("%1 | %2").arg(QLatin1String(row[0]), QLatin1String(row[1]))))
            << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
    QTest::newRow("Arabic-Indic digits") << "dd.MM.yyyy"
                                         << QString::fromUtf8("\u0660\u0666.\u0660\u0665.\u0662\u0660\u0661\u0663");
    QTest::newRow("full-width digits") << "hh:mm" << QString::fromUtf8("\uff11\uff10:\uff11\uff15");
}

void TestDateTimeText::sameAsQt()
{
    QFETCH(QString, format);
    QFETCH(QString, text);
    const QString problems = compareWithQt(format, text);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

void TestDateTimeText::randomTextsSameAsQt_data()
{
    QTest::addColumn<QString>("format");
    for (const char* format :
        { "dd.MM.yyyy", "dd.MM.yy", "yyyyMMdd", "hh:mm:ss", "HH:mm:ss.zzz", "dd.MM.yyyy hh:mm:ss", "yy-MM-dd hh:mm" })
        QTest::newRow(format) << QString::fromLatin1(format);
}

void TestDateTimeText::randomTextsSameAsQt()
{
    QFETCH(QString, format);
    // Texts of the format's shape with random digits, some of them valid.
    QRandomGenerator random(20130506);
    for (int n = 0; n < 3000; ++n) {
        QString text = format;
        for (QChar& c : text) {
            if (c.isLetter())
                c = QLatin1Char(char('0' + (random.bounded(10) < 7 ? random.bounded(3) : random.bounded(10))));
        }
        if (random.bounded(20) == 0)
            text[random.bounded(text.size())] = QLatin1Char("x:. 9"[random.bounded(5)]);
        const QString problems = compareWithQt(format, text);
        QVERIFY2(problems.isEmpty(), qPrintable(text + QStringLiteral(": ") + problems));
    }
}

void TestDateTimeText::lettersNeverRead_data()
{
    QTest::addColumn<QString>("format");
    for (const char* format : { "dd.MM.yyyy", "yyyyMMdd", "hh:mm:ss", "HH:mm:ss.zzz", "dd.MM.yyyy hh:mm:ss", "dd.MM",
             "yy-MM-dd hh:mm" })
        QTest::newRow(format) << QString::fromLatin1(format);
}

void TestDateTimeText::lettersNeverRead()
{
    // Valid texts of the format with a letter put in or over a character:
    // Qt reads none of them, and neither does the reader, which does not ask.
    QFETCH(QString, format);
    const QString letters = QString::fromUtf8("aZxeEжЖΩ中ǅ");
    QRandomGenerator random(20131231);
    for (int n = 0; n < 2000; ++n) {
        const QDateTime moment(QDate(1990, 1, 1).addDays(random.bounded(15000)),
            QTime::fromMSecsSinceStartOfDay(random.bounded(24 * 3600 * 1000)));
        QString text = moment.toString(format);
        const int at = random.bounded(text.size() + 1);
        const QChar letter = letters.at(random.bounded(letters.size()));
        if (at < text.size() && random.bounded(2) == 0)
            text[at] = letter;
        else
            text.insert(at, letter);
        QVERIFY2(!QDateTime::fromString(text, format).isValid() && !QDate::fromString(text, format).isValid()
                && !QTime::fromString(text, format).isValid(),
            qPrintable(text));
        const QString problems = compareWithQt(format, text);
        QVERIFY2(problems.isEmpty(), qPrintable(text + QStringLiteral(": ") + problems));
    }
}

void TestDateTimeText::emptyFormatReadsNothing()
{
    const DateTimeText reader { QString() };
    QVERIFY(!reader.toDate(QString()).isValid());
    QVERIFY(!reader.toTime(QString()).isValid());
    QDate d;
    QTime t;
    QVERIFY(!reader.toDateAndTime(QString(), &d, &t));
    // Qt itself would take the empty text for a date here.
    QVERIFY(QDate::fromString(QString(), QString()).isValid());
}

QTEST_GUILESS_MAIN(TestDateTimeText)
#include "tst_datetimetext.moc"
