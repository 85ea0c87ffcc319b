#include "journalpage.h"

#include <QSortFilterProxyModel>
#include <QTableView>

#include <json/json.h>

#include <string>

#include "mytableview.h"
#include "tableexport.h"

namespace {

typedef FiltersWidget::FilterData FilterData;
typedef FilterData::Flags Flags;

enum Force : signed char { Kept, Off, On };

// How a page treats its filter record.
struct FilterRule
{
    JournalPage::Kind kind;
    // Indexed like Flags: Kept leaves the flag as it came.
    Force force[Flags::Count];
    // Whether the record made at construction has the forced flags.
    bool forcedAtStart;
    // Without a stored record, every request sends a fresh forced one.
    bool stored;
};

const FilterRule filterRules[] = {
    // enabled, joinVisible, longShortWords, datesEnabled, timesEnabled,
    // dayRangeEnabled, fromOn, toOn, dayRangeOn
    {JournalPage::Kind::Summary, {On, On, On, Kept, On, On, Kept, Kept, Kept}, true, true},
    {JournalPage::Kind::Deals, {On, Off, Off, Kept, On, Kept, Kept, Kept, Kept}, true, true},
    {JournalPage::Kind::Orders, {On, Off, Off, Kept, On, On, Kept, Kept, Kept}, true, true},
    {JournalPage::Kind::Trades, {On, Off, On, Kept, On, On, Kept, Kept, Kept}, true, true},
    {JournalPage::Kind::Diary, {On, Off, On, Kept, Off, On, Kept, Kept, Kept}, true, true},
    {JournalPage::Kind::Total, {On, Off, On, Kept, On, On, Kept, Kept, Kept}, true, true},
    {JournalPage::Kind::Chart, {On, Off, On, Kept, Kept, Kept, Kept, Kept, Kept}, false, true},
    {JournalPage::Kind::Positions, {On, Off, On, Off, Off, Off, Kept, Kept, Kept}, true, false},
};

const FilterRule& ruleOf(JournalPage::Kind kind)
{
    for (const FilterRule& rule : filterRules) {
        if (rule.kind == kind)
            return rule;
    }
    Q_UNREACHABLE();
}

FilterData forced(FilterData d, JournalPage::Kind kind)
{
    const FilterRule& rule = ruleOf(kind);
    for (int i = 0; i < Flags::Count; ++i) {
        if (rule.force[i] != Kept)
            d.flags[i] = rule.force[i] == On;
    }
    return d;
}

// A member of an object, or null; never creates one.
const Json::Value* memberOf(const Json::Value* object, const std::string& name)
{
    if (!object || !object->isObject())
        return nullptr;
    return object->find(name.data(), name.data() + name.size());
}

// The object under a table's key, created as needed; null when the
// configuration is not an object.
Json::Value* tableObject(Json::Value* config, const char* key)
{
    if (!config || (!config->isNull() && !config->isObject()))
        return nullptr;
    Json::Value& table = (*config)[key];
    if (!table.isObject())
        table = Json::Value(Json::objectValue);
    return &table;
}

} // namespace

JournalPage::JournalPage(Kind kind, Json::Value* config, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_config(config)
{
    if (ruleOf(kind).forcedAtStart)
        m_filter = forced(m_filter, kind);
}

JournalPage::~JournalPage()
{
    delete m_mainModel;
    for (const auto& entry : m_tableModels)
        delete entry.second;
    delete m_proxy;
}

void JournalPage::refreshClicked(QWidget* active_wdt, FiltersWidget::FilterData d)
{
    if (active_wdt == this)
        emitRefreshed(d);
}

void JournalPage::requestFiltersData(QWidget* wdt)
{
    if (wdt != this)
        return;
    emit sendFiltersData(ruleOf(m_kind).stored ? m_filter : forced(FilterData(), m_kind));
}

void JournalPage::saveFiltersData(QWidget* wdt, FiltersWidget::FilterData d)
{
    if (wdt == this && ruleOf(m_kind).stored)
        m_filter = forced(d, m_kind);
}

void JournalPage::setTraderFieldVisible(bool vis)
{
    if (vis == m_traderVisible)
        return;
    m_traderVisible = vis;
    applyTraderColumn();
}

void JournalPage::keyPressEvent(QKeyEvent* event)
{
    if (MyTableView* table = keyTable())
        table->keyPressEvent(event);
    QWidget::keyPressEvent(event);
}

MyTableView* JournalPage::keyTable() const
{
    return qobject_cast<MyTableView*>(m_mainTable);
}

void JournalPage::setMainTable(QTableView* view, QSortFilterProxyModel* proxy)
{
    m_mainTable = view;
    if (proxy && proxy != m_proxy) {
        delete m_proxy;
        m_proxy = proxy;
    }
    if (!m_proxy)
        m_proxy = new QSortFilterProxyModel();
}

bool JournalPage::replaceMainModel(QAbstractTableModel* model)
{
    if (!model || model == m_mainModel)
        return false;
    if (m_proxy)
        m_proxy->setSourceModel(model);
    delete m_mainModel;
    m_mainModel = model;
    if (m_mainTable)
        m_mainTable->setModel(m_proxy);
    return true;
}

bool JournalPage::replaceTableModel(QTableView* view, QAbstractTableModel* model)
{
    if (!model)
        return false;
    for (auto& entry : m_tableModels) {
        if (entry.first != view)
            continue;
        if (entry.second == model)
            return false;
        QAbstractTableModel* old = entry.second;
        entry.second = model;
        view->setModel(model);
        delete old;
        return true;
    }
    m_tableModels.append(qMakePair(view, model));
    view->setModel(model);
    return true;
}

QAbstractTableModel* JournalPage::tableModel(QTableView* view) const
{
    for (const auto& entry : m_tableModels) {
        if (entry.first == view)
            return entry.second;
    }
    return nullptr;
}

void JournalPage::addTraderColumn(QTableView* view, int column)
{
    m_traderColumns.append(qMakePair(view, column));
}

void JournalPage::applyTraderColumn()
{
    for (const auto& entry : m_traderColumns)
        entry.first->setColumnHidden(entry.second, !m_traderVisible);
}

int JournalPage::storedColumnWidth(const Json::Value* config, const char* key, int column, int fallback)
{
    const Json::Value* width = memberOf(memberOf(config, key), std::to_string(column));
    if (!width || !width->isInt())
        return fallback;
    const int value = width->asInt();
    return value > 1 ? value : fallback;
}

void JournalPage::storeColumnWidth(const char* key, int logicalIndex, int newSize)
{
    if (newSize <= 1)
        return;
    if (Json::Value* table = tableObject(m_config, key))
        (*table)[std::to_string(logicalIndex)] = newSize;
}

bool JournalPage::storedChartsShown(const char* key) const
{
    const Json::Value* shown = memberOf(memberOf(m_config, key), "show_charts");
    return !(shown && shown->isNumeric() && shown->asDouble() == 0);
}

void JournalPage::storeChartsShown(const char* key, bool shown)
{
    if (Json::Value* table = tableObject(m_config, key))
        (*table)["show_charts"] = shown ? 1 : 0;
}

void JournalPage::restoreColumnWidths(QTableView* view, const char* key, const QVector<DefaultWidth>& widths)
{
    for (const DefaultWidth& w : widths)
        view->setColumnWidth(w.column, storedColumnWidth(m_config, key, w.column, w.width));
}

void JournalPage::exportMainTable(const QString& path) const
{
    if (isVisible() && m_mainModel)
        TableExport::writeModel(*m_mainModel, path);
}
