#ifndef JOURNALPAGE_H
#define JOURNALPAGE_H

#include <QPair>
#include <QVector>
#include <QWidget>

#include "filterswidget.h"

namespace Json {
class Value;
}
class QAbstractTableModel;
class QSortFilterProxyModel;
class QTableView;
class MyTableView;

// What the journal pages do alike: the stored filter with the page's forced
// flags, the models it holds and shows, the trader column, the column widths
// in the view configuration and the forwarding of key presses.
class JournalPage : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Total, Summary, Trades, Diary, Positions, Deals, Orders, Chart };

    // A column and the width it takes when none is stored.
    struct DefaultWidth
    {
        int column;
        int width;
    };

    ~JournalPage() override;

    Kind kind() const { return m_kind; }
    bool traderFieldVisible() const { return m_traderVisible; }

    // The width stored for a column under the table's key, or `fallback` when
    // there is none or it is not an integer above 1. Reads only.
    static int storedColumnWidth(const Json::Value* config, const char* key, int column, int fallback);

    // Hands the key to the table that takes the page's keys, then to the
    // standard widget handling.
    void keyPressEvent(QKeyEvent* event) override;

public slots:
    void refreshClicked(QWidget* active_wdt, FiltersWidget::FilterData d);
    void requestFiltersData(QWidget* wdt);
    void saveFiltersData(QWidget* wdt, FiltersWidget::FilterData d);
    void setTraderFieldVisible(bool vis);

signals:
    void sendFiltersData(FiltersWidget::FilterData d);

protected:
    JournalPage(Kind kind, Json::Value* config, QWidget* parent);

    // Emits the page's own refresh signal with itself, `d` and its models.
    virtual void emitRefreshed(const FiltersWidget::FilterData& d) = 0;
    // The table that takes the page's keys; by default the main table.
    virtual MyTableView* keyTable() const;

    Json::Value* config() const { return m_config; }
    FiltersWidget::FilterData storedFilter() const { return m_filter; }

    // The main table shows its model through a sort proxy that the page
    // owns: a plain one, or the one given.
    void setMainTable(QTableView* view, QSortFilterProxyModel* proxy = nullptr);
    QTableView* mainTable() const { return m_mainTable; }
    QSortFilterProxyModel* sortProxy() const { return m_proxy; }
    QAbstractTableModel* mainModel() const { return m_mainModel; }
    // Takes a new main model and deletes the one it replaces; null or the
    // model already held changes nothing. Returns whether it was replaced.
    bool replaceMainModel(QAbstractTableModel* model);

    // The same for a table that shows its model directly.
    bool replaceTableModel(QTableView* view, QAbstractTableModel* model);
    QAbstractTableModel* tableModel(QTableView* view) const;

    // A strategy column that follows the trader switch.
    void addTraderColumn(QTableView* view, int column);
    void applyTraderColumn();

    // Stores a new width above 1 under the table's key.
    void storeColumnWidth(const char* key, int logicalIndex, int newSize);
    // Sets each listed column to its stored width or to its default.
    void restoreColumnWidths(QTableView* view, const char* key, const QVector<DefaultWidth>& widths);

    // The "show_charts" member under the table's key: false only for a
    // stored 0, true when it is missing. Reads only.
    bool storedChartsShown(const char* key) const;
    // Writes "show_charts" as 1 or 0 under the table's key.
    void storeChartsShown(const char* key, bool shown);

    // Writes the main model to `path`, but only while the page is visible and
    // holds a model.
    void exportMainTable(const QString& path) const;

private:
    const Kind m_kind;
    Json::Value* m_config;
    FiltersWidget::FilterData m_filter;
    QTableView* m_mainTable = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    QAbstractTableModel* m_mainModel = nullptr;
    QVector<QPair<QTableView*, QAbstractTableModel*>> m_tableModels;
    QVector<QPair<QTableView*, int>> m_traderColumns;
    bool m_traderVisible = false;
};

#endif // JOURNALPAGE_H
