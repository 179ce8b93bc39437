#pragma once

#include <atomic>
#include <thread>

namespace platform {

// A lock that is constant-initialised and trivially destroyed on every platform, as the memory
// tracker's locks must be: they serve allocations before any constructor has run and after
// every destructor (with Windows' threads, std::mutex is neither). Waiters yield, so a thread
// holding it for a while does not starve the others.
class SpinLock {
public:
    constexpr SpinLock() = default;
    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;

    void lock() {
        while (flag_.test_and_set(std::memory_order_acquire)) {
            std::this_thread::yield();
        }
    }
    void unlock() { flag_.clear(std::memory_order_release); }

private:
    std::atomic_flag flag_;
};

}  // namespace platform
