#include "template.h"

#include "importjson.h"
#include "parser.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegExp>

#include <json/value.h>

namespace {

const char kTemplates[] = "templates";
const char kLastTemplate[] = "template";

struct InternalTemplate {
    const char* name;
    statementFormats kind;
    const char* delimiter;
    std::initializer_list<std::pair<int, Parameters>> roles;
    const char* dateFormat;
    const char* timeFormat;
    const char* dateTimeFormat;
    int dealDelimiterIndex;
    const char* fileNameDateFormat;
};

// A MetaQuotes row holds two deals, the opening one and the closing one
// from the close time on; the ticket stays unassigned so that the two do not
// share a trade number.
const InternalTemplate kInternal[] = {
    { QT_TRANSLATE_NOOP("Template", "MetaQuotes statement"), MetaQuotesStatement, "[\\t]",
        { { 1, DateTime }, { 2, Operation }, { 3, Volume }, { 4, Ticker }, { 5, Price }, { 8, DateTime }, { 9, Price },
            { 13, PointValue } },
        "", "", "yyyy.MM.dd hh:mm", 8, "" },
    { QT_TRANSLATE_NOOP("Template", "Closed positions"), ClosedPositionList, "[\\,\\;]",
        { { 0, Date }, { 1, Time }, { 2, Ticker }, { 3, Operation }, { 4, Price }, { 5, Volume } }, "dd.MM.yyyy",
        "hh:mm:ss", "", -1, "MM-dd-yyyy" },
};

const InternalTemplate* internalTemplate(const QString& name)
{
    for (const InternalTemplate& t : kInternal) {
        if (name == QLatin1String(t.name))
            return &t;
    }
    return nullptr;
}

ImportJson document(const QString& path)
{
    return path.isEmpty() ? ImportJson() : ImportJson(path);
}

QString firstOf(const QVariant& list)
{
    return list.toStringList().value(0);
}

} // namespace

Template::Template(const QString& name)
    : m_name(name)
{
    read();
}

Template::Template(const QString& name, const QString& importJsonPath)
    : m_name(name)
    , m_path(importJsonPath)
{
    read();
}

void Template::read()
{
    m_valid = false;
    m_roles.clear();
    if (const InternalTemplate* t = internalTemplate(m_name)) {
        m_valid = true;
        m_internal = true;
        m_kind = t->kind;
        for (const auto& role : t->roles)
            m_roles.insert(role.first, role.second);
        m_dateFormat = QLatin1String(t->dateFormat);
        m_timeFormat = QLatin1String(t->timeFormat);
        m_dateTimeFormat = QLatin1String(t->dateTimeFormat);
        m_delimiter = QLatin1String(t->delimiter);
        m_dealDelimiterIndex = t->dealDelimiterIndex;
        m_fileNameDateFormat = QLatin1String(t->fileNameDateFormat);
        return;
    }
    if (normalizedName(m_name).isEmpty())
        return;
    const Json::Value root = document(m_path).load();
    const Json::Value& templates = ImportJson::objectAt(root, kTemplates);
    const std::string key = m_name.toStdString();
    const Json::Value* stored = templates.find(key.data(), key.data() + key.size());
    if (!stored || !stored->isObject())
        return;
    m_valid = true;
    const Json::Value& roles = ImportJson::objectAt(*stored, "roles");
    for (auto it = roles.begin(); it != roles.end(); ++it) {
        bool isNumber = false;
        const int column = QString::fromStdString(it.name()).toInt(&isNumber);
        if (!isNumber || column < 0 || !it->isInt())
            continue;
        const int role = it->asInt();
        if (role >= Unnecessary && role <= PointValue)
            m_roles.insert(column, static_cast<Parameters>(role));
    }
    m_dateFormat = ImportJson::stringAt(*stored, "date");
    m_timeFormat = ImportJson::stringAt(*stored, "time");
    m_dateTimeFormat = ImportJson::stringAt(*stored, "datetime");
    m_buyWord = ImportJson::stringAt(*stored, "buy");
    m_sellWord = ImportJson::stringAt(*stored, "sell");
    m_delimiter = ImportJson::stringAt(*stored, "delimiter");
}

