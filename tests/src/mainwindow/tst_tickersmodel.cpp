#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QtTest>

#include "comboboxdelegate.h"
#include "tickersmodel.h"

typedef DatabaseGateway::SymbolInfo SymbolInfo;

namespace {

SymbolInfo symbol(qint64 id, const QString& name)
{
    SymbolInfo s;
    s.id = id;
    s.marketPlatform = 121;
    s.name = name;
    s.currency = QStringLiteral("RUR");
    s.commissionType = 1;
    s.commission = 1.5;
    s.brokerCommission = 0.25;
    s.useLot = 1;
    s.lotVolume = 10;
    s.step = 0.01;
    s.stepModifier = 12.3456789;
    s.risk = 100;
    s.isActive = 1;
    return s;
}

// The field that column `column` edits as a number.
double numberField(const SymbolInfo& s, int column)
{
    switch (column) {
    case 3:
        return s.commission;
    case 4:
        return s.brokerCommission;
    case 5:
        return s.lotVolume;
    case 6:
        return s.risk;
    case 8:
        return s.step;
    default:
        return s.stepModifier;
    }
}

// Sets the program's default locale for the life of the object.
struct DefaultLocale
{
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(before); }
    QLocale before;
};

} // namespace

Q_DECLARE_METATYPE(QLocale)

class TestTickersModel : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void numberText_data();
    void numberText();
    void headers();
    void emptyList();
    void flags_data();
    void flags();
    void data_data();
    void data();
    void nameRoles();
    void invalidIndex();

    void numberEdit_data();
    void numberEdit();
    void numberThatDoesNotParse_data();
    void numberThatDoesNotParse();
    void commissionKind_data();
    void commissionKind();
    void commissionKindThroughDelegate();
    void checkEdits_data();
    void checkEdits();
    void currencyUsd();
    void notEditable_data();
    void notEditable();

    void sortByExchangeText();
    void editsReachTheDialogsList();
    void modelTester();

private:
    QVector<SymbolInfo> list;
};

void TestTickersModel::init()
{
    list = { symbol(7, QStringLiteral("RIM3")), symbol(8, QStringLiteral("SiM3")) };
}

void TestTickersModel::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("fraction") << 1.5 << "1.5";
    QTest::newRow("whole") << 2.0 << "2";
    QTest::newRow("six decimals") << 12.3456789 << "12.345679";
    QTest::newRow("below six decimals") << 0.0000004 << "0";
    QTest::newRow("hundred") << 100.0 << "100";
    QTest::newRow("unknown") << -1.0 << "-1";
    QTest::newRow("large") << 1500000.0 << "1500000";
}

void TestTickersModel::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);

    QCOMPARE(TickersModel::numberText(value), expected);
    // Whatever the program's locale.
    DefaultLocale comma(QLocale(QLocale::Russian, QLocale::Russia));
    QCOMPARE(TickersModel::numberText(value), expected);
}

void TestTickersModel::headers()
{
    TickersModel model(&list, nullptr);
    QStringList texts;
    for (int c = 0; c < model.columnCount(); ++c)
        texts << model.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(texts, QStringList({"Enable", "Name", "Comission", "Exchange", "Broker", "Lot", "Risk", "Currency", "Step",
                                 "StepMod"}));
    QVERIFY(!model.headerData(10, Qt::Horizontal).isValid());
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
    QVERIFY(!model.headerData(1, Qt::Horizontal, Qt::EditRole).isValid());
}

void TestTickersModel::emptyList()
{
    QVector<SymbolInfo> none;
    TickersModel model(&none, nullptr);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 10);
    QCOMPARE(model.headerData(9, Qt::Horizontal).toString(), QStringLiteral("StepMod"));
    QVERIFY(!model.index(0, 0).isValid());
}

void TestTickersModel::flags_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("expected");

    const int values[] = {49, 33, 35, 35, 35, 51, 35, 49, 35, 35};
    for (int c = 0; c < 10; ++c)
        QTest::newRow(qPrintable(QString::number(c))) << c << values[c];
}

void TestTickersModel::flags()
{
    QFETCH(int, column);
    QFETCH(int, expected);

    TickersModel model(&list, nullptr);
    QCOMPARE(int(model.flags(model.index(1, column))), expected);
}

