// The tool bar: clicks, menu entries and the window's slots turned into
// signals, seen in the order a receiver would see them.
#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMetaMethod>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "toolbarwidget.h"

namespace {

// Records every signal of one object, in emission order, as "name(args)".
class SignalLog : public QObject
{
public:
    explicit SignalLog(QObject* sender)
        : m_sender(sender)
    {
        const QMetaObject* meta = sender->metaObject();
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
            if (meta->method(i).methodType() == QMetaMethod::Signal)
                QMetaObject::connect(sender, i, this, QObject::staticMetaObject.methodCount(), Qt::DirectConnection);
    }

    QStringList entries;

    int qt_metacall(QMetaObject::Call call, int id, void** args) override
    {
        id = QObject::qt_metacall(call, id, args);
        if (id < 0 || call != QMetaObject::InvokeMetaMethod)
            return id;
        const QMetaMethod signal = m_sender->metaObject()->method(senderSignalIndex());
        QStringList values;
        for (int i = 0; i < signal.parameterCount(); ++i)
            values << QVariant(signal.parameterType(i), args[i + 1]).toString();
        entries << QString::fromLatin1(signal.name()) + QLatin1Char('(') + values.join(QLatin1Char(',')) + QLatin1Char(')');
        return -1;
    }

private:
    QObject* m_sender;
};

const char* const kPageButtons[] = {"btnTotal", "btnSummary", "btnTrades", "btnDiary", "btnPositions",
    "btnDeals", "btnOrders", "btnChart", "btnL4I", "btnCandle"};

} // namespace

class ToolBarWidgetTest : public QObject
{
    Q_OBJECT

    template <typename T>
    static T* find(ToolBarWidget& bar, const QString& name)
    {
        T* widget = bar.findChild<T*>(name);
        if (!widget)
            qFatal("no widget %s", qPrintable(name));
        return widget;
    }

    static QString checkedPage(ToolBarWidget& bar)
    {
        QStringList checked;
        for (const char* name : kPageButtons)
            if (find<QAbstractButton>(bar, QLatin1String(name))->isChecked())
                checked << QLatin1String(name);
        return checked.join(QLatin1Char(','));
    }

    // Runs one step: "click <button>", "switch <n>", "lock <0|1>",
    // "filters <0|1>" or "menu <button>/<entry text>".
    static void run(ToolBarWidget& bar, const QString& step)
    {
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        const QString arg = step.section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("click")) {
            QAbstractButton* button = find<QAbstractButton>(bar, arg);
            QVERIFY2(button->isVisible(), qPrintable(arg));
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (verb == QLatin1String("switch")) {
            bar.switchMain(arg.toInt());
        } else if (verb == QLatin1String("lock")) {
            bar.toggleLock(arg == QLatin1String("1"));
        } else if (verb == QLatin1String("filters")) {
            bar.toggleFilters(arg == QLatin1String("1"));
        } else if (verb == QLatin1String("menu")) {
            QMenu* menu = nullptr;
            const QString owner = arg.section(QLatin1Char('/'), 0, 0);
            if (auto* tool = bar.findChild<QToolButton*>(owner))
                menu = tool->menu();
            else
                menu = find<QPushButton>(bar, owner)->menu();
            QVERIFY2(menu, qPrintable(owner));
            QAction* entry = nullptr;
            for (QAction* action : menu->actions())
                if (action->text() == arg.section(QLatin1Char('/'), 1))
                    entry = action;
            QVERIFY2(entry, qPrintable(step));
            entry->trigger();
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }

private slots:
    void initialState()
    {
        ToolBarWidget bar;
        bar.show();
        QCOMPARE(checkedPage(bar), QString());
        QVERIFY(bar.isLocked());
        QVERIFY(find<QToolButton>(bar, QStringLiteral("btnFilters"))->isChecked());
        QCOMPARE(bar.getStatisticBtn(), nullptr);
        QCOMPARE(bar.height(), 28);
        QCOMPARE(find<QFrame>(bar, QStringLiteral("toolBar"))->width(), 253);
    }

    void buttons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shown");
        const std::pair<const char*, bool> buttons[] = {{"btnRefresh", false}, {"btnFilters", true},
            {"btnLock", true}, {"btnAddDeal", true}, {"btnMenu", true}, {"btnQuestion", true}, {"btnTotal", true},
            {"btnSummary", true}, {"btnTrades", true}, {"btnDiary", true}, {"btnPositions", true},
            {"btnDeals", true}, {"btnOrders", false}, {"btnChart", true}, {"btnChartDropDown", true},
            {"btnCandle", false}, {"btnL4I", false}};
        for (const auto& [name, shown] : buttons)
            QTest::newRow(name) << QString::fromLatin1(name) << shown;
    }

