// The Trans2QUIK functions of the fake library and its control functions.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <type_traits>

#include "fakerecord.h"
#include "faketerminal.h"
#include "faketrans2quikcontrol.h"
#include "trans2quikapi.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

FakeTerminal& terminal()
{
    return FakeTerminal::instance();
}

const char* orNull(const char* text)
{
    return text ? text : "null";
}

// A trade handed to the last trade callback, from the terminal's thread.
// `whileSubscribed`: only when the subscription still runs by then.
void postTrade(const FakeRecord& record, bool whileSubscribed)
{
    terminal().post([record, whileSubscribed] {
        Trans2QuikTradeCallback callback = terminal().tradeCallback();
        if (!callback || (whileSubscribed && !terminal().tradesSubscribed()))
            return;
        terminal().countDelivery();
        callback(0, record.number, record.orderNumber, record.classCode.get(), record.secCode.get(), record.price,
                 record.qty, record.price * record.qty, record.isSell, record.descriptor());
    });
}

// The trades of trades.tsv beside the library, as the terminal sends the
// day's trades when they are subscribed to.
void playTradesFile()
{
    std::ifstream file(terminal().home() + "/trades.tsv");
    std::string line;
    FakeRecord record;
    while (std::getline(file, line)) {
        if (FakeRecord::parse(line, record))
            postTrade(record, true);
    }
}

} // namespace

FAKE_EXPORT int32_t TRANS2QUIK_CONNECT(const char* folder, int32_t* code, char* message, uint32_t size)
{
    const bool home = terminal().isHome(folder);
    const int32_t result = terminal().call("CONNECT", home ? Trans2QuikApi::Success : 2, orNull(folder));
    if (result == Trans2QuikApi::Success)
        terminal().setConnected(true);
    else if (message && size > 0)
        std::strncpy(message, "terminal not found", size - 1);
    if (code)
        *code = 0;
    return result;
}

FAKE_EXPORT int32_t TRANS2QUIK_DISCONNECT(int32_t* code, char*, uint32_t)
{
    const int32_t result = terminal().call("DISCONNECT", Trans2QuikApi::Success);
    if (result == Trans2QuikApi::Success)
        terminal().setConnected(false);
    if (code)
        *code = 0;
    return result;
}

FAKE_EXPORT int32_t TRANS2QUIK_IS_DLL_CONNECTED(int32_t*, char*, uint32_t)
{
    return terminal().call("IS_DLL_CONNECTED",
                           terminal().connected() ? Trans2QuikApi::DllConnected : Trans2QuikApi::DllDisconnected);
}

FAKE_EXPORT int32_t TRANS2QUIK_IS_QUIK_CONNECTED(int32_t*, char*, uint32_t)
{
    const bool up = terminal().connected() && terminal().online();
    return terminal().call("IS_QUIK_CONNECTED", up ? Trans2QuikApi::QuikConnected : Trans2QuikApi::QuikDisconnected);
}

FAKE_EXPORT int32_t TRANS2QUIK_SET_CONNECTION_STATUS_CALLBACK(Trans2QuikStatusCallback callback, int32_t*, char*,
                                                              uint32_t)
{
    terminal().setStatusCallback(callback);
    return terminal().call("SET_CONNECTION_STATUS_CALLBACK", Trans2QuikApi::Success);
}

FAKE_EXPORT int32_t TRANS2QUIK_SUBSCRIBE_ORDERS(const char* classCode, const char* secCodes)
{
    return terminal().call("SUBSCRIBE_ORDERS", Trans2QuikApi::Success,
                           std::string(orNull(classCode)) + ' ' + orNull(secCodes));
}

FAKE_EXPORT int32_t TRANS2QUIK_SUBSCRIBE_TRADES(const char* classCode, const char* secCodes)
{
    return terminal().call("SUBSCRIBE_TRADES", Trans2QuikApi::Success,
                           std::string(orNull(classCode)) + ' ' + orNull(secCodes));
}

FAKE_EXPORT int32_t TRANS2QUIK_START_ORDERS(Trans2QuikOrderCallback callback)
{
    terminal().setOrderCallback(callback);
    return terminal().call("START_ORDERS", Trans2QuikApi::Success);
}

FAKE_EXPORT int32_t TRANS2QUIK_START_TRADES(Trans2QuikTradeCallback callback)
{
    terminal().setTradeCallback(callback);
    terminal().setTradesSubscribed(true);
    const int32_t result = terminal().call("START_TRADES", Trans2QuikApi::Success);
    playTradesFile();
    return result;
}

FAKE_EXPORT int32_t TRANS2QUIK_UNSUBSCRIBE_ORDERS(void)
{
    return terminal().call("UNSUBSCRIBE_ORDERS", Trans2QuikApi::Success);
}

FAKE_EXPORT int32_t TRANS2QUIK_UNSUBSCRIBE_TRADES(void)
{
    terminal().setTradesSubscribed(false);
    return terminal().call("UNSUBSCRIBE_TRADES", Trans2QuikApi::Success);
}

FAKE_EXPORT int32_t TRANS2QUIK_ORDER_DATE(intptr_t d)
{
    return FakeRecord::from(d)->date;
}

FAKE_EXPORT int32_t TRANS2QUIK_ORDER_TIME(intptr_t d)
{
    return FakeRecord::from(d)->time;
}

FAKE_EXPORT int32_t TRANS2QUIK_TRADE_DATE(intptr_t d)
{
    return FakeRecord::from(d)->date;
}

FAKE_EXPORT int32_t TRANS2QUIK_TRADE_TIME(intptr_t d)
{
    return FakeRecord::from(d)->time;
}

