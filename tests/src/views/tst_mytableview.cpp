#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include "mytablemodel.h"
#include "mytableview.h"

Q_DECLARE_METATYPE(Qt::MouseButton)
Q_DECLARE_METATYPE(Qt::MouseButtons)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

void fill(QStandardItemModel& model, int rows, int columns)
{
    model.setRowCount(rows);
    model.setColumnCount(columns);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            model.setItem(r, c, new QStandardItem(QStringLiteral("%1:%2").arg(r).arg(c)));
    }
}

// A press on a cell with the given button, pressed buttons and modifiers.
void press(QTableView& view, int row, Qt::MouseButton button, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers modifiers)
{
    const QPoint pos = view.visualRect(view.model()->index(row, 1)).center();
    QMouseEvent event(QEvent::MouseButtonPress, pos, view.viewport()->mapToGlobal(pos), button,
                      buttons, modifiers);
    QApplication::sendEvent(view.viewport(), &event);
}

QList<int> selectedRows(const QTableView& view)
{
    QList<int> rows;
    for (const QModelIndex& i : view.selectionModel()->selectedRows())
        rows << i.row();
    return rows;
}

struct Table
{
    Table(QTableView* v)
        : view(v)
    {
        fill(model, 5, 3);
        view->setModel(&model);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->resize(400, 300);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
    }
    QStandardItemModel model;
    QTableView* view;
};

} // namespace

class TestMyTableView : public QObject
{
    Q_OBJECT

private slots:
    void altClickEmits_data();
    void altClickEmits();
    void altLeftSelectsAfterEmitting();
    void keyHandlerCallableByOwner_data();
    void keyHandlerCallableByOwner();
    void keyIgnoringViewIgnoresKeys_data();
    void keyIgnoringViewIgnoresKeys();
};

void TestMyTableView::altClickEmits_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::MouseButtons>("buttons");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("emits");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    QTest::newRow("alt left") << Qt::LeftButton << Qt::MouseButtons(Qt::LeftButton) << alt << 1;
    QTest::newRow("alt ctrl left") << Qt::LeftButton << Qt::MouseButtons(Qt::LeftButton)
                                   << Qt::KeyboardModifiers(Qt::AltModifier | Qt::ControlModifier) << 1;
    QTest::newRow("alt right") << Qt::RightButton << Qt::MouseButtons(Qt::RightButton) << alt << 0;
    QTest::newRow("alt middle") << Qt::MiddleButton << Qt::MouseButtons(Qt::MiddleButton) << alt << 0;
    QTest::newRow("alt right, left held")
        << Qt::RightButton << Qt::MouseButtons(Qt::LeftButton | Qt::RightButton) << alt << 1;
    QTest::newRow("left") << Qt::LeftButton << Qt::MouseButtons(Qt::LeftButton) << none << 0;
    QTest::newRow("ctrl left") << Qt::LeftButton << Qt::MouseButtons(Qt::LeftButton)
                               << Qt::KeyboardModifiers(Qt::ControlModifier) << 0;
}

void TestMyTableView::altClickEmits()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::MouseButtons, buttons);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, emits);

    MyTableView view;
    Table t(&view);
    QSignalSpy alt(&view, &MyTableView::altclick);
    press(view, 2, button, buttons, modifiers);
    QCOMPARE(alt.count(), emits);
}

void TestMyTableView::altLeftSelectsAfterEmitting()
{
    MyTableView view;
    Table t(&view);
    QList<int> selectedAtSignal = {-1};
    connect(&view, &MyTableView::altclick, this, [&] { selectedAtSignal = selectedRows(view); });

    press(view, 3, Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
    QCOMPARE(selectedAtSignal, QList<int>());
    QCOMPARE(selectedRows(view), QList<int>{3});
    QCOMPARE(view.currentIndex().row(), 3);
}

void TestMyTableView::keyHandlerCallableByOwner_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("fromRow");
    QTest::addColumn<int>("toRow");
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    QTest::newRow("down") << int(Qt::Key_Down) << none << 1 << 2;
    QTest::newRow("up") << int(Qt::Key_Up) << none << 1 << 0;
    QTest::newRow("ctrl end") << int(Qt::Key_End) << ctrl << 1 << 4;
    QTest::newRow("ctrl home") << int(Qt::Key_Home) << ctrl << 3 << 0;
}

void TestMyTableView::keyHandlerCallableByOwner()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, fromRow);
    QFETCH(int, toRow);

    MyTableView view;
    Table t(&view);
    view.setFocusPolicy(Qt::NoFocus);
    view.setCurrentIndex(t.model.index(fromRow, 0));
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    view.keyPressEvent(&event);
    QCOMPARE(view.currentIndex().row(), toRow);
    QVERIFY(event.isAccepted());
}

void TestMyTableView::keyIgnoringViewIgnoresKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("up") << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("page down") << int(Qt::Key_PageDown) << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("ctrl end") << int(Qt::Key_End) << Qt::KeyboardModifiers(Qt::ControlModifier);
}

void TestMyTableView::keyIgnoringViewIgnoresKeys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    // The same key moves a standard view, so the ignoring view is what holds it.
    for (bool ignoring : {false, true}) {
        QScopedPointer<QTableView> view(ignoring ? new MyTableModel : new QTableView);
        Table t(view.data());
        view->setCurrentIndex(t.model.index(1, 0));
        view->setFocus();
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(view.data(), &event);
        QCOMPARE(view->currentIndex().row() == 1, ignoring);
        if (ignoring)
            QVERIFY(!event.isAccepted());
    }
}

QTEST_MAIN(TestMyTableView)
#include "tst_mytableview.moc"
