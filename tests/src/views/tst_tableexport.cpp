#include <QDateTime>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <limits>

#include "tablemodel.h"
#include "tableexport.h"

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<no file>");
    return f.readAll();
}

} // namespace

class TestTableExport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cellText_data();
    void cellText();
    void modelFile_data();
    void modelFile();
    void replacesLongerFile();
    void unopenableFileIsNotWritten();
    void writesInLocaleCodec();
    void totalTableFile();

private:
    QString path() const { return dir.filePath(QStringLiteral("export.txt")); }
    QTemporaryDir dir;
};

void TestTableExport::init()
{
    QVERIFY(dir.isValid());
    QFile::remove(path());
}

void TestTableExport::cellText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");

    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("75.32") << QVariant(75.32) << "75";
    QTest::newRow("2.5") << QVariant(2.5) << "3";
    QTest::newRow("2.4") << QVariant(2.4) << "2";
    QTest::newRow("-0.4") << QVariant(-0.4) << "0";
    QTest::newRow("-2.0") << QVariant(-2.0) << "-2";
    QTest::newRow("-2.4") << QVariant(-2.4) << "-2";
    QTest::newRow("-2.5") << QVariant(-2.5) << "-2";
    QTest::newRow("-2.6") << QVariant(-2.6) << "-3";
    QTest::newRow("price 1.2345") << QVariant(1.2345) << "1";
    QTest::newRow("-0.0") << QVariant(-0.0) << "0";
    QTest::newRow("just below a half") << QVariant(0.49999999999999994) << "0";
    QTest::newRow("3e10") << QVariant(3e10) << "30000000000";
    QTest::newRow("-3e10 - 0.5") << QVariant(-30000000000.5) << "-30000000000";
    QTest::newRow("1e20") << QVariant(1e20) << "100000000000000000000";
    QTest::newRow("float 2.5") << QVariant(2.5f) << "3";
    QTest::newRow("nan") << QVariant(std::numeric_limits<double>::quiet_NaN()) << "";
    QTest::newRow("inf") << QVariant(inf) << "";
    QTest::newRow("-inf") << QVariant(-inf) << "";
    QTest::newRow("int") << QVariant(-42) << "-42";
    QTest::newRow("64-bit int") << QVariant(qlonglong(123456789012345LL)) << "123456789012345";
    QTest::newRow("number as text") << QVariant(QStringLiteral("1.5")) << "1.5";
    QTest::newRow("text trimmed") << QVariant(QStringLiteral("  a  b \t")) << "a  b";
    QTest::newRow("tab and line feed") << QVariant(QStringLiteral("a\tb\nc")) << "a b c";
    QTest::newRow("carriage return pair") << QVariant(QStringLiteral("a\r\nb")) << "a  b";
    QTest::newRow("date-time") << QVariant(QDateTime(QDate(2013, 5, 6), QTime(10, 0, 5)))
                               << "2013-05-06T10:00:05";
    QTest::newRow("date") << QVariant(QDate(2013, 5, 6)) << "2013-05-06";
    QTest::newRow("time") << QVariant(QTime(9, 5, 0)) << "09:05:00";
    QTest::newRow("null") << QVariant() << "";
    QTest::newRow("grouped money text") << QVariant(QStringLiteral("1 234,50")) << "1 234,50";
}

void TestTableExport::cellText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QCOMPARE(TableExport::cellText(value), text);
}

