// The instrument browser: its form, the download requests per tab, the
// lists it shows and how they sort, "symbols.txt" in the Cyrillic code page
// and what "Insert" hands over from each kind of list.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextCodec>
#include <QTreeWidget>
#include <QtTest>

#include <json/value.h>

#include <memory>

#include "contextmenudriver.h"
#include "databasegateway.h"
#include "gatewaytestcase.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "mainwindow.h"
#include "mainwindowsettings.h"
#include "instrumententry.h"
#include "tickerinfowidget.h"

using Entry = RtsLoaderReply::Instruments::Entry;

namespace {

struct Handed
{
    int platform = 0;
    QList<Entry> entries;
};

// What the browser asks for and hands over, in order.
class BrowserLog : public QObject
{
public:
    explicit BrowserLog(TickerInfoWidget* w)
    {
        connect(w, &TickerInfoWidget::needTickersInfo, this, [this](int platform) { asked << platform; });
        connect(w, &TickerInfoWidget::addTickers, this,
            [this](int platform, QList<Entry> entries) { handed.append(Handed {platform, entries}); });
    }
    QList<int> asked;
    QList<Handed> handed;
};

// An entry as one line: every field the browser can hand over.
QString describe(const Entry& e)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
        .arg(e.name, e.full_name, e.description, e.base, e.strikes.join(QLatin1Char(',')),
             e.expiration.toString(Qt::ISODate))
        .arg(e.contract_id)
        .arg(e.lot);
}

QStringList describe(const QList<Entry>& entries)
{
    QStringList lines;
    for (const Entry& e : entries)
        lines << describe(e);
    return lines;
}

// Every hand-over as "platform: entry; entry".
QStringList describe(const QList<Handed>& handed)
{
    QStringList lines;
    for (const Handed& h : handed)
        lines << QStringLiteral("%1: %2").arg(h.platform).arg(describe(h.entries).join(QStringLiteral("; ")));
    return lines;
}

template <typename T>
T* child(QWidget* w, const QString& name)
{
    return w->findChild<T*>(name);
}

QAbstractItemView* list(QWidget* w, const QString& name)
{
    return child<QAbstractItemView>(w, name);
}

