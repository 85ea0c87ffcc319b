#include "viewconfig.h"

#include <QFile>
#include <QStringList>

#include "logstream.h"

#include <json/reader.h>
#include <json/writer.h>

#include <fstream>
#include <string>

#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif

Json::Value ViewConfig::load(const QString& path)
{
    Json::Value root;
    std::ifstream stream(QFile::encodeName(path).toStdString(), std::ios::in);
    if (stream.is_open()) {
        // The reader throws past its nesting limit, among other things.
        try {
            Json::Reader reader;
            reader.parse(stream, root, true);
        } catch (const std::exception& e) {
            LogStream(4, QStringList() << QStringLiteral("main"))
                << QStringLiteral("%1 could not be read (%2); the view configuration starts empty")
                       .arg(path, QString::fromUtf8(e.what()));
            root = Json::Value();
        }
        stream.close();
    }
    if (!root.isObject())
        root = Json::Value(Json::objectValue);
    return root;
}

bool ViewConfig::save(const Json::Value& root, const QString& path)
{
    Json::StyledWriter writer;
    const std::string text = writer.write(root);
    std::ofstream stream(QFile::encodeName(path).toStdString(), std::ios::out | std::ios::trunc);
    if (!stream.is_open())
        return false;
    stream << text;
    stream.close();
    return !stream.fail();
}

QByteArray ViewConfig::geometry(const Json::Value& root)
{
    QByteArray bytes;
    if (!root.isObject())
        return bytes;
    const Json::Value& window = root["main_window"];
    if (!window.isObject())
        return bytes;
    const Json::Value& data = window["geometry_data"];
    if (!data.isArray())
        return bytes;
    bytes.reserve(static_cast<int>(data.size()));
    for (Json::ArrayIndex i = 0; i < data.size(); ++i) {
        if (!data[i].isInt())
            return QByteArray(); // a malformed array restores nothing
        bytes.append(static_cast<char>(data[i].asInt() & 0xFF));
    }
    return bytes;
}

void ViewConfig::setGeometry(Json::Value& root, const QByteArray& geometry)
{
    Json::Value array(Json::arrayValue);
    for (char byte : geometry)
        array.append(static_cast<int>(static_cast<signed char>(byte)));
    objectMember(root, "main_window")["geometry_data"] = array;
}

void ViewConfig::setBeginDate(Json::Value& root, const QDateTime& begin)
{
    const QString text = begin.isValid() ? begin.toString(QStringLiteral("yyyyMMddhhmmss")) : QString();
    objectMember(root, "filter")["begin_dt"] = Json::Value(text.toUtf8().toStdString());
}

Json::Value& ViewConfig::objectMember(Json::Value& parent, const char* name)
{
    if (!parent.isObject())
        parent = Json::Value(Json::objectValue);
    Json::Value& member = parent[name];
    if (!member.isObject())
        member = Json::Value(Json::objectValue);
    return member;
}
