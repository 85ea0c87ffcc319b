#ifndef IMPORTJSONFILES_H
#define IMPORTJSONFILES_H

// The wizard tests' own "import.json", in the test's configuration folder.

#include "importjson.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTextCodec>

#include <json/reader.h>
#include <json/value.h>

namespace ImportJsonFiles {

inline QString path()
{
    return ImportJson::settingsFolder() + QStringLiteral("/import.json");
}

inline QString keptAsidePath()
{
    return path() + QStringLiteral(".bad");
}

// Leaves no document, so that every test starts from none.
inline void remove()
{
    QFile::remove(path());
    QFile::remove(keptAsidePath());
}

inline bool write(const QString& file, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

inline QByteArray read(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// The document as the locale's codec and JsonCpp read it; null when it does
// not parse.
inline Json::Value parsed(const QByteArray& bytes)
{
    const std::string text = QTextCodec::codecForLocale()->toUnicode(bytes).toUtf8().toStdString();
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    return reader->parse(text.data(), text.data() + text.size(), &root, &errors) ? root : Json::Value();
}

inline Json::Value document()
{
    return parsed(read(path()));
}

} // namespace ImportJsonFiles

#endif // IMPORTJSONFILES_H
