// The contest page beside its filter panel as a person sees them: a real
// window under its own X server, one contest day shown.
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>

#include "appfonts.h"
#include "contestrows.h"
#include "importclock.h"
#include "l4ifilterswidget.h"
#include "l4iwidget.h"
#include "tablemodel.h"
#include "tablepainting.h"
#include "windowtesting.h"

using namespace WindowTesting;

namespace {

const QDate kDay(2012, 10, 5);

// The first label of `root` whose text does not fit its width.
QString clippedLabel(QWidget* root)
{
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        if (label->isVisible() && !label->wordWrap()
            && label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
            return label->objectName() + QLatin1String(": ") + label->text();
    }
    return QString();
}

// The first chooser of `root` whose current text does not fit its field.
QString clippedChooser(QWidget* root)
{
    for (QComboBox* combo : root->findChildren<QComboBox*>()) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.frame = combo->hasFrame();
        option.currentText = combo->currentText();
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        if (combo->fontMetrics().horizontalAdvance(combo->currentText()) > field.width())
            return combo->objectName() + QLatin1String(": ") + combo->currentText();
    }
    return QString();
}

} // namespace

class L4IWidgetWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AppFonts::install();
        ImportClock::setFixed(QDateTime(QDate(2012, 10, 10), QTime(12, 0)));
    }

    void cleanupTestCase() { ImportClock::reset(); }

    // The panel reads whole; the table shows the day with the stored
    // participant in green; a double click on it opens its trades.
    void aContestDayOnTheScreen()
    {
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* panel = new L4IFiltersWidget(&window);
        auto* page = new L4IWidget(panel, &window);
        layout->addWidget(panel);
        layout->addWidget(page, 1);
        QStringList asked;
        connect(page, &L4IWidget::needDays, [&](int market, int year) {
            asked << QStringLiteral("days %1 %2").arg(market).arg(year);
        });
        connect(page, &L4IWidget::needStatistics, [&](L4IWidget* wdt, int, QDate d, TableModel* model) {
            const QList<QVariantList> rows { ContestRows::statisticsRow("abc", 12.5),
                                             ContestRows::statisticsRow("def", 3.25, 1, 250000) };
            model->setContents(ContestRows::statisticsHeaders(), d == kDay ? rows : QList<QVariantList>());
            page->updateStatistics(wdt, model);
        });
        connect(page, &L4IWidget::openTrades, [&](int market, QDate d, QString trader) {
            asked << QStringLiteral("open %1 %2 %3").arg(market).arg(d.toString(Qt::ISODate), trader);
        });
        window.resize(1200, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(asked, QStringList { "days 1 2012" });
        page->updateDays(1, 2012, { QDate(2012, 10, 4), kDay });
        QVERIFY(QMetaObject::invokeMethod(page, "slTimer"));

        QCOMPARE(panel->getMarketCombo()->currentText(), QStringLiteral("RTS"));
        QCOMPARE(panel->getYearCombo()->currentText(), QStringLiteral("2012"));
        QCOMPARE(panel->getBeginDateCombo()->currentText(), QStringLiteral("2012-10-05"));
        QCOMPARE(panel->getEndDateCombo()->currentText(), QStringLiteral("2012-10-05"));
        QVERIFY(panel->getStatusLabel()->text().isEmpty());
        QVERIFY(panel->getImportButton()->isVisible());
        const QString clipped = clippedLabel(panel);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped));
        const QString cut = clippedChooser(panel);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
        QCOMPARE(panel->width(), 253);

        auto* table = qobject_cast<QTableView*>(widgetNamed(page, QStringLiteral("tblMain")));
        QVERIFY(table);
        QTest::qWait(50);
        const auto cells = TablePainting::paintedCells(*table);
        QCOMPARE(cells.value({ 0, 5 }).text, QStringLiteral("abc"));
        QCOMPARE(cells.value({ 0, 8 }).text, QStringLiteral("100 000"));
        QVERIFY(!cells.value({ 0, 5 }).background.isValid());
        QCOMPARE(cells.value({ 1, 5 }).text, QStringLiteral("def"));
        QCOMPARE(cells.value({ 1, 5 }).background, QColor(204, 255, 204));
        QVERIFY(screenshot(QStringLiteral("contest-page")));

        const QPoint def = table->visualRect(table->model()->index(1, 5)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, def);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, def);
        QCOMPARE(asked.last(), QStringLiteral("open 1 2012-10-05 def"));
    }
};

QTEST_MAIN(L4IWidgetWindowTest)
#include "win_l4iwidget.moc"
