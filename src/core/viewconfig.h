#ifndef VIEWCONFIG_H
#define VIEWCONFIG_H

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <json/value.h>

// Reading and writing of the view configuration "settings.json".
class ViewConfig
{
public:
    // A missing, unreadable or non-object file gives an empty root; a parse
    // error keeps what was read before it.
    static Json::Value load(const QString& path);
    // Writes the root with the styled writer; false when the file cannot be written.
    static bool save(const Json::Value& root, const QString& path);

    // "main_window"."geometry_data": one signed integer per byte.
    static QByteArray geometry(const Json::Value& root);
    static void setGeometry(Json::Value& root, const QByteArray& geometry);
    // "filter"."begin_dt" as "yyyyMMddhhmmss" (empty for an invalid date-time).
    static void setBeginDate(Json::Value& root, const QDateTime& begin);

    // The member `name` of `parent`, made an object when it is anything else.
    static Json::Value& objectMember(Json::Value& parent, const char* name);
};

#endif // VIEWCONFIG_H
