#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include "journalfixture.h"
#include "tablemodel.h"

namespace {

QVariantList someHeaders()
{
    return {QStringLiteral("Symbol"), QStringLiteral("Volume"), QStringLiteral("Date")};
}

QList<QVariantList> someRows()
{
    return {
        {QStringLiteral("SBER"), 10, QStringLiteral("2013-05-06 10:00:00.0000")},
        {QStringLiteral("GAZP"), 2.5, QStringLiteral("2013-05-07 11:30:00.0000")},
    };
}

struct ResetSpies
{
    explicit ResetSpies(TableModel* m)
        : about(m, &QAbstractItemModel::modelAboutToBeReset)
        , done(m, &QAbstractItemModel::modelReset)
        , changed(m, &QAbstractItemModel::dataChanged)
        , header(m, &QAbstractItemModel::headerDataChanged)
    {
    }
    QSignalSpy about;
    QSignalSpy done;
    QSignalSpy changed;
    QSignalSpy header;
};

} // namespace

class TestTableModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void emptyModel();
    void contentsKeepCellsAndTypes();
    void dataRoles_data();
    void dataRoles();
    void dataOutsideGrid();
    void setDataRoles_data();
    void setDataRoles();
    void headerDataRoles();
    void setHeaderData_data();
    void setHeaderData();
    void columnCount_data();
    void columnCount();
    void setHeadersRemovesRows();
    void clearRowsKeepsHeaders();
    void flagsAreReadOnly();

    void fillFromQuery();
    void fillFromQueryWithoutRows();
    void fillTwiceReplacesEverything();
    void fillFromInactiveQuery();
    void fillReadsFromCurrentPosition();

private:
    bool openJournal(JournalFixture& fixture, QSqlDatabase& db, const QString& name);
};

void TestTableModel::initTestCase()
{
    qRegisterMetaType<Qt::Orientation>();
}

void TestTableModel::emptyModel()
{
    TableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);
    QCOMPARE(model.metaObject()->className(), "TableModel");
    QVERIFY(!model.data(model.index(0, 0)).isValid());
}

void TestTableModel::contentsKeepCellsAndTypes()
{
    TableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    ResetSpies spies(&model);

    model.setContents(someHeaders(), someRows());
    QCOMPARE(spies.about.count(), 1);
    QCOMPARE(spies.done.count(), 1);

    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 3);
    // Cells have no children.
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
    QCOMPARE(model.columnCount(model.index(1, 1)), 0);

    const QList<QVariantList> rows = someRows();
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant v = model.data(model.index(r, c));
            QCOMPARE(v, rows[r][c]);
            QCOMPARE(v.userType(), rows[r][c].userType());
        }
    }
    // A date sent as text stays text.
    QCOMPARE(model.data(model.index(0, 2)).userType(), int(QMetaType::QString));
    QCOMPARE(model.data(model.index(0, 1)).userType(), int(QMetaType::Int));
    QCOMPARE(model.data(model.index(1, 1)).userType(), int(QMetaType::Double));
}

void TestTableModel::dataRoles_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("answered");
    QTest::newRow("display") << int(Qt::DisplayRole) << true;
    QTest::newRow("user") << int(Qt::UserRole) << true;
    QTest::newRow("edit") << int(Qt::EditRole) << false;
    QTest::newRow("tooltip") << int(Qt::ToolTipRole) << false;
    QTest::newRow("alignment") << int(Qt::TextAlignmentRole) << false;
    QTest::newRow("foreground") << int(Qt::ForegroundRole) << false;
    QTest::newRow("user+1") << int(Qt::UserRole + 1) << false;
}

void TestTableModel::dataRoles()
{
    QFETCH(int, role);
    QFETCH(bool, answered);
    TableModel model;
    model.setContents(someHeaders(), someRows());
    const QVariant v = model.data(model.index(1, 0), role);
    if (answered)
        QCOMPARE(v, QVariant(QStringLiteral("GAZP")));
    else
        QVERIFY(!v.isValid());
}

void TestTableModel::dataOutsideGrid()
{
    TableModel model;
    model.setContents(someHeaders(), someRows());
    QVERIFY(!model.data(QModelIndex()).isValid());
    // An index of another model outside this grid gets nothing.
    TableModel bigger;
    bigger.setContents(QVariantList{1, 2, 3, 4, 5}, QList<QVariantList>{{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}});
    QVERIFY(!model.data(bigger.index(2, 0)).isValid());
    QVERIFY(!model.data(bigger.index(0, 4)).isValid());
    QVERIFY(!model.setData(bigger.index(2, 0), 1));
    QCOMPARE(model.rowCount(), 2);
}

