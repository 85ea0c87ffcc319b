#ifndef POSITIONSWIDGET_H
#define POSITIONSWIDGET_H

#include <QString>
#include <QVector>

#include <memory>

#include "journalpage.h"

namespace Ui {
class PositionsWidget;
}
class QAction;
class StrategyMenu;

// The positions that the journal derives from the deals, one row per
// position, tinted by direction; the deals of the selected positions can be
// moved to another strategy. Its filter is never stored: every request
// sends a fresh record.
class PositionsWidget : public JournalPage
{
    Q_OBJECT
public:
    PositionsWidget(Json::Value* config, QWidget* parent = nullptr);
    ~PositionsWidget() override;

    bool dataParamsReceived() const { return m_paramsReceived; }

    // The row menu of the selected positions, built but not shown: null
    // without a selection.
    std::unique_ptr<StrategyMenu> contextMenu();
    // Carries out the entry chosen from such a menu; null chooses nothing.
    void dispatchContextMenu(const StrategyMenu& menu, QAction* chosen);

signals:
    void refreshed(PositionsWidget* wdt, FiltersWidget::FilterData d, QAbstractTableModel* main_model,
                   QAbstractTableModel* total_model);
    void changeTrader(QVector<quint64> ids, QString trader);
    void updateTradersList(QVector<QString>* active_traders, QVector<QString>* innactive_traders);

public slots:
    void updateTables(QAbstractTableModel* main_model, QAbstractTableModel* total_model);
    // Current prices have arrived: the result columns are hidden from now on.
    void setDataParamsReceived(bool recv);
    void context(QPoint p);
    void tblMainHeaderResized(int logicalIndex, int oldSize, int newSize);
    void tblTotalHeaderResized(int logicalIndex, int oldSize, int newSize);

protected:
    void emitRefreshed(const FiltersWidget::FilterData& d) override;

private:
    void applyResultColumns();

    std::unique_ptr<Ui::PositionsWidget> ui;
    bool m_paramsReceived = false;
};

#endif // POSITIONSWIDGET_H
