#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableWidget>
#include <QTimeEdit>
#include <QtTest>

#include <json/json.h>

#include <memory>
#include <sstream>

#include "filterswidget.h"

typedef FiltersWidget::FilterData FilterData;
typedef FiltersWidget::FilterItem FilterItem;
typedef QMap<QString, FilterItem> ItemMap;

namespace {

template <class T>
T* child(const QWidget& w, const QString& name)
{
    T* c = w.findChild<T*>(name);
    if (!c)
        qFatal("no child %s", qPrintable(name));
    return c;
}

Json::Value parseJson(const QString& text)
{
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text.toStdString());
    if (!Json::parseFromStream(builder, in, &root, &errors))
        qFatal("bad json in test: %s", errors.c_str());
    return root;
}

FilterItem item(qint64 id, const QString& name, bool active, bool checked)
{
    FilterItem i;
    i.id = id;
    i.name = name;
    i.isActive = active;
    i.isChecked = checked;
    return i;
}

ItemMap items(const QList<FilterItem>& list)
{
    ItemMap m;
    for (const FilterItem& i : list)
        m.insert(i.name, i);
    return m;
}

// The flags read by name, in index order.
QVector<bool> named(const FilterData::Flags& f)
{
    return {f.enabled, f.joinVisible, f.longShortWords, f.datesEnabled, f.timesEnabled,
            f.dayRangeEnabled, f.fromOn, f.toOn, f.dayRangeOn};
}

QStringList rowNames(const QTableWidget* t)
{
    QStringList names;
    for (int r = 0; r < t->rowCount(); ++r)
        names << t->item(r, 0)->text();
    return names;
}

QList<bool> rowMarks(const QTableWidget* t)
{
    QList<bool> marks;
    for (int r = 0; r < t->rowCount(); ++r)
        marks << (t->item(r, 0)->checkState() == Qt::Checked);
    return marks;
}

FilterData listsRecord(const ItemMap& accounts, const ItemMap& traders, const ItemMap& symbols)
{
    FilterData d;
    d.accounts = accounts;
    d.traders = traders;
    d.symbols = symbols;
    return d;
}

const QVector<bool> defaultFlags = {true, false, false, true, true, true, true, true, false};

} // namespace

class TestFiltersWidget : public QObject
{
    Q_OBJECT

private slots:
    void recordDefaults();
    void flagsByIndex_data();
    void flagsByIndex();

    void beginDateFromConfig_data();
    void beginDateFromConfig();
    void formTexts_data();
    void formTexts();
    void initialState();
    void defaultFilter();

    void roundTrip();
    void direction_data();
    void direction();
    void volumes_data();
    void volumes();
    void setDataFlagsTakesPageFlagsOnly();
    void enabledStates_data();
    void enabledStates();
    void wholePanelFlag();

    void listLoad();
    void reloadKeepsMarks();
    void inactiveEntriesKeepMarks();
    void recordMarks();
    void join_data();
    void join();
    void allAndCellClicks_data();
    void allAndCellClicks();
    void mouseClickTogglesOnce();
    void showHidden();

    void tradersFrame();
    void quickButtons_data();
    void quickButtons();
    void refreshAndDiaryGrouping();
    void activate();
    void statisticsDateTime();
    void setBeginDT();
    void resetStates();
};

void TestFiltersWidget::recordDefaults()
{
    const QDate today = QDate::currentDate();
    const FilterData d;
    QCOMPARE(named(d.flags), defaultFlags);
    for (int i = 0; i < FilterData::Flags::Count; ++i)
        QCOMPARE(d.flags[i], defaultFlags.at(i));
    QCOMPARE(d.from, QDateTime(today, QTime(0, 0, 0)));
    QCOMPARE(d.to, QDateTime(today, QTime(23, 59, 59)));
    QCOMPARE(d.from.timeSpec(), Qt::LocalTime);
    QCOMPARE(d.dayFrom, QTime(0, 0, 0));
    QCOMPARE(d.dayTo, QTime(23, 59, 59));
    QCOMPARE(d.direction, 0);
    QVERIFY(d.minVolume.isEmpty());
    QVERIFY(d.maxVolume.isEmpty());
    QVERIFY(!d.joinAccounts && !d.joinTraders && !d.joinSymbols && !d.showHidden);
    QVERIFY(d.accounts.isEmpty() && d.traders.isEmpty() && d.symbols.isEmpty());
    QCOMPARE(d.mode, 0);

    const FilterItem i;
    QCOMPARE(i.id, qint64(0));
    QVERIFY(i.name.isEmpty());
    QVERIFY(!i.isActive && !i.isChecked);

    // Maps list names by character code.
    const ItemMap m = items({item(1, "b", true, true), item(2, "B", true, true), item(3, "a", true, true)});
    QCOMPARE(m.keys(), (QStringList{"B", "a", "b"}));
}

void TestFiltersWidget::flagsByIndex_data()
{
    QTest::addColumn<int>("index");
    const char* names[] = {"enabled", "joinVisible", "longShortWords", "datesEnabled", "timesEnabled",
                           "dayRangeEnabled", "fromOn", "toOn", "dayRangeOn"};
    for (int i = 0; i < 9; ++i)
        QTest::newRow(names[i]) << i;
}

void TestFiltersWidget::flagsByIndex()
{
    QFETCH(int, index);
    FilterData d;
    d.flags[index] = !d.flags[index];
    QVector<bool> expected = defaultFlags;
    expected[index] = !expected[index];
    QCOMPARE(named(d.flags), expected);
    QVERIFY(d != FilterData());
}

