// The connector functions of the fake TRANSAQ connector and its control
// functions. Built twice: as the whole connector, and without SetCallback.
#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

#include "fakeconnector.h"
#include "faketxmlconnectorcontrol.h"
#include "transaqapi.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

FakeConnector& connector()
{
    return FakeConnector::instance();
}

std::string orNull(const char* text)
{
    return text ? std::string(text) : std::string("(null)");
}

// The value of the attribute id of a command element, "" without one.
std::string commandId(const std::string& command)
{
    for (const char* quote : {"'", "\""}) {
        const std::string key = std::string("id=") + quote;
        const size_t at = command.find(key);
        if (at == std::string::npos)
            continue;
        const size_t from = at + key.size();
        const size_t to = command.find(quote, from);
        if (to != std::string::npos)
            return command.substr(from, to - from);
    }
    return std::string();
}

} // namespace

FAKE_EXPORT char* Initialize(const char* logFolder, int32_t level)
{
    connector().log("Initialize " + orNull(logFolder) + ' ' + std::to_string(level));
    return connector().failure("Initialize");
}

FAKE_EXPORT char* UnInitialize(void)
{
    connector().log("UnInitialize");
    // A connector calls back no more once it is uninitialised.
    connector().stop();
    return connector().failure("UnInitialize");
}

FAKE_EXPORT char* SetLogLevel(int32_t level)
{
    connector().log("SetLogLevel " + std::to_string(level));
    return nullptr;
}

#ifndef FAKE_TXML_WITHOUT_SETCALLBACK
FAKE_EXPORT bool SetCallback(TransaqCallback callback)
{
    connector().log(callback ? "SetCallback" : "SetCallback (null)");
    connector().setCallback(callback);
    return true;
}
static_assert(std::is_same<decltype(&SetCallback), TransaqSetCallback>::value, "SetCallback");
#endif

FAKE_EXPORT char* SendCommand(const char* command)
{
    // What was pushed after the last command is through before the next one.
    connector().join();
    const std::string text = orNull(command);
    connector().log("SendCommand " + text);
    const std::string id = commandId(text);
    char* reply = connector().reply(id);
    if (id == "connect")
        connector().startPushes();
    return reply;
}

FAKE_EXPORT bool FreeMemory(char* text)
{
    return connector().free(text);
}

static_assert(std::is_same<decltype(&Initialize), TransaqInitialize>::value, "Initialize");
static_assert(std::is_same<decltype(&UnInitialize), TransaqUnInitialize>::value, "UnInitialize");
static_assert(std::is_same<decltype(&SetLogLevel), TransaqSetLogLevel>::value, "SetLogLevel");
static_assert(std::is_same<decltype(&SendCommand), TransaqSendCommand>::value, "SendCommand");
static_assert(std::is_same<decltype(&FreeMemory), TransaqFreeMemory>::value, "FreeMemory");

FAKE_EXPORT void fake_txml_reset(void)
{
    connector().reset();
}

FAKE_EXPORT void fake_txml_set_reply(const char* id, const char* reply)
{
    connector().setReply(orNull(id), reply);
}

FAKE_EXPORT void fake_txml_add_push(const char* text)
{
    connector().addPush(orNull(text));
}

FAKE_EXPORT void fake_txml_set_push_delay(int32_t microseconds)
{
    connector().setPushDelay(microseconds);
}

FAKE_EXPORT void fake_txml_fail(const char* function, const char* error)
{
    connector().fail(orNull(function), error);
}

FAKE_EXPORT void fake_txml_send(const char* text)
{
    connector().send(orNull(text));
}

FAKE_EXPORT void fake_txml_wait_idle(void)
{
    connector().join();
}

FAKE_EXPORT int32_t fake_txml_calls(char* buffer, int32_t size)
{
    const std::string all = connector().calls();
    if (buffer && size > 0)
        std::memcpy(buffer, all.data(), std::min<size_t>(all.size(), size_t(size)));
    return int32_t(all.size());
}

FAKE_EXPORT void fake_txml_counts(int32_t* handedOut, int32_t* freed, int32_t* strays)
{
    connector().counts(handedOut, freed, strays);
}

FAKE_EXPORT int32_t fake_txml_delivered(void)
{
    return connector().delivered();
}

static_assert(std::is_same<decltype(&fake_txml_reset), FakeTxmlReset>::value, "reset");
static_assert(std::is_same<decltype(&fake_txml_set_reply), FakeTxmlSetReply>::value, "set_reply");
static_assert(std::is_same<decltype(&fake_txml_add_push), FakeTxmlAddPush>::value, "add_push");
static_assert(std::is_same<decltype(&fake_txml_set_push_delay), FakeTxmlSetPushDelay>::value, "set_push_delay");
static_assert(std::is_same<decltype(&fake_txml_fail), FakeTxmlFail>::value, "fail");
static_assert(std::is_same<decltype(&fake_txml_send), FakeTxmlSend>::value, "send");
static_assert(std::is_same<decltype(&fake_txml_wait_idle), FakeTxmlWaitIdle>::value, "wait_idle");
static_assert(std::is_same<decltype(&fake_txml_calls), FakeTxmlCalls>::value, "calls");
static_assert(std::is_same<decltype(&fake_txml_counts), FakeTxmlCounts>::value, "counts");
static_assert(std::is_same<decltype(&fake_txml_delivered), FakeTxmlDelivered>::value, "delivered");
