#ifndef FAKETXMLCONNECTORCONTROL_H
#define FAKETXMLCONNECTORCONTROL_H

#include <cstdint>

// The control functions of the fake TRANSAQ connector, reached by dlsym.
// Pushes go from a thread of the fake's own to the callback it was given.
extern "C" {

// Stops the thread, frees what is still handed out and forgets calls,
// scripted replies, pushes, failures and counts.
typedef void (*FakeTxmlReset)(void);
// The reply to the command of id `id` ("connect", ...) from now on; a null
// reply makes SendCommand return null.
typedef void (*FakeTxmlSetReply)(const char* id, const char* reply);
// One more message pushed, in order, after each "connect".
typedef void (*FakeTxmlAddPush)(const char* text);
// A pause before each push.
typedef void (*FakeTxmlSetPushDelay)(int32_t microseconds);
// Makes "Initialize" or "UnInitialize" return `error` (null: succeed again).
typedef void (*FakeTxmlFail)(const char* function, const char* error);
// Pushes `text` now from the fake's thread, after what it pushes already.
typedef void (*FakeTxmlSend)(const char* text);
// Waits until the thread has pushed everything.
typedef void (*FakeTxmlWaitIdle)(void);
// The calls so far, each ended by a zero byte ("Initialize .\LOGS 1",
// "SendCommand <command id='disconnect'/>", "FreeMemory <the text>", ...);
// returns the full length and copies at most `size` bytes.
typedef int32_t (*FakeTxmlCalls)(char* buffer, int32_t size);
// Texts handed out (results, replies, pushes), texts given back to
// FreeMemory, and FreeMemory calls with a text that was not handed out
// or was already freed.
typedef void (*FakeTxmlCounts)(int32_t* handedOut, int32_t* freed, int32_t* strays);
// Pushes that reached the callback so far.
typedef int32_t (*FakeTxmlDelivered)(void);
}

#endif // FAKETXMLCONNECTORCONTROL_H