void TestFiltersWidget::beginDateFromConfig_data()
{
    QTest::addColumn<bool>("nullConfig");
    QTest::addColumn<QString>("json");
    QTest::addColumn<QDate>("date");
    QTest::newRow("absent") << false << "{}" << QDate(2013, 1, 1);
    QTest::newRow("no begin_dt") << false << R"({"filter": {"other": 1}})" << QDate(2013, 1, 1);
    QTest::newRow("no configuration") << true << "{}" << QDate(2013, 1, 1);
    QTest::newRow("stored") << false << R"({"filter": {"begin_dt": "20210315143000"}})" << QDate(2021, 3, 15);
    QTest::newRow("stored at midnight") << false << R"({"filter": {"begin_dt": "19991231000000"}})"
                                        << QDate(1999, 12, 31);
    QTest::newRow("unparseable") << false << R"({"filter": {"begin_dt": "garbage"}})" << QDate(2000, 1, 1);
    QTest::newRow("too short") << false << R"({"filter": {"begin_dt": "20210315"}})" << QDate(2000, 1, 1);
    QTest::newRow("bad time") << false << R"({"filter": {"begin_dt": "20210315256000"}})" << QDate(2000, 1, 1);
    QTest::newRow("not a text") << false << R"({"filter": {"begin_dt": 20210315143000}})" << QDate(2000, 1, 1);
    QTest::newRow("filter not an object") << false << R"({"filter": "x"})" << QDate(2013, 1, 1);
    QTest::newRow("root not an object") << false << "[1, 2]" << QDate(2013, 1, 1);
}

void TestFiltersWidget::beginDateFromConfig()
{
    QFETCH(bool, nullConfig);
    QFETCH(QString, json);
    QFETCH(QDate, date);
    Json::Value config = parseJson(json);
    const Json::Value before = config;

    FiltersWidget w(nullConfig ? nullptr : &config, nullptr);
    QCOMPARE(child<QDateEdit>(w, "dBeginDT")->date(), date);
    // Only the date comes back.
    QCOMPARE(child<QTimeEdit>(w, "tBeginDT")->time(), QTime(0, 0, 0));
    QCOMPARE(child<QDateEdit>(w, "dEndDT")->date(), QDate::currentDate());
    QCOMPARE(w.filterData().from, QDateTime(date, QTime(0, 0, 0)));
    // Reading leaves the configuration as it was.
    QVERIFY(config == before);
}

void TestFiltersWidget::formTexts_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("text");
    QTest::newRow("btnToday") << "btnToday" << "Today";
    QTest::newRow("btnDay") << "btnDay" << "Day";
    QTest::newRow("btnEve") << "btnEve" << "Eve";
    QTest::newRow("chkBeginDT") << "chkBeginDT" << "Begin:";
    QTest::newRow("chkEndDT") << "chkEndDT" << "End:";
    QTest::newRow("chkBetweenT") << "chkBetweenT" << "Between:";
    QTest::newRow("label_6") << "label_6" << "      Direction:";
    QTest::newRow("label") << "label" << "      Volume: ";
    QTest::newRow("label_2") << "label_2" << "Accounts";
    QTest::newRow("label_4") << "label_4" << "Symbols";
    QTest::newRow("label_3") << "label_3" << "Strategies";
    for (const char* list : {"Accounts", "Symbols", "Traders"}) {
        QTest::newRow(qPrintable(QString("chk%1All").arg(list))) << QString("chk%1All").arg(list) << "All";
        QTest::newRow(qPrintable(QString("chk%1Join").arg(list))) << QString("chk%1Join").arg(list) << "Join";
    }
}

void TestFiltersWidget::formTexts()
{
    QFETCH(QString, object);
    QFETCH(QString, text);
    Json::Value config(Json::objectValue);
    FiltersWidget w(&config, nullptr);
    QWidget* c = child<QWidget>(w, object);
    if (auto* b = qobject_cast<QAbstractButton*>(c))
        QCOMPARE(b->text(), text);
    else
        QCOMPARE(child<QLabel>(w, object)->text(), text);
}

