#ifndef TOOLBARWIDGET_H
#define TOOLBARWIDGET_H

#include <QFrame>

class QButtonGroup;
class QMenu;
class StatisticButton;

namespace Ui {
class ToolBarWidget;
}

// The strip across the top of the main window: filter and lock toggles,
// the add-deal button, the Tools and Help menus and one exclusive button
// per journal page. Clicks become signals; the window sets the state
// through the slots.
//
// Page numbers: 1 Total, 2 Summary, 3 Trades, 4 Diary, 5 Positions,
// 6 Deals, 7 Orders, 8 Chart, 9 L4I, 10 Candle.
class ToolBarWidget : public QFrame
{
    Q_OBJECT

public:
    explicit ToolBarWidget(QWidget* parent = nullptr);
    ~ToolBarWidget() override;

    // Always null: the statistic button is never created.
    StatisticButton* getStatisticBtn() const;
    bool isLocked() const;

signals:
    void refreshClicked();
    void addDealClicked();
    void statisticToggled(bool toggle);
    void filtersToggled(bool toggle);
    void lockToggled(bool toggle);
    void mainSwitched(int ind);
    void menuImport();
    void menuAddDeal();
    void menuExportTable();
    void menuExportDatabase();
    void menuDeleteCalculated();
    void menuUpdateFilters();
    void menuTickers();
    void menuReferences();
    void menuOptions();
    void menuAbout();
    void menuInstruction();
    void menuDeleteOrders();
    void menuChartGroupByTrades();
    void menuChartGroupByDate();

public slots:
    void toggleFilters(bool toggle);
    void toggleLock(bool toggle);
    // Checks the page button of number ind; other numbers do nothing.
    void switchMain(int ind);
    void prRefresh();
    void prFilters(bool t);
    void prLock(bool t);
    void prSwitch(bool t);

private:
    Ui::ToolBarWidget* ui;
    QButtonGroup* m_pages;
    QMenu* m_toolsMenu;
    QMenu* m_helpMenu;
    QMenu* m_chartMenu;
    StatisticButton* m_statisticBtn = nullptr;
};

#endif // TOOLBARWIDGET_H