void TestTableModel::setDataRoles_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("display") << int(Qt::DisplayRole) << true;
    QTest::newRow("edit") << int(Qt::EditRole) << true;
    QTest::newRow("user") << int(Qt::UserRole) << true;
    QTest::newRow("tooltip") << int(Qt::ToolTipRole) << false;
    QTest::newRow("checkstate") << int(Qt::CheckStateRole) << false;
}

void TestTableModel::setDataRoles()
{
    QFETCH(int, role);
    QFETCH(bool, accepted);
    TableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setContents(someHeaders(), someRows());
    ResetSpies spies(&model);

    const QModelIndex cell = model.index(1, 1);
    QCOMPARE(model.setData(cell, 42.75, role), accepted);
    QCOMPARE(model.data(cell), accepted ? QVariant(42.75) : QVariant(2.5));
    // Neighbours untouched, no notification either way.
    QCOMPARE(model.data(model.index(0, 1)), QVariant(10));
    QCOMPARE(model.data(model.index(1, 0)), QVariant(QStringLiteral("GAZP")));
    QCOMPARE(spies.changed.count(), 0);
    QCOMPARE(spies.done.count(), 0);

    QVERIFY(!model.setData(QModelIndex(), 1, role));
}

void TestTableModel::headerDataRoles()
{
    TableModel model;
    model.setContents(someHeaders(), someRows());
    for (int s = 0; s < 3; ++s)
        QCOMPARE(model.headerData(s, Qt::Horizontal), someHeaders().at(s));
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::EditRole).isValid());
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::UserRole).isValid());
    QVERIFY(!model.headerData(3, Qt::Horizontal).isValid());
    QVERIFY(!model.headerData(-1, Qt::Horizontal).isValid());

    // Row numbers start at 1.
    QCOMPARE(model.headerData(0, Qt::Vertical).toInt(), 1);
    QCOMPARE(model.headerData(1, Qt::Vertical).toInt(), 2);
    QVERIFY(!model.headerData(0, Qt::Vertical, Qt::ToolTipRole).isValid());
}

void TestTableModel::setHeaderData_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("first, edit role") << 0 << int(Qt::Horizontal) << int(Qt::EditRole) << true;
    QTest::newRow("last, display role") << 2 << int(Qt::Horizontal) << int(Qt::DisplayRole) << true;
    QTest::newRow("any role") << 1 << int(Qt::Horizontal) << int(Qt::ToolTipRole) << true;
    QTest::newRow("section = count") << 3 << int(Qt::Horizontal) << int(Qt::EditRole) << false;
    QTest::newRow("negative") << -1 << int(Qt::Horizontal) << int(Qt::EditRole) << false;
    QTest::newRow("vertical") << 0 << int(Qt::Vertical) << int(Qt::EditRole) << false;
}

void TestTableModel::setHeaderData()
{
    QFETCH(int, section);
    QFETCH(int, orientation);
    QFETCH(int, role);
    QFETCH(bool, accepted);
    TableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setContents(someHeaders(), someRows());
    ResetSpies spies(&model);

    const QString label = QStringLiteral("Profit");
    QCOMPARE(model.setHeaderData(section, Qt::Orientation(orientation), label, role), accepted);
    if (accepted) {
        QCOMPARE(spies.header.count(), 1);
        const QList<QVariant> args = spies.header.takeFirst();
        QCOMPARE(args.at(0).value<Qt::Orientation>(), Qt::Horizontal);
        QCOMPARE(args.at(1).toInt(), section);
        QCOMPARE(args.at(2).toInt(), section);
        QCOMPARE(model.headerData(section, Qt::Horizontal), QVariant(label));
    } else {
        QCOMPARE(spies.header.count(), 0);
    }
    for (int s = 0; s < 3; ++s) {
        if (!accepted || s != section)
            QCOMPARE(model.headerData(s, Qt::Horizontal), someHeaders().at(s));
    }
    QCOMPARE(model.columnCount(), 3);
}

void TestTableModel::columnCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("columns");
    QTest::newRow("13") << 13 << 13;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("negative") << -4 << 0;
}