void TestFiltersWidget::initialState()
{
    Json::Value config(Json::objectValue);
    FiltersWidget w(&config, nullptr);
    QCOMPARE(w.objectName(), QStringLiteral("FiltersWidget"));
    // A fixed width of 253, or wider where the font's texts need it: the
    // layout is never squeezed below what its texts take.
    QVERIFY(w.minimumWidth() >= 253);
    QCOMPARE(w.maximumWidth(), w.minimumWidth());
    QVERIFY(w.minimumWidth() >= w.layout()->totalMinimumSize().width());
    QCOMPARE(w.frameShape(), QFrame::NoFrame);

    auto* refresh = child<QPushButton>(w, "btnRefresh");
    QCOMPARE(refresh->toolTip(), QStringLiteral("Refresh"));
    QCOMPARE(refresh->iconSize(), QSize(24, 24));

    QVERIFY(child<QCheckBox>(w, "chkBeginDT")->isChecked());
    QVERIFY(child<QCheckBox>(w, "chkEndDT")->isChecked());
    QVERIFY(!child<QCheckBox>(w, "chkBetweenT")->isChecked());
    QVERIFY(child<QDateEdit>(w, "dBeginDT")->calendarPopup());
    QVERIFY(child<QDateEdit>(w, "dEndDT")->calendarPopup());
    QCOMPARE(child<QTimeEdit>(w, "tEndDT")->time(), QTime(23, 59, 59));
    QCOMPARE(child<QTimeEdit>(w, "tBeginT")->time(), QTime(0, 0, 0));
    QCOMPARE(child<QTimeEdit>(w, "tEndT")->time(), QTime(23, 59, 59));

    auto* direction = child<QComboBox>(w, "cmbDirection");
    QVERIFY(!direction->isEditable());
    QCOMPARE(direction->count(), 3);
    QCOMPARE(direction->itemText(0), QStringLiteral("Long/Short"));
    QCOMPARE(direction->itemText(1), QStringLiteral("Long"));
    QCOMPARE(direction->itemText(2), QStringLiteral("Short"));

    auto* diary = child<QComboBox>(w, "cmbDiaryUnion");
    QVERIFY(diary->isHidden());
    QCOMPARE(diary->count(), 3);
    QCOMPARE(diary->itemText(0), QStringLiteral("By Days"));
    QCOMPARE(diary->itemText(1), QStringLiteral("By Weeks"));
    QCOMPARE(diary->itemText(2), QStringLiteral("By Months"));
    QCOMPARE(diary->toolTip(),
             QString::fromUtf8("<br>\u25BA <b>Group rows by day</b> <i>- union all trades in one day</i><br><br>\n"
                               "\u25BA <b>Group rows by week</b> <i>- union all trades in one week. Date will switch "
                               "to monday of this week.</i><br><br>\n"
                               "\u25BA <b>Group rows by month</b> <i>- union all trades in one month. Date will "
                               "switch to first day of this month.</i><br>"));

    QCOMPARE(child<QLineEdit>(w, "leMinVolume")->placeholderText(), QStringLiteral("Min Volume"));
    QCOMPARE(child<QLineEdit>(w, "leMaxVolume")->placeholderText(), QStringLiteral("Max Volume"));

    QVERIFY(child<QFrame>(w, "frmTraders")->isHidden());
    QVERIFY(!w.isTradersVisible());
    for (const char* name : {"tblAccounts", "tblSymbols", "tblTraders"}) {
        auto* t = child<QTableWidget>(w, name);
        QCOMPARE(t->columnCount(), 2);
        QCOMPARE(t->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
        QCOMPARE(t->horizontalHeaderItem(1)->text(), QStringLiteral("Visibility"));
        QCOMPARE(t->columnWidth(0), 180);
        QVERIFY(t->isColumnHidden(1));
        QCOMPARE(t->focusPolicy(), Qt::NoFocus);
        QCOMPARE(t->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(t->selectionMode(), QAbstractItemView::NoSelection);
        QVERIFY(!t->showGrid());
        QVERIFY(t->alternatingRowColors());
        QVERIFY(t->horizontalHeader()->isHidden());
        QVERIFY(t->verticalHeader()->isHidden());
        QCOMPARE(t->verticalHeader()->defaultSectionSize(), 18);
        QVERIFY(t->horizontalHeader()->stretchLastSection());
        QCOMPARE(t->rowCount(), 0);
    }
    // Default flags: no join boxes.
    for (const char* name : {"chkAccountsJoin", "chkSymbolsJoin", "chkTradersJoin"})
        QVERIFY(child<QCheckBox>(w, name)->isHidden());
    auto* splitter = child<QSplitter>(w, "splitter");
    QCOMPARE(splitter->orientation(), Qt::Vertical);
    QCOMPARE(splitter->handleWidth(), 1);
    QVERIFY(!splitter->childrenCollapsible());
    QCOMPARE(splitter->indexOf(child<QWidget>(w, "frmTraders")), 2);
}

void TestFiltersWidget::defaultFilter()
{
    Json::Value config = parseJson(R"({"filter": {"begin_dt": "20200102030405"}})");
    FiltersWidget w(&config, nullptr);
    const FilterData d = w.filterData();
    QCOMPARE(named(d.flags), defaultFlags);
    QCOMPARE(d.from, QDateTime(QDate(2020, 1, 2), QTime(0, 0, 0)));
    QCOMPARE(d.to, QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
    QCOMPARE(d.dayFrom, QTime(0, 0, 0));
    QCOMPARE(d.dayTo, QTime(23, 59, 59));
    QCOMPARE(d.direction, 0);
    QVERIFY(d.minVolume.isEmpty() && d.maxVolume.isEmpty());
    QVERIFY(!d.joinAccounts && !d.joinTraders && !d.joinSymbols && !d.showHidden);
    QVERIFY(d.accounts.isEmpty() && d.traders.isEmpty() && d.symbols.isEmpty());
    QCOMPARE(d.mode, 0);
}

void TestFiltersWidget::roundTrip()
{
    Json::Value config(Json::objectValue);
    FiltersWidget w(&config, nullptr);
    w.setUpdatedData(listsRecord(items({item(1, "acc", true, true), item(2, "off", false, false)}),
                                 items({item(5, "s1", true, true)}), items({item(9, "SBER", true, false)})));

    FilterData r;
    r.flags.joinVisible = true;
    r.flags.longShortWords = true;
    r.flags.datesEnabled = false;
    r.flags.dayRangeEnabled = false;
    r.flags.fromOn = true;
    r.flags.toOn = false;
    r.flags.dayRangeOn = true;
    r.from = QDateTime(QDate(2020, 5, 6), QTime(13, 14, 15));
    r.to = QDateTime(QDate(2020, 6, 7), QTime(8, 9, 10));
    r.dayFrom = QTime(9, 30, 5);
    r.dayTo = QTime(17, 45, 50);
    r.direction = 1;
    r.minVolume = QStringLiteral("5.000000");
    r.maxVolume = QStringLiteral("12.500000");
    r.joinAccounts = r.joinTraders = r.joinSymbols = true;  // the boxes decide, not the record
    r.showHidden = true;                                     // nor this
    r.mode = 2;                                              // nor this
    w.setDataFromWidget(r);

    const FilterData d = w.filterData();
    QCOMPARE(named(d.flags), named(r.flags));
    QCOMPARE(d.from, r.from);
    QCOMPARE(d.to, r.to);
    QCOMPARE(d.dayFrom, r.dayFrom);
    QCOMPARE(d.dayTo, r.dayTo);
    QCOMPARE(d.direction, 1);
    QCOMPARE(d.minVolume, r.minVolume);
    QCOMPARE(d.maxVolume, r.maxVolume);
    QVERIFY(!d.joinAccounts && !d.joinTraders && !d.joinSymbols);
    QVERIFY(!d.showHidden);
    QCOMPARE(d.mode, 0);
    // The panel keeps its complete lists although the record had none.
    QCOMPARE(d.accounts.keys(), (QStringList{"acc", "off"}));
    QCOMPARE(d.traders.keys(), QStringList{"s1"});
    QCOMPARE(d.symbols.value("SBER").id, qint64(9));
    // Rows not in the record's maps become checked; the unlisted inactive entry keeps its mark.
    QVERIFY(d.symbols.value("SBER").isChecked);
    QVERIFY(!d.accounts.value("off").isChecked);

    // Reading again gives the same filter.
    QVERIFY(w.filterData() == d);
}

void TestFiltersWidget::direction_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("longShort");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("readBack");
    QTest::addColumn<QStringList>("texts");
    const QStringList sellBuy{"Sell/Buy", "Buy", "Sell"};
    const QStringList shortLong{"Short/Long", "Long", "Short"};
    QTest::newRow("all, buy words") << 0 << false << 0 << 0 << sellBuy;
    QTest::newRow("buys") << -1 << false << 1 << -1 << sellBuy;
    QTest::newRow("very negative") << -7 << false << 1 << -1 << sellBuy;
    QTest::newRow("sells") << 1 << false << 2 << 1 << sellBuy;
    QTest::newRow("all, long words") << 0 << true << 0 << 0 << shortLong;
    QTest::newRow("longs") << -1 << true << 1 << -1 << shortLong;
    QTest::newRow("large positive") << 42 << true << 2 << 1 << shortLong;
}

void TestFiltersWidget::direction()
{
    QFETCH(int, direction);
    QFETCH(bool, longShort);
    QFETCH(int, index);
    QFETCH(int, readBack);
    QFETCH(QStringList, texts);
    Json::Value config(Json::objectValue);
    FiltersWidget w(&config, nullptr);
    auto* combo = child<QComboBox>(w, "cmbDirection");
    // Start from the other end so every row moves the combo.
    FilterData first;
    first.direction = direction > 0 ? -1 : 1;
    first.flags.longShortWords = !longShort;
    w.setDataFromWidget(first);

    FilterData r;
    r.direction = direction;
    r.flags.longShortWords = longShort;
    w.setDataFromWidget(r);
    QCOMPARE(combo->currentIndex(), index);
    QCOMPARE(combo->count(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(combo->itemText(i), texts.at(i));
    QCOMPARE(w.filterData().direction, readBack);
}

void TestFiltersWidget::volumes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("bound");
    QTest::addColumn<QString>("fieldAfter");
    QTest::newRow("integer") << "10" << "10.000000" << "10";
    QTest::newRow("exponent") << "1e3" << "1000.000000" << "1e3";
    QTest::newRow("decimal point") << "2.5" << "2.500000" << "2.5";
    QTest::newRow("spaces around") << " 0.125 " << "0.125000" << " 0.125 ";
    QTest::newRow("rounded to six") << "0.1234567" << "0.123457" << "0.1234567";
    QTest::newRow("decimal comma") << "1,5" << "" << "";
    QTest::newRow("group separator") << "1,000" << "" << "";
    QTest::newRow("word") << "abc" << "" << "";
    QTest::newRow("trailing junk") << "12abc" << "" << "";
    QTest::newRow("infinity") << "inf" << "" << "";
    QTest::newRow("not a number") << "nan" << "" << "";
    QTest::newRow("empty") << "" << "" << "";
}

void TestFiltersWidget::volumes()
{
    QFETCH(QString, text);
    QFETCH(QString, bound);
    QFETCH(QString, fieldAfter);
    Json::Value config(Json::objectValue);
    FiltersWidget w(&config, nullptr);
    auto* minEdit = child<QLineEdit>(w, "leMinVolume");
    auto* maxEdit = child<QLineEdit>(w, "leMaxVolume");

    minEdit->setText(text);
    maxEdit->setText(QStringLiteral("7"));
    FilterData d = w.filterData();
    QCOMPARE(d.minVolume, bound);
    QCOMPARE(minEdit->text(), fieldAfter);
    QCOMPARE(d.maxVolume, QStringLiteral("7.000000"));

    minEdit->setText(QStringLiteral("3"));
    maxEdit->setText(text);
    d = w.filterData();
    QCOMPARE(d.minVolume, QStringLiteral("3.000000"));
    QCOMPARE(d.maxVolume, bound);
    QCOMPARE(maxEdit->text(), fieldAfter);

    // A record's volume texts reach the fields unchanged.
    FilterData r;
    r.minVolume = text;
    w.setDataFromWidget(r);
    QCOMPARE(minEdit->text(), text);
}

void TestFiltersWidget::setDataFlagsTakesPageFlagsOnly()
{
    Json::Value config(Json::objectValue);
    FiltersWidget w(&config, nullptr);
    FilterData r;
    r.from = QDateTime(QDate(2019, 2, 3), QTime(4, 5, 6));
    r.flags.fromOn = false;
    w.setDataFromWidget(r);
    auto* combo = child<QComboBox>(w, "cmbDirection");
    const QString word = combo->itemText(1);

    FilterData f;
    for (int i = 0; i < FilterData::Flags::Count; ++i)
        f.flags[i] = !defaultFlags.at(i);
    f.from = QDateTime(QDate(2022, 1, 1), QTime(1, 1, 1));
    f.showHidden = true;
    w.setDataFlags(f);

    const FilterData d = w.filterData();
    QVector<bool> expected = defaultFlags;
    for (int i : {0, 1, 2, 4, 5})
        expected[i] = !defaultFlags.at(i);
    expected[6] = false;  // the controls keep their state
    QCOMPARE(named(d.flags), expected);
    QCOMPARE(d.from, r.from);
    QVERIFY(!d.showHidden);
    QCOMPARE(combo->itemText(1), word);
    // The enabled states follow the new flags.
    QVERIFY(!w.isEnabled());
    QVERIFY(!child<QCheckBox>(w, "chkAccountsJoin")->isHidden());
}

void TestFiltersWidget::enabledStates_data()
{
    QTest::addColumn<bool>("dates");
    QTest::addColumn<bool>("times");
    QTest::addColumn<bool>("dayRange");
    QTest::addColumn<bool>("beginOn");
    QTest::addColumn<bool>("endOn");
    QTest::addColumn<bool>("betweenOn");
    // enabled: chkBeginDT, dBeginDT, tBeginDT, chkEndDT, dEndDT, tEndDT, chkBetweenT, tBeginT, tEndT
    QTest::addColumn<QString>("expected");
    QTest::newRow("all on") << true << true << true << true << true << true << "111111111";
    QTest::newRow("dates without times") << true << false << true << true << true << false << "110110100";
    QTest::newRow("times without dates flag") << false << true << true << true << true << false << "111111100";
    QTest::newRow("neither") << false << false << true << true << true << true << "000000111";
    QTest::newRow("begin unchecked") << true << true << true << false << true << false << "100111100";
    QTest::newRow("end unchecked") << true << true << true << true << false << false << "111100100";
    QTest::newRow("no day range, checked") << true << true << false << true << true << true << "111111000";
    QTest::newRow("day range, unchecked") << true << true << true << true << true << false << "111111100";
}

void TestFiltersWidget::enabledStates()
{
    QFETCH(bool, dates);
    QFETCH(bool, times);
    QFETCH(bool, dayRange);
    QFETCH(bool, beginOn);
    QFETCH(bool, endOn);
    QFETCH(bool, betweenOn);
    QFETCH(QString, expected);
    Json::Value config(Json::objectValue);
    FiltersWidget w(&config, nullptr);
    FilterData r;
    r.flags.datesEnabled = dates;
    r.flags.timesEnabled = times;
    r.flags.dayRangeEnabled = dayRange;
    r.flags.fromOn = beginOn;
    r.flags.toOn = endOn;
    r.flags.dayRangeOn = betweenOn;
    w.setDataFromWidget(r);

    const char* names[] = {"chkBeginDT", "dBeginDT", "tBeginDT", "chkEndDT", "dEndDT",
                           "tEndDT", "chkBetweenT", "tBeginT", "tEndT"};
    QString actual;
    for (const char* name : names)
        actual += child<QWidget>(w, name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(actual, expected);
}

void TestFiltersWidget::wholePanelFlag()
{
    Json::Value config(Json::objectValue);
    FiltersWidget w(&config, nullptr);
    FilterData r;
    r.flags.enabled = false;
    w.setDataFromWidget(r);
    QVERIFY(!w.isEnabled());
    QCOMPARE(w.filterData().flags.enabled, false);
    r.flags.enabled = true;
    w.setDataFromWidget(r);
    QVERIFY(w.isEnabled());
}

void TestFiltersWidget::listLoad()
{
    Json::Value config(Json::objectValue);
    FiltersWidget w(&config, nullptr);
    const ItemMap accounts = items({item(2, "B", true, true), item(1, "a", true, false),
                                    item(3, "C", false, true), item(4, "", true, true)});
    w.setUpdatedData(listsRecord(accounts, ItemMap(), ItemMap()));

    auto* t = child<QTableWidget>(w, "tblAccounts");
    QCOMPARE(rowNames(t), (QStringList{"", "B", "a"}));
    QCOMPARE(rowMarks(t), (QList<bool>{true, true, false}));
    QCOMPARE(t->item(1, 0)->data(Qt::UserRole).toLongLong(), 2LL);
    QCOMPARE(t->item(2, 0)->data(Qt::UserRole).toLongLong(), 1LL);
    QVERIFY(!(t->item(1, 0)->flags() & Qt::ItemIsUserCheckable));
    QVERIFY(!(t->item(1, 0)->flags() & Qt::ItemIsEditable));
    QCOMPARE(t->item(1, 1)->text(), QStringLiteral("On"));
    QCOMPARE(t->item(1, 1)->data(Qt::UserRole).toBool(), true);

    // The stored list is complete, inactive entry included.
    const FilterData d = w.filterData();
    QCOMPARE(d.accounts.keys(), (QStringList{"", "B", "C", "a"}));
    QCOMPARE(d.accounts.value("C").id, qint64(3));
    QVERIFY(d.accounts.value("C").isChecked);
    QVERIFY(d.traders.isEmpty() && d.symbols.isEmpty());
}

void TestFiltersWidget::reloadKeepsMarks()
{
    Json::Value config(Json::objectValue);
    FiltersWidget w(&config, nullptr);
    auto* t = child<QTableWidget>(w, "tblSymbols");
    const ItemMap three = items({item(1, "x", true, true), item(2, "y", true, true), item(3, "z", true, true)});
    w.setUpdatedData(listsRecord(ItemMap(), ItemMap(), three));
    QTableWidgetItem* before = t->item(1, 0);

    w.symbolsCellClicked(1, 0);
    QCOMPARE(rowMarks(t), (QList<bool>{true, false, true}));

    // Same names: rows stay, the user's mark survives the main window's marks.
    w.setUpdatedData(listsRecord(ItemMap(), ItemMap(), three));
    QCOMPARE(t->item(1, 0), before);
    QCOMPARE(rowMarks(t), (QList<bool>{true, false, true}));
    QVERIFY(!w.filterData().symbols.value("y").isChecked);

    // A new name rebuilds the list; the new row shows the given mark.
    ItemMap four = three;
    four.insert("w", item(4, "w", true, true));
    w.setUpdatedData(listsRecord(ItemMap(), ItemMap(), four));
    QCOMPARE(rowNames(t), (QStringList{"w", "x", "y", "z"}));
    QCOMPARE(rowMarks(t), (QList<bool>{true, true, false, true}));

    // A removed name rebuilds the list too and keeps the other marks.
    ItemMap two = four;
    two.remove("x");
    two.remove("w");
    w.setUpdatedData(listsRecord(ItemMap(), ItemMap(), two));
    QCOMPARE(rowNames(t), (QStringList{"y", "z"}));
    QCOMPARE(rowMarks(t), (QList<bool>{false, true}));

    // A record stored earlier keeps its own marks.
    const FilterData stored = w.filterData();
    w.symbolsCellClicked(0, 0);
    w.setUpdatedData(listsRecord(ItemMap(), ItemMap(), two));
    QVERIFY(!stored.symbols.value("y").isChecked);
    QVERIFY(w.filterData().symbols.value("y").isChecked);
}

void TestFiltersWidget::inactiveEntriesKeepMarks()
{
    Json::Value config(Json::objectValue);
    FiltersWidget w(&config, nullptr);
    w.setUpdatedData(listsRecord(items({item(1, "on", true, true), item(2, "hid", false, true),
                                        item(3, "hid2", false, false)}),
                                 ItemMap(), ItemMap()));
    auto* t = child<QTableWidget>(w, "tblAccounts");
    QCOMPARE(rowNames(t), QStringList{"on"});
    w.accountsCellClicked(0, 1);
    const FilterData d = w.filterData();
    QVERIFY(!d.accounts.value("on").isChecked);
    QVERIFY(d.accounts.value("hid").isChecked);
    QVERIFY(!d.accounts.value("hid2").isChecked);
}

void TestFiltersWidget::recordMarks()
{
    Json::Value config(Json::objectValue);
    FiltersWidget w(&config, nullptr);
    const ItemMap list = items({item(1, "x", true, true), item(2, "y", true, false), item(3, "z", true, false)});
    w.setUpdatedData(listsRecord(list, list, list));
    w.setTradersAutovisible(false);

    FilterData r;
    r.accounts = items({item(1, "x", true, false), item(2, "y", true, true)});
    r.traders = items({item(3, "z", true, true)});
    w.setDataFromWidget(r);
    QCOMPARE(rowMarks(child<QTableWidget>(w, "tblAccounts")), (QList<bool>{false, true, true}));
    QCOMPARE(rowMarks(child<QTableWidget>(w, "tblTraders")), (QList<bool>{true, true, true}));
    QCOMPARE(rowMarks(child<QTableWidget>(w, "tblSymbols")), (QList<bool>{true, true, true}));
}

void TestFiltersWidget::join_data()
{
    QTest::addColumn<QString>("list");
    QTest::newRow("accounts") << "Accounts";
    QTest::newRow("symbols") << "Symbols";
    QTest::newRow("traders") << "Traders";
}

void TestFiltersWidget::join()
{
    QFETCH(QString, list);
    Json::Value config(Json::objectValue);
    FiltersWidget w(&config, nullptr);
    const ItemMap m = items({item(1, "a", true, true), item(2, "b", true, true)});
    w.setUpdatedData(listsRecord(m, m, m));
    FilterData r;
    r.flags.joinVisible = true;
    w.setDataFromWidget(r);

    auto* joinBox = child<QCheckBox>(w, QStringLiteral("chk%1Join").arg(list));
    auto* allBox = child<QCheckBox>(w, QStringLiteral("chk%1All").arg(list));
    auto* container = child<QWidget>(w, QStringLiteral("wdt%1").arg(list));
    auto* table = child<QTableWidget>(w, QStringLiteral("tbl%1").arg(list));
    QVERIFY(!joinBox->isHidden());
    QVERIFY(container->isEnabled());

    joinBox->click();
    QVERIFY(!container->isEnabled());
    QVERIFY(!table->isEnabled());
    QVERIFY(allBox->isEnabled());
    FilterData d = w.filterData();
    QCOMPARE(d.joinAccounts, list == "Accounts");
    QCOMPARE(d.joinSymbols, list == "Symbols");
    QCOMPARE(d.joinTraders, list == "Traders");
    // The other lists stay usable.
    for (const char* other : {"Accounts", "Symbols", "Traders"}) {
        if (list != other)
            QVERIFY(child<QWidget>(w, QStringLiteral("wdt%1").arg(other))->isEnabled());
    }

    // A page without join boxes hides them and builds no join flags.
    r.flags.joinVisible = false;
    w.setDataFromWidget(r);
    QVERIFY(joinBox->isHidden());
    QVERIFY(joinBox->isChecked());
    QVERIFY(container->isEnabled());
    d = w.filterData();
    QVERIFY(!d.joinAccounts && !d.joinSymbols && !d.joinTraders);
}

void TestFiltersWidget::allAndCellClicks_data()
{
    join_data();
}

void TestFiltersWidget::allAndCellClicks()
{
    QFETCH(QString, list);
    Json::Value config(Json::objectValue);
    FiltersWidget w(&config, nullptr);
    const ItemMap m = items({item(1, "a", true, true), item(2, "b", true, false), item(3, "c", true, true)});
    w.setUpdatedData(listsRecord(m, m, m));
    auto* allBox = child<QCheckBox>(w, QStringLiteral("chk%1All").arg(list));
    auto* table = child<QTableWidget>(w, QStringLiteral("tbl%1").arg(list));

    allBox->setChecked(true);
    QCOMPARE(rowMarks(table), (QList<bool>{true, true, true}));
    allBox->setChecked(false);
    QCOMPARE(rowMarks(table), (QList<bool>{false, false, false}));

    // Either column toggles the mark.
    emit table->cellClicked(1, 0);
    QCOMPARE(rowMarks(table), (QList<bool>{false, true, false}));
    emit table->cellClicked(1, 1);
    QCOMPARE(rowMarks(table), (QList<bool>{false, false, false}));
    emit table->cellClicked(2, 1);
    QCOMPARE(rowMarks(table), (QList<bool>{false, false, true}));
    // Out of range clicks change nothing.
    emit table->cellClicked(7, 0);
    emit table->cellClicked(-1, 0);
    QCOMPARE(rowMarks(table), (QList<bool>{false, false, true}));
}

void TestFiltersWidget::mouseClickTogglesOnce()
{
    Json::Value config(Json::objectValue);
    FiltersWidget w(&config, nullptr);
    w.resize(253, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const ItemMap m = items({item(1, "a", true, false), item(2, "b", true, false)});
    w.setUpdatedData(listsRecord(m, ItemMap(), ItemMap()));
    auto* table = child<QTableWidget>(w, "tblAccounts");
    QCoreApplication::processEvents();

    const QRect cell = table->visualItemRect(table->item(0, 0));
    QVERIFY(cell.isValid());
    // On the check indicator, then on the text: one toggle per click.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(cell.left() + 10, cell.center().y()));
    QCOMPARE(rowMarks(table), (QList<bool>{true, false}));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(rowMarks(table), (QList<bool>{false, false}));
}

void TestFiltersWidget::showHidden()
{
    Json::Value config(Json::objectValue);
    FiltersWidget w(&config, nullptr);
    const ItemMap m = items({item(1, "a", true, true), item(2, "b", false, false)});
    w.setUpdatedData(listsRecord(m, m, m));
    auto* t = child<QTableWidget>(w, "tblSymbols");
    QCOMPARE(rowNames(t), QStringList{"a"});

    w.setShowHidden(true);
    for (const char* name : {"tblAccounts", "tblSymbols", "tblTraders"}) {
        auto* table = child<QTableWidget>(w, name);
        QVERIFY(!table->isColumnHidden(1));
        QCOMPARE(table->columnWidth(0), 180);
        QCOMPARE(table->columnWidth(1), 40);
    }
    QVERIFY(w.filterData().showHidden);
    // Inactive entries appear at the next load.
    QCOMPARE(rowNames(t), QStringList{"a"});
    w.setUpdatedData(listsRecord(m, m, m));
    QCOMPARE(rowNames(t), (QStringList{"a", "b"}));
    QCOMPARE(t->item(1, 1)->text(), QStringLiteral("Off"));
    QCOMPARE(t->item(1, 1)->data(Qt::UserRole).toBool(), false);
    QCOMPARE(t->item(1, 0)->data(Qt::UserRole).toLongLong(), 2LL);

    // A page's record does not switch it off.
    FilterData r;
    r.showHidden = false;
    w.setDataFromWidget(r);
    w.setDataFlags(r);
    QVERIFY(w.filterData().showHidden);
    QVERIFY(!t->isColumnHidden(1));

    w.setShowHidden(false);
    QVERIFY(t->isColumnHidden(1));
    QVERIFY(!w.filterData().showHidden);
    w.setUpdatedData(listsRecord(m, m, m));
    QCOMPARE(rowNames(t), QStringList{"a"});
}

void TestFiltersWidget::tradersFrame()
{
    Json::Value config(Json::objectValue);
    FiltersWidget w(&config, nullptr);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QSignalSpy spy(&w, &FiltersWidget::tradersVisibleChanged);
    auto load = [&w](const ItemMap& traders) { w.setUpdatedData(listsRecord(ItemMap(), traders, ItemMap())); };

    load(items({item(1, "", true, true)}));
    QVERIFY(!w.isTradersVisible());
    QCOMPARE(spy.count(), 0);

    load(items({item(1, "", true, true), item(2, "scalp", true, true)}));
    QVERIFY(w.isTradersVisible());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).toBool(), true);

    // Same visibility again: no signal.
    load(items({item(1, "", true, true), item(2, "scalp", true, true)}));
    FilterData r;
    w.setDataFromWidget(r);
    QCOMPARE(spy.count(), 0);

    load(items({item(1, "", true, true)}));
    QVERIFY(!w.isTradersVisible());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).toBool(), false);

    load(items({item(3, "solo", true, true)}));
    QVERIFY(w.isTradersVisible());
    QCOMPARE(spy.takeFirst().at(0).toBool(), true);

    // Only inactive strategies: nothing listed, nothing to choose.
    load(items({item(3, "solo", false, true), item(4, "other", false, true)}));
    QVERIFY(!w.isTradersVisible());
    QCOMPARE(spy.takeFirst().at(0).toBool(), false);

    w.setTradersAutovisible(false);
    QVERIFY(w.isTradersVisible());
    QCOMPARE(spy.takeFirst().at(0).toBool(), true);
    w.setTradersAutovisible(true);
    QVERIFY(!w.isTradersVisible());
    QCOMPARE(spy.takeFirst().at(0).toBool(), false);
    QCOMPARE(spy.count(), 0);

    // A hidden panel reports its strategy frame as not visible.
    load(items({item(5, "p", true, true), item(6, "q", true, true)}));
    QCOMPARE(spy.count(), 1);
    QVERIFY(w.isTradersVisible());
    w.hide();
    QVERIFY(!w.isTradersVisible());
}

void TestFiltersWidget::quickButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QTime>("begin");
    QTest::addColumn<QTime>("end");
    QTest::newRow("today") << "btnToday" << QTime(0, 0, 0) << QTime(23, 59, 59);
    QTest::newRow("day") << "btnDay" << QTime(10, 0, 0) << QTime(18, 45, 0);
    QTest::newRow("eve") << "btnEve" << QTime(19, 0, 0) << QTime(23, 59, 59);
}

