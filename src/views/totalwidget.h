#ifndef TOTALWIDGET_H
#define TOTALWIDGET_H

#include <QString>

#include <memory>

#include "databasegateway.h"
#include "journalpage.h"

namespace Ui {
class TotalWidget;
}

// The statistics of the filtered round-trip trades: one column for all
// trades, one for the longs and one for the shorts.
class TotalWidget : public JournalPage
{
    Q_OBJECT
public:
    TotalWidget(Json::Value* config, QWidget* parent = nullptr);
    ~TotalWidget() override;

    // Two decimals with "," as separator, whatever the locale.
    static QString formatMoney(double value);
    // The same with one blank between groups of three digits.
    static QString formatGroupedMoney(double value);
    // A length in days as "H:MM:SS".
    static QString formatDuration(double days);

public slots:
    void updateTotal(DatabaseGateway::TotalData total);
    void exportData(QWidget*, QString path);
    void tblMainHeaderResized(int logicalIndex, int oldSize, int newSize);

signals:
    void refreshed(TotalWidget* wdt, FiltersWidget::FilterData d);

protected:
    void emitRefreshed(const FiltersWidget::FilterData& d) override;

private:
    void restoreWidths(int labelWidth, int valueWidth);
    void fillColumn(int column, const DatabaseGateway::TotalData::Data& block);

    std::unique_ptr<Ui::TotalWidget> ui;
};

#endif // TOTALWIDGET_H