void TestTableExport::modelFile_data()
{
    QTest::addColumn<QVariantList>("headers");
    QTest::addColumn<QList<QVariantList>>("rows");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("header only") << QVariantList{QStringLiteral(" ID "), QStringLiteral("Price")}
                                 << QList<QVariantList>() << QByteArray("ID\tPrice\r\n");
    QTest::newRow("no columns") << QVariantList() << QList<QVariantList>{{}, {}, {}}
                                << QByteArray("\r\n\r\n\r\n\r\n");
    QTest::newRow("rows")
        << QVariantList{QStringLiteral("ID"), QStringLiteral("Date"), QStringLiteral("Price"),
                        QStringLiteral("Comment"), QStringLiteral("Volume")}
        << QList<QVariantList>{
               {qlonglong(7), QDateTime(QDate(2013, 5, 6), QTime(10, 0, 0)), 1.2345,
                QStringLiteral(" first\tline\nsecond "), 3},
               {qlonglong(8), QVariant(), -2.5, QString(), 3e10},
           }
        << QByteArray("ID\tDate\tPrice\tComment\tVolume\r\n"
                      "7\t2013-05-06T10:00:00\t1\tfirst line second\t3\r\n"
                      "8\t\t-2\t\t30000000000\r\n");
}

void TestTableExport::modelFile()
{
    QFETCH(QVariantList, headers);
    QFETCH(QList<QVariantList>, rows);
    QFETCH(QByteArray, bytes);

    TableModel model;
    model.setContents(headers, rows);
    QVERIFY(TableExport::writeModel(model, path()));
    QCOMPARE(readAll(path()), bytes);
}

void TestTableExport::replacesLongerFile()
{
    {
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1000, 'x'));
    }
    TableModel model;
    model.setContents({QStringLiteral("A")}, {{1}});
    QVERIFY(TableExport::writeModel(model, path()));
    QCOMPARE(readAll(path()), QByteArray("A\r\n1\r\n"));
}

void TestTableExport::unopenableFileIsNotWritten()
{
    const QString missing = dir.filePath(QStringLiteral("no such folder/export.txt"));
    TableModel model;
    model.setContents({QStringLiteral("A")}, {{1}});
    QVERIFY(!TableExport::writeModel(model, missing));
    QTableWidget table(1, 1);
    QVERIFY(!TableExport::writeTotalTable(table, missing));
    QVERIFY(!QFile::exists(missing));
}

void TestTableExport::writesInLocaleCodec()
{
    QTextCodec* previous = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("Windows-1251"));
    TableModel model;
    model.setContents({QStringLiteral("Цена")}, {{QStringLiteral("Сбер")}});
    const bool written = TableExport::writeModel(model, path());
    QTextCodec::setCodecForLocale(previous);

    QVERIFY(written);
    QCOMPARE(readAll(path()), QByteArray("\xD6\xE5\xED\xE0\r\n\xD1\xE1\xE5\xF0\r\n"));
}

void TestTableExport::totalTableFile()
{
    // Labels, three values and an empty fifth cell; a hidden row and a row
    // without items are written like the others.
    QTableWidget table(4, 5);
    const QStringList cells[] = {
        {QStringLiteral("Profit"), QStringLiteral("1 234,50"), QStringLiteral("-20,00"),
         QStringLiteral("0,00"), QString()},
        {QStringLiteral("Profit %"), QStringLiteral("1,00"), QStringLiteral("2,00"),
         QStringLiteral("3,00"), QString()},
        {QStringLiteral("Down Date"), QStringLiteral("06.05.2013"), QString(), QString(), QString()},
    };
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 5; ++c)
            table.setItem(r, c, new QTableWidgetItem(cells[r].at(c)));
    }
    table.setRowHidden(1, true);
    table.setHorizontalHeaderLabels({QString(), QStringLiteral("All Trades"), QStringLiteral("Longs"),
                                     QStringLiteral("Shorts"), QString()});

    QVERIFY(TableExport::writeTotalTable(table, path()));
    QCOMPARE(readAll(path()), QByteArray("\tAll\tLong\tShort\r\n"
                                         "Profit\t1 234,50\t-20,00\t0,00\t\r\n"
                                         "Profit %\t1,00\t2,00\t3,00\t\r\n"
                                         "Down Date\t06.05.2013\t\t\t\r\n"
                                         "\t\t\t\t\r\n"));
}

QTEST_MAIN(TestTableExport)
#include "tst_tableexport.moc"