FAKE_EXPORT int32_t TRANS2QUIK_ORDER_QTY(intptr_t d)
{
    return FakeRecord::from(d)->qty;
}

FAKE_EXPORT const char* TRANS2QUIK_ORDER_BROKERREF(intptr_t d)
{
    return FakeRecord::from(d)->brokerRef.get();
}

FAKE_EXPORT const char* TRANS2QUIK_ORDER_ACCOUNT(intptr_t d)
{
    return FakeRecord::from(d)->account.get();
}

FAKE_EXPORT const char* TRANS2QUIK_TRADE_BROKERREF(intptr_t d)
{
    return FakeRecord::from(d)->brokerRef.get();
}

FAKE_EXPORT const char* TRANS2QUIK_TRADE_ACCOUNT(intptr_t d)
{
    return FakeRecord::from(d)->account.get();
}

// The declarations the program calls through.
static_assert(std::is_same<decltype(&TRANS2QUIK_CONNECT), Trans2QuikConnect>::value, "CONNECT");
static_assert(std::is_same<decltype(&TRANS2QUIK_DISCONNECT), Trans2QuikErrorOnly>::value, "DISCONNECT");
static_assert(std::is_same<decltype(&TRANS2QUIK_IS_DLL_CONNECTED), Trans2QuikErrorOnly>::value, "IS_DLL");
static_assert(std::is_same<decltype(&TRANS2QUIK_IS_QUIK_CONNECTED), Trans2QuikErrorOnly>::value, "IS_QUIK");
static_assert(std::is_same<decltype(&TRANS2QUIK_SET_CONNECTION_STATUS_CALLBACK), Trans2QuikSetStatusCallback>::value,
              "SET_CONNECTION_STATUS_CALLBACK");
static_assert(std::is_same<decltype(&TRANS2QUIK_SUBSCRIBE_TRADES), Trans2QuikSubscribe>::value, "SUBSCRIBE");
static_assert(std::is_same<decltype(&TRANS2QUIK_START_ORDERS), Trans2QuikStartOrders>::value, "START_ORDERS");
static_assert(std::is_same<decltype(&TRANS2QUIK_START_TRADES), Trans2QuikStartTrades>::value, "START_TRADES");
static_assert(std::is_same<decltype(&TRANS2QUIK_UNSUBSCRIBE_TRADES), Trans2QuikUnsubscribe>::value, "UNSUBSCRIBE");
static_assert(std::is_same<decltype(&TRANS2QUIK_TRADE_DATE), Trans2QuikNumberOf>::value, "TRADE_DATE");
static_assert(std::is_same<decltype(&TRANS2QUIK_TRADE_ACCOUNT), Trans2QuikTextOf>::value, "TRADE_ACCOUNT");

FAKE_EXPORT void fake_trans2quik_reset(void)
{
    terminal().reset();
}

FAKE_EXPORT void fake_trans2quik_force(const char* name, int32_t result)
{
    if (name)
        terminal().force(name, result);
}

FAKE_EXPORT void fake_trans2quik_set_online(int32_t online)
{
    terminal().setOnline(online != 0);
}

FAKE_EXPORT int32_t fake_trans2quik_calls(char* buffer, int32_t size)
{
    const std::string text = terminal().calls();
    if (buffer && size > 0) {
        const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<int32_t>(text.size());
}

FAKE_EXPORT void fake_trans2quik_send_trade(const FakeTrans2QuikTrade* trade)
{
    if (trade)
        postTrade(FakeRecord::of(*trade), false);
}

FAKE_EXPORT void fake_trans2quik_send_order(const FakeTrans2QuikOrder* order)
{
    if (!order)
        return;
    const FakeRecord record = FakeRecord::of(*order);
    terminal().post([record] {
        Trans2QuikOrderCallback callback = terminal().orderCallback();
        if (!callback)
            return;
        terminal().countDelivery();
        callback(0, 0, record.number, record.classCode.get(), record.secCode.get(), record.price, record.balance,
                 record.price * record.qty, record.isSell, record.status, record.descriptor());
    });
}

FAKE_EXPORT void fake_trans2quik_send_status(int32_t event)
{
    terminal().post([event] {
        Trans2QuikStatusCallback callback = terminal().statusCallback();
        if (!callback)
            return;
        terminal().countDelivery();
        callback(event, 0, "");
    });
}

FAKE_EXPORT int32_t fake_trans2quik_wait_idle(int32_t timeoutMs)
{
    return terminal().waitIdle(timeoutMs) ? 1 : 0;
}

FAKE_EXPORT int32_t fake_trans2quik_delivered(void)
{
    return terminal().delivered();
}

static_assert(std::is_same<decltype(&fake_trans2quik_reset), FakeTrans2QuikReset>::value, "reset");
static_assert(std::is_same<decltype(&fake_trans2quik_force), FakeTrans2QuikForce>::value, "force");
static_assert(std::is_same<decltype(&fake_trans2quik_set_online), FakeTrans2QuikSetOnline>::value, "online");
static_assert(std::is_same<decltype(&fake_trans2quik_calls), FakeTrans2QuikCalls>::value, "calls");
static_assert(std::is_same<decltype(&fake_trans2quik_send_trade), FakeTrans2QuikSendTrade>::value, "trade");
static_assert(std::is_same<decltype(&fake_trans2quik_send_order), FakeTrans2QuikSendOrder>::value, "order");
static_assert(std::is_same<decltype(&fake_trans2quik_send_status), FakeTrans2QuikSendStatus>::value, "status");
static_assert(std::is_same<decltype(&fake_trans2quik_wait_idle), FakeTrans2QuikWaitIdle>::value, "wait");
static_assert(std::is_same<decltype(&fake_trans2quik_delivered), FakeTrans2QuikDelivered>::value, "delivered");
