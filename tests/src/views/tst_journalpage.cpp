#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QtTest>

#include <json/json.h>

#include <sstream>

#include "journalpage.h"
#include "mytableview.h"
#include "tablemodel.h"

typedef FiltersWidget::FilterData FilterData;
typedef FilterData::Flags Flags;
typedef JournalPage::Kind Kind;

Q_DECLARE_METATYPE(JournalPage::Kind)

namespace {

Json::Value parseJson(const char* text)
{
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    if (!Json::parseFromStream(builder, in, &root, &errors))
        qFatal("bad json in test: %s", errors.c_str());
    return root;
}

TableModel* newModel(int columns, const QList<QVariantList>& rows = {})
{
    QVariantList headers;
    for (int c = 0; c < columns; ++c)
        headers << QStringLiteral("H%1").arg(c);
    auto* m = new TableModel;
    m->setContents(headers, rows);
    return m;
}

// The nine flags as "1"/"0" in index order.
QString flagText(const Flags& f)
{
    QString s;
    for (int i = 0; i < Flags::Count; ++i)
        s += f[i] ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

FilterData withAllFlags(bool on)
{
    FilterData d;
    for (int i = 0; i < Flags::Count; ++i)
        d.flags[i] = on;
    return d;
}

// A page like the journal's: a main table through the proxy, a second
// table shown directly, trader columns in both, widths of the main table
// stored under "deals".
class ProbePage : public JournalPage
{
    Q_OBJECT
public:
    ProbePage(Kind kind, Json::Value* config)
        : JournalPage(kind, config, nullptr)
        , main(new MyTableView(this))
        , second(new QTableView(this))
    {
        setMainTable(main);
        addTraderColumn(main, 2);
        addTraderColumn(second, 1);
        main->setFocusPolicy(Qt::NoFocus);
        connect(main->horizontalHeader(), &QHeaderView::sectionResized, this,
                &ProbePage::tblMainHeaderResized);
    }

    void updateTables(QAbstractTableModel* main_model, QAbstractTableModel* total_model)
    {
        replaceMainModel(main_model);
        replaceTableModel(second, total_model);
        applyTraderColumn();
        restoreColumnWidths(main, "deals", {{0, 50}, {3, 70}, {1, 60}});
    }

    void exportData(QWidget*, QString path) { exportMainTable(path); }

    using JournalPage::mainModel;
    using JournalPage::sortProxy;
    using JournalPage::tableModel;

    MyTableView* main;
    QTableView* second;
    MyTableView* keysTo = nullptr;

public slots:
    void tblMainHeaderResized(int logicalIndex, int oldSize, int newSize)
    {
        storeColumnWidth("deals", logicalIndex, newSize);
    }

signals:
    void refreshed(ProbePage* page, FiltersWidget::FilterData d, QAbstractTableModel* main_model,
                   QAbstractTableModel* total_model);

protected:
    void emitRefreshed(const FilterData& d) override
    {
        emit refreshed(this, d, mainModel(), tableModel(second));
    }
    MyTableView* keyTable() const override { return keysTo ? keysTo : JournalPage::keyTable(); }
};

// The record that a page sends when asked.
FilterData requested(JournalPage& page)
{
    FilterData sent;
    int count = 0;
    QMetaObject::Connection c = QObject::connect(&page, &JournalPage::sendFiltersData,
                                                 [&](FilterData d) { sent = d; ++count; });
    page.requestFiltersData(&page);
    QObject::disconnect(c);
    if (count != 1)
        qFatal("sendFiltersData emitted %d times", count);
    return sent;
}

const Kind allKinds[] = {Kind::Total, Kind::Summary, Kind::Trades, Kind::Diary,
                         Kind::Positions, Kind::Deals, Kind::Orders, Kind::Chart};

} // namespace

class TestJournalPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void forcedFlagsAtSave_data();
    void forcedFlagsAtSave();
    void filterAtConstruction_data();
    void filterAtConstruction();
    void saveKeepsEveryOtherField();
    void positionsSendsAFreshRecordEveryTime();
    void callsForOtherPagesAreIgnored();
    void refreshCarriesTheGivenFilterAndHeldModels();

