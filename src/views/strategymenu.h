#ifndef STRATEGYMENU_H
#define STRATEGYMENU_H

#include <QHash>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class QAbstractItemView;
class QAction;
class QMenu;
class QPoint;

// The row menu of a journal page over the selected ids, with the
// "Change strategy" submenu first: "<empty strategy>", "New strategy...",
// the active strategies, then the inactive ones, each group sorted without
// regard to case. The page adds its own entries to menu() and answers the
// chosen entry itself; the menu is built apart from being shown, so the
// choice can be made without a popup.
class StrategyMenu
{
public:
    // The submenu's texts, translated by the page.
    struct Texts
    {
        QString title;
        QString emptyStrategy;
        QString newStrategy;
    };

    // What a chosen entry means for the strategy.
    enum class Pick {
        None,      // not an entry of the submenu
        Strategy,  // move to the strategy in `name` (empty for none)
        Cancelled, // "New strategy..." whose dialog was cancelled
    };

    // Fills the active and the inactive strategy names.
    using NameSource = std::function<void(QVector<QString>* active, QVector<QString>* inactive)>;

    StrategyMenu(const QVector<quint64>& ids, const Texts& texts, QVector<QString> active,
                 QVector<QString> inactive);
    ~StrategyMenu();

    // The menu over the ids in `idColumn` of the rows selected in `view`;
    // null when nothing is selected.
    static std::unique_ptr<StrategyMenu> forSelection(const QAbstractItemView& view, int idColumn,
                                                      const Texts& texts, const NameSource& names);

    const QVector<quint64>& ids() const { return m_ids; }
    // The menu without a parent; the submenu is its first entry.
    QMenu* menu() const { return m_menu.get(); }
    QMenu* submenu() const { return m_submenu; }

    // Shows the menu at a point of the screen, or of a view's viewport;
    // the entry chosen, or null.
    QAction* exec(const QPoint& global) const;
    QAction* exec(const QAbstractItemView& view, const QPoint& pos) const;

    // The strategy that `chosen` names. "New strategy..." asks for the name
    // in a modal strategy dialog and keeps the last name it reports.
    Pick pick(QAction* chosen, QString* name) const;

    // The ids in `column` of the rows selected in `view`, read through the
    // view's own model (so in the order the user sees), ascending.
    static QVector<quint64> selectedIds(const QAbstractItemView& view, int column);
    // Names sorted by their lower-case form, empty names left out.
    static QVector<QString> sortedNames(QVector<QString> names);

private:
    QVector<quint64> m_ids;
    std::unique_ptr<QMenu> m_menu;
    QMenu* m_submenu = nullptr;
    QAction* m_empty = nullptr;
    QAction* m_new = nullptr;
    QHash<QAction*, QString> m_names;
};

#endif // STRATEGYMENU_H