void TestTableModel::columnCount()
{
    QFETCH(int, count);
    QFETCH(int, columns);
    TableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setContents(someHeaders(), someRows());
    ResetSpies spies(&model);

    model.setColumnCount(count);
    QCOMPARE(spies.done.count(), 1);
    QCOMPARE(model.columnCount(), columns);
    QCOMPARE(model.rowCount(), 0);
    for (int s = 0; s < columns; ++s) {
        const QVariant h = model.headerData(s, Qt::Horizontal);
        QVERIFY(h.isValid());
        QCOMPARE(h.userType(), int(QMetaType::QString));
        QVERIFY(h.toString().isEmpty());
    }
    // Labels can be set on the empty columns afterwards.
    if (columns > 0) {
        QVERIFY(model.setHeaderData(columns - 1, Qt::Horizontal, QStringLiteral("Trader"), Qt::EditRole));
        QCOMPARE(model.headerData(columns - 1, Qt::Horizontal).toString(), QStringLiteral("Trader"));
    }
}

void TestTableModel::setHeadersRemovesRows()
{
    TableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setContents(someHeaders(), someRows());
    ResetSpies spies(&model);
    model.setHeaders({QStringLiteral("A"), QStringLiteral("B")});
    QCOMPARE(spies.done.count(), 1);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("B"));
}

void TestTableModel::clearRowsKeepsHeaders()
{
    TableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setContents(someHeaders(), someRows());
    model.clearRows();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 3);
    for (int s = 0; s < 3; ++s)
        QCOMPARE(model.headerData(s, Qt::Horizontal), someHeaders().at(s));
    // Rows can be given again afterwards.
    model.setContents(someHeaders(), someRows());
    QCOMPARE(model.rowCount(), 2);
}

void TestTableModel::flagsAreReadOnly()
{
    TableModel model;
    model.setContents(someHeaders(), someRows());
    const Qt::ItemFlags f = model.flags(model.index(0, 0));
    QVERIFY(f.testFlag(Qt::ItemIsEnabled));
    QVERIFY(f.testFlag(Qt::ItemIsSelectable));
    QVERIFY(!f.testFlag(Qt::ItemIsEditable));
}

bool TestTableModel::openJournal(JournalFixture& fixture, QSqlDatabase& db, const QString& name)
{
    if (!JournalFixture::driverAvailable()) {
        qWarning("QIBASE driver missing");
        return false;
    }
    if (!fixture.isValid()) {
        qWarning("%s", qPrintable(fixture.errorString()));
        return false;
    }
    db = fixture.open(name);
    if (!db.isOpen()) {
        qWarning("%s", qPrintable(fixture.errorString()));
        return false;
    }
    QSqlQuery q(db);
    const QStringList statements = {
        QStringLiteral("CREATE TABLE grid_probe (id INTEGER NOT NULL PRIMARY KEY, label VARCHAR(32), "
                       "amount DOUBLE PRECISION, dt TIMESTAMP)"),
        QStringLiteral("INSERT INTO grid_probe VALUES (1, 'SBER', 10.5, '2013-05-06 10:00:00')"),
        QStringLiteral("INSERT INTO grid_probe VALUES (2, 'GAZP', -3, '2013-05-07 11:30:15')"),
        QStringLiteral("INSERT INTO grid_probe VALUES (3, NULL, 0.25, NULL)"),
    };
    for (const QString& sql : statements) {
        if (!q.exec(sql)) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            return false;
        }
    }
    return true;
}