    void mainModelReplacement();
    void secondModelReplacement();
    void destructionDeletesModelsAndProxy();
    void traderColumn();

    void storedWidth_data();
    void storedWidth();
    void widthChangesStoredAboveOnePixel_data();
    void widthChangesStoredAboveOnePixel();
    void storingReplacesANonObjectKey();
    void restoreUsesStoredWidthsAndDefaults();

    void keysGoToTheKeyTable();
    void exportNeedsVisiblePageAndModel();
};

void TestJournalPage::initTestCase()
{
    qRegisterMetaType<FiltersWidget::FilterData>();
}

void TestJournalPage::forcedFlagsAtSave_data()
{
    QTest::addColumn<Kind>("kind");
    // enabled, joinVisible, longShortWords, timesEnabled, dayRangeEnabled:
    // 1 on, 0 off, k kept as sent.
    QTest::addColumn<QString>("forced");

    QTest::newRow("Summary") << Kind::Summary << "11111";
    QTest::newRow("Deals") << Kind::Deals << "1001k";
    QTest::newRow("Orders") << Kind::Orders << "10011";
    QTest::newRow("Trades") << Kind::Trades << "10111";
    QTest::newRow("Diary") << Kind::Diary << "10101";
    QTest::newRow("Total") << Kind::Total << "10111";
    QTest::newRow("Chart") << Kind::Chart << "101kk";
}

void TestJournalPage::forcedFlagsAtSave()
{
    QFETCH(Kind, kind);
    QFETCH(QString, forced);

    const int forcedIndex[] = {Flags::Enabled, Flags::JoinVisible, Flags::LongShortWords,
                               Flags::TimesEnabled, Flags::DayRangeEnabled};
    for (bool sent : {false, true}) {
        Json::Value config;
        ProbePage page(kind, &config);
        page.saveFiltersData(&page, withAllFlags(sent));
        const Flags got = requested(page).flags;

        Flags expected = withAllFlags(sent).flags;
        for (int i = 0; i < 5; ++i) {
            if (forced.at(i) != QLatin1Char('k'))
                expected[forcedIndex[i]] = forced.at(i) == QLatin1Char('1');
        }
        QCOMPARE(flagText(got), flagText(expected));
    }
}

void TestJournalPage::filterAtConstruction_data()
{
    QTest::addColumn<Kind>("kind");
    // All nine flags in index order: enabled, joinVisible, longShortWords,
    // datesEnabled, timesEnabled, dayRangeEnabled, fromOn, toOn, dayRangeOn.
    QTest::addColumn<QString>("flags");

    QTest::newRow("Summary") << Kind::Summary << "111111110";
    QTest::newRow("Deals") << Kind::Deals << "100111110";
    QTest::newRow("Orders") << Kind::Orders << "100111110";
    QTest::newRow("Trades") << Kind::Trades << "101111110";
    QTest::newRow("Diary") << Kind::Diary << "101101110";
    QTest::newRow("Total") << Kind::Total << "101111110";
    QTest::newRow("Chart") << Kind::Chart << "100111110";
    QTest::newRow("Positions") << Kind::Positions << "101000110";
}

void TestJournalPage::filterAtConstruction()
{
    QFETCH(Kind, kind);
    QFETCH(QString, flags);

    Json::Value config;
    ProbePage page(kind, &config);
    FilterData got = requested(page);
    QCOMPARE(flagText(got.flags), flags);
    // Everything else is the default record: today's whole day, all
    // directions, no bounds, empty lists.
    got.flags = FilterData().flags;
    QVERIFY(got == FilterData());
}

