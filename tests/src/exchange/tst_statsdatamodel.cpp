// The contest statistics model over a vector that its creator keeps.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "statsdatamodel.h"

using orvane::BPI::StatsDataModel;

namespace {

StatsDataModel::Row makeRow(unsigned int id)
{
    StatsDataModel::Row r;
    r.id = id;
    r.position = id + 10;
    r.zachet = QStringLiteral("Z%1").arg(id);
    r.nick = QStringLiteral("nick%1").arg(id);
    r.broker = QStringLiteral("broker%1").arg(id);
    r.registration_date = QDate(2012, 10, int(id));
    r.summary = 1000.25 * id;
    r.orders = 20 + id;
    r.trades = 30 + id;
    r.equity_percent = 12.5f;
    r.equity_rub = -7.75 * id;
    r.summary_equity_percent = -0.25f * id;
    r.summary_equity_rub = 100000.5 + id;
    return r;
}

enum class Ask { Cell, Header };

} // namespace

Q_DECLARE_METATYPE(Ask)
Q_DECLARE_METATYPE(Qt::Orientation)

class StatsDataModelTest : public QObject
{
    Q_OBJECT

private slots:
    // Every case builds the model over an empty vector, checks it, fills it
    // with five rows (ids 1 to 5) under the model tester and then asks one
    // cell or header; an invalid `expected` means an invalid answer.
    void answers_data()
    {
        QTest::addColumn<Ask>("ask");
        QTest::addColumn<int>("row");     // a cell's row, or a header's section
        QTest::addColumn<int>("column");  // a cell's column
        QTest::addColumn<int>("role");
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<QVariant>("expected");

        const int display = Qt::DisplayRole;
        const Qt::Orientation across = Qt::Horizontal;
        QTest::addRow("id") << Ask::Cell << 0 << 0 << display << across << QVariant::fromValue(1u);
        QTest::addRow("position") << Ask::Cell << 1 << 1 << display << across << QVariant::fromValue(12u);
        QTest::addRow("zachet") << Ask::Cell << 2 << 2 << display << across << QVariant(QStringLiteral("Z3"));
        QTest::addRow("nick") << Ask::Cell << 3 << 3 << display << across << QVariant(QStringLiteral("nick4"));
        QTest::addRow("broker") << Ask::Cell << 4 << 4 << display << across << QVariant(QStringLiteral("broker5"));
        QTest::addRow("registration date a date") << Ask::Cell << 1 << 5 << display << across
                                                  << QVariant(QDate(2012, 10, 2));
        QTest::addRow("summary") << Ask::Cell << 1 << 6 << display << across << QVariant(2000.5);
        QTest::addRow("orders") << Ask::Cell << 0 << 7 << display << across << QVariant::fromValue(21u);
        QTest::addRow("trades") << Ask::Cell << 0 << 8 << display << across << QVariant::fromValue(31u);
        QTest::addRow("equity percent a float") << Ask::Cell << 0 << 9 << display << across << QVariant::fromValue(12.5f);
        QTest::addRow("equity rub") << Ask::Cell << 1 << 10 << display << across << QVariant(-15.5);
        QTest::addRow("summary equity percent a float") << Ask::Cell << 3 << 11 << display << across
                                                  << QVariant::fromValue(-1.0f);
        QTest::addRow("summary equity rub") << Ask::Cell << 4 << 12 << display << across << QVariant(100005.5);
        QTest::addRow("tool tip") << Ask::Cell << 0 << 3 << int(Qt::ToolTipRole) << across << QVariant();
        QTest::addRow("edit role") << Ask::Cell << 0 << 3 << int(Qt::EditRole) << across << QVariant();
        QTest::addRow("row past the vector") << Ask::Cell << 5 << 3 << display << across << QVariant();
        QTest::addRow("invalid index") << Ask::Cell << -1 << -1 << display << across << QVariant();

        QTest::addRow("first title") << Ask::Header << 0 << 0 << display << across << QVariant(QStringLiteral("ID"));
        QTest::addRow("date title") << Ask::Header << 5 << 0 << display << across
                                    << QVariant(QStringLiteral("Registration Date"));
        QTest::addRow("last title") << Ask::Header << 12 << 0 << display << across
                                    << QVariant(QStringLiteral("Summary equity rub"));
        QTest::addRow("section 13") << Ask::Header << 13 << 0 << display << across << QVariant();
        QTest::addRow("section -1") << Ask::Header << -1 << 0 << display << across << QVariant();
        QTest::addRow("vertical section 0") << Ask::Header << 0 << 0 << display << Qt::Vertical << QVariant();
        QTest::addRow("vertical section 4") << Ask::Header << 4 << 0 << display << Qt::Vertical << QVariant();
        QTest::addRow("header tool tip") << Ask::Header << 3 << 0 << int(Qt::ToolTipRole) << across << QVariant();
    }

    void answers()
    {
        QFETCH(Ask, ask);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, role);
        QFETCH(Qt::Orientation, orientation);
        QFETCH(QVariant, expected);

        QVector<StatsDataModel::Row> kept;
        StatsDataModel model(&kept, nullptr);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 13);
        QCOMPARE(QString::fromLatin1(model.metaObject()->className()), QStringLiteral("orvane::BPI::StatsDataModel"));

        QVector<StatsDataModel::Row> five;
        for (unsigned int id = 1; id <= 5; ++id)
            five << makeRow(id);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.setRows(five);
        QCOMPARE(reset.size(), 1);
        QCOMPARE(inserted.size(), 0);
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(kept.size(), 5);
        QCOMPARE(kept.at(4).nick, QStringLiteral("nick5"));

        const QVariant answer = ask == Ask::Cell ? model.data(model.index(row, column), role)
                                                 : model.headerData(row, orientation, role);
        QCOMPARE(answer.isValid(), expected.isValid());
        if (expected.isValid()) {
            QCOMPARE(answer.userType(), expected.userType());
            QCOMPARE(answer, expected);
        }
    }

    void theVectorOutlivesTheModel()
    {
        QVector<StatsDataModel::Row> kept { makeRow(1), makeRow(2) };
        {
            StatsDataModel model(&kept, nullptr);
            QCOMPARE(model.rowCount(), 2);
            kept << makeRow(3); // read on every query
            QCOMPARE(model.rowCount(), 3);
            QCOMPARE(model.data(model.index(2, 3)), QVariant(QStringLiteral("nick3")));
        }
        QCOMPARE(kept.size(), 3);
    }
};

QTEST_MAIN(StatsDataModelTest)
#include "tst_statsdatamodel.moc"
