#include "transaq.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStringList>

#include <stdexcept>

#include "logstream.h"
#include "sharedlibrary.h"

namespace {

const char kLogFolder[] = ".\\LOGS";
const int32_t kLogLevel = 1;

const QStringList& logChannel()
{
    static const QStringList channel{QStringLiteral("main")};
    return channel;
}

// What the connector's callback reaches. Never destroyed: the connector's
// thread may call back while the process exits.
struct Registration
{
    // Held by a callback for the whole of its dispatch.
    QMutex mutex;
    // The one object of the process.
    Transaq* instance = nullptr;
    // The object callbacks go to while it is set up; null otherwise.
    Transaq* receiver = nullptr;
    // Stays loaded when the connector refuses to uninitialise.
    SharedLibrary library;
    TransaqFreeMemory freeMemory = nullptr;
    QString folder;
};

Registration& registration()
{
    static Registration* shared = new Registration;
    return *shared;
}

// Hands a text back to the connector however the reading of it ends.
class ConnectorText
{
public:
    ConnectorText(char* text, TransaqFreeMemory freeMemory)
        : text(text)
        , freeMemory(freeMemory)
    {
    }
    ~ConnectorText()
    {
        if (text && freeMemory)
            freeMemory(text);
    }
    ConnectorText(const ConnectorText&) = delete;
    ConnectorText& operator=(const ConnectorText&) = delete;

    QByteArray bytes() const { return QByteArray(text); }

private:
    char* text;
    TransaqFreeMemory freeMemory;
};

QDomElement firstElement(const QDomDocument& document, const QString& name)
{
    if (document.documentElement().tagName() == name)
        return document.documentElement();
    return document.elementsByTagName(name).item(0).toElement();
}

QString childText(const QDomElement& parent, const QString& name)
{
    return parent.firstChildElement(name).text();
}

QString escaped(const QString& value)
{
    return value.toHtmlEscaped();
}

} // namespace

Transaq::Transaq()
    : QObject(nullptr)
{
    Registration& r = registration();
    {
        QMutexLocker lock(&r.mutex);
        if (r.instance) {
            LogStream(5, logChannel()) << "A second TRANSAQ connector is refused while one is active";
            return;
        }
        r.instance = this;
        registered = true;
    }
    loadLibrary();
    init();
}

Transaq::~Transaq()
{
    if (!registered)
        return;
    Registration& r = registration();
    {
        // Waits for a callback in flight; later ones only free their text.
        QMutexLocker lock(&r.mutex);
        r.receiver = nullptr;
    }
    unloadLibrary();
    QMutexLocker lock(&r.mutex);
    r.instance = nullptr;
}

void Transaq::setLibraryFolder(const QString& folder)
{
    Registration& r = registration();
    QMutexLocker lock(&r.mutex);
    r.folder = folder;
}

QString Transaq::libraryFolder()
{
    Registration& r = registration();
    QMutexLocker lock(&r.mutex);
    return r.folder.isEmpty() ? QCoreApplication::applicationDirPath() : r.folder;
}

QString Transaq::libraryFileName()
{
    return QStringLiteral("libtxmlconnector.so");
}

bool Transaq::loadLibrary()
{
    if (!registered)
        return false;
    if (loaded)
        return true;
    const QString file = libraryFolder() + QLatin1Char('/') + libraryFileName();
    Registration& r = registration();
    QMutexLocker lock(&r.mutex);
    // A connector that refused to uninitialise is still loaded.
    if (!r.library.isLoaded()) {
        if (!QFileInfo(file).isFile())
            return false;
        if (!r.library.load(file)) {
            LogStream(5, logChannel()) << "TRANSAQ connector not loaded:" << r.library.errorString();
            return false;
        }
    }
    loaded = true;
    return true;
}

void Transaq::setLogin(const QString& login, const QString& password)
{
    this->login = login;
    this->password = password;
}

void Transaq::setServer(const QString& host, const QString& port)
{
    this->host = host;
    this->port = port;
}

void Transaq::init()
{
    if (!loaded)
        return;
    Registration& r = registration();
    try {
        const bool complete = api.resolve(r.library);
        {
            QMutexLocker lock(&r.mutex);
            r.freeMemory = api.freeMemory;
        }
        if (!complete)
            throw std::runtime_error("");
        {
            QMutexLocker lock(&r.mutex);
            r.receiver = this;
        }
        api.setCallback(&Transaq::callback);
        ConnectorText error(api.initialize(kLogFolder, kLogLevel), api.freeMemory);
        if (!error.bytes().isNull())
            throw std::runtime_error("");
    } catch (const std::runtime_error& e) {
        fatal(e.what());
    }
}

void Transaq::fatal(const char* what)
{
    qDebug().noquote() << QStringLiteral("A fatal error occurred: ") + QString::fromLocal8Bit(what);
    unloadLibrary();
}

