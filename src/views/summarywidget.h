#ifndef SUMMARYWIDGET_H
#define SUMMARYWIDGET_H

#include <QModelIndex>
#include <QString>

#include <memory>

#include "journalpage.h"

namespace Ui {
class SummaryWidget;
}

// The journal's results summed by account, strategy and ticker, under a
// one-row strip of totals.
class SummaryWidget : public JournalPage
{
    Q_OBJECT
public:
    SummaryWidget(Json::Value* config, QWidget* parent = nullptr);
    ~SummaryWidget() override;

    FiltersWidget::FilterData filterData() const;

public slots:
    void updateTables(QAbstractTableModel* main_model, QAbstractTableModel* total_model);
    void tblMainHeaderResized(int logicalIndex, int oldSize, int newSize);
    void tblTotalHeaderResized(int logicalIndex, int oldSize, int newSize);
    void exportData(QWidget*, QString path);
    void dblClick(QModelIndex index);

signals:
    void refreshed(SummaryWidget* wdt, FiltersWidget::FilterData d, QAbstractTableModel* main_model,
                   QAbstractTableModel* total_model);
    // A null text stands for every item of a kind that is joined.
    void needTrades(QString account, QString trader, QString symbol);

protected:
    void emitRefreshed(const FiltersWidget::FilterData& d) override;

private:
    std::unique_ptr<Ui::SummaryWidget> ui;
    bool joinAccounts = false;
    bool joinTraders = false;
    bool joinSymbols = false;
};

#endif // SUMMARYWIDGET_H
