#include "trans2quik.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QTime>

#include <atomic>
#include <cmath>

#include "logstream.h"
#include "sharedlibrary.h"
#include "trans2quikapi.h"

namespace {

const uint32_t kMessageSize = 1000;

const QStringList& logChannel()
{
    static const QStringList channel{QStringLiteral("main")};
    return channel;
}

// What the three callbacks share. Never destroyed: the library's thread may
// call back while the process exits.
struct Registration
{
    // The registered object, claimed without the mutex so that a refused
    // one never waits for a callback.
    std::atomic<Trans2Quik*> owner{nullptr};
    // Held by a callback for the whole of its dispatch.
    QMutex mutex;
    Trans2Quik* instance = nullptr;
    void (Trans2Quik::*statusHandler)(int) = nullptr;
    void (Trans2Quik::*orderHandler)(const OrderData&) = nullptr;
    void (Trans2Quik::*tradeHandler)(const DealData&) = nullptr;
    // Loaded once, never unloaded.
    SharedLibrary library;
    Trans2QuikApi api;
    // Set once the table is complete; read without the mutex, so that the
    // GUI thread's calls never wait for a callback.
    std::atomic<bool> loaded{false};
    // Set while the instance gives up its registration: callbacks that begin
    // then return at once, so the mutex is not handed from one callback to
    // the next while the leaving thread waits for it.
    std::atomic<bool> leaving{false};
};

Registration& registration()
{
    static Registration* shared = new Registration;
    return *shared;
}

// The library's table once loaded, else null.
const Trans2QuikApi* api()
{
    Registration& r = registration();
    return r.loaded.load(std::memory_order_acquire) ? &r.api : nullptr;
}

// The folder with every backslash read as "/".
QString terminalFolder(const QString& path)
{
    return QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// Loads the library from `folder` unless one is loaded already; an empty or
// relative folder loads nothing.
void loadFrom(const QString& folder)
{
    Registration& r = registration();
    if (r.loaded.load(std::memory_order_acquire))
        return;
    QMutexLocker lock(&r.mutex);
    if (r.loaded || folder.isEmpty() || QDir::isRelativePath(folder))
        return;
    const QString file = folder + QLatin1Char('/') + Trans2Quik::libraryFileName();
    if (!QFileInfo::exists(file))
        return;
    if (!r.library.load(file)) {
        LogStream(5, logChannel()) << "Trans2QUIK library not loaded:" << r.library.errorString();
        return;
    }
    if (!r.api.resolve(r.library)) {
        LogStream(5, logChannel()) << "Trans2QUIK library incomplete:" << r.library.errorString();
        r.library.unload();
        return;
    }
    r.library.keep();
    r.loaded.store(true, std::memory_order_release);
}

QString text(const char* bytes)
{
    return bytes ? QString::fromUtf8(bytes) : QString();
}

// Toward zero; NaN and values outside the 64-bit range give 0.
qint64 wholeNumber(double value)
{
    if (!std::isfinite(value) || value >= 9223372036854775808.0 || value < -9223372036854775808.0)
        return 0;
    return static_cast<qint64>(value);
}

// yyyymmdd and hhmmss.
QDateTime dateTimeOf(int date, int time, bool eveningSession)
{
    QDate day(date / 10000, (date / 100) % 100, date % 100);
    if (eveningSession) {
        // The evening session's trades belong to the previous working day.
        day = day.addDays(-1);
        while (day.isValid() && day.dayOfWeek() >= Qt::Saturday)
            day = day.addDays(-1);
    }
    return QDateTime(day, QTime(time / 10000, (time / 100) % 100, time % 100, 0), Qt::LocalTime);
}

// clientCode is the text before the first "/", comment the text after it;
// without a "/" the whole reference is the comment.
void splitBrokerRef(const QString& ref, QString& clientCode, QString& comment)
{
    const int slash = ref.indexOf(QLatin1Char('/'));
    clientCode = slash < 0 ? QString() : ref.left(slash);
    comment = slash < 0 ? ref : ref.mid(slash + 1);
}

// A function that takes only the error triple; its code and message are
// not looked at.
int32_t ask(Trans2QuikErrorOnly function)
{
    int32_t code = 0;
    char message[kMessageSize];
    return function(&code, message, kMessageSize);
}

} // namespace

Trans2Quik::Trans2Quik()
{
    Registration& r = registration();
    Trans2Quik* none = nullptr;
    if (!r.owner.compare_exchange_strong(none, this)) {
        LogStream(5, logChannel()) << "A second Trans2QUIK link is refused while one is active";
        return;
    }
    QMutexLocker lock(&r.mutex);
    r.instance = this;
    r.statusHandler = &Trans2Quik::connectionStatusChanged;
    r.orderHandler = &Trans2Quik::orderReceived;
    r.tradeHandler = &Trans2Quik::tradeReceived;
    registered = true;
}

Trans2Quik::~Trans2Quik()
{
    leave();
}

void Trans2Quik::leave()
{
    if (!registered)
        return;
    Registration& r = registration();
    {
        r.leaving.store(true, std::memory_order_release);
        QMutexLocker lock(&r.mutex);
        r.instance = nullptr;
        r.statusHandler = nullptr;
        r.orderHandler = nullptr;
        r.tradeHandler = nullptr;
        r.leaving.store(false, std::memory_order_release);
    }
    if (isDllConnected())
        disconnect();
    registered = false;
    r.owner.store(nullptr);
}

QString Trans2Quik::errorText()
{
    return QStringLiteral("Unknown Error!!!");
}

void Trans2Quik::connectionStatusChanged(int)
{
}

void Trans2Quik::orderReceived(const OrderData&)
{
}

void Trans2Quik::tradeReceived(const DealData&)
{
}

QString Trans2Quik::libraryFileName()
{
    return QStringLiteral("libtrans2quik.so");
}

bool Trans2Quik::connect(const QString& path)
{
    if (!registered)
        return false;
    const QString folder = terminalFolder(path);
    loadFrom(folder);
    const Trans2QuikApi* library = api();
    if (!library)
        return false;
    if (isDllConnected())
        disconnect();
    int32_t code = 0;
    char message[kMessageSize];
    const QByteArray bytes = folder.toLatin1();
    const bool connected = library->connect(bytes.constData(), &code, message, kMessageSize) == Trans2QuikApi::Success;
    library->setConnectionStatusCallback(&Trans2Quik::connectionStatusCallback, &code, message, kMessageSize);
    return connected;
}

bool Trans2Quik::disconnect()
{
    if (!isDllConnected())
        return true;
    const Trans2QuikApi* library = api();
    library->unsubscribeOrders();
    ordersRunning = false;
    library->unsubscribeTrades();
    tradesRunning = false;
    return ask(library->disconnect) == Trans2QuikApi::Success;
}

bool Trans2Quik::isDllConnected()
{
    const Trans2QuikApi* library = registered ? api() : nullptr;
    return library && ask(library->isDllConnected) == Trans2QuikApi::DllConnected;
}

bool Trans2Quik::isQuikConnected()
{
    const Trans2QuikApi* library = registered ? api() : nullptr;
    return library && ask(library->isQuikConnected) == Trans2QuikApi::QuikConnected;
}

bool Trans2Quik::startOrders()
{
    if (!isDllConnected())
        return false;
    const Trans2QuikApi* library = api();
    library->subscribeOrders(nullptr, nullptr);
    library->startOrders(&Trans2Quik::orderStatusCallback);
    ordersRunning = true;
    return true;
}

bool Trans2Quik::startTrades()
{
    if (!isDllConnected())
        return false;
    const Trans2QuikApi* library = api();
    library->subscribeTrades(nullptr, nullptr);
    library->startTrades(&Trans2Quik::tradeStatusCallback);
    tradesRunning = true;
    return true;
}

bool Trans2Quik::stopOrders()
{
    if (const Trans2QuikApi* library = registered ? api() : nullptr)
        library->unsubscribeOrders();
    ordersRunning = false;
    return true;
}

bool Trans2Quik::stopTrades()
{
    if (const Trans2QuikApi* library = registered ? api() : nullptr)
        library->unsubscribeTrades();
    tradesRunning = false;
    return true;
}

void Trans2Quik::connectionStatusCallback(int32_t event, int32_t, const char*)
{
    Registration& r = registration();
    if (r.leaving.load(std::memory_order_acquire))
        return;
    QMutexLocker lock(&r.mutex);
    if (!r.instance || !r.statusHandler)
        return;
    if (event >= Trans2QuikApi::QuikConnected && event <= Trans2QuikApi::DllDisconnected)
        (r.instance->*r.statusHandler)(event - Trans2QuikApi::QuikConnected);
}

void Trans2Quik::orderStatusCallback(int32_t, uint32_t, double number, const char* classCode, const char* secCode,
                                     double price, int32_t balance, double, int32_t isSell, int32_t status,
                                     intptr_t descriptor)
{
    Registration& r = registration();
    if (r.leaving.load(std::memory_order_acquire))
        return;
    QMutexLocker lock(&r.mutex);
    if (!r.instance || !r.orderHandler)
        return;
    const Trans2QuikApi& library = r.api;
    OrderData order;
    order.classCode = text(classCode);
    order.account = text(library.orderAccount(descriptor));
    splitBrokerRef(text(library.orderBrokerRef(descriptor)), order.clientCode, order.comment);
    order.secCode = text(secCode);
    order.orderNum = wholeNumber(number);
    order.dateTime = dateTimeOf(library.orderDate(descriptor), library.orderTime(descriptor), false);
    order.isSell = isSell != 0;
    order.price = price;
    order.qty = library.orderQty(descriptor);
    order.balance = balance;
    order.status = status;
    (r.instance->*r.orderHandler)(order);
}

void Trans2Quik::tradeStatusCallback(int32_t, double number, double orderNumber, const char* classCode,
                                     const char* secCode, double price, int32_t qty, double, int32_t isSell,
                                     intptr_t descriptor)
{
    Registration& r = registration();
    if (r.leaving.load(std::memory_order_acquire))
        return;
    QMutexLocker lock(&r.mutex);
    if (!r.instance || !r.tradeHandler)
        return;
    const Trans2QuikApi& library = r.api;
    DealData deal;
    deal.classCode = text(classCode);
    deal.account = text(library.tradeAccount(descriptor));
    splitBrokerRef(text(library.tradeBrokerRef(descriptor)), deal.clientCode, deal.comment);
    deal.secCode = text(secCode);
    deal.tradeNum = wholeNumber(number);
    deal.orderNum = wholeNumber(orderNumber);
    deal.dateTime = dateTimeOf(library.tradeDate(descriptor), library.tradeTime(descriptor),
                               deal.classCode == QLatin1String("FUTEVN"));
    deal.isSell = isSell != 0;
    deal.price = price;
    deal.qty = qty;
    (r.instance->*r.tradeHandler)(deal);
}