void TestFiltersWidget::quickButtons()
{
    QFETCH(QString, button);
    QFETCH(QTime, begin);
    QFETCH(QTime, end);
    Json::Value config(Json::objectValue);
    FiltersWidget w(&config, nullptr);
    FilterData r;
    r.from = QDateTime(QDate(2018, 3, 4), QTime(5, 6, 7));
    r.to = QDateTime(QDate(2018, 4, 5), QTime(6, 7, 8));
    r.flags.fromOn = false;
    r.flags.toOn = true;
    r.flags.dayRangeOn = true;
    w.setDataFromWidget(r);

    child<QPushButton>(w, button)->click();
    const QDate today = QDate::currentDate();
    const FilterData d = w.filterData();
    QCOMPARE(d.from, QDateTime(today, begin));
    QCOMPARE(d.to, QDateTime(today, end));
    QVERIFY(!d.flags.fromOn);  // an unchecked begin stays unchecked
    QVERIFY(d.flags.toOn);
    QVERIFY(!d.flags.dayRangeOn);
    QVERIFY(!child<QTimeEdit>(w, "tBeginT")->isEnabled());
    QVERIFY(!child<QDateEdit>(w, "dBeginDT")->isEnabled());
}

void TestFiltersWidget::refreshAndDiaryGrouping()
{
    Json::Value config(Json::objectValue);
    FiltersWidget w(&config, nullptr);
    QSignalSpy refresh(&w, &FiltersWidget::refreshClicked);
    child<QPushButton>(w, "btnRefresh")->click();
    QCOMPARE(refresh.count(), 1);

    auto* diary = child<QComboBox>(w, "cmbDiaryUnion");
    w.setVisibleUnionDiaryModeCMB(true);
    QVERIFY(!diary->isHidden());
    diary->setCurrentIndex(2);
    QCOMPARE(refresh.count(), 2);
    QCOMPARE(w.filterData().mode, 2);
    diary->setCurrentIndex(1);
    QCOMPARE(refresh.count(), 3);

    // A page's record leaves the grouping alone.
    FilterData r;
    r.mode = 0;
    w.setDataFromWidget(r);
    QCOMPARE(w.filterData().mode, 1);
    QCOMPARE(refresh.count(), 3);

    w.setVisibleUnionDiaryModeCMB(false);
    QVERIFY(diary->isHidden());
}

