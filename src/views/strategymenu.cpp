#include "strategymenu.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSet>

#include <algorithm>

#include "traderdialog.h"

StrategyMenu::StrategyMenu(const QVector<quint64>& ids, const Texts& texts, QVector<QString> active,
                           QVector<QString> inactive)
    : m_ids(ids)
    , m_menu(new QMenu)
{
    std::sort(m_ids.begin(), m_ids.end());
    m_submenu = m_menu->addMenu(texts.title);
    m_empty = m_submenu->addAction(texts.emptyStrategy);
    m_new = m_submenu->addAction(texts.newStrategy);
    m_submenu->addSeparator();
    for (const QString& name : sortedNames(std::move(active)))
        m_names.insert(m_submenu->addAction(name), name);
    m_submenu->addSeparator();
    for (const QString& name : sortedNames(std::move(inactive)))
        m_names.insert(m_submenu->addAction(name), name);
}

StrategyMenu::~StrategyMenu() = default;

QVector<QString> StrategyMenu::sortedNames(QVector<QString> names)
{
    names.erase(std::remove_if(names.begin(), names.end(), [](const QString& n) { return n.isEmpty(); }),
                names.end());
    QVector<QPair<QString, QString>> keyed;
    keyed.reserve(names.size());
    for (const QString& n : qAsConst(names))
        keyed.append(qMakePair(n.toLower(), n));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const QPair<QString, QString>& a, const QPair<QString, QString>& b) { return a.first < b.first; });
    for (int i = 0; i < keyed.size(); ++i)
        names[i] = keyed.at(i).second;
    return names;
}

QVector<quint64> StrategyMenu::selectedIds(const QAbstractItemView& view, int column)
{
    QVector<quint64> ids;
    const QItemSelectionModel* selection = view.selectionModel();
    if (!view.model() || !selection)
        return ids;
    QSet<int> rows;
    for (const QModelIndex& index : selection->selectedIndexes())
        rows.insert(index.row());
    for (int row : qAsConst(rows))
        ids.append(view.model()->index(row, column).data(Qt::DisplayRole).toULongLong());
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::unique_ptr<StrategyMenu> StrategyMenu::forSelection(const QAbstractItemView& view, int idColumn,
                                                         const Texts& texts, const NameSource& names)
{
    const QVector<quint64> ids = selectedIds(view, idColumn);
    if (ids.isEmpty())
        return nullptr;
    QVector<QString> active;
    QVector<QString> inactive;
    names(&active, &inactive);
    return std::unique_ptr<StrategyMenu>(new StrategyMenu(ids, texts, active, inactive));
}

QAction* StrategyMenu::exec(const QPoint& global) const
{
    return m_menu->exec(global);
}

QAction* StrategyMenu::exec(const QAbstractItemView& view, const QPoint& pos) const
{
    return exec(view.viewport()->mapToGlobal(pos));
}

StrategyMenu::Pick StrategyMenu::pick(QAction* chosen, QString* name) const
{
    if (!chosen)
        return Pick::None;
    if (chosen == m_empty) {
        *name = QString();
        return Pick::Strategy;
    }
    const auto named = m_names.constFind(chosen);
    if (named != m_names.constEnd()) {
        *name = named.value();
        return Pick::Strategy;
    }
    if (chosen != m_new)
        return Pick::None;

    TraderDialog dialog;
    QString entered;
    QObject::connect(&dialog, &TraderDialog::nameChanged, [&entered](const QString& n) { entered = n; });
    dialog.setModal(true);
    if (dialog.exec() != QDialog::Accepted)
        return Pick::Cancelled;
    *name = entered;
    return Pick::Strategy;
}