// A table's rows as "cell|cell|...", in the order shown.
QStringList rows(const QTableWidget* table)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c) {
            const QTableWidgetItem* item = table->item(r, c);
            const QVariant v = item ? item->data(Qt::DisplayRole) : QVariant();
            cells << (v.type() == QVariant::Date ? v.toDate().toString(Qt::ISODate) : v.toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// A tree's series as "name|ref|full|description|expiration|base [strike texts]".
QStringList rows(const QTreeWidget* tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* s = tree->topLevelItem(i);
        QStringList strikes;
        for (int k = 0; k < s->childCount(); ++k)
            strikes << s->child(k)->text(1);
        out << QStringLiteral("%1|%2|%3|%4|%5|%6 [%7]")
                   .arg(s->text(0), s->data(1, Qt::DisplayRole).toString(), s->text(2), s->text(3),
                        s->data(4, Qt::DisplayRole).toDate().toString(Qt::ISODate), s->text(5),
                        strikes.join(QLatin1Char(',')));
    }
    return out;
}

QStringList shown(QWidget* browser, const QString& name)
{
    if (auto* t = child<QTableWidget>(browser, name))
        return rows(t);
    if (auto* t = child<QTreeWidget>(browser, name))
        return rows(t);
    return {QStringLiteral("no list %1").arg(name)};
}

void selectRows(QAbstractItemView* view, const QList<int>& rowList)
{
    view->clearSelection();
    for (int r : rowList)
        view->selectionModel()->select(view->model()->index(r, 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// The tree item of "series" (a top-level index) or "series/strike".
QTreeWidgetItem* treeItem(QTreeWidget* tree, const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    QTreeWidgetItem* item = tree->topLevelItem(parts.at(0).toInt());
    if (item && parts.size() > 1)
        item = item->child(parts.at(1).toInt());
    return item;
}

const QList<Entry> kOptions {
    instrumentEntry(QStringLiteral("RIx"), QStringLiteral("RTS-12.14M181214CA"), QStringLiteral("RTS call"),
        QDate(2014, 12, 15), {QStringLiteral("100"), QStringLiteral("95"), QStringLiteral("105")},
        QStringLiteral("RTS-12.14"), 7001),
    instrumentEntry(QStringLiteral("Six"), QStringLiteral("Si-12.14M181214PA"), QStringLiteral("Si put"), QDate(2014, 12, 15),
        {QStringLiteral("40000"), QStringLiteral("42500")}, QStringLiteral("Si-12.14"), 7002),
    instrumentEntry(QStringLiteral("GDx"), QStringLiteral("GOLD-12.14M181214CA"), QStringLiteral("no strikes"),
        QDate(2014, 12, 15), {}, QStringLiteral("GOLD-12.14"), 7003),
    instrumentEntry(QString(), QStringLiteral("nameless"), QStringLiteral("unnamed series"), QDate(2014, 12, 15),
        {QStringLiteral("1")}, QStringLiteral("X"), 7004),
};

// Three futures whose every column sorts them differently.
const QList<Entry> kFutures {
    instrumentEntry(QStringLiteral("SiZ4"), QStringLiteral("Si-12.14"), QStringLiteral("b dollar"), QDate(2014, 12, 15)),
    instrumentEntry(QStringLiteral("RIH5"), QStringLiteral("RTS-3.15"), QStringLiteral("c index"), QDate(2015, 3, 16)),
    instrumentEntry(QStringLiteral("GDU4"), QStringLiteral("GOLD-9.14"), QStringLiteral("a gold"), QDate(2014, 9, 15)),
};

const QList<Entry> kSpot {
    instrumentEntry(QStringLiteral("SBER"), QStringLiteral("RU0009029540"), QStringLiteral("Сбербанк")),
    instrumentEntry(QStringLiteral("GAZP"), QStringLiteral("RU0007661625"), QStringLiteral("Газпром")),
};

QString symbolsPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/symbols.txt");
}

bool writeSymbols(const QString& text)
{
    QFile f(symbolsPath());
    const QByteArray bytes = QTextCodec::codecForName("Windows-1251")->fromUnicode(text);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The file tab current and its download pressed.
void loadFile(TickerInfoWidget* w)
{
    child<QTabWidget>(w, QStringLiteral("tabWidget"))->setCurrentIndex(7);
    child<QPushButton>(w, QStringLiteral("btnDownload"))->click();
}

} // namespace

class TickerInfoWidgetTest : public GatewayTestCase
{
    Q_OBJECT

    std::unique_ptr<TickerInfoWidget> browser;

private slots:
    void initTestCase()
    {
        QVERIFY2(captureLog(), "the QIBASE driver is missing");
    }

    void cleanupTestCase()
    {
        releaseLog();
    }

    void init()
    {
        QFile::remove(symbolsPath());
        browser = std::make_unique<TickerInfoWidget>(nullptr);
        browser->show();
        QVERIFY(QTest::qWaitForWindowExposed(browser.get()));
    }

    void cleanup()
    {
        browser.reset();
        QFile::remove(symbolsPath());
    }

    void theWindowOpensOnTheFirstTabWithItsDownloadButton()
    {
        QCOMPARE(browser->objectName(), QStringLiteral("TickerInfoWidget"));
        QCOMPARE(browser->windowTitle(), QStringLiteral("Tickers Info"));
        QCOMPARE(browser->size(), QSize(900, 530));
        auto* tabs = child<QTabWidget>(browser.get(), QStringLiteral("tabWidget"));
        QVERIFY(tabs);
        QCOMPARE(tabs->currentIndex(), 0);
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i)
            titles << tabs->tabText(i);
        QCOMPARE(titles,
            (QStringList {"RTS Futures", "RTS Options", "RTS Standart", "RTS Classica", "UX Futures", "UX Options",
                "UX Spot", "symbols.txt"}));
        auto* download = child<QPushButton>(browser.get(), QStringLiteral("btnDownload"));
        QVERIFY(download);
        QCOMPARE(download->text(), QStringLiteral("Download"));
        QCOMPARE(download->parentWidget(), tabs);
        QCOMPARE(download->size(), QSize(78, 27));
        QCOMPARE(download->styleSheet(), QStringLiteral("margin: 4px;"));
        QVERIFY(download->isVisible());
        QVERIFY(browser->styleSheet().contains(QLatin1String("left: 80px;")));
        QVERIFY(browser->styleSheet().contains(QLatin1String(":/images/rc/background.png")));
        // The button sits left of the shifted tab bar, not over a tab.
        QTabBar* bar = tabs->findChild<QTabBar*>();
        QVERIFY(bar);
        QVERIFY(bar->mapTo(tabs, QPoint(0, 0)).x() >= download->geometry().right());
    }

    void everyListShowsItsColumns_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QList<int>>("widths"); // -1: not checked
        const QStringList spot {"Ticker", "ISIN", "Description"};
        const QStringList futures {"Name", "FullName", "Description", "Expiration"};
        const QStringList options {"Name", "Ref", "FullName", "Description", "Expiration", "Base"};
        QTest::addRow("RTS futures") << 0 << "tblRtsFutures" << futures << QList<int> {-1, -1, 300, -1};
        QTest::addRow("RTS options") << 1 << "treeRtsOptions" << options << QList<int> {150, -1, 200, 250, 150, 150};
        QTest::addRow("RTS standard") << 2 << "tblRtsStandart" << spot << QList<int> {130, 130, 250};
        QTest::addRow("RTS classic") << 3 << "tblRtsClassica" << spot << QList<int> {130, 130, 250};
        QTest::addRow("UX futures") << 4 << "tblUxFutures" << futures << QList<int> {-1, -1, 300, -1};
        QTest::addRow("UX options") << 5 << "treeUxOptions" << options << QList<int> {150, -1, 200, 250, 150, 150};
        QTest::addRow("UX spot") << 6 << "tblUxSpot" << spot << QList<int> {130, 130, 250};
        QTest::addRow("symbols.txt") << 7 << "tblTxt" << QStringList {"Ticker", "FullCode", "Market", "Lot"}
                                     << QList<int> {130, 130, 130, 130};
    }

    void everyListShowsItsColumns()
    {
        QFETCH(int, tab);
        QFETCH(QString, name);
        QFETCH(QStringList, headers);
        QFETCH(QList<int>, widths);
        auto* tabs = child<QTabWidget>(browser.get(), QStringLiteral("tabWidget"));
        QAbstractItemView* view = list(browser.get(), name);
        QVERIFY(view);
        QVERIFY(tabs->widget(tab)->isAncestorOf(view));
        QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(view->frameShape(), QFrame::NoFrame);
        QVERIFY(view->alternatingRowColors());
        QCOMPARE(view->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(view->contextMenuPolicy(), Qt::CustomContextMenu);
        QStringList shownHeaders;
        QHeaderView* header = nullptr;
        if (auto* table = qobject_cast<QTableWidget*>(view)) {
            QVERIFY(table->isSortingEnabled());
            QVERIFY(!table->verticalHeader()->isVisible());
            QCOMPARE(table->verticalHeader()->defaultSectionSize(), 20);
            for (int c = 0; c < table->columnCount(); ++c)
                shownHeaders << table->horizontalHeaderItem(c)->text();
            header = table->horizontalHeader();
        } else {
            auto* tree = qobject_cast<QTreeWidget*>(view);
            QVERIFY(tree);
            QVERIFY(tree->isSortingEnabled());
            QVERIFY(!tree->header()->stretchLastSection());
            QVERIFY(tree->isColumnHidden(1));
            for (int c = 0; c < tree->columnCount(); ++c)
                shownHeaders << tree->headerItem()->text(c);
            header = tree->header();
        }
        QCOMPARE(shownHeaders, headers);
        for (int c = 0; c < widths.size(); ++c) {
            if (widths.at(c) >= 0)
                QCOMPARE(header->sectionSize(c), widths.at(c));
        }
    }

    void theColumnChoosersOfferEightFields()
    {
        const QList<QPair<QString, int>> choosers {{"cmbTxtTickerCol", 3}, {"cmbTxtFullCol", 0},
            {"cmbTxtMarketCol", 5}, {"cmbTxtLotCol", 7}};
        for (const auto& c : choosers) {
            auto* combo = child<QComboBox>(browser.get(), c.first);
            QVERIFY2(combo, qPrintable(c.first));
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            QCOMPARE(items, (QStringList {"0", "1", "2", "3", "4", "5", "6", "7"}));
            QCOMPARE(combo->currentIndex(), c.second);
            QVERIFY(combo->minimumWidth() >= 60);
        }
        QStringList labels;
        for (QLabel* l : child<QWidget>(browser.get(), QStringLiteral("tabTxt"))->findChildren<QLabel*>())
            labels << l->text();
        QCOMPARE(labels, (QStringList {"Ticker:", "FullCode:", "Market:", "Lot:"}));
    }

    void downloadAsksForTheCurrentTabsPlatform_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QList<int>>("asked");
        QTest::addRow("RTS futures") << 0 << QList<int> {121, 121};
        QTest::addRow("RTS options") << 1 << QList<int> {122, 122};
        QTest::addRow("RTS standard") << 2 << QList<int> {101, 101};
        QTest::addRow("RTS classic") << 3 << QList<int> {102, 102};
        QTest::addRow("UX futures") << 4 << QList<int> {321, 321};
        QTest::addRow("UX options") << 5 << QList<int> {322, 322};
        QTest::addRow("UX spot") << 6 << QList<int> {301, 301};
        QTest::addRow("symbols.txt") << 7 << QList<int> {};
    }

    void downloadAsksForTheCurrentTabsPlatform()
    {
        QFETCH(int, tab);
        QFETCH(QList<int>, asked);
        BrowserLog log(browser.get());
        child<QTabWidget>(browser.get(), QStringLiteral("tabWidget"))->setCurrentIndex(tab);
        auto* download = child<QPushButton>(browser.get(), QStringLiteral("btnDownload"));
        // Every click asks again; the button stays enabled.
        download->click();
        QVERIFY(download->isEnabled());
        download->click();
        QCOMPARE(log.asked, asked);
        QVERIFY(log.handed.isEmpty());
    }

    void downloadOnTheFileTabReloadsTheFile()
    {
        BrowserLog log(browser.get());
        QVERIFY(writeSymbols(QStringLiteral("a\tb\tc\tSBER\t\tTQBR\t\t10\n")));
        loadFile(browser.get());
        QCOMPARE(shown(browser.get(), QStringLiteral("tblTxt")), QStringList {"SBER|a|TQBR|10"});
        QVERIFY(writeSymbols(QStringLiteral("a\tb\tc\tGAZP\t\tTQBR\t\t1\na\tb\tc\tLKOH\t\tTQBR\t\t1\n")));
        loadFile(browser.get());
        QCOMPARE(shown(browser.get(), QStringLiteral("tblTxt")), (QStringList {"GAZP|a|TQBR|1", "LKOH|a|TQBR|1"}));
        QVERIFY(log.asked.isEmpty());
        // Gone: the table keeps what it showed.
        QVERIFY(QFile::remove(symbolsPath()));
        loadFile(browser.get());
        QCOMPARE(shown(browser.get(), QStringLiteral("tblTxt")), (QStringList {"GAZP|a|TQBR|1", "LKOH|a|TQBR|1"}));
    }

    void aListGoesIntoTheTabOfItsPlatform_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("rows");
        const QStringList spot {"SBER|RU0009029540|Сбербанк", "GAZP|RU0007661625|Газпром"};
        const QStringList futures {"SiZ4|Si-12.14|b dollar|2014-12-15", "RIH5|RTS-3.15|c index|2015-03-16",
            "GDU4|GOLD-9.14|a gold|2014-09-15"};
        const QStringList options {"RIx|7001|RTS-12.14M181214CA|RTS call|2014-12-15|RTS-12.14 [100,95,105]",
            "Six|7002|Si-12.14M181214PA|Si put|2014-12-15|Si-12.14 [40000,42500]",
            "GDx|7003|GOLD-12.14M181214CA|no strikes|2014-12-15|GOLD-12.14 []",
            "|7004|nameless|unnamed series|2014-12-15|X [1]"};
        QTest::addRow("101") << 101 << "tblRtsStandart" << spot;
        QTest::addRow("102") << 102 << "tblRtsClassica" << spot;
        QTest::addRow("301") << 301 << "tblUxSpot" << spot;
        QTest::addRow("121") << 121 << "tblRtsFutures" << futures;
        QTest::addRow("321") << 321 << "tblUxFutures" << futures;
        QTest::addRow("122") << 122 << "treeRtsOptions" << options;
        QTest::addRow("322") << 322 << "treeUxOptions" << options;
    }

    void aListGoesIntoTheTabOfItsPlatform()
    {
        QFETCH(int, platform);
        QFETCH(QString, name);
        QFETCH(QStringList, rows);
        const QList<Entry>& entries = platform == 121 || platform == 321 ? kFutures
            : platform == 122 || platform == 322                          ? kOptions
                                                                          : kSpot;
        // An older list is replaced whole.
        browser->updateInstruments(platform, kFutures + kSpot + kFutures);
        browser->updateInstruments(platform, entries);
        QCOMPARE(shown(browser.get(), name), rows);
        const QStringList all {"tblRtsFutures", "treeRtsOptions", "tblRtsStandart", "tblRtsClassica", "tblUxFutures",
            "treeUxOptions", "tblUxSpot", "tblTxt"};
        for (const QString& other : all) {
            if (other != name)
                QVERIFY2(shown(browser.get(), other).isEmpty(), qPrintable(other));
        }
    }

    void failedOrUnknownListsChangeNothing_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addRow("failed RTS futures") << -121;
        QTest::addRow("failed RTS options") << -122;
        QTest::addRow("failed UX spot") << -301;
        QTest::addRow("no such list") << 201;
        QTest::addRow("MICEX") << 1;
        QTest::addRow("zero") << 0;
    }

    void failedOrUnknownListsChangeNothing()
    {
        QFETCH(int, platform);
        const QList<QPair<int, QString>> lists {{121, "tblRtsFutures"}, {122, "treeRtsOptions"},
            {101, "tblRtsStandart"}, {102, "tblRtsClassica"}, {321, "tblUxFutures"}, {322, "treeUxOptions"},
            {301, "tblUxSpot"}};
        QMap<QString, QStringList> before;
        for (const auto& l : lists) {
            browser->updateInstruments(l.first, l.first % 100 == 22 ? kOptions : kFutures);
            before[l.second] = shown(browser.get(), l.second);
        }
        browser->updateInstruments(platform, kSpot);
        for (const auto& l : lists)
            QCOMPARE(shown(browser.get(), l.second), before.value(l.second));
    }

    // Sorted by any column, each row still holds one entry's fields, and
    // dates sort as dates.
    void futuresRowsStayWholeWhateverTheSort_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("names");
        QTest::addRow("name up") << 0 << int(Qt::AscendingOrder) << QStringList {"GDU4", "RIH5", "SiZ4"};
        QTest::addRow("full name down") << 1 << int(Qt::DescendingOrder) << QStringList {"SiZ4", "RIH5", "GDU4"};
        QTest::addRow("description up") << 2 << int(Qt::AscendingOrder) << QStringList {"GDU4", "SiZ4", "RIH5"};
        QTest::addRow("expiration up") << 3 << int(Qt::AscendingOrder) << QStringList {"GDU4", "SiZ4", "RIH5"};
        QTest::addRow("expiration down") << 3 << int(Qt::DescendingOrder) << QStringList {"RIH5", "SiZ4", "GDU4"};
    }

    void futuresRowsStayWholeWhateverTheSort()
    {
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(QStringList, names);
        auto* table = child<QTableWidget>(browser.get(), QStringLiteral("tblRtsFutures"));
        // Arrives as given until a header is clicked.
        browser->updateInstruments(121, kFutures);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("SiZ4"));
        table->sortByColumn(column, Qt::SortOrder(order));
        const QStringList whole {"SiZ4|Si-12.14|b dollar|2014-12-15", "RIH5|RTS-3.15|c index|2015-03-16",
            "GDU4|GOLD-9.14|a gold|2014-09-15"};
        QStringList expected;
        for (const QString& n : names) {
            for (const QString& row : whole) {
                if (row.startsWith(n + QLatin1Char('|')))
                    expected << row;
            }
        }
        QCOMPARE(rows(table), expected);
        // A new list arrives in the sort order chosen.
        browser->updateInstruments(121, kFutures);
        QCOMPARE(rows(table), expected);
    }

    void strikesSortAsNumbers_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("strikes");
        QTest::addRow("down") << int(Qt::DescendingOrder) << QStringList {"105", "100", "95"};
        QTest::addRow("up") << int(Qt::AscendingOrder) << QStringList {"95", "100", "105"};
    }

    void strikesSortAsNumbers()
    {
        QFETCH(int, order);
        QFETCH(QStringList, strikes);
        auto* tree = child<QTreeWidget>(browser.get(), QStringLiteral("treeRtsOptions"));
        browser->updateInstruments(122, {kOptions.at(0)});
        tree->sortByColumn(0, Qt::SortOrder(order));
        QTreeWidgetItem* series = tree->topLevelItem(0);
        QStringList shownStrikes;
        for (int i = 0; i < series->childCount(); ++i) {
            shownStrikes << series->child(i)->text(1);
            QCOMPARE(series->child(i)->data(0, Qt::DisplayRole).type(), QVariant::Double);
        }
        QCOMPARE(shownStrikes, strikes);
        // The series alone takes its strike texts unchanged, in the tree's order.
        BrowserLog log(browser.get());
        selectRows(tree, {0});
        QCOMPARE(ContextMenuDriver::request(tree, QStringLiteral("Insert")), QStringList {"Insert"});
        QCOMPARE(describe(log.handed),
            QStringList {QStringLiteral("122: RIx|RTS-12.14M181214CA|RTS call|RTS-12.14|%1|2014-12-15|0|0")
                             .arg(strikes.join(QLatin1Char(',')))});
    }

    void aStrikeThatIsNoNumberIsZero()
    {
        auto* tree = child<QTreeWidget>(browser.get(), QStringLiteral("treeUxOptions"));
        browser->updateInstruments(
            322, {instrumentEntry("UXx", "UX-12.14M181214CA", "", QDate(), {"12.5", "12,5", "abc", "1000.5"})});
        QTreeWidgetItem* series = tree->topLevelItem(0);
        QList<double> values;
        QStringList texts;
        for (int i = 0; i < series->childCount(); ++i) {
            values << series->child(i)->data(0, Qt::DisplayRole).toDouble();
            texts << series->child(i)->text(1);
        }
        QCOMPARE(values, (QList<double> {12.5, 0, 0, 1000.5}));
        QCOMPARE(texts, (QStringList {"12.5", "12,5", "abc", "1000.5"}));
    }

    // Items are "series" or "series/strike" in the order the user selects
    // them; kOptions unsorted: 0 RIx (100, 95, 105), 1 Six (40000, 42500),
    // 2 GDx (no strikes), 3 a series without a name (1).
    void insertFromAnOptionTree_data()
    {
        QTest::addColumn<QString>("tree");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("handed");
        const QString ri = QStringLiteral("RIx|RTS-12.14M181214CA|RTS call|RTS-12.14|%1|2014-12-15|0|0");
        const QString si = QStringLiteral("Six|Si-12.14M181214PA|Si put|Si-12.14|%1|2014-12-15|0|0");
        QTest::addRow("a series alone") << "treeRtsOptions" << QStringList {"0"}
                                        << QStringList {"122: " + ri.arg("100,95,105")};
        QTest::addRow("a series and two of its strikes")
            << "treeRtsOptions" << QStringList {"0/2", "0", "0/0"} << QStringList {"122: " + ri.arg("100,95,105")};
        QTest::addRow("two strikes of an unselected series")
            << "treeUxOptions" << QStringList {"0/2", "0/0"} << QStringList {"322: " + ri.arg("105,100")};
        QTest::addRow("a strike each of two series")
            << "treeRtsOptions" << QStringList {"1/1", "0/1"}
            << QStringList {"122: " + si.arg("42500") + "; " + ri.arg("95")};
        QTest::addRow("a series without strikes") << "treeRtsOptions" << QStringList {"2"} << QStringList {};
        QTest::addRow("a strike of a nameless series") << "treeUxOptions" << QStringList {"3/0"} << QStringList {};
        QTest::addRow("strikes, then their series")
            << "treeRtsOptions" << QStringList {"1/0", "2", "1"}
            << QStringList {"122: " + si.arg("40000,42500")};
        QTest::addRow("nothing selected") << "treeRtsOptions" << QStringList {} << QStringList {};
    }

    void insertFromAnOptionTree()
    {
        QFETCH(QString, tree);
        QFETCH(QStringList, selected);
        QFETCH(QStringList, handed);
        auto* view = child<QTreeWidget>(browser.get(), tree);
        browser->updateInstruments(tree == QLatin1String("treeRtsOptions") ? 122 : 322, kOptions);
        view->expandAll();
        view->clearSelection();
        for (const QString& path : selected) {
            QTreeWidgetItem* item = treeItem(view, path);
            QVERIFY2(item, qPrintable(path));
            item->setSelected(true);
        }
        BrowserLog log(browser.get());
        QCOMPARE(ContextMenuDriver::request(view, QStringLiteral("Insert")), QStringList {"Insert"});
        QCOMPARE(describe(log.handed), handed);
    }

    void insertFromATable_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QStringList>("handed");
        const QString sber = QStringLiteral("SBER|RU0009029540|Сбербанк||||0|0");
        const QString gazp = QStringLiteral("GAZP|RU0007661625|Газпром||||0|0");
        QTest::addRow("RTS standard") << 101 << "tblRtsStandart" << QList<int> {1, 0} << "Insert"
                                      << QStringList {"101: " + gazp + "; " + sber};
        QTest::addRow("RTS classic") << 102 << "tblRtsClassica" << QList<int> {0} << "Insert"
                                     << QStringList {"102: " + sber};
        QTest::addRow("UX spot") << 301 << "tblUxSpot" << QList<int> {0, 1} << "Insert"
                                 << QStringList {"301: " + sber + "; " + gazp};
        QTest::addRow("RTS futures") << 121 << "tblRtsFutures" << QList<int> {2} << "Insert"
                                     << QStringList {"121: GDU4|GOLD-9.14|a gold|||2014-09-15|0|0"};
        QTest::addRow("UX futures") << 321 << "tblUxFutures" << QList<int> {0, 1} << "Insert"
                                    << QStringList {"321: SiZ4|Si-12.14|b dollar|||2014-12-15|0|0; "
                                                    "RIH5|RTS-3.15|c index|||2015-03-16|0|0"};
        QTest::addRow("nothing selected") << 121 << "tblRtsFutures" << QList<int> {} << "Insert" << QStringList {};
        QTest::addRow("menu dismissed") << 101 << "tblRtsStandart" << QList<int> {0} << "" << QStringList {};
    }

    void insertFromATable()
    {
        QFETCH(int, platform);
        QFETCH(QString, table);
        QFETCH(QList<int>, selected);
        QFETCH(QString, choice);
        QFETCH(QStringList, handed);
        browser->updateInstruments(platform, platform % 100 == 21 ? kFutures : kSpot);
        QAbstractItemView* view = list(browser.get(), table);
        selectRows(view, selected);
        BrowserLog log(browser.get());
        QCOMPARE(ContextMenuDriver::request(view, choice), QStringList {"Insert"});
        QCOMPARE(describe(log.handed), handed);
    }

    void theFileTableShowsTheChosenFields_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<int>>("choosers"); // ticker, full code, market, lot; empty: the defaults
        QTest::addColumn<QStringList>("rows");
        QTest::addRow("Cyrillic names, CR LF")
            << QStringLiteral("Сбербанк ао\tRU0009029540\t\tSBER\t\tTQBR\t\t10\r\n"
                              "Газпром ао\tRU0007661625\t\tGAZP\t\tTQBR\t\t10\r\n")
            << QList<int> {} << QStringList {"SBER|Сбербанк ао|TQBR|10", "GAZP|Газпром ао|TQBR|10"};
        QTest::addRow("two fields") << QStringLiteral("Si-12.14\tSiZ4\n") << QList<int> {}
                                    << QStringList {"|Si-12.14||"};
        QTest::addRow("header and blank line")
            << QStringLiteral("Name\tISIN\tx\tCode\ty\tClass\tz\tLot\n\nb\tc\td\tRIZ4\t\tSPBFUT\t\t1")
            << QList<int> {} << QStringList {"Code|Name|Class|Lot", "|||", "RIZ4|b|SPBFUT|1"};
        QTest::addRow("other choosers") << QStringLiteral("SBER\tTQBR\t10\tRU0009029540\n") << QList<int> {0, 3, 1, 2}
                                        << QStringList {"SBER|RU0009029540|TQBR|10"};
        QTest::addRow("one field named twice") << QStringLiteral("SBER\tTQBR\n") << QList<int> {0, 0, 1, 7}
                                               << QStringList {"SBER|SBER|TQBR|"};
    }

    void theFileTableShowsTheChosenFields()
    {
        QFETCH(QString, file);
        QFETCH(QList<int>, choosers);
        QFETCH(QStringList, rows);
        QVERIFY(writeSymbols(file));
        const QStringList names {"cmbTxtTickerCol", "cmbTxtFullCol", "cmbTxtMarketCol", "cmbTxtLotCol"};
        for (int i = 0; i < choosers.size(); ++i)
            child<QComboBox>(browser.get(), names.at(i))->setCurrentIndex(choosers.at(i));
        loadFile(browser.get());
        QCOMPARE(shown(browser.get(), QStringLiteral("tblTxt")), rows);
    }

    // Rows of "ticker, full code, class code, lot", selected in file order.
    void insertFromTheFileTable_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("handed");
        QTest::addRow("grouped in ascending order")
            << QStringList {"RIZ4\tRTS-12.14\tRTSST\t1", "SiZ4\tSi-12.14\tSPBFUT\t1", "SBER\tСбербанк\tTQBR\t10"}
            << QStringList {"1: SBER|Сбербанк|||||0|10", "101: RIZ4|RTS-12.14|||||0|1",
                   "121: SiZ4|Si-12.14|||||0|1"};
        QTest::addRow("class codes compared exactly")
            << QStringList {"a\tA\tspbfut\t1", "b\tB\tFUTEVN\t1", "c\tC\tOPTEVN\t1", "d\tD\tSPBOPT\t1",
                   "e\tE\tRTSST \t1"}
            << QStringList {"1: a|A|||||0|1; e|E|||||0|1", "121: b|B|||||0|1", "122: c|C|||||0|1; d|D|||||0|1"};
        QTest::addRow("lots")
            << QStringList {"a\t\t\t2.5", "b\t\t\t2,5", "c\t\t\tlots", "d\t\t\t", "e\t\t\t1000"}
            << QStringList {"1: a||||||0|2.5; b||||||0|2.5; c||||||0|0; d||||||0|0; e||||||0|1000"};
        QTest::addRow("a blank line") << QStringList {""} << QStringList {"1: ||||||0|0"};
    }

    void insertFromTheFileTable()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, handed);
        QVERIFY(writeSymbols(lines.join(QLatin1Char('\n')) + QLatin1Char('\n')));
        const QStringList names {"cmbTxtTickerCol", "cmbTxtFullCol", "cmbTxtMarketCol", "cmbTxtLotCol"};
        for (int i = 0; i < names.size(); ++i)
            child<QComboBox>(browser.get(), names.at(i))->setCurrentIndex(i);
        loadFile(browser.get());
        auto* table = child<QTableWidget>(browser.get(), QStringLiteral("tblTxt"));
        QCOMPARE(table->rowCount(), lines.size());
        QList<int> all;
        for (int r = 0; r < lines.size(); ++r)
            all << r;
        selectRows(table, all);
        BrowserLog log(browser.get());
        QCOMPARE(ContextMenuDriver::request(table, QStringLiteral("Insert")), QStringList {"Insert"});
        QCOMPARE(describe(log.handed), handed);
    }

    // The main window's browser: "Insert" on a line of "symbols.txt"
    // written on Windows makes a MICEX symbol with its lot.
    void insertFromTheFileStoresTheSymbol()
    {
        browser.reset();
        QVERIFY(writeSymbols(QStringLiteral("Сбербанк ао\tRU0009029540\t\tSBER\t\tTQBR\t\t10\r\n")));
        std::unique_ptr<JournalFixture> journal;
        QSqlDatabase side;
        QVERIFY(openJournal(journal, side));
        std::unique_ptr<DatabaseGateway> gateway;
        QVERIFY(startGateway(gateway, journal->folder()));
        Json::Value config;
        MainWindowSettings settings;
        settings.gateway = gateway.get();
        auto window = std::make_unique<MainWindow>(settings, &config);
        window->actTickers();
        TickerInfoWidget* opened = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* b = qobject_cast<TickerInfoWidget*>(w))
                opened = b;
        }
        QVERIFY(opened);
        loadFile(opened);
        auto* table = child<QTableWidget>(opened, QStringLiteral("tblTxt"));
        QCOMPARE(rows(table), QStringList {"SBER|Сбербанк ао|TQBR|10"});
        selectRows(table, {0});
        QCOMPARE(ContextMenuDriver::request(table, QStringLiteral("Insert")), QStringList {"Insert"});
        QCOMPARE(JournalTesting::text(side,
                     QStringLiteral("select market_platform || '|' || full_name || '|' || use_lot || '|'"
                                    " || commission_type from symbols where name = 'SBER'")),
            QStringLiteral("1|Сбербанк ао|1|2"));
        QCOMPARE(JournalTesting::text(side, QStringLiteral("select lot_volume from symbols where name = 'SBER'")),
            QStringLiteral("10"));
        delete opened;
        window->close();
        window.reset();
        gateway.reset();
    }
};

QTEST_MAIN(TickerInfoWidgetTest)
#include "tst_tickerinfowidget.moc"