void TestJournalPage::saveKeepsEveryOtherField()
{
    FilterData d;
    d.flags = withAllFlags(false).flags;
    d.flags.enabled = true;
    d.flags.timesEnabled = true;
    d.flags.toOn = true;
    d.from = QDateTime(QDate(2013, 2, 3), QTime(4, 5, 6));
    d.to = QDateTime(QDate(2014, 7, 8), QTime(9, 10, 11));
    d.dayFrom = QTime(10, 0, 0);
    d.dayTo = QTime(18, 45, 0);
    d.direction = -1;
    d.minVolume = QStringLiteral("1.000000");
    d.maxVolume = QStringLiteral("5.500000");
    d.joinAccounts = true;
    d.joinSymbols = true;
    d.showHidden = true;
    FiltersWidget::FilterItem item;
    item.id = 5000000000LL;
    item.name = QStringLiteral("SBER");
    item.isChecked = true;
    d.symbols.insert(item.name, item);
    item.name = QStringLiteral("acc");
    d.accounts.insert(item.name, item);
    d.mode = 2;

    // These flags already are what Deals forces, so the record comes back whole.
    Json::Value config;
    ProbePage page(Kind::Deals, &config);
    page.saveFiltersData(&page, d);
    QVERIFY(requested(page) == d);
    QVERIFY(requested(page) == d);
}

void TestJournalPage::positionsSendsAFreshRecordEveryTime()
{
    Json::Value config;
    ProbePage page(Kind::Positions, &config);
    FilterData d = withAllFlags(true);
    d.direction = 1;
    d.minVolume = QStringLiteral("2.000000");
    d.from = QDateTime(QDate(2013, 1, 1), QTime(0, 0));
    page.saveFiltersData(&page, d);

    for (int i = 0; i < 2; ++i) {
        FilterData got = requested(page);
        QCOMPARE(flagText(got.flags), QStringLiteral("101000110"));
        got.flags = FilterData().flags;
        QVERIFY(got == FilterData());
    }
}

void TestJournalPage::callsForOtherPagesAreIgnored()
{
    Json::Value config;
    ProbePage page(Kind::Summary, &config);
    ProbePage other(Kind::Summary, &config);
    const FilterData before = requested(page);

    QSignalSpy sent(&page, &JournalPage::sendFiltersData);
    QSignalSpy refreshed(&page, &ProbePage::refreshed);
    for (QWidget* w : {static_cast<QWidget*>(&other), static_cast<QWidget*>(nullptr)}) {
        page.requestFiltersData(w);
        FilterData d = withAllFlags(false);
        d.direction = 1;
        page.saveFiltersData(w, d);
        page.refreshClicked(w, d);
    }
    QCOMPARE(sent.count(), 0);
    QCOMPARE(refreshed.count(), 0);
    QVERIFY(requested(page) == before);
}

void TestJournalPage::refreshCarriesTheGivenFilterAndHeldModels()
{
    Json::Value config;
    ProbePage page(Kind::Deals, &config);
    FilterData given = withAllFlags(false);
    given.direction = -1;

    QList<QVariantList> got;
    connect(&page, &ProbePage::refreshed, this,
            [&](ProbePage* p, FilterData d, QAbstractTableModel* m, QAbstractTableModel* t) {
                got << QVariantList{QVariant::fromValue<void*>(p), d == given,
                                    QVariant::fromValue<void*>(m), QVariant::fromValue<void*>(t)};
            });

    page.refreshClicked(&page, given);
    TableModel* m = newModel(4);
    TableModel* t = newModel(2);
    page.updateTables(m, t);
    page.refreshClicked(&page, given);

    const QVariant none = QVariant::fromValue<void*>(nullptr);
    const QVariant self = QVariant::fromValue<void*>(&page);
    QCOMPARE(got, (QList<QVariantList>{
                      {self, true, none, none},
                      {self, true, QVariant::fromValue<void*>(m), QVariant::fromValue<void*>(t)}}));
    // The stored filter is not what a refresh sends or changes.
    QVERIFY(requested(page) != given);
}

