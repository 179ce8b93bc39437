// The program's replacements of every global allocation and deallocation operator: all of
// them go through the process tracker, so no block is ever freed by another allocator.
// Over-aligned forms are tracked too; the tracker aligns inside its own block.
//
// The libraries in the process call these operators as well. Whose code asks is told by the
// operator's return address (isOwnCode): it lies in the executable image (the core library is
// linked in statically) for the program's code and every template it instantiates, the
// standard containers included, and in a shared library for the GL driver, the dialog toolkit
// and the C++ runtime's compiled part. A flag set while our code runs would also cover the
// libraries it calls into, and a heap of their own would need the same test to be chosen. The
// answer is kept with each block, since either side may free what the other allocated.

#include "diag/LogFolder.h"
#include "diag/MemoryTracker.h"
#include "diag/OwnCode.h"
#include "platform/CallerAddress.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <pthread.h>
#include <type_traits>

namespace {

// Constant-initialised and never destroyed: it serves allocations made before and after main.
static_assert(std::is_trivially_destructible_v<MemoryTracker>);
constinit MemoryTracker gProcessTracker;

void writeReportAtExit() { gProcessTracker.handleExit(); }

// Exit handlers run in reverse order of registration, so registering at the first request
// (often in a library's static initialiser) puts the report after the destructors of nearly
// every static object. The report is the same either way, since every deallocation after exit
// rewrites it; registering early just spares most of those rewrites.
constinit std::atomic<bool> gExitHandlerRegistered = false;

void registerExitHandlerOnce() {
    if (!gExitHandlerRegistered.load(std::memory_order_acquire) &&
        !gExitHandlerRegistered.exchange(true, std::memory_order_acq_rel)) {
        std::atexit(writeReportAtExit);
    }
}

// Unused on Windows, which has no fork: there pthread_atfork is a macro that drops them.
[[maybe_unused]] void lockTrackerForFork() { gProcessTracker.lockForFork(); }

[[maybe_unused]] void unlockTrackerAfterFork() { gProcessTracker.unlockAfterFork(); }

class TrackerStartUp {
public:
    TrackerStartUp() {
        const char* const logFolder = LogFolder::process().folder();
        if (logFolder[0] != '\0') {
            gProcessTracker.placeFilesIn(logFolder);
        }
        gProcessTracker.startUp();
        registerExitHandlerOnce();
        pthread_atfork(lockTrackerForFork, unlockTrackerAfterFork, unlockTrackerAfterFork);
    }
};

const TrackerStartUp gTrackerStartUp;

RequestOrigin originOf(const void* caller) {
    return isOwnCode(caller) ? RequestOrigin::Own : RequestOrigin::Foreign;
}

void* trackedNew(const void* caller, AllocationType type, std::size_t size,
                 std::size_t alignment = MemoryTracker::kDefaultAlignment) {
    registerExitHandlerOnce();
    return gProcessTracker.operatorNew(type, size, alignment, originOf(caller));
}

void* trackedNewNothrow(const void* caller, AllocationType type, std::size_t size,
                        std::size_t alignment = MemoryTracker::kDefaultAlignment) noexcept {
    registerExitHandlerOnce();
    return gProcessTracker.operatorNewNothrow(type, size, alignment, originOf(caller));
}

void trackedDelete(const void* caller, AllocationType type, void* address) noexcept {
    gProcessTracker.operatorDelete(type, address, originOf(caller));
}

std::size_t alignmentOf(std::align_val_t alignment) { return static_cast<std::size_t>(alignment); }

}  // namespace

// Named on every program's link line (-u), so that this file is linked even where a sanitizer
// runtime, coming first, already defines operator new and nothing else would pull it in.
extern "C" void kovaro_link_memory_tracker() {}

MemoryTracker& MemoryTracker::process() { return gProcessTracker; }

void* operator new(std::size_t size) { return trackedNew(KOVARO_CALLER(), AllocationType::New, size); }

void* operator new[](std::size_t size) { return trackedNew(KOVARO_CALLER(), AllocationType::NewArray, size); }

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return trackedNewNothrow(KOVARO_CALLER(), AllocationType::New, size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return trackedNewNothrow(KOVARO_CALLER(), AllocationType::NewArray, size);
}

void* operator new(std::size_t size, std::align_val_t alignment) {
    return trackedNew(KOVARO_CALLER(), AllocationType::New, size, alignmentOf(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment) {
    return trackedNew(KOVARO_CALLER(), AllocationType::NewArray, size, alignmentOf(alignment));
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return trackedNewNothrow(KOVARO_CALLER(), AllocationType::New, size, alignmentOf(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return trackedNewNothrow(KOVARO_CALLER(), AllocationType::NewArray, size, alignmentOf(alignment));
}

void operator delete(void* address) noexcept {
    trackedDelete(KOVARO_CALLER(), AllocationType::Delete, address);
}

void operator delete[](void* address) noexcept {
    trackedDelete(KOVARO_CALLER(), AllocationType::DeleteArray, address);
}

void operator delete(void* address, std::size_t) noexcept {
    trackedDelete(KOVARO_CALLER(), AllocationType::Delete, address);
}

void operator delete[](void* address, std::size_t) noexcept {
    trackedDelete(KOVARO_CALLER(), AllocationType::DeleteArray, address);
}

void operator delete(void* address, const std::nothrow_t&) noexcept {
    trackedDelete(KOVARO_CALLER(), AllocationType::Delete, address);
}

void operator delete[](void* address, const std::nothrow_t&) noexcept {
    trackedDelete(KOVARO_CALLER(), AllocationType::DeleteArray, address);
}

void operator delete(void* address, std::align_val_t) noexcept {
    trackedDelete(KOVARO_CALLER(), AllocationType::Delete, address);
}

void operator delete[](void* address, std::align_val_t) noexcept {
    trackedDelete(KOVARO_CALLER(), AllocationType::DeleteArray, address);
}

void operator delete(void* address, std::size_t, std::align_val_t) noexcept {
    trackedDelete(KOVARO_CALLER(), AllocationType::Delete, address);
}

void operator delete[](void* address, std::size_t, std::align_val_t) noexcept {
    trackedDelete(KOVARO_CALLER(), AllocationType::DeleteArray, address);
}

void operator delete(void* address, std::align_val_t, const std::nothrow_t&) noexcept {
    trackedDelete(KOVARO_CALLER(), AllocationType::Delete, address);
}

void operator delete[](void* address, std::align_val_t, const std::nothrow_t&) noexcept {
    trackedDelete(KOVARO_CALLER(), AllocationType::DeleteArray, address);
}