    // Every button shows its icon from the resources and its whole text;
    // the entry points the window does not offer stay hidden.
    void buttons()
    {
        QFETCH(QString, name);
        QFETCH(bool, shown);
        ToolBarWidget bar;
        bar.resize(952, 28); // the main window's first width
        bar.show();
        QAbstractButton* button = find<QAbstractButton>(bar, name);
        QCOMPARE(button->isVisible(), shown);
        QVERIFY(!button->icon().isNull());
        QVERIFY(!button->icon().pixmap(button->iconSize()).isNull());
        if (shown)
            QVERIFY(button->width() >= button->sizeHint().width());
    }

    void actions_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("emitted");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("filters");

        const QStringList none;
        auto row = [](const char* name, QStringList steps, QStringList emitted, const char* checked,
                       bool locked = true, bool filters = true) {
            QTest::newRow(name) << steps << emitted << QString::fromLatin1(checked) << locked << filters;
        };

        row("first switchMain(1) checks Total silently", {"switch 1"}, none, "btnTotal");
        row("clicking the checked button", {"switch 1", "click btnTotal"}, none, "btnTotal");
        row("Deals while Total is checked", {"switch 1", "click btnDeals"}, {"mainSwitched(6)"}, "btnDeals");
        row("switchMain(0) before any page", {"switch 0"}, none, "");
        row("switchMain(0) and (11) keep Total", {"switch 1", "switch 0", "switch 11", "switch -1"}, none, "btnTotal");
        row("switchMain(9) first", {"switch 9"}, none, "btnL4I");
        row("switchMain(1) twice", {"switch 1", "switch 1"}, none, "btnTotal");
        row("switchMain to the checked page", {"switch 4", "switch 4"}, none, "btnDiary");

        // Each number reaches its own button, whichever way the switch comes.
        for (int number = 1; number <= 10; ++number) {
            const QString from = QStringLiteral("switch %1").arg(number == 6 ? 1 : 6);
            const QByteArray name = QByteArrayLiteral("switchMain(") + QByteArray::number(number) + ')';
            row(name.constData(), {from, QStringLiteral("switch %1").arg(number)},
                {QStringLiteral("mainSwitched(%1)").arg(number)}, kPageButtons[number - 1]);
            const QString button = QString::fromLatin1(kPageButtons[number - 1]);
            if (number != 7 && number < 9)
                row(qPrintable(QStringLiteral("click ") + button), {from, QStringLiteral("click ") + button},
                    {QStringLiteral("mainSwitched(%1)").arg(number)}, kPageButtons[number - 1]);
        }
        row("a round of switches", {"switch 1", "click btnTrades", "click btnDiary", "switch 3", "click btnTrades"},
            {"mainSwitched(3)", "mainSwitched(4)", "mainSwitched(3)"}, "btnTrades");