void TestJournalPage::mainModelReplacement()
{
    Json::Value config;
    ProbePage page(Kind::Deals, &config);
    QSignalSpy sourceChanges(page.sortProxy(), &QAbstractProxyModel::sourceModelChanged);

    QPointer<TableModel> a = newModel(4);
    int aDeleted = 0;
    connect(a.data(), &QObject::destroyed, this, [&] { ++aDeleted; });
    page.updateTables(a, nullptr);
    QCOMPARE(page.mainModel(), a.data());
    QCOMPARE(page.main->model(), page.sortProxy());
    QCOMPARE(page.sortProxy()->sourceModel(), a.data());
    QCOMPARE(sourceChanges.count(), 1);

    // The model already held, or none: nothing is deleted or installed again.
    page.updateTables(a, nullptr);
    page.updateTables(nullptr, nullptr);
    QVERIFY(a);
    QCOMPARE(page.mainModel(), a.data());
    QCOMPARE(sourceChanges.count(), 1);

    QPointer<TableModel> b = newModel(4);
    page.updateTables(b, nullptr);
    QVERIFY(!a);
    QCOMPARE(aDeleted, 1);
    QCOMPARE(page.mainModel(), b.data());
    QCOMPARE(page.sortProxy()->sourceModel(), b.data());
    QCOMPARE(page.main->model(), page.sortProxy());
    QCOMPARE(sourceChanges.count(), 2);
    QVERIFY(b);
}

void TestJournalPage::secondModelReplacement()
{
    Json::Value config;
    ProbePage page(Kind::Summary, &config);
    QPointer<TableModel> a = newModel(2);
    page.updateTables(nullptr, a);
    QCOMPARE(page.second->model(), a.data());
    QCOMPARE(page.tableModel(page.second), a.data());

    page.updateTables(nullptr, a);
    page.updateTables(nullptr, nullptr);
    QVERIFY(a);
    QCOMPARE(page.second->model(), a.data());

    int aDeleted = 0;
    connect(a.data(), &QObject::destroyed, this, [&] { ++aDeleted; });
    QPointer<TableModel> b = newModel(2);
    page.updateTables(nullptr, b);
    QCOMPARE(aDeleted, 1);
    QCOMPARE(page.second->model(), b.data());
    QCOMPARE(page.tableModel(page.second), b.data());
    QVERIFY(!page.mainModel());
}

void TestJournalPage::destructionDeletesModelsAndProxy()
{
    Json::Value config;
    auto* page = new ProbePage(Kind::Trades, &config);
    QPointer<TableModel> first = newModel(3);
    QPointer<TableModel> main = newModel(3);
    QPointer<TableModel> total = newModel(3);
    page->updateTables(first, nullptr);
    page->updateTables(main, total);
    QPointer<QSortFilterProxyModel> proxy = page->sortProxy();
    QVERIFY(proxy && !proxy->parent());
    delete page;
    QVERIFY(!first && !main && !total && !proxy);
}

void TestJournalPage::traderColumn()
{
    Json::Value config;
    ProbePage page(Kind::Deals, &config);
    QVERIFY(!page.traderFieldVisible());
    page.updateTables(newModel(4), newModel(3));
    QVERIFY(page.main->isColumnHidden(2));
    QVERIFY(page.second->isColumnHidden(1));

    page.setTraderFieldVisible(true);
    QVERIFY(page.traderFieldVisible());
    QVERIFY(!page.main->isColumnHidden(2));
    QVERIFY(!page.second->isColumnHidden(1));

    // The same state again does nothing: a column hidden meanwhile stays so.
    page.main->setColumnHidden(2, true);
    page.setTraderFieldVisible(true);
    QVERIFY(page.main->isColumnHidden(2));
    // A fill applies the state again, also to new models.
    page.updateTables(newModel(4), newModel(3));
    QVERIFY(!page.main->isColumnHidden(2));
    QVERIFY(!page.second->isColumnHidden(1));

    page.setTraderFieldVisible(false);
    QVERIFY(page.main->isColumnHidden(2));
    QVERIFY(page.second->isColumnHidden(1));
    QVERIFY(!page.main->isColumnHidden(1));
}

