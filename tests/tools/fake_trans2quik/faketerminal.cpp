#include "faketerminal.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <dlfcn.h>

FakeTerminal& FakeTerminal::instance()
{
    // Never destroyed: its thread may still run while the process exits.
    static FakeTerminal* terminal = new FakeTerminal;
    return *terminal;
}

int32_t FakeTerminal::call(const std::string& name, int32_t normal, const std::string& detail)
{
    std::lock_guard<std::mutex> lock(mutex);
    log.push_back(detail.empty() ? name : name + ' ' + detail);
    const auto it = forced.find(name);
    return it == forced.end() ? normal : it->second;
}

void FakeTerminal::force(const std::string& name, int32_t result)
{
    std::lock_guard<std::mutex> lock(mutex);
    forced[name] = result;
}

std::string FakeTerminal::calls()
{
    std::lock_guard<std::mutex> lock(mutex);
    std::string text;
    for (const std::string& line : log)
        text += line + '\n';
    return text;
}

bool FakeTerminal::connected()
{
    std::lock_guard<std::mutex> lock(mutex);
    return dllConnected;
}

void FakeTerminal::setConnected(bool on)
{
    std::lock_guard<std::mutex> lock(mutex);
    dllConnected = on;
}

bool FakeTerminal::online()
{
    std::lock_guard<std::mutex> lock(mutex);
    return quikOnline;
}

void FakeTerminal::setOnline(bool on)
{
    std::lock_guard<std::mutex> lock(mutex);
    quikOnline = on;
}

std::string FakeTerminal::home()
{
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>(&FakeTerminal::instance), &info) || !info.dli_fname)
        return std::string();
    char resolved[PATH_MAX];
    if (!realpath(info.dli_fname, resolved))
        return std::string();
    std::string path(resolved);
    return path.substr(0, path.rfind('/'));
}

bool FakeTerminal::isHome(const char* folder)
{
    char resolved[PATH_MAX];
    return folder && realpath(folder, resolved) && home() == resolved;
}

void FakeTerminal::setStatusCallback(Trans2QuikStatusCallback callback)
{
    std::lock_guard<std::mutex> lock(mutex);
    status = callback;
}

void FakeTerminal::setOrderCallback(Trans2QuikOrderCallback callback)
{
    std::lock_guard<std::mutex> lock(mutex);
    order = callback;
}

void FakeTerminal::setTradeCallback(Trans2QuikTradeCallback callback)
{
    std::lock_guard<std::mutex> lock(mutex);
    trade = callback;
}

Trans2QuikStatusCallback FakeTerminal::statusCallback()
{
    std::lock_guard<std::mutex> lock(mutex);
    return status;
}

Trans2QuikOrderCallback FakeTerminal::orderCallback()
{
    std::lock_guard<std::mutex> lock(mutex);
    return order;
}

Trans2QuikTradeCallback FakeTerminal::tradeCallback()
{
    std::lock_guard<std::mutex> lock(mutex);
    return trade;
}

void FakeTerminal::setTradesSubscribed(bool on)
{
    std::lock_guard<std::mutex> lock(mutex);
    tradesOn = on;
}

bool FakeTerminal::tradesSubscribed()
{
    std::lock_guard<std::mutex> lock(mutex);
    return tradesOn;
}

void FakeTerminal::post(std::function<void()> job)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!started) {
        started = true;
        std::thread(&FakeTerminal::run, this).detach();
    }
    jobs.push_back(std::move(job));
    wake.notify_one();
}

void FakeTerminal::run()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return !jobs.empty(); });
        std::function<void()> job = std::move(jobs.front());
        jobs.pop_front();
        busy = true;
        lock.unlock();
        job();
        lock.lock();
        busy = false;
        if (jobs.empty())
            idle.notify_all();
    }
}

bool FakeTerminal::waitIdle(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex);
    return idle.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return jobs.empty() && !busy; });
}

int FakeTerminal::delivered()
{
    std::lock_guard<std::mutex> lock(mutex);
    return deliveries;
}

void FakeTerminal::countDelivery()
{
    std::lock_guard<std::mutex> lock(mutex);
    ++deliveries;
}

void FakeTerminal::reset()
{
    waitIdle(INT_MAX / 2);
    std::lock_guard<std::mutex> lock(mutex);
    log.clear();
    forced.clear();
    dllConnected = false;
    quikOnline = true;
    tradesOn = false;
    deliveries = 0;
    status = nullptr;
    order = nullptr;
    trade = nullptr;
}