void TestTableModel::fillFromQuery()
{
    QVERIFY(JournalFixture::driverAvailable());
    JournalFixture fixture;
    QSqlDatabase db;
    QVERIFY(openJournal(fixture, db, QStringLiteral("grid_fill")));

    TableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    ResetSpies spies(&model);

    QSqlQuery q(db);
    q.setForwardOnly(true);
    QVERIFY2(q.exec(QStringLiteral("SELECT id, label, amount, CAST(dt AS VARCHAR(32)) AS dt_text, dt "
                                   "FROM grid_probe ORDER BY id")),
             qPrintable(q.lastError().text()));
    model.fillFromQuery(q);

    QCOMPARE(spies.about.count(), 1);
    QCOMPARE(spies.done.count(), 1);
    QCOMPARE(model.columnCount(), 5);
    QCOMPARE(model.rowCount(), 3);

    const QStringList names = {QStringLiteral("ID"), QStringLiteral("LABEL"), QStringLiteral("AMOUNT"),
                               QStringLiteral("DT_TEXT"), QStringLiteral("DT")};
    for (int c = 0; c < names.size(); ++c) {
        const QVariant h = model.headerData(c, Qt::Horizontal);
        QCOMPARE(h.userType(), int(QMetaType::QString));
        QCOMPARE(h.toString(), names.at(c));
    }

    QCOMPARE(model.data(model.index(0, 0)).toInt(), 1);
    QCOMPARE(model.data(model.index(2, 0)).toInt(), 3);
    QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("GAZP"));
    QCOMPARE(model.data(model.index(0, 2)).userType(), int(QMetaType::Double));
    QCOMPARE(model.data(model.index(0, 2)).toDouble(), 10.5);
    QCOMPARE(model.data(model.index(1, 2)).toDouble(), -3.0);
    // A date cast to text in the select stays text.
    const QVariant dtText = model.data(model.index(1, 3));
    QCOMPARE(dtText.userType(), int(QMetaType::QString));
    QVERIFY2(dtText.toString().startsWith(QStringLiteral("2013-05-07 11:30:15")), qPrintable(dtText.toString()));
    // A timestamp stays a date-time.
    const QVariant dt = model.data(model.index(1, 4), Qt::UserRole);
    QCOMPARE(dt.userType(), int(QMetaType::QDateTime));
    QCOMPARE(dt.toDateTime(), QDateTime(QDate(2013, 5, 7), QTime(11, 30, 15)));
    // NULLs stay null.
    QVERIFY(model.data(model.index(2, 1)).isNull());
    QVERIFY(model.data(model.index(2, 4)).isNull());
}

void TestTableModel::fillFromQueryWithoutRows()
{
    QVERIFY(JournalFixture::driverAvailable());
    JournalFixture fixture;
    QSqlDatabase db;
    QVERIFY(openJournal(fixture, db, QStringLiteral("grid_empty")));

    TableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setContents(someHeaders(), someRows());

    QSqlQuery q(db);
    QVERIFY2(q.exec(QStringLiteral("SELECT name, value_str FROM properties WHERE name = 'no such key'")),
             qPrintable(q.lastError().text()));
    model.fillFromQuery(q);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("NAME"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("VALUE_STR"));
}

void TestTableModel::fillTwiceReplacesEverything()
{
    QVERIFY(JournalFixture::driverAvailable());
    JournalFixture fixture;
    QSqlDatabase db;
    QVERIFY(openJournal(fixture, db, QStringLiteral("grid_twice")));

    TableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    {
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT id, label, amount FROM grid_probe ORDER BY id")));
        model.fillFromQuery(q);
    }
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.rowCount(), 3);
    {
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT name, value_str, 7 AS seven, id FROM properties "
                                      "CROSS JOIN grid_probe WHERE id = 2 AND name = 'version'")));
        model.fillFromQuery(q);
    }
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("NAME"));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("SEVEN"));
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("ID"));
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("version"));
    QCOMPARE(model.data(model.index(0, 2)).toInt(), 7);
    QCOMPARE(model.data(model.index(0, 3)).toInt(), 2);
    QVERIFY(!model.data(model.index(1, 0)).isValid());
}

void TestTableModel::fillFromInactiveQuery()
{
    QVERIFY(JournalFixture::driverAvailable());
    JournalFixture fixture;
    QSqlDatabase db;
    QVERIFY(openJournal(fixture, db, QStringLiteral("grid_inactive")));

    TableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setContents(someHeaders(), someRows());

    QSqlQuery notExecuted(db);
    model.fillFromQuery(notExecuted);
    QCOMPARE(model.columnCount(), 0);
    QCOMPARE(model.rowCount(), 0);

    model.setContents(someHeaders(), someRows());
    QSqlQuery failed(db);
    QVERIFY(!failed.exec(QStringLiteral("SELECT nothing FROM no_such_table")));
    model.fillFromQuery(failed);
    QCOMPARE(model.columnCount(), 0);
    QCOMPARE(model.rowCount(), 0);
}

void TestTableModel::fillReadsFromCurrentPosition()
{
    QVERIFY(JournalFixture::driverAvailable());
    JournalFixture fixture;
    QSqlDatabase db;
    QVERIFY(openJournal(fixture, db, QStringLiteral("grid_position")));

    TableModel model;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QVERIFY(q.exec(QStringLiteral("SELECT id FROM grid_probe ORDER BY id")));
    QVERIFY(q.next());
    model.fillFromQuery(q);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.data(model.index(0, 0)).toInt(), 2);
    QCOMPARE(model.data(model.index(1, 0)).toInt(), 3);
}

QTEST_GUILESS_MAIN(TestTableModel)
#include "tst_tablemodel.moc"
