#include <QComboBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include <memory>

#include "comboboxdelegate.h"
#include "delegatepainting.h"

using namespace DelegatePainting;

class TestComboBoxDelegate : public QObject
{
    Q_OBJECT

private slots:
    void addItemCounts();
    void removeItem_data();
    void removeItem();
    void editorOpensOnTheCellsText_data();
    void editorOpensOnTheCellsText();
    void choiceWritesItsPosition();
    void editorTakesTheCellsRectangle();
    void paintDrawsNothing();
    void openEditorsInAView();

private:
    static QStringList texts(const QComboBox& combo);
};

QStringList TestComboBoxDelegate::texts(const QComboBox& combo)
{
    QStringList list;
    for (int i = 0; i < combo.count(); ++i)
        list << combo.itemText(i);
    return list;
}

void TestComboBoxDelegate::addItemCounts()
{
    ComboBoxDelegate delegate(nullptr);
    QCOMPARE(delegate.addItem(QStringLiteral("Rub")), 1);
    QCOMPARE(delegate.addItem(QStringLiteral("%")), 2);
    QCOMPARE(delegate.addItem(QStringLiteral("Rub")), 3);
}

void TestComboBoxDelegate::removeItem_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("left");

    QTest::newRow("first") << 0 << QStringList{"b", "c"};
    QTest::newRow("middle") << 1 << QStringList{"a", "c"};
    QTest::newRow("last") << 2 << QStringList{"a", "b"};
    QTest::newRow("past the end") << 3 << QStringList{"a", "b", "c"};
    QTest::newRow("negative") << -1 << QStringList{"a", "b", "c"};
}

void TestComboBoxDelegate::removeItem()
{
    QFETCH(int, position);
    QFETCH(QStringList, left);

    ComboBoxDelegate delegate(nullptr);
    for (const QString& text : {"a", "b", "c"})
        delegate.addItem(text);
    delegate.removeItem(position);

    QWidget parent;
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), QModelIndex()));
    const auto* combo = qobject_cast<QComboBox*>(editor.get());
    QVERIFY(combo);
    QCOMPARE(combo->parentWidget(), &parent);
    QCOMPARE(texts(*combo), left);
}

void TestComboBoxDelegate::editorOpensOnTheCellsText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("current");

    QTest::newRow("second") << QVariant(1) << 1;
    QTest::newRow("first") << QVariant(0) << 0;
    QTest::newRow("as text") << QVariant(QStringLiteral("1")) << 1;
    QTest::newRow("no position") << QVariant(7) << -1;
}

void TestComboBoxDelegate::editorOpensOnTheCellsText()
{
    QFETCH(QVariant, value);
    QFETCH(int, current);

    ComboBoxDelegate delegate(nullptr);
    delegate.addItem(QStringLiteral("Rub"));
    delegate.addItem(QStringLiteral("%"));
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), value, Qt::DisplayRole);

    QWidget parent;
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0)));
    delegate.setEditorData(editor.get(), model.index(0, 0));
    QCOMPARE(static_cast<QComboBox*>(editor.get())->currentIndex(), current);
}

void TestComboBoxDelegate::choiceWritesItsPosition()
{
    ComboBoxDelegate delegate(nullptr);
    delegate.addItem(QStringLiteral("Rub"));
    delegate.addItem(QStringLiteral("%"));
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), 1, Qt::EditRole);

    QWidget parent;
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0)));
    delegate.setEditorData(editor.get(), model.index(0, 0));
    static_cast<QComboBox*>(editor.get())->setCurrentIndex(0);
    delegate.setModelData(editor.get(), &model, model.index(0, 0));

    const QVariant stored = model.data(model.index(0, 0), Qt::EditRole);
    QCOMPARE(stored.userType(), int(QMetaType::Int));
    QCOMPARE(stored.toInt(), 0);
}

void TestComboBoxDelegate::editorTakesTheCellsRectangle()
{
    ComboBoxDelegate delegate(nullptr);
    QWidget parent;
    parent.resize(400, 300);
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), QModelIndex()));
    QStyleOptionViewItem option;
    option.rect = QRect(30, 40, 120, 26);
    delegate.updateEditorGeometry(editor.get(), option, QModelIndex());
    QCOMPARE(editor->geometry(), QRect(30, 40, 120, 26));
}

void TestComboBoxDelegate::paintDrawsNothing()
{
    ComboBoxDelegate delegate(nullptr);
    delegate.addItem(QStringLiteral("Rub"));
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), 0, Qt::DisplayRole);
    QStyleOptionViewItem option = cellOption(QLocale::c());
    option.backgroundBrush = QBrush(Qt::black);

    const QImage image = paintCell(delegate, option, model.index(0, 0));
    QImage white(image.size(), image.format());
    white.fill(Qt::white);
    QCOMPARE(image, white);
}

void TestComboBoxDelegate::openEditorsInAView()
{
    QStandardItemModel model(2, 1);
    model.setData(model.index(0, 0), 1, Qt::EditRole);
    model.setData(model.index(1, 0), 0, Qt::EditRole);
    QTableView view;
    view.setModel(&model);
    auto* delegate = new ComboBoxDelegate(&view);
    delegate->addItem(QStringLiteral("Rub"));
    delegate->addItem(QStringLiteral("%"));
    view.setItemDelegateForColumn(0, delegate);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.openPersistentEditor(model.index(0, 0));
    view.openPersistentEditor(model.index(1, 0));

    auto* first = qobject_cast<QComboBox*>(view.indexWidget(model.index(0, 0)));
    auto* second = qobject_cast<QComboBox*>(view.indexWidget(model.index(1, 0)));
    QVERIFY(first && second);
    QCOMPARE(first->currentText(), QStringLiteral("%"));
    QCOMPARE(second->currentText(), QStringLiteral("Rub"));
    QCOMPARE(first->geometry(), view.visualRect(model.index(0, 0)));

    // A choice reaches the model when the view commits the editor.
    first->setCurrentIndex(0);
    emit delegate->commitData(first);
    QCOMPARE(model.data(model.index(0, 0), Qt::EditRole).toInt(), 0);
}

QTEST_MAIN(TestComboBoxDelegate)
#include "tst_comboboxdelegate.moc"
