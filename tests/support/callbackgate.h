#ifndef CALLBACKGATE_H
#define CALLBACKGATE_H

#include <QSemaphore>

#include <atomic>
#include <functional>

// Holds one callback of another thread, so that a tear-down can be started
// while that callback is in flight. The callback numbered `held` (from 1)
// waits in pass() until tearDownWhileHeld lets it go: once the tearing-down
// thread sleeps on a lock, that is, waits for the callback. Later callbacks
// pass at once.
class CallbackGate
{
public:
    explicit CallbackGate(int held = 1);

    // On the callback's thread.
    void pass();
    // True when the held callback waits in pass() within `timeoutMs`.
    bool waitHeld(int timeoutMs = 30000);
    // Runs `tearDown` on the calling thread and lets the held callback go
    // once the calling thread sleeps on a lock (or when `tearDown` returns
    // without).
    void tearDownWhileHeld(const std::function<void()>& tearDown);
    // Callbacks that reached pass().
    int passed() const { return m_passed.load(); }

private:
    const int m_held;
    std::atomic<int> m_passed{0};
    std::atomic<bool> m_open{false};
    QSemaphore m_entered;
    QSemaphore m_proceed;
};

#endif // CALLBACKGATE_H
