#ifndef FAKETERMINAL_H
#define FAKETERMINAL_H

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "trans2quikapi.h"

// The state behind the fake Trans2QUIK library: a terminal that is found
// in the library's own folder, the calls it was given, and a thread of its
// own that makes every callback.
class FakeTerminal
{
public:
    // The one terminal of the process; it lives until the process ends.
    static FakeTerminal& instance();

    // The result of `name`: the forced one, else `normal`. Logs the call
    // as `name` followed by `detail`.
    int32_t call(const std::string& name, int32_t normal, const std::string& detail = std::string());
    void force(const std::string& name, int32_t result);
    std::string calls();

    bool connected();
    void setConnected(bool on);
    bool online();
    void setOnline(bool on);
    // Whether `folder` is the folder this library lives in.
    bool isHome(const char* folder);
    std::string home();

    void setStatusCallback(Trans2QuikStatusCallback callback);
    void setOrderCallback(Trans2QuikOrderCallback callback);
    void setTradeCallback(Trans2QuikTradeCallback callback);
    Trans2QuikStatusCallback statusCallback();
    Trans2QuikOrderCallback orderCallback();
    Trans2QuikTradeCallback tradeCallback();
    void setTradesSubscribed(bool on);
    bool tradesSubscribed();

    // Runs `job` on the terminal's thread after the jobs before it.
    void post(std::function<void()> job);
    bool waitIdle(int timeoutMs);
    int delivered();
    // Counts one callback made by the thread.
    void countDelivery();
    void reset();

private:
    FakeTerminal() = default;
    void run();

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> jobs;
    bool busy = false;
    bool started = false;
    std::vector<std::string> log;
    std::map<std::string, int32_t> forced;
    bool dllConnected = false;
    bool quikOnline = true;
    bool tradesOn = false;
    int deliveries = 0;
    Trans2QuikStatusCallback status = nullptr;
    Trans2QuikOrderCallback order = nullptr;
    Trans2QuikTradeCallback trade = nullptr;
};

#endif // FAKETERMINAL_H
