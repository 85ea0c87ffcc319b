#include "trans2quikapi.h"

#include "sharedlibrary.h"

bool Trans2QuikApi::resolve(SharedLibrary& library)
{
    const bool all = library.resolve("TRANS2QUIK_CONNECT", connect)
        && library.resolve("TRANS2QUIK_DISCONNECT", disconnect)
        && library.resolve("TRANS2QUIK_IS_DLL_CONNECTED", isDllConnected)
        && library.resolve("TRANS2QUIK_IS_QUIK_CONNECTED", isQuikConnected)
        && library.resolve("TRANS2QUIK_SET_CONNECTION_STATUS_CALLBACK", setConnectionStatusCallback)
        && library.resolve("TRANS2QUIK_SUBSCRIBE_ORDERS", subscribeOrders)
        && library.resolve("TRANS2QUIK_SUBSCRIBE_TRADES", subscribeTrades)
        && library.resolve("TRANS2QUIK_START_ORDERS", startOrders)
        && library.resolve("TRANS2QUIK_START_TRADES", startTrades)
        && library.resolve("TRANS2QUIK_UNSUBSCRIBE_ORDERS", unsubscribeOrders)
        && library.resolve("TRANS2QUIK_UNSUBSCRIBE_TRADES", unsubscribeTrades)
        && library.resolve("TRANS2QUIK_ORDER_DATE", orderDate)
        && library.resolve("TRANS2QUIK_ORDER_TIME", orderTime)
        && library.resolve("TRANS2QUIK_TRADE_DATE", tradeDate)
        && library.resolve("TRANS2QUIK_TRADE_TIME", tradeTime)
        && library.resolve("TRANS2QUIK_ORDER_QTY", orderQty)
        && library.resolve("TRANS2QUIK_ORDER_BROKERREF", orderBrokerRef)
        && library.resolve("TRANS2QUIK_ORDER_ACCOUNT", orderAccount)
        && library.resolve("TRANS2QUIK_TRADE_BROKERREF", tradeBrokerRef)
        && library.resolve("TRANS2QUIK_TRADE_ACCOUNT", tradeAccount);
    if (!all)
        *this = Trans2QuikApi();
    return all;
}
