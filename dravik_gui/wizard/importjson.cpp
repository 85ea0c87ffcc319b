#include "importjson.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QSettings>
#include <QtCore/QTextCodec>
#include <QtCore/QtDebug>

#include <json/reader.h>
#include <json/writer.h>

#include <exception>
#include <string>

#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif

namespace {

QTextCodec* fileCodec()
{
    QTextCodec* codec = QTextCodec::codecForLocale();
    return codec ? codec : QTextCodec::codecForName("UTF-8");
}

const Json::Value* member(const Json::Value& object, const char* key)
{
    if (!object.isObject())
        return nullptr;
    return object.find(key, key + std::char_traits<char>::length(key));
}

} // namespace

ImportJson::ImportJson()
    : m_path(settingsFolder() + QStringLiteral("/import.json"))
{
}

QString ImportJson::settingsFolder()
{
    const QSettings store(QSettings::IniFormat, QSettings::UserScope,
        QStringLiteral("Orvane") + QDir::separator() + QStringLiteral("VelmoraTrade"), QStringLiteral("settings"));
    return QFileInfo(store.fileName()).absolutePath();
}

ImportJson::ImportJson(const QString& path)
    : m_path(path)
{
}

bool ImportJson::read(Json::Value* root) const
{
    *root = Json::Value(Json::objectValue);
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const std::string text = fileCodec()->toUnicode(file.readAll()).toUtf8().toStdString();
    Json::Value parsed;
    bool parsedOk = false;
    // The reader throws on some input (nesting beyond its limit).
    try {
        Json::Reader reader;
        parsedOk = reader.parse(text, parsed, true);
    } catch (const std::exception&) {
        parsedOk = false;
    }
    if (!parsedOk)
        return false;
    if (parsed.isObject())
        *root = parsed;
    return true;
}

Json::Value ImportJson::load() const
{
    Json::Value root;
    read(&root);
    return root;
}

bool ImportJson::update(const std::function<void(Json::Value&)>& edit) const
{
    Json::Value root;
    if (!read(&root)) {
        const QString kept = m_path + QStringLiteral(".bad");
        QFile::remove(kept);
        if (QFile::rename(m_path, kept)) {
            qWarning().noquote() << QStringLiteral("%1 could not be read; it is kept as %2 and written anew")
                                        .arg(QDir::toNativeSeparators(m_path), QDir::toNativeSeparators(kept));
        } else {
            qWarning().noquote() << QStringLiteral("%1 could not be read nor kept aside; it is written anew")
                                        .arg(QDir::toNativeSeparators(m_path));
        }
    }
    edit(root);
    Json::StyledWriter writer;
    const QByteArray bytes = fileCodec()->fromUnicode(QString::fromStdString(writer.write(root)));
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

const Json::Value& ImportJson::objectAt(const Json::Value& object, const char* key)
{
    static const Json::Value empty(Json::objectValue);
    const Json::Value* value = member(object, key);
    return value && value->isObject() ? *value : empty;
}

int ImportJson::intAt(const Json::Value& object, const char* key, int fallback)
{
    const Json::Value* value = member(object, key);
    return value && value->isInt() ? value->asInt() : fallback;
}

double ImportJson::doubleAt(const Json::Value& object, const char* key, double fallback)
{
    const Json::Value* value = member(object, key);
    return value && value->isNumeric() ? value->asDouble() : fallback;
}

QString ImportJson::stringAt(const Json::Value& object, const char* key, const QString& fallback)
{
    const Json::Value* value = member(object, key);
    return value && value->isString() ? QString::fromStdString(value->asString()) : fallback;
}

bool ImportJson::uint64At(const Json::Value& object, const char* key, quint64* out)
{
    const Json::Value* value = member(object, key);
    if (!value || !value->isUInt64())
        return false;
    *out = value->asUInt64();
    return true;
}