bool Template::load(Parser* parser)
{
    if (!m_valid || !parser)
        return false;
    parser->setParamTypeAtIndex(m_roles);
    if (!m_dateFormat.isEmpty())
        parser->setUserFormat(DateFormat, QStringList { m_dateFormat });
    if (!m_dateTimeFormat.isEmpty())
        parser->setUserFormat(DateTimeFormat, QStringList { m_dateTimeFormat });
    if (!m_timeFormat.isEmpty())
        parser->setUserFormat(TimeFormat, QStringList { m_timeFormat });
    if (!m_buyWord.isEmpty() || !m_sellWord.isEmpty())
        parser->setUserFormat(SideWords, QStringList { m_buyWord, m_sellWord });
    if (!m_delimiter.isEmpty())
        parser->setUserFormat(Delimiter, QStringList { m_delimiter });
    if (m_internal) {
        parser->setDontCheckErrors(true);
        parser->setDealDelimiterIndex(m_dealDelimiterIndex);
        if (!m_fileNameDateFormat.isEmpty())
            parser->setDateFromFilename(true, m_fileNameDateFormat);
    }
    const std::string name = m_name.toStdString();
    document(m_path).update([&name](Json::Value& root) { root[kLastTemplate] = name; });
    return true;
}

bool Template::save(Parser* parser)
{
    if (!parser || m_internal || normalizedName(m_name) != m_name)
        return false;
    QMap<int, Parameters> roles;
    parser->getIndexToParam(&roles);
    const QStringList sides = parser->getUserFormat(SideWords).toStringList();

    Json::Value stored(Json::objectValue);
    Json::Value& roleValues = stored["roles"] = Json::Value(Json::objectValue);
    for (auto it = roles.constBegin(); it != roles.constEnd(); ++it)
        roleValues[QString::number(it.key()).toStdString()] = static_cast<int>(it.value());
    stored["date"] = firstOf(parser->getUserFormat(DateFormat)).toStdString();
    stored["time"] = firstOf(parser->getUserFormat(TimeFormat)).toStdString();
    stored["datetime"] = firstOf(parser->getUserFormat(DateTimeFormat)).toStdString();
    stored["buy"] = sides.value(0).toStdString();
    stored["sell"] = sides.value(1).toStdString();
    stored["delimiter"] = parser->getUserFormat(Delimiter).toRegExp().pattern().toStdString();
    stored["crc"] = Json::Value(static_cast<Json::UInt64>(parser->getCRC()));

    const std::string name = m_name.toStdString();
    const bool written = document(m_path).update([&](Json::Value& root) {
        Json::Value& templates = root[kTemplates];
        if (!templates.isObject())
            templates = Json::Value(Json::objectValue);
        templates[name] = stored;
    });
    if (!written)
        return false;
    read();
    return true;
}

QStringList Template::internalNames()
{
    QStringList names;
    for (const InternalTemplate& t : kInternal)
        names << QLatin1String(t.name);
    return names;
}

bool Template::isInternalName(const QString& name)
{
    return internalTemplate(name) != nullptr;
}

QString Template::normalizedName(const QString& text)
{
    return text.trimmed();
}

QStringList Template::names(const QString& importJsonPath)
{
    QStringList names = internalNames();
    const Json::Value root = document(importJsonPath).load();
    const Json::Value& templates = ImportJson::objectAt(root, kTemplates);
    QStringList stored;
    for (auto it = templates.begin(); it != templates.end(); ++it) {
        const QString name = QString::fromStdString(it.name());
        if (it->isObject() && normalizedName(name) == name && !name.isEmpty() && !isInternalName(name))
            stored << name;
    }
    stored.sort();
    return names + stored;
}