void TestTickersModel::data_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("expected");

    const QVariant none;
    QTest::newRow("enable shown") << 0 << int(Qt::DisplayRole) << QVariant(2);
    QTest::newRow("enable checked") << 0 << int(Qt::CheckStateRole) << QVariant(2);
    QTest::newRow("enable edit") << 0 << int(Qt::EditRole) << none;
    QTest::newRow("name") << 1 << int(Qt::DisplayRole) << QVariant(QStringLiteral("RIM3"));
    QTest::newRow("name edit") << 1 << int(Qt::EditRole) << none;
    QTest::newRow("commission in money") << 2 << int(Qt::DisplayRole) << QVariant(0);
    QTest::newRow("commission edit") << 2 << int(Qt::EditRole) << none;
    QTest::newRow("exchange") << 3 << int(Qt::DisplayRole) << QVariant(QStringLiteral("1.5"));
    QTest::newRow("exchange edit") << 3 << int(Qt::EditRole) << QVariant(QStringLiteral("1.5"));
    QTest::newRow("broker") << 4 << int(Qt::DisplayRole) << QVariant(QStringLiteral("0.25"));
    QTest::newRow("lot") << 5 << int(Qt::EditRole) << QVariant(QStringLiteral("10"));
    QTest::newRow("lot used") << 5 << int(Qt::CheckStateRole) << QVariant(2);
    QTest::newRow("risk") << 6 << int(Qt::DisplayRole) << QVariant(QStringLiteral("100"));
    QTest::newRow("risk checked") << 6 << int(Qt::CheckStateRole) << none;
    QTest::newRow("roubles") << 7 << int(Qt::DisplayRole) << QVariant(0);
    QTest::newRow("roubles checked") << 7 << int(Qt::CheckStateRole) << QVariant(0);
    QTest::newRow("step") << 8 << int(Qt::DisplayRole) << QVariant(QStringLiteral("0.01"));
    QTest::newRow("step modifier") << 9 << int(Qt::EditRole) << QVariant(QStringLiteral("12.345679"));
    QTest::newRow("tool tip") << 3 << int(Qt::ToolTipRole) << none;
}

void TestTickersModel::data()
{
    QFETCH(int, column);
    QFETCH(int, role);
    QFETCH(QVariant, expected);

    TickersModel model(&list, nullptr);
    const QVariant value = model.data(model.index(0, column), role);
    QCOMPARE(value.isValid(), expected.isValid());
    if (expected.isValid()) {
        QCOMPARE(value.userType(), expected.userType());
        QCOMPARE(value, expected);
    }
}

void TestTickersModel::nameRoles()
{
    list[1].id = 5000000000LL;
    list[1].isActive = 0;
    list[1].marketPlatform = 322;
    TickersModel model(&list, nullptr);
    const QModelIndex name = model.index(1, 1);
    QCOMPARE(model.data(name, Qt::UserRole), QVariant(qint64(5000000000LL)));
    QCOMPARE(model.data(name, Qt::UserRole + 1), QVariant(0));
    QCOMPARE(model.data(name, Qt::UserRole + 2), QVariant(322));
    QCOMPARE(model.data(model.index(1, 0), Qt::CheckStateRole).toInt(), 0);
    QVERIFY(!model.data(model.index(1, 2), Qt::UserRole).isValid());
}

void TestTickersModel::invalidIndex()
{
    TickersModel model(&list, nullptr);
    QVERIFY(!model.data(QModelIndex()).isValid());
    QCOMPARE(int(model.flags(QModelIndex())), 0);
    QVERIFY(!model.setData(QModelIndex(), QStringLiteral("1"), Qt::EditRole));
    // A cell index never has rows or columns of its own.
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
    QCOMPARE(model.columnCount(model.index(0, 0)), 0);
}

void TestTickersModel::numberEdit_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");

    const QLocale point(QLocale::English, QLocale::UnitedStates);
    const QLocale comma(QLocale::Russian, QLocale::Russia);
    QTest::newRow("step, comma locale, point") << comma << 8 << QVariant(QStringLiteral("0.25")) << 0.25 << "0.25";
    QTest::newRow("step, comma locale, comma") << comma << 8 << QVariant(QStringLiteral("0,5")) << 0.5 << "0.5";
    QTest::newRow("exchange") << point << 3 << QVariant(QStringLiteral("2.75")) << 2.75 << "2.75";
    QTest::newRow("broker, a number") << comma << 4 << QVariant(0.125) << 0.125 << "0.125";
    QTest::newRow("lot") << point << 5 << QVariant(QStringLiteral("100")) << 100.0 << "100";
    QTest::newRow("risk, negative") << point << 6 << QVariant(QStringLiteral("-3.5")) << -3.5 << "-3.5";
    QTest::newRow("step modifier, long") << point << 9 << QVariant(QStringLiteral("0.123456789")) << 0.123456789
                                         << "0.123457";
}

