// The references editor, the commission table and the deal editor as a
// person sees them: real windows under their own X server, over a journal.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <memory>

#include "appfonts.h"
#include "commissiondialog.h"
#include "dealeditdialog.h"
#include "mainwindow.h"
#include "pagejournal.h"
#include "referencesowner.h"
#include "referenceswidget.h"
#include "tablemodel.h"
#include "windowtesting.h"

using namespace WindowTesting;

namespace {

// The shown texts of a table that do not fit their column: headers and cells.
QStringList cutTableTexts(const QTableView* t)
{
    QStringList cut;
    const QHeaderView* header = t->horizontalHeader();
    const int headerMargins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QFontMetrics cells(t->font());
    for (int c = 0; c < t->model()->columnCount(); ++c) {
        if (t->isColumnHidden(c))
            continue;
        const QString title = t->model()->headerData(c, Qt::Horizontal).toString();
        if (header->fontMetrics().horizontalAdvance(title) + headerMargins > t->columnWidth(c))
            cut << QStringLiteral("header ") + title;
        for (int r = 0; r < t->model()->rowCount(); ++r) {
            const QString text = t->model()->index(r, c).data().toString();
            if (cells.horizontalAdvance(text) + 6 > t->columnWidth(c))
                cut << QStringLiteral("cell %1 of %2").arg(text, title);
        }
    }
    return cut;
}

// The visible labels, buttons and editors of `root` narrower than their text.
QStringList cutWidgetTexts(QWidget* root)
{
    QStringList cut;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        int needed = -1;
        QString text;
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            text = button->text();
            needed = button->fontMetrics().horizontalAdvance(text) + 12;
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            text = label->text();
            needed = label->sizeHint().width();
        } else if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QDateTimeEdit*>(w)
                   || qobject_cast<QComboBox*>(w)) {
            text = w->objectName();
            needed = w->sizeHint().width();
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // A spin box's own editor counts with its spin box.
            if (qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
                continue;
            text = edit->text();
            needed = edit->fontMetrics().horizontalAdvance(text) + 8;
        }
        if (needed > w->width())
            cut << QStringLiteral("%1 (%2): %3 for %4").arg(w->objectName(), text).arg(w->width()).arg(needed);
    }
    return cut;
}

// Runs `action` on the next popup menu, from inside its own loop.
void whenMenuShown(QObject* context, std::function<void(QMenu*)> action)
{
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [timer, action] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action(menu);
    });
    timer->start(50);
}

QAction* entryOf(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

} // namespace

class ReferenceDialogsWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AppFonts::install();
        QVERIFY2(journal.isValid(), qPrintable(journal.errorString()));
        QList<DatabaseGateway::UsdRate> rates;
        for (int day = 1; day <= 5; ++day)
            rates << DatabaseGateway::UsdRate {QDate(2013, 3, day), 30.5 + day / 10.0};
        QVERIFY(journal.gateway()->updateUSDRates(rates));
    }

    // Each page filled from the journal, clicked through its list; a real
    // right click disables an account in the journal.
    void theReferencesEditor()
    {
        DatabaseGateway* gateway = journal.gateway();
        ReferencesWidget w;
        ReferencesOwner::serve(&w, gateway, this);
        QSignalSpy states(&w, &ReferencesWidget::setAccountsState);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        auto* list = qobject_cast<QListWidget*>(widgetNamed(&w, QStringLiteral("listWidget")));
        QVERIFY(list);
        const QStringList tables {"tblAccounts", "tblTraders", "tblSymbols", "tblUSD"};
        const QStringList shots {"references-accounts", "references-strategies", "references-tickers",
                                 "references-usd"};
        for (int row = 3; row >= 0; --row) {
            const QRect item = list->visualItemRect(list->item(row));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
            QTRY_COMPARE(list->currentRow(), row);
            auto* table = qobject_cast<QTableView*>(widgetNamed(&w, tables.at(row)));
            QVERIFY(table);
            QTRY_VERIFY(table->isVisible());
            QVERIFY2(cutTableTexts(table).isEmpty(), qPrintable(cutTableTexts(table).join(QStringLiteral("; "))));
            QVERIFY2(cutWidgetTexts(&w).isEmpty(), qPrintable(cutWidgetTexts(&w).join(QStringLiteral("; "))));
            QTest::qWait(50);
            QVERIFY(screenshot(shots.at(row)));
        }

        auto* accounts = qobject_cast<QTableView*>(widgetNamed(&w, QStringLiteral("tblAccounts")));
        QVERIFY(accounts);
        QCOMPARE(accounts->model()->rowCount(), 2);
        const QRect cell = accounts->visualRect(accounts->model()->index(0, 1));
        QTest::mouseClick(accounts->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        bool shot = false;
        bool found = false;
        whenMenuShown(this, [&](QMenu* menu) {
            shot = screenshot(QStringLiteral("references-account-menu"));
            QAction* disable = entryOf(menu, QStringLiteral("Disable"));
            found = disable != nullptr;
            if (disable)
                click(menu->mapToGlobal(menu->actionGeometry(disable).center()));
            else
                menu->close();
        });
        QVERIFY(click(accounts->viewport()->mapToGlobal(cell.center()), 3));
        QTRY_COMPARE(states.count(), 1);
        QVERIFY(found);
        QVERIFY(shot);
        QCOMPARE(states.at(0).at(0).toLongLong(), accounts->model()->index(0, 0).data().toLongLong());
        QCOMPARE(states.at(0).at(1).toBool(), false);
    }

    // The journal's active tickers as the commission table lists them.
    void theCommissionTable()
    {
        QVector<DatabaseGateway::SymbolInfo> symbols;
        QVERIFY(journal.gateway()->fillSymbolEntries(&symbols, true));
        QVERIFY(!symbols.isEmpty());
        QList<CommissionEntry> entries;
        for (const DatabaseGateway::SymbolInfo& s : symbols)
            entries << MainWindow::commissionEntry(s);
        entries[0].usd = true;
        CommissionDialog dialog(&entries);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* table = qobject_cast<QTableWidget*>(widgetNamed(&dialog, QStringLiteral("tblComis")));
        QVERIFY(table);
        QCOMPARE(table->rowCount(), entries.size());
        QVERIFY2(cutTableTexts(table).isEmpty(), qPrintable(cutTableTexts(table).join(QStringLiteral("; "))));
        QVERIFY2(cutWidgetTexts(&dialog).isEmpty(), qPrintable(cutWidgetTexts(&dialog).join(QStringLiteral("; "))));
        // The check boxes stand whole inside their narrow columns.
        const int indicator = table->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, table);
        QVERIFY2(indicator <= table->columnWidth(1), qPrintable(QString::number(indicator)));
        QTest::qWait(50);
        QVERIFY(screenshot(QStringLiteral("commission-table")));
        QTest::mouseClick(widgetNamed(&dialog, QStringLiteral("btnOK")), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!entries.at(0).changed);
    }

    // "Deal Edit" with a deal typed in; a zero amount shows its box over it.
    void theDealEditor()
    {
        DealEditDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Typed in as a person would, over the last saved deal.
        const QList<QPair<const char*, QString>> typed {{"price_edit", QStringLiteral("100250.5")},
                                                        {"volume_edit", QStringLiteral("2")},
                                                        {"tickerLineEdit", QStringLiteral("RIM6")},
                                                        {"accountLineEdit", QStringLiteral("A1")}};
        for (const auto& field : typed) {
            auto* edit = qobject_cast<QLineEdit*>(widgetNamed(&dialog, QLatin1String(field.first)));
            QVERIFY(edit);
            edit->selectAll();
            QTest::keyClicks(edit, field.second);
            QCOMPARE(edit->text(), field.second);
        }
        QTest::keyClicks(widgetNamed(&dialog, QStringLiteral("commentEdit")), QStringLiteral("Closed before the news"));
        auto* direction = qobject_cast<QComboBox*>(widgetNamed(&dialog, QStringLiteral("dirComboBox")));
        QVERIFY(direction);
        direction->setCurrentIndex(1);
        dialog.setDate(QDate(2013, 3, 5));
        dialog.setTime(QTime(9, 7, 5));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Deal Edit"));
        QVERIFY2(cutWidgetTexts(&dialog).isEmpty(), qPrintable(cutWidgetTexts(&dialog).join(QStringLiteral("; "))));
        QTest::qWait(50);
        QVERIFY(screenshot(QStringLiteral("deal-editor")));

        auto* volume = qobject_cast<QLineEdit*>(widgetNamed(&dialog, QStringLiteral("volume_edit")));
        QVERIFY(volume);
        volume->setText(QStringLiteral("0"));
        QSignalSpy saved(&dialog, &DealEditDialog::dealSaved);
        QVERIFY(click(centreOf(widgetNamed(&dialog, QStringLiteral("btnOK")))));
        QTRY_VERIFY(dialog.findChild<QMessageBox*>() && dialog.findChild<QMessageBox*>()->isVisible());
        auto* box = dialog.findChild<QMessageBox*>();
        QCOMPARE(box->text(), QStringLiteral("Amount can't be equal to zero"));
        // The box is drawn in its own colours, not in the dialog's white labels.
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text() == box->text())
                QVERIFY(label->palette().color(label->foregroundRole()) != QColor(Qt::white));
        }
        QTest::qWait(100);
        QVERIFY(screenshot(QStringLiteral("deal-editor-zero-amount")));
        box->close();
        QCOMPARE(saved.count(), 0);
        volume->setText(QStringLiteral("2"));
        QVERIFY(click(centreOf(widgetNamed(&dialog, QStringLiteral("btnOK")))));
        QTRY_COMPARE(saved.count(), 1);
        QTRY_VERIFY(!dialog.isVisible());
    }

private:
    PageJournal journal;
};

QTEST_MAIN(ReferenceDialogsWindowTest)
#include "win_referencedialogs.moc"
