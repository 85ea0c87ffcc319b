#ifndef TRANS2QUIK_H
#define TRANS2QUIK_H

#include <QString>

#include <cstdint>

#include "dealdata.h"
#include "orderdata.h"

// The binding to the QUIK terminal's Trans2QUIK library, loaded at the first
// connect from the terminal folder. The library's callbacks carry no
// context, so one instance per process holds the process-wide registration;
// a second one, while the first lives, stays off the library and answers
// every operation as not connected. Callbacks run on the library's thread
// and reach the virtual handlers there, synchronously.
class Trans2Quik
{
public:
    Trans2Quik();
    virtual ~Trans2Quik();
    Trans2Quik(const Trans2Quik&) = delete;
    Trans2Quik& operator=(const Trans2Quik&) = delete;

    virtual QString errorText();
    // 0 terminal connected to its server, 1 lost it, 2 library connected
    // to the terminal, 3 lost it.
    virtual void connectionStatusChanged(int status);
    virtual void orderReceived(const OrderData& order);
    virtual void tradeReceived(const DealData& deal);

    // Connects to the terminal in `path` (backslashes read as "/").
    bool connect(const QString& path);
    bool disconnect();
    bool isDllConnected();
    bool isQuikConnected();
    bool startOrders();
    bool startTrades();
    bool stopOrders();
    bool stopTrades();
    bool ordersStarted() const { return ordersRunning; }
    bool tradesStarted() const { return tradesRunning; }

    // The library file looked for in a terminal folder.
    static QString libraryFileName();

protected:
    // Whether this object holds the process-wide registration.
    bool isRegistered() const { return registered; }
    // Gives up the registration, waiting for a callback in flight (callbacks
    // that begin meanwhile find nobody), then disconnects the library. A
    // derived class calls it first in its destructor, so that no callback
    // reaches a half-destroyed object.
    void leave();

private:
    static void connectionStatusCallback(int32_t event, int32_t code, const char* message);
    static void orderStatusCallback(int32_t mode, uint32_t transId, double number, const char* classCode,
                                    const char* secCode, double price, int32_t balance, double value,
                                    int32_t isSell, int32_t status, intptr_t descriptor);
    static void tradeStatusCallback(int32_t mode, double number, double orderNumber, const char* classCode,
                                    const char* secCode, double price, int32_t qty, double value, int32_t isSell,
                                    intptr_t descriptor);

    bool registered = false;
    bool ordersRunning = false;
    bool tradesRunning = false;
};

#endif // TRANS2QUIK_H
