#include <QAbstractItemModelTester>
#include <QIdentityProxyModel>
#include <QStandardItemModel>
#include <QtTest>

#include "keyedsortproxymodel.h"
#include "tablemodel.h"

namespace {

// A one-column model of these values, in this order.
TableModel* columnModel(const QVariantList& values)
{
    QList<QVariantList> rows;
    for (const QVariant& v : values)
        rows << QVariantList {v, rows.size()};
    auto* model = new TableModel;
    model->setContents({"Value", "Row"}, rows);
    return model;
}

// The source rows in the order the proxy shows them.
QList<int> shownRows(const QSortFilterProxyModel& proxy)
{
    QList<int> rows;
    for (int r = 0; r < proxy.rowCount(); ++r)
        rows << proxy.mapToSource(proxy.index(r, 0)).row();
    return rows;
}

const QDateTime kAt(QDate(2026, 3, 2), QTime(10, 0));

// Counts the cell reads that pass through it.
class CountingModel : public QIdentityProxyModel
{
public:
    QVariant data(const QModelIndex& index, int role) const override
    {
        ++reads;
        return QIdentityProxyModel::data(index, role);
    }
    mutable int reads = 0;
};

} // namespace

Q_DECLARE_METATYPE(Qt::SortOrder)

class TestKeyedSortProxyModel : public QObject
{
    Q_OBJECT

private slots:
    void sameOrderAsThePlainProxy_data();
    void sameOrderAsThePlainProxy();
    void readsTheColumnOncePerSort_data();
    void readsTheColumnOncePerSort();
    void followsAResetSource();
    void followsChangedCells();
    void modelTester();
};

// Whatever the column holds, the order is the plain proxy's, both ways.
void TestKeyedSortProxyModel::sameOrderAsThePlainProxy_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<Qt::CaseSensitivity>("caseSensitivity");

    QTest::addRow("doubles") << QVariantList {3.5, -1.0, 100000.25, 3.5, 0.0, -0.5} << Qt::CaseSensitive;
    QTest::addRow("large integers")
        << QVariantList {qint64(9007199254740993LL), qint64(9007199254740992LL), qint64(-5), qint64(7)}
        << Qt::CaseSensitive;
    QTest::addRow("unsigned") << QVariantList {quint64(18446744073709551615ULL), quint64(1), quint64(0)}
                              << Qt::CaseSensitive;
    QTest::addRow("ints") << QVariantList {3, 1, 2, 1} << Qt::CaseSensitive;
    QTest::addRow("date-times") << QVariantList {kAt.addSecs(60), kAt, kAt.addDays(-1), kAt}
                                << Qt::CaseSensitive;
    QTest::addRow("dates") << QVariantList {QDate(2026, 1, 2), QDate(2025, 1, 2), QDate()} << Qt::CaseSensitive;
    QTest::addRow("times") << QVariantList {QTime(10, 0), QTime(9, 59, 59), QTime(0, 0)} << Qt::CaseSensitive;
    QTest::addRow("invalid time") << QVariantList {QTime(10, 0), QTime(), QTime(0, 0)} << Qt::CaseSensitive;
    QTest::addRow("invalid date-time") << QVariantList {kAt, QDateTime(), kAt.addSecs(-1)} << Qt::CaseSensitive;
    QTest::addRow("texts") << QVariantList {"beta", "Alpha", "alpha", "", "Beta"} << Qt::CaseSensitive;
    QTest::addRow("texts without case") << QVariantList {"beta", "Alpha", "alpha", "", "Beta"}
                                        << Qt::CaseInsensitive;
    QTest::addRow("a text among numbers") << QVariantList {2.5, QStringLiteral("n/a"), -1.0, 0.5}
                                          << Qt::CaseSensitive;
    QTest::addRow("numbers of two types") << QVariantList {2.5, qint64(3), -1.0, qint64(-7)} << Qt::CaseSensitive;
    QTest::addRow("empty cells") << QVariantList {QVariant(), 1.0, QVariant(), -1.0} << Qt::CaseSensitive;
}

