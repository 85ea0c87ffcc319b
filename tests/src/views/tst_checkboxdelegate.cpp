#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTableView>
#include <QtTest>

#include <memory>

#include "checkboxdelegate.h"

namespace {

// Keeps what the check-box control was last asked to draw.
class CheckBoxRecorder : public QProxyStyle
{
public:
    CheckBoxRecorder()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_CheckBox) {
            ++boxes;
            state = option->state;
            rect = option->rect;
            withWidget = widget != nullptr;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    mutable int boxes = 0;
    mutable QStyle::State state;
    mutable QRect rect;
    mutable bool withWidget = false;
};

// A table whose column 0 holds check values drawn and toggled by the
// delegate; the cells are not editable, as in the options dialog.
struct CheckTable
{
    explicit CheckTable(int first, int second = Qt::Unchecked)
        : model(2, 2)
    {
        setCell(0, first);
        setCell(1, second);
        view.setModel(&model);
        view.setItemDelegateForColumn(0, new CheckBoxDelegate(&view));
        view.resize(400, 200);
        view.show();
    }
    void setCell(int row, int value)
    {
        auto* item = new QStandardItem;
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setData(value, Qt::CheckStateRole);
        model.setItem(row, 0, item);
    }
    int value(int row) const { return model.data(model.index(row, 0), Qt::CheckStateRole).toInt(); }
    QPoint centre(int row) const { return view.visualRect(model.index(row, 0)).center(); }
    // The centre of a cell in the coordinates of the view's window.
    QPoint inWindow(int row) const { return view.viewport()->mapTo(view.window(), centre(row)); }
    QWindow* window() const { return view.window()->windowHandle(); }

    QStandardItemModel model;
    QTableView view;
};

} // namespace

class TestCheckBoxDelegate : public QObject
{
    Q_OBJECT

private slots:
    void toggled_data();
    void toggled();
    void paint_data();
    void paint();
    void click_data();
    void click();
    void pressHereReleaseThere();
    void rightClick();
    void doubleClickTogglesOnce();
    void eventSequence_data();
    void eventSequence();
    void pressForgottenByReset();
};

void TestCheckBoxDelegate::toggled_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");

    QTest::newRow("unchecked") << 0 << 2;
    QTest::newRow("checked") << 2 << 0;
    QTest::newRow("partly") << 1 << 1;
    QTest::newRow("other") << 5 << 5;
}

void TestCheckBoxDelegate::toggled()
{
    QFETCH(int, value);
    QFETCH(int, expected);
    QCOMPARE(CheckBoxDelegate::toggled(value), expected);
}

void TestCheckBoxDelegate::paint_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("state");

    QTest::newRow("off") << 0 << int(QStyle::State_Enabled | QStyle::State_Off);
    QTest::newRow("partly") << 1 << int(QStyle::State_Enabled | QStyle::State_NoChange);
    QTest::newRow("on") << 2 << int(QStyle::State_Enabled | QStyle::State_On);
    QTest::newRow("other") << 4 << int(QStyle::State_Enabled);
}

void TestCheckBoxDelegate::paint()
{
    QFETCH(int, value);
    QFETCH(int, state);

    auto* recorder = new CheckBoxRecorder;
    QApplication::setStyle(recorder);
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), value, Qt::CheckStateRole);
    CheckBoxDelegate delegate(nullptr);
    QStyleOptionViewItem option;
    option.rect = QRect(10, 20, 101, 31);
    option.state = QStyle::State_Enabled | QStyle::State_Selected;
    option.text = QStringLiteral("never drawn");

    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    delegate.paint(&painter, option, model.index(0, 0));
    painter.end();

    QCOMPARE(recorder->boxes, 1);
    QCOMPARE(int(recorder->state), state);
    QVERIFY(!recorder->withWidget);
    QStyleOptionButton button;
    const QRect indicator = recorder->subElementRect(QStyle::SE_CheckBoxIndicator, &button, nullptr);
    QCOMPARE(recorder->rect.size(), indicator.size());
    QCOMPARE(recorder->rect.left(), option.rect.center().x() - indicator.width() / 2);
    QCOMPARE(recorder->rect.top(), option.rect.center().y() - indicator.height() / 2);
    // No selection colour or background: the cell's corner stays white.
    QCOMPARE(image.pixelColor(option.rect.topLeft() + QPoint(1, 1)), QColor(Qt::white));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

void TestCheckBoxDelegate::click_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");

    QTest::newRow("checks") << 0 << 2;
    QTest::newRow("unchecks") << 2 << 0;
    QTest::newRow("partly stays") << 1 << 1;
}

void TestCheckBoxDelegate::click()
{
    QFETCH(int, value);
    QFETCH(int, expected);

    CheckTable table(value);
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    QSignalSpy changed(&table.model, &QAbstractItemModel::dataChanged);
    QTest::mouseClick(table.window(), Qt::LeftButton, {}, table.inWindow(0));
    QCOMPARE(table.value(0), expected);
    QCOMPARE(table.value(1), int(Qt::Unchecked));
    if (value != expected)
        QCOMPARE(changed.count(), 1);
}