void TestFiltersWidget::activate()
{
    Json::Value config(Json::objectValue);
    FiltersWidget w(&config, nullptr);
    const ItemMap m = items({item(1, "A", true, false), item(2, "B", true, false), item(3, "C", true, true)});
    w.setUpdatedData(listsRecord(m, ItemMap(), m));
    FilterData r;
    r.flags.joinVisible = true;
    w.setDataFromWidget(r);
    QSignalSpy changed(&w, &FiltersWidget::propertyChanged);
    auto* accounts = child<QTableWidget>(w, "tblAccounts");
    auto* symbols = child<QTableWidget>(w, "tblSymbols");

    child<QCheckBox>(w, "chkAccountsJoin")->click();
    child<QCheckBox>(w, "chkAccountsAll")->setChecked(true);
    QVERIFY(!child<QWidget>(w, "wdtAccounts")->isEnabled());

    w.activateAccount(2, "B");
    QVERIFY(!child<QCheckBox>(w, "chkAccountsJoin")->isChecked());
    QVERIFY(!child<QCheckBox>(w, "chkAccountsAll")->isChecked());
    QVERIFY(child<QWidget>(w, "wdtAccounts")->isEnabled());
    QCOMPARE(rowMarks(accounts), (QList<bool>{false, true, false}));
    QCOMPARE(changed.count(), 1);
    QVERIFY(!w.filterData().joinAccounts);

    // Both id and name must match.
    w.activateAccount(2, "A");
    QCOMPARE(rowMarks(accounts), (QList<bool>{false, false, false}));
    QCOMPARE(changed.count(), 2);

    // Symbols: the symbols' boxes are reset, the accounts' are not.
    child<QCheckBox>(w, "chkSymbolsJoin")->click();
    child<QCheckBox>(w, "chkAccountsJoin")->click();
    w.activateSymbol(1, "A");
    QVERIFY(!child<QCheckBox>(w, "chkSymbolsJoin")->isChecked());
    QVERIFY(child<QCheckBox>(w, "chkAccountsJoin")->isChecked());
    QCOMPARE(rowMarks(symbols), (QList<bool>{true, false, false}));
    QCOMPARE(changed.count(), 3);

    child<QCheckBox>(w, "chkSymbolsAll")->setChecked(true);
    w.activateSymbolByName("C");
    QVERIFY(!child<QCheckBox>(w, "chkSymbolsAll")->isChecked());
    QCOMPARE(rowMarks(symbols), (QList<bool>{false, false, true}));
    QCOMPARE(changed.count(), 3);
}