void TestTickersModel::numberEdit()
{
    QFETCH(QLocale, locale);
    QFETCH(int, column);
    QFETCH(QVariant, input);
    QFETCH(double, stored);
    QFETCH(QString, shown);

    DefaultLocale current(locale);
    TickersModel model(&list, nullptr);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const QModelIndex cell = model.index(1, column);

    QVERIFY(model.setData(cell, input, Qt::EditRole));
    QCOMPARE(numberField(list[1], column), stored);
    QCOMPARE(model.data(cell).toString(), shown);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), cell);
    QCOMPARE(changed.at(0).at(1).value<QModelIndex>(), cell);
    QVERIFY(changed.at(0).at(2).value<QVector<int>>().isEmpty());
    // The other row is left alone.
    QCOMPARE(numberField(list[0], column), numberField(symbol(0, QString()), column));
}

void TestTickersModel::numberThatDoesNotParse_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("input");

    QTest::newRow("risk, letters") << 6 << "abc";
    QTest::newRow("exchange, empty") << 3 << "";
    QTest::newRow("broker, two points") << 4 << "1.2.3";
    QTest::newRow("lot, unit") << 5 << "10 lots";
    QTest::newRow("step, blank") << 8 << " ";
    QTest::newRow("step modifier, typo") << 9 << "1o";
}

void TestTickersModel::numberThatDoesNotParse()
{
    QFETCH(int, column);
    QFETCH(QString, input);

    DefaultLocale current(QLocale(QLocale::English, QLocale::UnitedStates));
    TickersModel model(&list, nullptr);
    const double before = numberField(list[0], column);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    QVERIFY(!model.setData(model.index(0, column), input, Qt::EditRole));
    QCOMPARE(numberField(list[0], column), before);
    QCOMPARE(changed.count(), 0);
}

void TestTickersModel::commissionKind_data()
{
    QTest::addColumn<int>("storedType");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("newType");
    QTest::addColumn<int>("shown");

    QTest::newRow("percent chosen") << 1 << QVariant(1) << true << 2 << 1;
    QTest::newRow("money chosen") << 2 << QVariant(0) << true << 1 << 0;
    QTest::newRow("other position is money") << 2 << QVariant(5) << true << 1 << 0;
    QTest::newRow("from text") << 1 << QVariant(QStringLiteral("1")) << true << 2 << 1;
    QTest::newRow("not a position") << 3 << QVariant(QStringLiteral("%")) << false << 3 << 1;
}

void TestTickersModel::commissionKind()
{
    QFETCH(int, storedType);
    QFETCH(QVariant, input);
    QFETCH(bool, ok);
    QFETCH(int, newType);
    QFETCH(int, shown);

    list[0].commissionType = storedType;
    TickersModel model(&list, nullptr);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QCOMPARE(model.setData(model.index(0, 2), input, Qt::EditRole), ok);
    QCOMPARE(list[0].commissionType, newType);
    QCOMPARE(model.data(model.index(0, 2)).toInt(), shown);
    QCOMPARE(changed.count(), ok ? 1 : 0);
}

void TestTickersModel::commissionKindThroughDelegate()
{
    list[0].commissionType = 3;
    TickersModel model(&list, nullptr);
    QTableView view;
    view.setModel(&model);
    auto* delegate = new ComboBoxDelegate(&view);
    delegate->addItem(QStringLiteral("Rub"));
    delegate->addItem(QStringLiteral("%"));
    view.setItemDelegateForColumn(2, delegate);
    view.openPersistentEditor(model.index(0, 2));
    auto* combo = qobject_cast<QComboBox*>(view.indexWidget(model.index(0, 2)));
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), QStringLiteral("%"));
    QCOMPARE(list[0].commissionType, 3);

    combo->setCurrentIndex(0);
    delegate->setModelData(combo, &model, model.index(0, 2));
    QCOMPARE(list[0].commissionType, 1);
    combo->setCurrentIndex(1);
    delegate->setModelData(combo, &model, model.index(0, 2));
    QCOMPARE(list[0].commissionType, 2);
}

void TestTickersModel::checkEdits_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("shown");

    QTest::newRow("disable") << 0 << 0 << 0;
    QTest::newRow("enable") << 0 << 2 << 2;
    QTest::newRow("lot unused") << 5 << 0 << 0;
    QTest::newRow("lot used") << 5 << 2 << 2;
    QTest::newRow("dollars") << 7 << 2 << 2;
    QTest::newRow("roubles") << 7 << 0 << 0;
}

