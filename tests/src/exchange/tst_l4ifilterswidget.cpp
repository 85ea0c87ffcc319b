// The contest filter panel: its form and the begin day kept in line with
// the end day.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "l4ifilterswidget.h"

namespace {

const int kFlagsRole = Qt::UserRole - 1;

void fill(QComboBox* combo, const QStringList& days)
{
    for (const QString& day : days)
        combo->addItem(day, QDate::fromString(day, Qt::ISODate));
}

// One letter per begin-day entry: e enabled, d disabled.
QString enabledLetters(const QComboBox* combo)
{
    QString letters;
    for (int i = 0; i < combo->count(); ++i) {
        const QModelIndex index = combo->model()->index(i, 0);
        letters += (combo->model()->flags(index) & Qt::ItemIsEnabled) ? QLatin1Char('e') : QLatin1Char('d');
    }
    return letters;
}

} // namespace

class L4IFiltersWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    // The choosers get `days` (newest first); the begin day is set, then
    // each end day of `ends` in turn.
    void beginDayFollowsEndDay_data()
    {
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QStringList>("ends");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<QString>("beginAfter");

        const QStringList days { "2012-10-05", "2012-10-04", "2012-10-03" };
        QTest::addRow("a later begin day is disabled and moves back")
            << days << "2012-10-05" << QStringList { "2012-10-04" } << "dee" << "2012-10-04";
        QTest::addRow("an earlier begin day stays") << days << "2012-10-03" << QStringList { "2012-10-04" } << "dee"
                                                    << "2012-10-03";
        QTest::addRow("the end day itself stays enabled")
            << days << "2012-10-03" << QStringList { "2012-10-03" } << "dde" << "2012-10-03";
        QTest::addRow("a later end day enables them again")
            << days << "2012-10-03" << QStringList { "2012-10-03", "2012-10-05" } << "eee" << "2012-10-03";
        QTest::addRow("a moved begin day stays where it went")
            << days << "2012-10-05" << QStringList { "2012-10-03", "2012-10-05" } << "eee" << "2012-10-03";
    }

    void beginDayFollowsEndDay()
    {
        QFETCH(QStringList, days);
        QFETCH(QString, begin);
        QFETCH(QStringList, ends);
        QFETCH(QString, enabled);
        QFETCH(QString, beginAfter);

        L4IFiltersWidget panel(nullptr);
        QComboBox* beginCombo = panel.getBeginDateCombo();
        QComboBox* endCombo = panel.getEndDateCombo();
        fill(beginCombo, days);
        fill(endCombo, days);
        beginCombo->setCurrentText(begin);
        for (const QString& end : ends)
            endCombo->setCurrentText(end);
        QCOMPARE(endCombo->currentText(), ends.last());
        QCOMPARE(enabledLetters(beginCombo), enabled);
        for (int i = 0; i < beginCombo->count(); ++i)
            QCOMPARE(beginCombo->itemData(i, kFlagsRole).toInt(), enabled.at(i) == QLatin1Char('e') ? 33 : 0);
        QCOMPARE(beginCombo->currentText(), beginAfter);
    }

    void anEmptyChooserChangesNothing_data()
    {
        QTest::addColumn<bool>("emptyEnd");
        QTest::addRow("no end days") << true;
        QTest::addRow("no begin days") << false;
    }

    void anEmptyChooserChangesNothing()
    {
        QFETCH(bool, emptyEnd);
        L4IFiltersWidget panel(nullptr);
        QComboBox* full = emptyEnd ? panel.getBeginDateCombo() : panel.getEndDateCombo();
        fill(full, { "2012-10-05", "2012-10-04" });
        full->setItemData(1, 0, kFlagsRole);
        full->setCurrentIndex(0);
        panel.refreshDateCombo();
        QCOMPARE(enabledLetters(full), QStringLiteral("ed"));
        QCOMPARE(full->currentIndex(), 0);
    }

    void theFormCarriesTheNamedControls()
    {
        L4IFiltersWidget panel(nullptr);
        QCOMPARE(panel.objectName(), QStringLiteral("L4IFiltersWidget"));
        QCOMPARE(panel.windowTitle(), QStringLiteral("Form"));
        QCOMPARE(panel.maximumWidth(), 253);
        QCOMPARE(panel.size(), QSize(253, 623));

        QCOMPARE(panel.getMarketCombo(), panel.findChild<QComboBox*>(QStringLiteral("cmbMarket")));
        QCOMPARE(panel.getYearCombo(), panel.findChild<QComboBox*>(QStringLiteral("cmbYear")));
        QCOMPARE(panel.getBeginDateCombo(), panel.findChild<QComboBox*>(QStringLiteral("cmbDate")));
        QCOMPARE(panel.getEndDateCombo(), panel.findChild<QComboBox*>(QStringLiteral("cmbEndDate")));
        QCOMPARE(panel.getImportButton(), panel.findChild<QPushButton*>(QStringLiteral("btnImportDeals")));
        QCOMPARE(panel.getLoadingBox(), panel.findChild<QWidget*>(QStringLiteral("widget")));
        QCOMPARE(panel.getLoadingLabel(), panel.findChild<QLabel*>(QStringLiteral("lblDownloading")));
        QCOMPARE(panel.getStatusLabel(), panel.findChild<QLabel*>(QStringLiteral("label")));
        QCOMPARE(panel.getInfoLabel(), panel.findChild<QLabel*>(QStringLiteral("info_label")));
        QCOMPARE(panel.getTraderEdit(), panel.findChild<QLineEdit*>(QStringLiteral("traderLineEdit")));
        QCOMPARE(panel.getLoadingLabel()->parentWidget(), panel.getLoadingBox());
        QCOMPARE(panel.getLoadingBox()->width(), 20);

        const QComboBox* market = panel.getMarketCombo();
        QCOMPARE(market->count(), 2);
        QCOMPARE(market->itemText(0), QStringLiteral("RTS"));
        QCOMPARE(market->itemText(1), QStringLiteral("UX"));
        QVERIFY(!market->isEditable());
        QVERIFY(!market->duplicatesEnabled());
        QCOMPARE(panel.getYearCombo()->count(), 0);
        QCOMPARE(panel.getBeginDateCombo()->count(), 0);
        QCOMPARE(panel.getEndDateCombo()->count(), 0);
        QCOMPARE(panel.getImportButton()->text(), QStringLiteral("Import Deals"));
        QVERIFY(panel.getImportButton()->minimumHeight() >= 30);
        QVERIFY(panel.getTraderEdit()->minimumHeight() >= 30);
        QCOMPARE(panel.getTraderEdit()->font().pointSize(), 11);
        QVERIFY(panel.getStatusLabel()->text().isEmpty());
        QVERIFY(panel.getInfoLabel()->text().isEmpty());

        QStringList labels;
        for (const char* name : { "label_2", "label_11", "label_12", "label_10", "label_13" })
            labels << panel.findChild<QLabel*>(QLatin1String(name))->text();
        QCOMPARE(labels, QStringList({ "Filter for traders:", "Exchange:", "Year:", "Begin:", "End:" }));
    }
};

QTEST_MAIN(L4IFiltersWidgetTest)
#include "tst_l4ifilterswidget.moc"
