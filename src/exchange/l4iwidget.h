#ifndef L4IWIDGET_H
#define L4IWIDGET_H

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

#include "filterswidget.h"

class L4IFiltersWidget;
class L4I_StatisticsDelegate;
class QComboBox;
class QLabel;
class QMovie;
class QPushButton;
class QShowEvent;
class QSortFilterProxyModel;
class QTimer;
class TableModel;

namespace Ui {
class L4IWidget;
}

// The investor contest page: one market, year and day of participants'
// results. It asks for everything through its signals and learns the
// answers through its slots; its controls live on the contest filter panel.
class L4IWidget : public QWidget
{
    Q_OBJECT
public:
    // One participant's deals of one contest day.
    struct DealsRequest
    {
        int market = 0; // 1 or 2
        QDate date;
        QString trader; // the participant's name as the statistics show it

        // The same download: the same day and participant, whatever the market.
        bool operator==(const DealsRequest& other) const
        {
            return date == other.date && trader == other.trader;
        }
        bool operator!=(const DealsRequest& other) const { return !(*this == other); }
    };

    L4IWidget(L4IFiltersWidget* filters, QWidget* parent = nullptr);
    ~L4IWidget() override;

signals:
    void needDays(int market, int year);
    void needStatistics(L4IWidget* wdt, int market, QDate d, TableModel* model);
    void needDownloadStatistics(L4IWidget* wdt, int market, QDate d);
    void needDownloadDeals(L4IWidget* wdt, QList<L4IWidget::DealsRequest> reqs);
    void needDownloadDeals(L4IWidget* wdt, L4IWidget::DealsRequest req);
    void openTrades(int market, QDate d, QString trader);
    void fillDealDownloads(int market, QDate start_date, QDate end_date, QList<L4IWidget::DealsRequest>* downloads);
    void sendFiltersData(FiltersWidget::FilterData d);

public slots:
    void refreshClicked(QWidget* active_wdt);
    void updateDays(int market, int year, QList<QDate> dates);
    void updateStatistics(L4IWidget* wdt, TableModel* model);
    void statisticsDownloaded(int market, QDate d);
    void dealsDownloaded(int market, QDate d, QString trader, int deals_count);
    void dealsInserted(int market, QDate d, QString trader, int deals_count);
    void saveFiltersData(QWidget* wdt, FiltersWidget::FilterData d);
    void requestFiltersData(QWidget* wdt);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void slCmbMarketChanged();
    void slCmbYearChanged();
    void slCmdDayChanged();
    void slBtnGetStats();
    void slBtnImportSelected();
    void slTimer();
    void slDblClick(QModelIndex ind);
    void slTraderFiltEdited(QString string);

private:
    bool isReady() const;
    int currentMarket() const;
    int currentYear() const;
    QDate currentDay() const;
    void countRequest();
    void countAnswer();
    void clearLoadedLines();
    void requestDeals(const QDate& day, const QString& trader);

    std::unique_ptr<Ui::L4IWidget> ui;
    std::unique_ptr<TableModel> model;
    std::unique_ptr<QSortFilterProxyModel> proxy;
    QMovie* loadingMovie = nullptr;
    QTimer* timer = nullptr;
    QList<L4I_StatisticsDelegate*> delegates; // by kind, 0 to 3

    QComboBox* cmbMarket = nullptr;
    QComboBox* cmbYear = nullptr;
    QComboBox* cmbDate = nullptr;
    QComboBox* cmbEndDate = nullptr;
    QPushButton* btnImportDeals = nullptr;
    QWidget* loadingBox = nullptr;
    QLabel* lblDownloading = nullptr;
    QLabel* lblStatus = nullptr;
    QLabel* lblInfo = nullptr;

    bool updating = false;
    bool shownOnce = false;
    bool sortedOnce = false;
    int pending = 0;
    QDateTime lastRequest;
    QDateTime lastFailure;
    FiltersWidget::FilterData filterRecord;
    QStringList loadedLines;
};

Q_DECLARE_METATYPE(L4IWidget::DealsRequest)
Q_DECLARE_METATYPE(QList<L4IWidget::DealsRequest>)

#endif // L4IWIDGET_H
