// The Deals and Positions pages and the strategy dialog as a person sees
// them: real windows under their own X server, filled from the journal.
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <json/json.h>

#include <memory>

#include "appfonts.h"
#include "dealswidget.h"
#include "numberitemdelegate.h"
#include "pagejournal.h"
#include "positionswidget.h"
#include "tablemodel.h"
#include "traderdialog.h"
#include "windowtesting.h"

using namespace WindowTesting;

namespace {

QStringList shownHeaders(QTableView* t)
{
    QStringList shown;
    for (int c = 0; c < t->model()->columnCount(); ++c) {
        if (!t->isColumnHidden(c) && t->columnWidth(c) > 0)
            shown << t->model()->headerData(c, Qt::Horizontal).toString();
    }
    return shown;
}

// Every shown column is inside the window and its header text fits it.
bool headersFit(QTableView* t)
{
    const QFontMetrics metrics(t->horizontalHeader()->font());
    bool fit = true;
    for (int c = 0; c < t->model()->columnCount(); ++c) {
        if (t->isColumnHidden(c) || t->columnWidth(c) == 0)
            continue;
        const QString text = t->model()->headerData(c, Qt::Horizontal).toString();
        if (t->columnViewportPosition(c) + t->columnWidth(c) > t->viewport()->width()) {
            qWarning("column %s ends outside the window", qPrintable(text));
            fit = false;
        }
        if (metrics.horizontalAdvance(text) + 8 > t->columnWidth(c)) {
            qWarning("header %s is cut: %d pixels for %d", qPrintable(text), t->columnWidth(c),
                     metrics.horizontalAdvance(text) + 8);
            fit = false;
        }
    }
    return fit;
}

// The colour a row is painted in, sampled left in its Account cell.
QColor rowColour(const QImage& shot, QTableView* t, int row, int column)
{
    const QRect cell = t->visualRect(t->model()->index(row, column));
    const QPoint at = t->viewport()->mapTo(t->window(), cell.topLeft() + QPoint(2, cell.height() / 2));
    return shot.pixelColor(at * shot.devicePixelRatio());
}

} // namespace

class DealsPositionsWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AppFonts::install();
        journal.reset(new PageJournal);
        QVERIFY2(journal->isValid(), qPrintable(journal->errorString()));
    }

    void dealsPage()
    {
        Json::Value config;
        DealsWidget page(&config);
        page.updateTables(journal->fill(6));
        checkShownPage(page, 640, {"Account", "Ticker", "Date/Time", "Dir", "Price", "Vol", "Marker", "Valid"},
                       QStringLiteral("buy"), QStringLiteral("deals"));
    }

    void positionsPage()
    {
        Json::Value config;
        PositionsWidget page(&config);
        TableModel *main = nullptr, *totals = nullptr;
        QVERIFY(journal->fill2(10, &main, &totals));
        page.updateTables(main, totals);
        checkShownPage(page, 800,
                       {"Account", "Symbol", "Open DT", "Dir", "Position", "Open Price", "Closed", "Realized", "Missed"},
                       QStringLiteral("long"), QStringLiteral("positions"));
    }

    void strategyDialog()
    {
        TraderDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* field = qobject_cast<QLineEdit*>(widgetNamed(&dialog, QStringLiteral("txtName")));
        QVERIFY(field);
        QTest::keyClicks(field, QStringLiteral("Scalping on the morning session"));
        for (const char* name : {"btnOK", "btnCancel"}) {
            auto* button = qobject_cast<QPushButton*>(widgetNamed(&dialog, QLatin1String(name)));
            QVERIFY(button);
            QVERIFY(button->width() >= button->fontMetrics().horizontalAdvance(button->text()) + 12);
            QVERIFY(dialog.rect().contains(button->geometry()));
        }
        QCOMPARE(field->text(), QStringLiteral("Scalping on the morning session"));
        QVERIFY(field->width() >= field->fontMetrics().horizontalAdvance(field->text()));
        // The typed text is on the screen before it is shot.
        QTest::qWait(100);
        QVERIFY(screenshot(QStringLiteral("strategy-dialog")));
        QSignalSpy names(&dialog, &TraderDialog::nameChanged);
        QTest::mouseClick(widgetNamed(&dialog, QStringLiteral("btnOK")), Qt::LeftButton);
        QCOMPARE(names.count(), 1);
        QVERIFY(!dialog.isVisible());
    }

private:
    // Shows the page as a window of that width: the columns shown, whole,
    // each row in the colour of its direction (column 5), one screenshot.
    void checkShownPage(QWidget& page, int width, const QStringList& shown, const QString& buyWord,
                        const QString& shot)
    {
        page.resize(width, 300);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTableView* t = qobject_cast<QTableView*>(widgetNamed(&page, QStringLiteral("tblMain")));
        QVERIFY(t);
        QCOMPARE(shownHeaders(t), shown);
        QVERIFY(headersFit(t));
        QVERIFY(screenshot(shot));
        const QImage image = page.grab().toImage();
        for (int r = 0; r < t->model()->rowCount(); ++r) {
            const bool buy = t->model()->index(r, 5).data().toString() == buyWord;
            QCOMPARE(rowColour(image, t, r, 1), buy ? NumberItemDelegate::lightGreen : NumberItemDelegate::lightRed);
        }
    }

    std::unique_ptr<PageJournal> journal;
};

QTEST_MAIN(DealsPositionsWindowTest)
#include "win_dealspositions.moc"
