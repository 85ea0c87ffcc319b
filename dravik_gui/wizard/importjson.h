#ifndef IMPORTJSON_H
#define IMPORTJSON_H

#include "dravik_global.h"

#include <QtCore/QString>

#include <json/value.h>

#include <functional>

// The document "import.json" of the data folder, shared by the deal editor
// ("journal") and the import wizard ("template", "account", "lastDir",
// "templates"). The file is text in the locale's encoding; each writer
// changes only its own keys and rewrites the whole document.
class DRAVIK_EXPORT ImportJson
{
public:
    // The file in the folder of the program's INI settings store.
    ImportJson();
    explicit ImportJson(const QString& path);

    QString path() const { return m_path; }

    // The document as an object: empty when the file is missing, unreadable,
    // not JSON or not an object.
    Json::Value load() const;
    // Reads the document afresh, lets `edit` change its keys and writes it
    // back whole. A file that does not parse is first kept as
    // "import.json.bad". False when nothing could be written.
    bool update(const std::function<void(Json::Value& root)>& edit) const;

    // Members of `object` of the right type, else the fallback.
    static const Json::Value& objectAt(const Json::Value& object, const char* key);
    static int intAt(const Json::Value& object, const char* key, int fallback);
    static double doubleAt(const Json::Value& object, const char* key, double fallback);
    static QString stringAt(const Json::Value& object, const char* key, const QString& fallback = QString());
    static bool uint64At(const Json::Value& object, const char* key, quint64* out);

    // Folder of the program's INI settings store.
    static QString settingsFolder();

private:
    // false when the file exists but does not parse.
    bool read(Json::Value* root) const;

    QString m_path;
};

#endif // IMPORTJSON_H