void TestJournalPage::storedWidth_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("width");

    const int fallback = 77;
    QTest::newRow("no key") << QByteArray(R"({"orders": {"3": 90}})") << fallback;
    QTest::newRow("no member") << QByteArray(R"({"deals": {"2": 90}})") << fallback;
    QTest::newRow("integer") << QByteArray(R"({"deals": {"3": 90}})") << 90;
    QTest::newRow("two pixels") << QByteArray(R"({"deals": {"3": 2}})") << 2;
    QTest::newRow("integral real") << QByteArray(R"({"deals": {"3": 120.0}})") << 120;
    QTest::newRow("text") << QByteArray(R"({"deals": {"3": "abc"}})") << fallback;
    QTest::newRow("number as text") << QByteArray(R"({"deals": {"3": "90"}})") << fallback;
    QTest::newRow("fraction") << QByteArray(R"({"deals": {"3": 1.5}})") << fallback;
    QTest::newRow("bool") << QByteArray(R"({"deals": {"3": true}})") << fallback;
    QTest::newRow("null") << QByteArray(R"({"deals": {"3": null}})") << fallback;
    QTest::newRow("object") << QByteArray(R"({"deals": {"3": {"w": 5}}})") << fallback;
    QTest::newRow("beyond int") << QByteArray(R"({"deals": {"3": 3000000000}})") << fallback;
    QTest::newRow("one pixel") << QByteArray(R"({"deals": {"3": 1}})") << fallback;
    QTest::newRow("zero") << QByteArray(R"({"deals": {"3": 0}})") << fallback;
    QTest::newRow("negative") << QByteArray(R"({"deals": {"3": -40}})") << fallback;
    QTest::newRow("key not an object") << QByteArray(R"({"deals": 5})") << fallback;
    QTest::newRow("key an array") << QByteArray(R"({"deals": [1, 2, 3, 4]})") << fallback;
    QTest::newRow("root an array") << QByteArray(R"([{"deals": {"3": 90}}])") << fallback;
    QTest::newRow("root a text") << QByteArray(R"("deals")") << fallback;
    QTest::newRow("empty root") << QByteArray("null") << fallback;
}

void TestJournalPage::storedWidth()
{
    QFETCH(QByteArray, json);
    QFETCH(int, width);

    const Json::Value config = parseJson(json.constData());
    const Json::Value before = config;
    QCOMPARE(JournalPage::storedColumnWidth(&config, "deals", 3, 77), width);
    QVERIFY(config == before);
    QCOMPARE(JournalPage::storedColumnWidth(nullptr, "deals", 3, 77), 77);
}

void TestJournalPage::widthChangesStoredAboveOnePixel_data()
{
    QTest::addColumn<int>("newSize");
    QTest::addColumn<int>("stored");

    // Column 4 holds 50 before the change.
    QTest::newRow("1 pixel is kept") << 1 << 50;
    QTest::newRow("0 pixels is kept") << 0 << 50;
    QTest::newRow("2 pixels") << 2 << 2;
    QTest::newRow("110 pixels") << 110 << 110;
}

void TestJournalPage::widthChangesStoredAboveOnePixel()
{
    QFETCH(int, newSize);
    QFETCH(int, stored);

    Json::Value config = parseJson(R"({"deals": {"4": 50}, "diary": {"show_charts": 1}})");
    ProbePage page(Kind::Deals, &config);
    page.updateTables(newModel(6), nullptr);
    QHeaderView* header = page.main->horizontalHeader();
    header->setMinimumSectionSize(0);
    header->resizeSection(4, 50);
    header->resizeSection(4, newSize);
    QCOMPARE(header->sectionSize(4), newSize);

    const Json::Value expected =
        parseJson(QByteArray(R"({"deals": {"0": 50, "1": 60, "3": 70, "4": )") + QByteArray::number(stored)
                  + R"(}, "diary": {"show_charts": 1}})");
    QCOMPARE(QString::fromStdString(config.toStyledString()),
             QString::fromStdString(expected.toStyledString()));
}