void TestFiltersWidget::statisticsDateTime()
{
    Json::Value config(Json::objectValue);
    FiltersWidget w(&config, nullptr);
    FilterData r;
    r.flags.fromOn = false;
    r.flags.dayRangeOn = true;
    w.setDataFromWidget(r);
    QSignalSpy changed(&w, &FiltersWidget::propertyChanged);

    QDateTime dt(QDate(2014, 7, 8), QTime(12, 34, 56));
    w.datetimeFromStatistcsWgt(dt);
    QCOMPARE(changed.count(), 1);
    const FilterData d = w.filterData();
    QVERIFY(d.flags.fromOn);
    QVERIFY(!d.flags.toOn);
    QVERIFY(!d.flags.dayRangeOn);
    QCOMPARE(d.from, dt);
    QVERIFY(child<QDateEdit>(w, "dBeginDT")->isEnabled());
    QVERIFY(child<QTimeEdit>(w, "tBeginDT")->isEnabled());
    QVERIFY(!child<QDateEdit>(w, "dEndDT")->isEnabled());
    QVERIFY(!child<QTimeEdit>(w, "tBeginT")->isEnabled());
}

void TestFiltersWidget::setBeginDT()
{
    Json::Value config(Json::objectValue);
    FiltersWidget w(&config, nullptr);
    FilterData r;
    r.from = QDateTime(QDate(2015, 1, 1), QTime(9, 0, 0));
    r.flags.fromOn = false;
    w.setDataFromWidget(r);
    w.setBeginDT(QDateTime(QDate(2016, 2, 3), QTime(4, 5, 6)));
    const FilterData d = w.filterData();
    QVERIFY(d.flags.fromOn);
    QCOMPARE(d.from, QDateTime(QDate(2016, 2, 3), QTime(9, 0, 0)));
    QVERIFY(child<QDateEdit>(w, "dBeginDT")->isEnabled());
}

