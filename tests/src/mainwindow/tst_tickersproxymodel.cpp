// The instrument table's proxy: the rows a filter run hid stay out until
// the next run, and names sort as the base class sorts texts.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include "optionsfixture.h"
#include "tickersmodel.h"
#include "tickersproxymodel.h"

using OptionsFixture::symbol;
typedef QVector<DatabaseGateway::SymbolInfo> Symbols;

namespace {

QStringList shownNames(const QAbstractItemModel& model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, 1).data().toString();
    return names;
}

// The order a plain proxy gives the same model.
QStringList plainOrder(TickersModel* model, int column, Qt::SortOrder order, Qt::CaseSensitivity cs)
{
    QSortFilterProxyModel plain;
    plain.setSourceModel(model);
    plain.setSortCaseSensitivity(cs);
    plain.sort(column, order);
    return shownNames(plain);
}

} // namespace

class TestTickersProxyModel : public QObject
{
    Q_OBJECT

private slots:
    void modelTester()
    {
        Symbols list = OptionsFixture::tickers();
        TickersModel model(&list, nullptr);
        TickersProxyModel proxy(&list, nullptr);
        proxy.setSourceModel(&model);
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.sort(1);
        proxy.setHiddenRows({ false, true, false, true });
        proxy.setHiddenRows({});
        QVERIFY(model.setData(model.index(0, 3), QStringLiteral("7"), Qt::EditRole));
    }

    void namesSortAsPlainTexts_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("caseSensitive");

        QTest::addRow("names ascending") << 1 << int(Qt::AscendingOrder) << true;
        QTest::addRow("names descending") << 1 << int(Qt::DescendingOrder) << true;
        QTest::addRow("names ignoring case") << 1 << int(Qt::AscendingOrder) << false;
        QTest::addRow("exchange commission as texts") << 3 << int(Qt::AscendingOrder) << true;
    }

    void namesSortAsPlainTexts()
    {
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(bool, caseSensitive);

        Symbols list;
        const QStringList names { "sbrf", "SBER", "Si-6.13", "GAZP", "gazp", "LKOH", "10", "9", "" };
        for (int i = 0; i < names.size(); ++i) {
            list.append(symbol(i + 1, names.at(i)));
            list.last().commission = i % 3 ? 10 : 9;
        }
        TickersModel model(&list, nullptr);
        TickersProxyModel proxy(&list, nullptr);
        proxy.setSourceModel(&model);
        const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
        proxy.setSortCaseSensitivity(cs);
        proxy.sort(column, Qt::SortOrder(order));
        QCOMPARE(shownNames(proxy), plainOrder(&model, column, Qt::SortOrder(order), cs));
    }

    void hiddenRowsStayOutUntilTheNextRun()
    {
        Symbols list = OptionsFixture::tickers();
        TickersModel model(&list, nullptr);
        TickersProxyModel proxy(&list, nullptr);
        proxy.setSourceModel(&model);
        proxy.sort(1);
        proxy.setHiddenRows({ false, true, false });
        QCOMPARE(shownNames(proxy), QStringList({ "GAZP", "LKOH", "SBER", "Si-6.13" }));
        QVERIFY(proxy.isHidden(1));
        QVERIFY(!proxy.isHidden(4));
        QVERIFY(!proxy.isHidden(-1));

        // An edit leaves the rows as they are.
        QVERIFY(model.setData(model.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(proxy.rowCount(), 4);

        QSignalSpy layouts(&proxy, &QAbstractItemModel::layoutChanged);
        QSignalSpy removed(&proxy, &QAbstractItemModel::rowsRemoved);
        proxy.setHiddenRows({ false, true, false });
        QCOMPARE(layouts.size() + removed.size(), 0);
        proxy.setHiddenRows({ true, false, false, false, true });
        QCOMPARE(shownNames(proxy), QStringList({ "GAZP", "Si-6.13", "sbrf" }));
    }
};

QTEST_MAIN(TestTickersProxyModel)
#include "tst_tickersproxymodel.moc"
