/*
 * Keeps a process-wide count of running foreground decodes under a mutex. Each Scope raises the
 * count when built and lowers it when destroyed. The destruction that brings it to zero wakes
 * every thread blocked in waitUntilNone.
 */
#include "core/pictures/ForegroundDecodes.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

struct Counter {
    std::mutex mutex;
    std::condition_variable none;
    int running = 0;
};

Counter& counter()
{
    // Created on first use and shared by all threads.
    static Counter instance;
    return instance;
}

} // namespace

namespace ForegroundDecodes {

Scope::Scope()
{
    Counter& shared = counter();
    const std::lock_guard lock(shared.mutex);
    ++shared.running;
}

Scope::~Scope()
{
    Counter& shared = counter();
    bool last = false;
    {
        const std::lock_guard lock(shared.mutex);
        last = --shared.running == 0;
    }
    if (last)
        shared.none.notify_all();
}

int running()
{
    Counter& shared = counter();
    const std::lock_guard lock(shared.mutex);
    return shared.running;
}

bool waitUntilNone(int timeoutMs)
{
    Counter& shared = counter();
    std::unique_lock lock(shared.mutex);
    // The predicate checks the count again, so a spurious wake-up cannot end the wait early; false
    // means time ran out with decodes still running.
    return shared.none.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&shared] { return shared.running == 0; });
}

} // namespace ForegroundDecodes