void TestFiltersWidget::resetStates()
{
    Json::Value config(Json::objectValue);
    FiltersWidget w(&config, nullptr);
    const ItemMap m = items({item(1, "A", true, true), item(2, "B", true, true)});
    w.setUpdatedData(listsRecord(m, ItemMap(), m));
    FilterData r;
    r.flags.joinVisible = true;
    w.setDataFromWidget(r);
    for (const char* name : {"chkAccountsJoin", "chkSymbolsJoin"})
        child<QCheckBox>(w, name)->click();
    for (const char* name : {"chkAccountsAll", "chkSymbolsAll"})
        child<QCheckBox>(w, name)->setChecked(true);

    // Without an argument: the symbols.
    w.resetJoinState();
    QVERIFY(!child<QCheckBox>(w, "chkSymbolsJoin")->isChecked());
    QVERIFY(child<QWidget>(w, "wdtSymbols")->isEnabled());
    QVERIFY(child<QCheckBox>(w, "chkAccountsJoin")->isChecked());
    QVERIFY(!child<QWidget>(w, "wdtAccounts")->isEnabled());
    w.resetAllState();
    QVERIFY(!child<QCheckBox>(w, "chkSymbolsAll")->isChecked());
    QCOMPARE(rowMarks(child<QTableWidget>(w, "tblSymbols")), (QList<bool>{false, false}));
    QVERIFY(child<QCheckBox>(w, "chkAccountsAll")->isChecked());
    QCOMPARE(rowMarks(child<QTableWidget>(w, "tblAccounts")), (QList<bool>{true, true}));

    // An unchecked "All" box leaves the marks alone.
    w.symbolsCellClicked(0, 0);
    w.resetAllState(false);
    QCOMPARE(rowMarks(child<QTableWidget>(w, "tblSymbols")), (QList<bool>{true, false}));

    w.resetJoinState(true);
    w.resetAllState(true);
    QVERIFY(!child<QCheckBox>(w, "chkAccountsJoin")->isChecked());
    QVERIFY(child<QWidget>(w, "wdtAccounts")->isEnabled());
    QCOMPARE(rowMarks(child<QTableWidget>(w, "tblAccounts")), (QList<bool>{false, false}));
}

QTEST_MAIN(TestFiltersWidget)
#include "tst_filterswidget.moc"