        row("Group by date, Chart unchecked", {"switch 1", "menu btnChartDropDown/Group by date"},
            {"mainSwitched(8)", "menuChartGroupByDate()"}, "btnChart");
        row("Group by date, Chart checked", {"switch 8", "menu btnChartDropDown/Group by date"},
            {"menuChartGroupByDate()"}, "btnChart");
        row("Group by trades, Chart unchecked", {"switch 2", "menu btnChartDropDown/Group by trades"},
            {"mainSwitched(8)", "menuChartGroupByTrades()"}, "btnChart");
        row("Group by trades before any page", {"menu btnChartDropDown/Group by trades"},
            {"menuChartGroupByTrades()"}, "btnChart");

        row("toggleLock(false) twice", {"lock 0", "lock 0"}, {"lockToggled(false)"}, "", false);
        row("toggleLock(true) with the lock on", {"lock 1"}, none, "");
        row("lock off and on", {"lock 0", "lock 1"}, {"lockToggled(false)", "lockToggled(true)"}, "");
        row("clicking the lock", {"click btnLock"}, {"lockToggled(false)"}, "", false);
        row("toggleLock(false) on a page", {"switch 5", "lock 0"}, {"lockToggled(false)"}, "btnPositions", false);
        row("toggleFilters(false) twice", {"filters 0", "filters 0"}, {"filtersToggled(false)"}, "", true, false);
        row("clicking the filter button twice", {"click btnFilters", "click btnFilters"},
            {"filtersToggled(false)", "filtersToggled(true)"}, "");
        row("add deal", {"click btnAddDeal"}, {"menuAddDeal()"}, "");

        const std::pair<const char*, const char*> entries[] = {{"btnMenu/Import", "menuImport()"},
            {"btnMenu/Export table", "menuExportTable()"}, {"btnMenu/Export databse", "menuExportDatabase()"},
            {"btnMenu/Delete Calculated", "menuDeleteCalculated()"}, {"btnMenu/Update Filters", "menuUpdateFilters()"},
            {"btnMenu/Options", "menuOptions()"}, {"btnQuestion/About", "menuAbout()"},
            {"btnQuestion/Instruction", "menuInstruction()"}};
        for (const auto& [entry, signal] : entries)
            row(entry, {QStringLiteral("switch 1"), QStringLiteral("menu ") + QLatin1String(entry)},
                {QLatin1String(signal)}, "btnTotal");
    }

    void actions()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, emitted);
        QFETCH(QString, checked);
        QFETCH(bool, locked);
        QFETCH(bool, filters);

        ToolBarWidget bar;
        bar.resize(952, 28);
        bar.show();
        SignalLog log(&bar);
        for (const QString& step : steps) {
            run(bar, step);
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(log.entries, emitted);
        QCOMPARE(checkedPage(bar), checked);
        QCOMPARE(bar.isLocked(), locked);
        QCOMPARE(find<QToolButton>(bar, QStringLiteral("btnFilters"))->isChecked(), filters);
    }

    void menus_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("entries"); // "-" is a separator

        QTest::newRow("Tools") << "btnMenu"
                               << QStringList{"Import", "Export table", "Export databse", "Delete Calculated",
                                      "Update Filters", "-", "Options"};
        QTest::newRow("Help") << "btnQuestion" << QStringList{"About", "Instruction"};
        QTest::newRow("Chart mode") << "btnChartDropDown" << QStringList{"Group by trades", "Group by date"};
    }

    // A press opens the button's menu at once; opening it emits nothing.
    void menus()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, entries);

        ToolBarWidget bar;
        bar.resize(952, 28);
        bar.show();
        SignalLog log(&bar);
        QStringList shown;
        QTimer::singleShot(0, &bar, [&shown] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
            menu->close();
        });
        QTest::mouseClick(find<QAbstractButton>(bar, button), Qt::LeftButton);
        QCOMPARE(shown, entries);
        QCOMPARE(log.entries, QStringList());
        QCOMPARE(checkedPage(bar), QString());
    }
};

QTEST_MAIN(ToolBarWidgetTest)
#include "tst_toolbarwidget.moc"