void TestCheckBoxDelegate::pressHereReleaseThere()
{
    CheckTable table(Qt::Unchecked, Qt::Unchecked);
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    QTest::mousePress(table.window(), Qt::LeftButton, {}, table.inWindow(0));
    QTest::mouseMove(table.window(), table.inWindow(1));
    QTest::mouseRelease(table.window(), Qt::LeftButton, {}, table.inWindow(1));
    QCOMPARE(table.value(0), int(Qt::Unchecked));
    QCOMPARE(table.value(1), int(Qt::Unchecked));
}

void TestCheckBoxDelegate::rightClick()
{
    CheckTable table(Qt::Checked);
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    QTest::mouseClick(table.window(), Qt::RightButton, {}, table.inWindow(0));
    QCOMPARE(table.value(0), int(Qt::Checked));
    QTest::mouseClick(table.window(), Qt::MiddleButton, {}, table.inWindow(0));
    QCOMPARE(table.value(0), int(Qt::Checked));
}

void TestCheckBoxDelegate::doubleClickTogglesOnce()
{
    CheckTable table(Qt::Unchecked);
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    QSignalSpy changed(&table.model, &QAbstractItemModel::dataChanged);
    // Through the window: press, release, double click, release.
    QTest::mouseDClick(table.window(), Qt::LeftButton, {}, table.inWindow(0));
    QCOMPARE(table.value(0), int(Qt::Checked));
    QCOMPARE(changed.count(), 1);
}

void TestCheckBoxDelegate::eventSequence_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("answers");

    // Each event: P press, R release, D double click, K key (KS0: space); L left or
    // R right button; the row. Answers: 1 handled, 0 not.
    QTest::newRow("click") << "PL0 RL0" << 2 << 0 << "01";
    QTest::newRow("two clicks") << "PL0 RL0 PL0 RL0" << 0 << 0 << "0101";
    QTest::newRow("double click") << "PL0 RL0 DL0 RL0" << 2 << 0 << "0100";
    QTest::newRow("press here, release there") << "PL0 RL1" << 0 << 0 << "00";
    QTest::newRow("back on the pressed cell") << "PL0 RL1 RL0" << 2 << 0 << "001";
    QTest::newRow("next press replaces") << "PL0 PL1 RL0 RL1" << 0 << 2 << "0001";
    QTest::newRow("right button") << "PR0 RR0" << 0 << 0 << "00";
    QTest::newRow("right press, left release") << "PR0 RL0" << 2 << 0 << "01";
    QTest::newRow("release without press") << "RL0" << 0 << 0 << "0";
    QTest::newRow("key") << "KS0" << 0 << 0 << "0";
}

void TestCheckBoxDelegate::eventSequence()
{
    QFETCH(QString, events);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, answers);

    QStandardItemModel model(2, 1);
    model.setData(model.index(0, 0), 0, Qt::CheckStateRole);
    model.setData(model.index(1, 0), 0, Qt::CheckStateRole);
    CheckBoxDelegate delegate(nullptr);
    QString given;
    for (const QString& e : events.split(QLatin1Char(' '))) {
        const Qt::MouseButton button = e.at(1) == QLatin1Char('R') ? Qt::RightButton : Qt::LeftButton;
        const QModelIndex cell = model.index(e.at(2).digitValue(), 0);
        std::unique_ptr<QEvent> event;
        if (e.at(0) == QLatin1Char('P'))
            event.reset(new QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1), button, button, Qt::NoModifier));
        else if (e.at(0) == QLatin1Char('D'))
            event.reset(new QMouseEvent(QEvent::MouseButtonDblClick, QPointF(1, 1), button, button, Qt::NoModifier));
        else if (e.at(0) == QLatin1Char('R'))
            event.reset(new QMouseEvent(QEvent::MouseButtonRelease, QPointF(1, 1), button, Qt::NoButton,
                                        Qt::NoModifier));
        else
            event.reset(new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
        given += delegate.editorEvent(event.get(), &model, QStyleOptionViewItem(), cell) ? '1' : '0';
    }
    QCOMPARE(given, answers);
    QCOMPARE(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), first);
    QCOMPARE(model.data(model.index(1, 0), Qt::CheckStateRole).toInt(), second);
}

void TestCheckBoxDelegate::pressForgottenByReset()
{
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), 0, Qt::CheckStateRole);
    CheckBoxDelegate delegate(nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QVERIFY(!delegate.editorEvent(&press, &model, QStyleOptionViewItem(), model.index(0, 0)));

    // The rows are replaced between press and release: the new row's cell
    // is another instrument and is not toggled.
    model.clear();
    model.setRowCount(1);
    model.setColumnCount(1);
    model.setData(model.index(0, 0), 0, Qt::CheckStateRole);
    QVERIFY(!delegate.editorEvent(&release, &model, QStyleOptionViewItem(), model.index(0, 0)));
    QCOMPARE(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), 0);
}

QTEST_MAIN(TestCheckBoxDelegate)
#include "tst_checkboxdelegate.moc"
