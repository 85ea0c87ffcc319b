#include "callbackgate.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

long currentThreadId()
{
    return ::syscall(SYS_gettid);
}

// Whether the thread `id` of this process sleeps in a futex: on a mutex,
// a condition or a semaphore.
bool sleepsOnLock(long id)
{
    const std::string path = "/proc/self/task/" + std::to_string(id) + "/syscall";
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    char text[64] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return false;
    char* end = nullptr;
    const long call = std::strtol(text, &end, 10);
    return end != text && call == SYS_futex;
}

} // namespace

CallbackGate::CallbackGate(int held)
    : m_held(held)
{
}

void CallbackGate::pass()
{
    const int number = ++m_passed;
    if (number != m_held || m_open)
        return;
    m_entered.release();
    m_proceed.acquire();
}

bool CallbackGate::waitHeld(int timeoutMs)
{
    if (!m_entered.tryAcquire(1, timeoutMs))
        return false;
    m_entered.release();
    return true;
}

void CallbackGate::tearDownWhileHeld(const std::function<void()>& tearDown)
{
    const long self = currentThreadId();
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    std::thread releaser([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!finished && !(started && sleepsOnLock(self)) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_open = true;
        m_proceed.release();
    });
    started = true;
    tearDown();
    finished = true;
    releaser.join();
}