void Transaq::unloadLibrary()
{
    if (!loaded)
        return;
    Registration& r = registration();
    {
        QMutexLocker lock(&r.mutex);
        r.receiver = nullptr;
    }
    qDebug() << "Uninitializing library...";
    bool refused = false;
    if (api.unInitialize) {
        char* error = api.unInitialize();
        if (!error) {
            qDebug() << "Library uninitialized successfully!";
        } else {
            const QString text = QString::fromUtf8(error);
            if (api.freeMemory)
                api.freeMemory(error);
            qDebug().noquote() << QStringLiteral("The TRANSAQ connector did not uninitialize, it stays loaded: ") + text;
            refused = true;
        }
    }
    if (!refused) {
        QMutexLocker lock(&r.mutex);
        r.freeMemory = nullptr;
        r.library.unload();
    }
    api = TransaqApi();
    loaded = false;
}

void Transaq::connect()
{
    qDebug().noquote() << QStringLiteral("Connecting to Transaq server ") + host + QLatin1Char(':') + port
            + QStringLiteral("with login ") + login;
    const QString command = QStringLiteral("<command id='connect'>") + QStringLiteral("<login>") + escaped(login)
        + QStringLiteral("</login><password>") + escaped(password) + QStringLiteral("</password><host>")
        + escaped(host) + QStringLiteral("</host><port>") + escaped(port)
        + QStringLiteral("</port><logsdir>.\\LOGS\\</logsdir><loglevel>0</loglevel></command>");
    send(command.toUtf8(), QStringLiteral("connect"));
}

void Transaq::subscribe()
{
    qDebug() << "Sending \"subscribe\" command...";
    send("<command id='subscribe'><alltrades><secid>4116</secid></alltrades></command>", QStringLiteral("subscribe"));
}

void Transaq::disconnect()
{
    qDebug() << "Disconnecting from Transaq";
    send("<command id='disconnect'/>", QStringLiteral("disconnect"));
}

void Transaq::send(const QByteArray& command, const QString& label)
{
    if (!loaded)
        return;
    try {
        ConnectorText reply(api.sendCommand(command.constData()), api.freeMemory);
        const QByteArray text = reply.bytes();
        if (!text.isNull())
            processXml(text, label);
    } catch (const std::runtime_error& e) {
        fatal(e.what());
    }
}

bool Transaq::callback(char* text)
{
    Registration& r = registration();
    QMutexLocker lock(&r.mutex);
    ConnectorText message(text, r.freeMemory);
    if (r.receiver && text)
        r.receiver->processXml(message.bytes(), QString());
    return true;
}

QString Transaq::securityCode(const QString& secid)
{
    bool number = false;
    const int id = secid.toInt(&number);
    if (!number)
        return QString();
    QMutexLocker lock(&securitiesMutex);
    return securities.value(id);
}

void Transaq::processXml(const QByteArray& text, const QString& command)
{
    if (text.isNull())
        return;
    QDomDocument document;
    if (!document.setContent(QString::fromUtf8(text)))
        return;

    const QDomElement list = firstElement(document, QStringLiteral("securities"));
    for (QDomElement security = list.firstChildElement(); !security.isNull();
         security = security.nextSiblingElement()) {
        bool number = false;
        const int id = security.attribute(QStringLiteral("secid")).toInt(&number);
        if (!number)
            continue;
        const QString code = childText(security, QStringLiteral("seccode"));
        QMutexLocker lock(&securitiesMutex);
        if (!securities.contains(id))
            securities.insert(id, code);
    }

    const QDomElement trades = firstElement(document, QStringLiteral("trades"));
    for (QDomElement trade = trades.firstChildElement(); !trade.isNull(); trade = trade.nextSiblingElement()) {
        DealData deal;
        deal.account = childText(trade, QStringLiteral("client"));
        deal.dateTime =
            QDateTime::fromString(childText(trade, QStringLiteral("time")), QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        deal.tradeNum = childText(trade, QStringLiteral("tradeno")).toLongLong(nullptr, 10);
        deal.orderNum = childText(trade, QStringLiteral("orderno")).toLongLong(nullptr, 10);
        deal.isSell = childText(trade, QStringLiteral("buysell")) == QLatin1String("S");
        deal.price = childText(trade, QStringLiteral("price")).toDouble();
        deal.secCode = securityCode(childText(trade, QStringLiteral("secid")));
        deal.qty = childText(trade, QStringLiteral("quantity")).toInt();
        emit onDealRecieved(deal);
    }

    const QDomElement status = firstElement(document, QStringLiteral("server_status"));
    if (!status.isNull()) {
        const QString connected = status.attribute(QStringLiteral("connected"));
        if (connected == QLatin1String("true"))
            emit onConnected();
        else if (connected == QLatin1String("false"))
            emit onError(tr("Transaq disconnected"));
        else if (connected == QLatin1String("error"))
            emit onError(QStringLiteral("Transaq: ") + status.text());
        return;
    }

    const QDomElement result = firstElement(document, QStringLiteral("result"));
    if (!result.isNull() && command == QLatin1String("disconnect")
        && result.attribute(QStringLiteral("success")) == QLatin1String("true"))
        emit onDisconnected();
}