void TestJournalPage::storingReplacesANonObjectKey()
{
    Json::Value config = parseJson(R"({"deals": "junk", "orders": {"1": 5}})");
    ProbePage page(Kind::Deals, &config);
    page.tblMainHeaderResized(7, 40, 120);
    QVERIFY(config == parseJson(R"({"deals": {"7": 120}, "orders": {"1": 5}})"));

    // A configuration that is no object is left alone.
    Json::Value list = parseJson("[1, 2]");
    ProbePage other(Kind::Deals, &list);
    other.tblMainHeaderResized(7, 40, 120);
    QVERIFY(list == parseJson("[1, 2]"));
}

void TestJournalPage::restoreUsesStoredWidthsAndDefaults()
{
    Json::Value config = parseJson(R"({"deals": {"1": 95, "3": "abc", "5": 33}})");
    ProbePage page(Kind::Deals, &config);
    page.updateTables(newModel(6), nullptr);
    QHeaderView* header = page.main->horizontalHeader();
    // Restored: 0 by default, 1 stored, 3 by default over a bad entry; 5 is not listed.
    QCOMPARE(header->sectionSize(0), 50);
    QCOMPARE(header->sectionSize(1), 95);
    QCOMPARE(header->sectionSize(3), 70);
    QVERIFY(header->sectionSize(5) != 33);
    // Widths that changed a column were stored through the resize handler.
    QVERIFY(config == parseJson(R"({"deals": {"0": 50, "1": 95, "3": 70, "5": 33}})"));

    // A width set later survives the next fill.
    header->resizeSection(3, 140);
    page.updateTables(newModel(6), nullptr);
    QCOMPARE(header->sectionSize(3), 140);
}

void TestJournalPage::keysGoToTheKeyTable()
{
    Json::Value config;
    ProbePage page(Kind::Deals, &config);
    page.resize(400, 300);
    page.updateTables(newModel(2, {{1, 2}, {3, 4}, {5, 6}, {7, 8}}), nullptr);
    page.main->setCurrentIndex(page.main->model()->index(0, 0));

    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    page.keyPressEvent(&down);
    page.keyPressEvent(&down);
    QCOMPARE(page.main->currentIndex().row(), 2);

    // A page may send its keys to another of its tables.
    MyTableView other(&page);
    TableModel* rows = newModel(1, {{1}, {2}, {3}});
    other.setModel(rows);
    other.setCurrentIndex(rows->index(0, 0));
    page.keysTo = &other;
    page.keyPressEvent(&down);
    QCOMPARE(other.currentIndex().row(), 1);
    QCOMPARE(page.main->currentIndex().row(), 2);
    other.setModel(nullptr);
    delete rows;
}

void TestJournalPage::exportNeedsVisiblePageAndModel()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deals.txt"));
    Json::Value config;
    ProbePage page(Kind::Deals, &config);

    page.show();
    page.exportData(nullptr, path);
    QVERIFY(!QFile::exists(path)); // never refreshed

    page.updateTables(newModel(2, {{QStringLiteral("b"), 2.5}, {QStringLiteral("a"), 1.25},
                                   {QStringLiteral("c"), -3.5}}),
                      nullptr);
    page.hide();
    page.exportData(nullptr, path);
    QVERIFY(!QFile::exists(path)); // not the current page

    // The file follows the model, not the order the table is sorted in.
    page.show();
    page.sortProxy()->sort(0, Qt::DescendingOrder);
    page.exportData(&page, path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("H0\tH1\r\nb\t3\r\na\t1\r\nc\t-3\r\n"));
}

QTEST_MAIN(TestJournalPage)
#include "tst_journalpage.moc"
