#include <QHeaderView>
#include <QHBoxLayout>
#include <QMetaMethod>
#include <QPushButton>
#include <QStyle>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include "commissiondialog.h"

namespace {

enum Column { Ticker, Percent, Exchange, Broker, Lot, Risk, Usd, Step };

CommissionEntry entry(const QString& name, qint64 id, double exchange, double broker = 0.1, double lot = 1,
                      double risk = 2, double step = 0.01)
{
    // Lot used, a commission rule of type 3; neither "%" nor USD.
    return CommissionEntry {name, id, false, false, exchange, broker, lot, risk, true, false, step, 3};
}

QList<CommissionEntry> threeEntries()
{
    CommissionEntry usd = entry(QStringLiteral("Si"), 12, 1234567, 0.000001, 10, 0.5, 1);
    usd.usd = true;
    usd.percent = true;
    return {entry(QStringLiteral("SBER"), 7, 0.5), usd, entry(QStringLiteral("RIM6"), 3, 2, 1.5, 1, 0.25, 10)};
}

QTableWidget* tableOf(CommissionDialog& d)
{
    return d.findChild<QTableWidget*>(QStringLiteral("tblComis"));
}

QPushButton* button(CommissionDialog& d, const char* name)
{
    return d.findChild<QPushButton*>(QLatin1String(name));
}

bool sameValues(const CommissionEntry& a, const CommissionEntry& b)
{
    return a.name == b.name && a.id == b.id && a.percent == b.percent && a.exchange == b.exchange
        && a.broker == b.broker && a.lot == b.lot && a.risk == b.risk && a.useLot == b.useLot && a.usd == b.usd
        && a.step == b.step && a.commissionType == b.commissionType;
}

double valueOf(const CommissionEntry& e, int column)
{
    switch (column) {
    case Exchange: return e.exchange;
    case Broker: return e.broker;
    case Lot: return e.lot;
    case Risk: return e.risk;
    default: return e.step;
    }
}

} // namespace

class CommissionDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void theFormIsTheCommissionForm()
    {
        QList<CommissionEntry> entries = threeEntries();
        CommissionDialog dialog(&entries);
        QCOMPARE(dialog.objectName(), QStringLiteral("CommissionDialog"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Commission"));
        QVERIFY(dialog.isModal());
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QTableWidget* table = tableOf(dialog);
        QVERIFY(table);
        QStringList headers;
        for (int c = 0; c < table->columnCount(); ++c)
            headers << table->horizontalHeaderItem(c)->text();
        QCOMPARE(headers, QStringList({"Ticker", "%", "Exchange", "Broker", "Lot", "Risk", "USD", "Step"}));
        // The given widths, widened where a title needs more.
        const QList<int> given {60, 20, 55, 55, 65, 40, 25, 40};
        const QHeaderView* header = table->horizontalHeader();
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int c = 0; c < table->columnCount(); ++c) {
            const int title = header->fontMetrics().horizontalAdvance(headers.at(c)) + margins;
            QCOMPARE(table->columnWidth(c), qMax(given.at(c), title));
        }
        QVERIFY(table->alternatingRowColors());
        QCOMPARE(table->selectionMode(), QAbstractItemView::NoSelection);
        QCOMPARE(table->verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
        QVERIFY(!table->showGrid());
        QVERIFY(table->verticalHeader()->isHidden());
        QCOMPARE(table->verticalHeader()->defaultSectionSize(), 22);
        QCOMPARE(table->rowHeight(0), 22);
        QCOMPARE(table->focusPolicy(), Qt::NoFocus);

        auto* bar = dialog.findChild<QWidget*>(QStringLiteral("widget_2"));
        auto* layout = bar ? qobject_cast<QHBoxLayout*>(bar->layout()) : nullptr;
        QVERIFY(layout);
        QCOMPARE(layout->objectName(), QStringLiteral("horizontalLayout_3"));
        QCOMPARE(layout->contentsMargins(), QMargins());
        QStringList order;
        for (int i = 0; i < layout->count(); ++i) {
            QWidget* w = layout->itemAt(i)->widget();
            order << (w ? w->objectName() + QLatin1Char('=') + qobject_cast<QPushButton*>(w)->text()
                        : QStringLiteral("stretch"));
        }
        QCOMPARE(order, QStringList({"btnCancel=Cancel", "btnUpdate=Update", "stretch", "btnOK=OK"}));

        const QMetaObject* meta = dialog.metaObject();
        QCOMPARE(QLatin1String(meta->className()), QLatin1String("CommissionDialog"));
        QCOMPARE(meta->methodCount() - meta->methodOffset(), 2);
        QCOMPARE(meta->method(meta->methodOffset()).methodSignature(), QByteArray("updateTickers()"));
        QCOMPARE(meta->method(meta->methodOffset()).methodType(), QMetaMethod::Signal);
        QCOMPARE(meta->method(meta->methodOffset() + 1).methodSignature(), QByteArray("saveClicked()"));
        QCOMPARE(meta->method(meta->methodOffset() + 1).methodType(), QMetaMethod::Slot);
    }

    // One row per entry, in list order; numbers as they are, up to 15 digits.
    void theRowsShowTheEntries()
    {
        QList<CommissionEntry> entries = threeEntries();
        CommissionDialog dialog(&entries);
        QTableWidget* table = tableOf(dialog);
        QCOMPARE(table->rowCount(), 3);
        QStringList rows;
        for (int r = 0; r < table->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->columnCount(); ++c) {
                QTableWidgetItem* item = table->item(r, c);
                if (c == Percent || c == Usd) {
                    QVERIFY(item->text().isEmpty());
                    QVERIFY(item->flags() & Qt::ItemIsUserCheckable);
                    cells << (item->checkState() == Qt::Checked ? QStringLiteral("[x]") : QStringLiteral("[ ]"));
                } else {
                    cells << item->text();
                }
            }
            rows << cells.join(QLatin1Char(' '));
            QCOMPARE(table->item(r, Ticker)->data(Qt::UserRole).toLongLong(), entries.at(r).id);
            QVERIFY(!(table->item(r, Ticker)->flags() & Qt::ItemIsEditable));
        }
        QCOMPARE(rows, QStringList({"SBER [ ] 0.5 0.1 1 2 [ ] 0.01", "Si [x] 1234567 1e-06 10 0.5 [x] 1",
                                    "RIM6 [ ] 2 1.5 1 0.25 [ ] 10"}));
    }

    // OK without edits leaves every entry unmarked and as it was.
    void okWithoutEditsChangesNothing()
    {
        QList<CommissionEntry> entries = threeEntries();
        entries << entry(QStringLiteral("LONG"), 40, 0.1 + 0.2, 1.0 / 3, 123456789.125, 1e-7, 0.000123456789);
        const QList<CommissionEntry> before = entries;
        CommissionDialog dialog(&entries);
        dialog.show();
        QTest::mouseClick(button(dialog, "btnOK"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        for (int i = 0; i < entries.size(); ++i) {
            QVERIFY2(!entries.at(i).changed, qPrintable(entries.at(i).name));
            QVERIFY2(sameValues(entries.at(i), before.at(i)), qPrintable(entries.at(i).name));
        }
    }

    void cancelLeavesTheEntries()
    {
        QList<CommissionEntry> entries = threeEntries();
        const QList<CommissionEntry> before = entries;
        CommissionDialog dialog(&entries);
        dialog.show();
        tableOf(dialog)->item(0, Exchange)->setText(QStringLiteral("9"));
        tableOf(dialog)->item(1, Usd)->setCheckState(Qt::Unchecked);
        QTest::mouseClick(button(dialog, "btnCancel"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        for (int i = 0; i < entries.size(); ++i)
            QVERIFY(!entries.at(i).changed && sameValues(entries.at(i), before.at(i)));
    }

    void updateAsksForTheBrowserAndStaysOpen()
    {
        QList<CommissionEntry> entries = threeEntries();
        CommissionDialog dialog(&entries);
        dialog.show();
        QSignalSpy update(&dialog, &CommissionDialog::updateTickers);
        QTest::mouseClick(button(dialog, "btnUpdate"), Qt::LeftButton);
        QTest::mouseClick(button(dialog, "btnUpdate"), Qt::LeftButton);
        QCOMPARE(update.count(), 2);
        QVERIFY(dialog.isVisible());
        QVERIFY(!entries.at(0).changed);
    }

    // An edited cell: a difference above 1e-6 marks the row and writes all
    // its values; what every reading fails on is 0.
    void anEditedCellIsReadBack_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<double>("value"); // what the entry holds afterwards

        // Row 2 (RIM6): exchange 2, broker 1.5, lot 1, risk 0.25, step 10.
        const QList<QPair<int, double>> columns {{Exchange, 2}, {Broker, 1.5}, {Lot, 1}, {Risk, 0.25}, {Step, 10}};
        const char* names[] = {"", "", "exchange", "broker", "lot", "risk", "", "step"};
        for (const auto& c : columns) {
            const double v = c.second;
            QTest::addRow("%s by 0.0000005", names[c.first])
                << c.first << QString::number(v + 0.0000005, 'g', 15) << false << v;
            QTest::addRow("%s by 0.000002", names[c.first])
                << c.first << QString::number(v + 0.000002, 'g', 15) << true << v + 0.000002;
            QTest::addRow("%s abc", names[c.first]) << c.first << "abc" << true << 0.0;
        }
        QTest::addRow("0,5") << int(Exchange) << "0,5" << true << 0.5;
        QTest::addRow("1,234") << int(Exchange) << "1,234" << true << 1.234;
        QTest::addRow("1e-3") << int(Broker) << "1e-3" << true << 0.001;
        QTest::addRow("empty") << int(Lot) << "" << true << 0.0;
        QTest::addRow("blanks around") << int(Step) << " 10 " << false << 10.0;
        QTest::addRow("-0.5") << int(Risk) << "-0.5" << true << -0.5;
    }

    void anEditedCellIsReadBack()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(bool, changed);
        QFETCH(double, value);

        QList<CommissionEntry> entries = threeEntries();
        const QList<CommissionEntry> before = entries;
        CommissionDialog dialog(&entries);
        dialog.show();
        tableOf(dialog)->item(2, column)->setText(text);
        QTest::mouseClick(button(dialog, "btnOK"), Qt::LeftButton);
        QCOMPARE(entries.at(2).changed, changed);
        QCOMPARE(valueOf(entries.at(2), column), value);
        // The other values of the row stay, and so do the other rows.
        for (int c : {int(Exchange), int(Broker), int(Lot), int(Risk), int(Step)}) {
            if (c != column)
                QCOMPARE(valueOf(entries.at(2), c), valueOf(before.at(2), c));
        }
        QCOMPARE(entries.at(2).commissionType, 3);
        QVERIFY(entries.at(2).useLot);
        for (int i : {0, 1})
            QVERIFY(!entries.at(i).changed && sameValues(entries.at(i), before.at(i)));
    }

    // A ticked box marks only its own row, with the other box as shown.
    void aTickedBoxMarksItsRow_data()
    {
        QTest::addColumn<int>("column");
        QTest::addRow("USD") << int(Usd);
        QTest::newRow("%") << int(Percent);
    }

    void aTickedBoxMarksItsRow()
    {
        QFETCH(int, column);
        QList<CommissionEntry> entries = threeEntries();
        CommissionDialog dialog(&entries);
        dialog.show();
        tableOf(dialog)->item(0, column)->setCheckState(Qt::Checked);
        QTest::mouseClick(button(dialog, "btnOK"), Qt::LeftButton);
        QVERIFY(entries.at(0).changed);
        QCOMPARE(entries.at(0).usd, column == Usd);
        QCOMPARE(entries.at(0).percent, column == Percent);
        QCOMPARE(entries.at(0).commissionType, 3);
        QCOMPARE(entries.at(0).exchange, 0.5);
        QVERIFY(!entries.at(1).changed && entries.at(1).usd && entries.at(1).percent);
        QVERIFY(!entries.at(2).changed);
    }

    // Two entries of one id both take the row read last, and stay marked.
    void entriesOfOneIdTakeTheLastRow()
    {
        QList<CommissionEntry> entries {entry(QStringLiteral("A"), 5, 1), entry(QStringLiteral("B"), 5, 1)};
        CommissionDialog dialog(&entries);
        dialog.show();
        tableOf(dialog)->item(0, Exchange)->setText(QStringLiteral("3"));
        tableOf(dialog)->item(1, Exchange)->setText(QStringLiteral("3"));
        QTest::mouseClick(button(dialog, "btnOK"), Qt::LeftButton);
        for (const CommissionEntry& e : entries) {
            QVERIFY(e.changed);
            QCOMPARE(e.exchange, 3.0);
        }

        QList<CommissionEntry> other {entry(QStringLiteral("A"), 5, 1), entry(QStringLiteral("B"), 5, 1)};
        CommissionDialog second(&other);
        second.show();
        tableOf(second)->item(0, Exchange)->setText(QStringLiteral("3"));
        tableOf(second)->item(1, Exchange)->setText(QStringLiteral("4"));
        QTest::mouseClick(button(second, "btnOK"), Qt::LeftButton);
        QCOMPARE(other.at(0).exchange, 4.0);
        QCOMPARE(other.at(1).exchange, 4.0);
    }

    void anEmptyListGivesAnEmptyTable()
    {
        QList<CommissionEntry> entries;
        CommissionDialog dialog(&entries);
        QCOMPARE(tableOf(dialog)->rowCount(), 0);
        dialog.show();
        QTest::mouseClick(button(dialog, "btnOK"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(entries.isEmpty());
    }
};

QTEST_MAIN(CommissionDialogTest)
#include "tst_commissiondialog.moc"
