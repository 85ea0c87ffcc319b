#ifndef DIARYWIDGET_H
#define DIARYWIDGET_H

#include <QDate>
#include <QString>

#include <memory>

#include "journalpage.h"

namespace Ui {
class DiaryWidget;
}
class LineChart;
class NPosnegBarChart;
class QButtonGroup;
class QModelIndex;
class QPushButton;
class QSplitter;

// The trading diary: one row per day, week or month with the trader's
// comment, and under it a collapsible chart pane with two views, the profit
// by date and by day of week ("Daily Profit") and the average results and
// the share of winners by date ("Efficiency").
class DiaryWidget : public JournalPage
{
    Q_OBJECT
public:
    DiaryWidget(Json::Value* config, QWidget* parent = nullptr);
    ~DiaryWidget() override;

    // A copy of the stored filter.
    FiltersWidget::FilterData filterData() const { return storedFilter(); }

    // Whether the chart pane is shown (not collapsed).
    bool chartsShown() const { return m_chartsShown; }

signals:
    void refreshed(DiaryWidget* wdt, FiltersWidget::FilterData d, QAbstractTableModel* main_model);
    // Declared for the main window's wiring; the page never asks for it.
    void needSummary(QDate d);
    void setDiaryComment(QDate d, QString comment);
    void needTrades(QDate date);

public slots:
    void updateTables(QAbstractTableModel* main_model);
    void exportData(QWidget*, QString path);
    void dblClick(const QModelIndex& index);
    // The comment goes to the date of the row it was opened on.
    void updateComment(QString text);
    void tblMainHeaderResized(int logicalIndex, int oldSize, int newSize);
    // Collapses or shows the chart pane.
    void onDropButtonClicked();
    // Shows the view of the button that sent it.
    void onChangeGraphicButtonClicked();

protected:
    void emitRefreshed(const FiltersWidget::FilterData& d) override;

private:
    void buildCharts();
    void buildButtons();
    void fillCharts();
    // The width a column needs for its title (and the date for its dates)
    // in the fonts at hand.
    int fittingWidth(int column) const;
    void showArrow();

    std::unique_ptr<Ui::DiaryWidget> ui;
    NPosnegBarChart* m_dateChart = nullptr;
    NPosnegBarChart* m_weekdayChart = nullptr;
    LineChart* m_averageChart = nullptr;
    LineChart* m_percentChart = nullptr;
    QSplitter* m_barPane = nullptr;
    QSplitter* m_linePane = nullptr;
    QPushButton* m_chartButton = nullptr;
    QPushButton* m_profitButton = nullptr;
    QPushButton* m_efficiencyButton = nullptr;
    QButtonGroup* m_viewButtons = nullptr;
    bool m_chartsShown = true;
    // The row date of the open comment dialog; null while none is open.
    QDate m_commentDate;
};

#endif // DIARYWIDGET_H