void TestTickersModel::checkEdits()
{
    QFETCH(int, column);
    QFETCH(int, value);
    QFETCH(int, shown);

    // Start from the opposite state, so that every edit changes something.
    list[0].isActive = value ? 0 : 1;
    list[0].useLot = value ? 0 : 1;
    list[0].currency = value ? QStringLiteral("RUR") : QStringLiteral("USD");
    TickersModel model(&list, nullptr);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const QModelIndex cell = model.index(0, column);

    QVERIFY(model.setData(cell, value, Qt::CheckStateRole));
    QCOMPARE(model.data(cell, Qt::CheckStateRole).toInt(), shown);
    QCOMPARE(changed.count(), 1);
    if (column == 0)
        QCOMPARE(list[0].isActive, value ? 1 : 0);
    else if (column == 5)
        QCOMPARE(list[0].useLot, value ? 1 : 0);
    else
        QCOMPARE(list[0].currency, value ? QStringLiteral("USD") : QStringLiteral("RUR"));
}

void TestTickersModel::currencyUsd()
{
    list[0].currency = QStringLiteral("Usd");
    TickersModel model(&list, nullptr);
    const QModelIndex currency = model.index(0, 7);
    QCOMPARE(model.data(currency, Qt::CheckStateRole).toInt(), 2);
    QCOMPARE(model.data(currency).toInt(), 2);

    QVERIFY(model.setData(currency, 0, Qt::CheckStateRole));
    QCOMPARE(list[0].currency, QStringLiteral("RUR"));
    QCOMPARE(model.data(currency).toInt(), 0);
    QVERIFY(model.setData(currency, 2, Qt::CheckStateRole));
    QCOMPARE(list[0].currency, QStringLiteral("USD"));
}

void TestTickersModel::notEditable_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");

    QTest::newRow("name edit") << 1 << int(Qt::EditRole);
    QTest::newRow("name checked") << 1 << int(Qt::CheckStateRole);
    QTest::newRow("enable edit") << 0 << int(Qt::EditRole);
    QTest::newRow("commission checked") << 2 << int(Qt::CheckStateRole);
    QTest::newRow("risk checked") << 6 << int(Qt::CheckStateRole);
    QTest::newRow("currency edit") << 7 << int(Qt::EditRole);
    QTest::newRow("step shown") << 8 << int(Qt::DisplayRole);
}

void TestTickersModel::notEditable()
{
    QFETCH(int, column);
    QFETCH(int, role);

    const QVector<SymbolInfo> before = list;
    TickersModel model(&list, nullptr);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(!model.setData(model.index(0, column), QStringLiteral("1"), role));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(list[0].name, before[0].name);
    QCOMPARE(list[0].isActive, before[0].isActive);
    QCOMPARE(list[0].commissionType, before[0].commissionType);
    QCOMPARE(list[0].currency, before[0].currency);
    QCOMPARE(list[0].step, before[0].step);
    QCOMPARE(list[0].risk, before[0].risk);
}

void TestTickersModel::sortByExchangeText()
{
    list[0].commission = 9;
    list[1].commission = 10;
    TickersModel model(&list, nullptr);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.sort(3, Qt::AscendingOrder);
    QCOMPARE(proxy.data(proxy.index(0, 1)).toString(), QStringLiteral("SiM3"));
    QCOMPARE(proxy.data(proxy.index(1, 1)).toString(), QStringLiteral("RIM3"));
    // The model's rows stay the list's positions.
    QCOMPARE(proxy.mapToSource(proxy.index(0, 3)).row(), 1);
}

void TestTickersModel::editsReachTheDialogsList()
{
    TickersModel model(&list, nullptr);
    QVERIFY(model.setData(model.index(1, 6), QStringLiteral("250"), Qt::EditRole));
    QCOMPARE(list[1].risk, 250.0);
    // The model reads the list as it is now, not a copy.
    list.append(symbol(9, QStringLiteral("GZM3")));
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.data(model.index(2, 1)).toString(), QStringLiteral("GZM3"));
}

void TestTickersModel::modelTester()
{
    list[1].currency = QStringLiteral("usd");
    list[1].commissionType = 3;
    TickersModel model(&list, nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(model.setData(model.index(0, 3), QStringLiteral("4.5"), Qt::EditRole));
    QVERIFY(model.setData(model.index(1, 0), 0, Qt::CheckStateRole));
    QVERIFY(!model.setData(model.index(1, 8), QStringLiteral("x"), Qt::EditRole));

    QVector<SymbolInfo> none;
    TickersModel empty(&none, nullptr);
    QAbstractItemModelTester emptyTester(&empty, QAbstractItemModelTester::FailureReportingMode::QtTest);
}

QTEST_MAIN(TestTickersModel)
#include "tst_tickersmodel.moc"
