#ifndef TRANS2QUIKAPI_H
#define TRANS2QUIKAPI_H

#include <cstdint>

class SharedLibrary;

// The functions of the QUIK terminal's Trans2QUIK library as the program
// calls them (C linkage, default calling convention). Every name carries the
// prefix TRANS2QUIK_. Functions that report errors take the error triple:
// an extended code, a message buffer and its size.
extern "C" {
typedef void (*Trans2QuikStatusCallback)(int32_t event, int32_t code, const char* message);
typedef void (*Trans2QuikOrderCallback)(int32_t mode, uint32_t transId, double number, const char* classCode,
                                        const char* secCode, double price, int32_t balance, double value,
                                        int32_t isSell, int32_t status, intptr_t descriptor);
typedef void (*Trans2QuikTradeCallback)(int32_t mode, double number, double orderNumber, const char* classCode,
                                        const char* secCode, double price, int32_t qty, double value,
                                        int32_t isSell, intptr_t descriptor);

typedef int32_t (*Trans2QuikConnect)(const char* folder, int32_t* code, char* message, uint32_t size);
typedef int32_t (*Trans2QuikErrorOnly)(int32_t* code, char* message, uint32_t size);
typedef int32_t (*Trans2QuikSetStatusCallback)(Trans2QuikStatusCallback callback, int32_t* code, char* message,
                                               uint32_t size);
typedef int32_t (*Trans2QuikSubscribe)(const char* classCode, const char* secCodes);
typedef int32_t (*Trans2QuikStartOrders)(Trans2QuikOrderCallback callback);
typedef int32_t (*Trans2QuikStartTrades)(Trans2QuikTradeCallback callback);
typedef int32_t (*Trans2QuikUnsubscribe)(void);
typedef int32_t (*Trans2QuikNumberOf)(intptr_t descriptor);
typedef const char* (*Trans2QuikTextOf)(intptr_t descriptor);
}

// The library's function table, every entry resolved or none.
struct Trans2QuikApi
{
    // Results the program relies on.
    enum Result : int32_t {
        Success = 0,
        QuikConnected = 8,
        QuikDisconnected = 9,
        DllConnected = 10,
        DllDisconnected = 11
    };

    Trans2QuikConnect connect = nullptr;
    Trans2QuikErrorOnly disconnect = nullptr;
    Trans2QuikErrorOnly isDllConnected = nullptr;
    Trans2QuikErrorOnly isQuikConnected = nullptr;
    Trans2QuikSetStatusCallback setConnectionStatusCallback = nullptr;
    Trans2QuikSubscribe subscribeOrders = nullptr;
    Trans2QuikSubscribe subscribeTrades = nullptr;
    Trans2QuikStartOrders startOrders = nullptr;
    Trans2QuikStartTrades startTrades = nullptr;
    Trans2QuikUnsubscribe unsubscribeOrders = nullptr;
    Trans2QuikUnsubscribe unsubscribeTrades = nullptr;
    Trans2QuikNumberOf orderDate = nullptr;
    Trans2QuikNumberOf orderTime = nullptr;
    Trans2QuikNumberOf tradeDate = nullptr;
    Trans2QuikNumberOf tradeTime = nullptr;
    Trans2QuikNumberOf orderQty = nullptr;
    Trans2QuikTextOf orderBrokerRef = nullptr;
    Trans2QuikTextOf orderAccount = nullptr;
    Trans2QuikTextOf tradeBrokerRef = nullptr;
    Trans2QuikTextOf tradeAccount = nullptr;

    // Fills every entry from `library`; false, with every entry cleared,
    // when one of them is missing.
    bool resolve(SharedLibrary& library);
};

#endif // TRANS2QUIKAPI_H
