#ifndef FAKETRANS2QUIKCONTROL_H
#define FAKETRANS2QUIKCONTROL_H

#include <cstdint>

// The control functions of the fake Trans2QUIK library, reached by dlsym.
// Scripted callbacks run on the fake's own thread, in the order asked for;
// they go to the last callback the library was given, subscribed or not,
// so that they can also stand for late callbacks.
extern "C" {

// One trade or order as the fake hands it to its callback. Texts are
// copied; a null text stays null.
struct FakeTrans2QuikTrade
{
    const char* classCode;
    const char* secCode;
    double number;
    double orderNumber;
    double price;
    int32_t qty;
    int32_t isSell;
    int32_t date; // yyyymmdd
    int32_t time; // hhmmss
    const char* brokerRef;
    const char* account;
};

struct FakeTrans2QuikOrder
{
    const char* classCode;
    const char* secCode;
    double number;
    double price;
    int32_t qty;
    int32_t balance;
    int32_t isSell;
    int32_t status;
    int32_t date;
    int32_t time;
    const char* brokerRef;
    const char* account;
};

// Waits for the thread to go idle, then forgets calls, scripted results,
// the connection and the callbacks.
typedef void (*FakeTrans2QuikReset)(void);
// Makes the function `name` (without the prefix, e.g. "CONNECT") answer
// `result` from now on.
typedef void (*FakeTrans2QuikForce)(const char* name, int32_t result);
// Whether the terminal is connected to its server (default 1).
typedef void (*FakeTrans2QuikSetOnline)(int32_t online);
// The library calls so far, one line each ("CONNECT /folder",
// "SUBSCRIBE_TRADES null null", ...); returns the text's full length and
// copies at most size - 1 bytes and a terminator.
typedef int32_t (*FakeTrans2QuikCalls)(char* buffer, int32_t size);
typedef void (*FakeTrans2QuikSendTrade)(const FakeTrans2QuikTrade* trade);
typedef void (*FakeTrans2QuikSendOrder)(const FakeTrans2QuikOrder* order);
typedef void (*FakeTrans2QuikSendStatus)(int32_t event);
// 1 when every queued callback has returned within `timeoutMs`.
typedef int32_t (*FakeTrans2QuikWaitIdle)(int32_t timeoutMs);
// Callbacks the thread has made since the last reset.
typedef int32_t (*FakeTrans2QuikDelivered)(void);
}

#endif // FAKETRANS2QUIKCONTROL_H