void TestKeyedSortProxyModel::sameOrderAsThePlainProxy()
{
    QFETCH(QVariantList, values);
    QFETCH(Qt::CaseSensitivity, caseSensitivity);

    std::unique_ptr<TableModel> model(columnModel(values));
    QSortFilterProxyModel plain;
    KeyedSortProxyModel keyed;
    for (QSortFilterProxyModel* proxy : {&plain, static_cast<QSortFilterProxyModel*>(&keyed)}) {
        proxy->setSortCaseSensitivity(caseSensitivity);
        proxy->setSourceModel(model.get());
    }
    for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        plain.sort(0, order);
        keyed.sort(0, order);
        QCOMPARE(shownRows(keyed), shownRows(plain));
    }
}

void TestKeyedSortProxyModel::readsTheColumnOncePerSort_data()
{
    QTest::addColumn<QVariant>("first");
    QTest::addColumn<bool>("keyed");

    QTest::addRow("doubles") << QVariant(0.5) << true;
    QTest::addRow("texts") << QVariant(QStringLiteral("x")) << true;
    QTest::addRow("date-times") << QVariant(kAt) << true;
    // A column of two types sorts as the plain proxy does.
    QTest::addRow("mixed") << QVariant(qint64(1)) << false;
}

void TestKeyedSortProxyModel::readsTheColumnOncePerSort()
{
    QFETCH(QVariant, first);
    QFETCH(bool, keyed);

    const int rows = 1000;
    QVariantList values {first};
    for (int i = 1; i < rows; ++i) {
        switch (first.userType()) {
        case QMetaType::QString:
            values << QString::number((i * 7919) % rows);
            break;
        case QMetaType::QDateTime:
            values << kAt.addSecs((i * 7919) % rows);
            break;
        default:
            values << double((i * 7919) % rows);
        }
    }
    std::unique_ptr<TableModel> model(columnModel(values));
    CountingModel counting;
    counting.setSourceModel(model.get());
    KeyedSortProxyModel proxy;
    proxy.setSourceModel(&counting);
    counting.reads = 0;
    proxy.sort(0, Qt::AscendingOrder);
    if (keyed)
        QVERIFY2(counting.reads <= rows + 1, qPrintable(QString::number(counting.reads)));
    else
        QVERIFY2(counting.reads > 4 * rows, qPrintable(QString::number(counting.reads)));
}

void TestKeyedSortProxyModel::followsAResetSource()
{
    std::unique_ptr<TableModel> model(columnModel({1.0, 2.0, 3.0}));
    KeyedSortProxyModel proxy;
    proxy.setSourceModel(model.get());
    proxy.sort(0, Qt::AscendingOrder);
    QCOMPARE(shownRows(proxy), QList<int>({0, 1, 2}));
    model->setContents({"Value", "Row"}, {{30.0, 0}, {10.0, 1}, {20.0, 2}, {0.5, 3}});
    QCOMPARE(shownRows(proxy), QList<int>({3, 1, 2, 0}));
    // A new source, and then a sort by the other column.
    std::unique_ptr<TableModel> other(columnModel({QStringLiteral("b"), QStringLiteral("a")}));
    proxy.setSourceModel(other.get());
    QCOMPARE(shownRows(proxy), QList<int>({1, 0}));
    proxy.sort(1, Qt::DescendingOrder);
    QCOMPARE(shownRows(proxy), QList<int>({1, 0}));
}

void TestKeyedSortProxyModel::followsChangedCells()
{
    QStandardItemModel model(3, 1);
    const double values[] = {1.0, 2.0, 3.0};
    for (int r = 0; r < 3; ++r)
        model.setData(model.index(r, 0), values[r]);
    KeyedSortProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.sort(0, Qt::AscendingOrder);
    QCOMPARE(shownRows(proxy), QList<int>({0, 1, 2}));
    model.setData(model.index(0, 0), 5.0);
    QCOMPARE(shownRows(proxy), QList<int>({1, 2, 0}));
    model.insertRow(0);
    model.setData(model.index(0, 0), 2.5);
    QCOMPARE(shownRows(proxy), QList<int>({2, 0, 3, 1}));
}

void TestKeyedSortProxyModel::modelTester()
{
    std::unique_ptr<TableModel> model(columnModel({3.0, 1.0, 2.0}));
    KeyedSortProxyModel proxy;
    proxy.setSourceModel(model.get());
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    proxy.sort(0, Qt::DescendingOrder);
    model->setContents({"Value", "Row"}, {{1.0, 0}, {4.0, 1}});
    QCOMPARE(shownRows(proxy), QList<int>({1, 0}));
}

QTEST_MAIN(TestKeyedSortProxyModel)
#include "tst_keyedsortproxymodel.moc"
