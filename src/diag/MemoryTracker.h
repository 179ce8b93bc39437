#pragma once

#include "platform/SpinLock.h"
#include "platform/StaticMutex.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>

// Kinds of allocation and deallocation; the values index the method names of the leak report.
enum class AllocationType : std::int32_t {
    Unknown = 0,
    New = 1,
    NewArray = 2,
    Malloc = 3,
    Calloc = 4,
    Realloc = 5,
    Delete = 6,
    DeleteArray = 7,
    Free = 8,
};

// Whose code made a request: the program's own, or a library's inside the process.
enum class RequestOrigin : std::uint8_t {
    Own,
    Foreign,
};

// Debug allocator behind every operator new and delete of the program: each block sits between
// guard words, is filled with a marker on the way in and on the way out, and is recorded in a
// hash table so that a double or foreign delete is reported to "memory.log" instead of corrupting
// the heap, and every block still live at exit is listed in "memleaks.log".
//
// The libraries in the process (GL driver, dialog toolkit, C++ runtime) allocate through the
// same operators. Their blocks are served, guarded and recorded alike, so that either side may
// free what the other allocated, but they are marked foreign: the report lists and counts only
// the program's own blocks, and "memory.log" only the problems of the program's own requests.
//
// The process-wide instance (process()) needs no construction: it is constant-initialised and
// never destroyed, so it serves static initialisers and keeps working after main returns. Other
// instances write to a directory of their own and are given back with release().
//
// Several threads allocate through it (audio, GL driver), so every operation takes one mutex.
// Its own bookkeeping only uses malloc and stdio; should anything it calls come back into it on
// the same thread, that allocation is served untracked instead of deadlocking.
class MemoryTracker {
public:
    static constexpr std::size_t kDefaultAlignment = 16;

    // "memory.log" and "memleaks.log" in the working directory.
    constexpr MemoryTracker() = default;
    // The two files in directory instead.
    explicit MemoryTracker(const char* directory);

    MemoryTracker(const MemoryTracker&) = delete;
    MemoryTracker& operator=(const MemoryTracker&) = delete;

    // The tracker that the global allocation operators use.
    static MemoryTracker& process();

    // Moves the two files into directory (before startUp, from then on).
    void placeFilesIn(const char* directory);
    // Deletes the previous run's "memory.log" (once).
    void startUp();
    // Marks the process as exiting and writes the leak report; from then on every deallocation
    // rewrites it.
    void handleExit();
    // Frees every block still live and all bookkeeping; the tracker is empty afterwards.
    void release();

    // file, line and function name the owner; null names read "??". origin is whose code asks.
    void* allocate(const char* file, int line, const char* function, AllocationType type, std::size_t size,
                   std::size_t alignment = kDefaultAlignment, RequestOrigin origin = RequestOrigin::Own);
    void deallocate(const char* file, int line, const char* function, AllocationType type, void* address,
                    RequestOrigin origin = RequestOrigin::Own);

    // What the global operators do: size 0 becomes 1, a failed request runs the new-handler
    // and retries, and without a handler throws std::bad_alloc; null is ignored on delete.
    void* operatorNew(AllocationType type, std::size_t size, std::size_t alignment = kDefaultAlignment,
                      RequestOrigin origin = RequestOrigin::Own);
    void* operatorNewNothrow(AllocationType type, std::size_t size, std::size_t alignment = kDefaultAlignment,
                             RequestOrigin origin = RequestOrigin::Own) noexcept;
    void operatorDelete(AllocationType type, void* address,
                        RequestOrigin origin = RequestOrigin::Own) noexcept;

    void writeLeakReport();
    void logLine(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Held across fork() so that the child never inherits the tables halfway through an update
    // by another thread.
    void lockForFork();
    void unlockAfterFork();

    // Allocation requests so far (the number the next block would get, minus one).
    std::uint64_t allocationCount() const;
    // The program's own requests among them, as the leak report counts blocks: what a frame of
    // ours allocates, without the GL driver's or the runtime's requests.
    std::uint64_t ownAllocationCount() const;
    // True while address is a live block handed out by this tracker.
    bool owns(const void* address) const;

    // Marks the calling thread as inside the tracker for its lifetime: allocations it makes are
    // served untracked (and still pair with deallocate).
    class InternalScope {
    public:
        InternalScope();
        ~InternalScope();
        InternalScope(const InternalScope&) = delete;
        InternalScope& operator=(const InternalScope&) = delete;

    private:
        bool wasInside_;
    };

private:
    static constexpr int kNameCapacity = 40;
    static constexpr int kHashBuckets = 4096;
    static constexpr int kUnitsPerBlock = 256;
    static constexpr int kPathCapacity = 512;
    static constexpr int kLineCapacity = 1024;
    static constexpr int kUntrackedCapacity = 64;

    struct AllocationUnit {
        std::uint32_t actualSize;
        std::uint32_t reportedSize;
        unsigned char* actualAddress;
        unsigned char* reportedAddress;
        char sourceFile[kNameCapacity];
        char sourceFunc[kNameCapacity];
        std::int32_t sourceLine;
        AllocationType allocationType;
        bool breakOnDealloc;
        bool breakOnRealloc;
        std::int32_t allocationNumber;
        RequestOrigin origin;
        AllocationUnit* next;
        AllocationUnit* prev;
    };

    static int bucketOf(const void* reportedAddress);
    static std::uint32_t unusedBytes(const AllocationUnit& unit);

    const char* trackNewBlock(const char* file, int line, const char* function, AllocationType type,
                              std::size_t size, std::size_t alignment, RequestOrigin origin, void** block);
    bool refillFreeUnits();
    AllocationUnit* findUnit(const void* reportedAddress) const;
    void unlinkUnit(AllocationUnit* unit);
    void freeReservoir();
    void appendLogLine(const char* text);
    void appendProblemLine(RequestOrigin origin, const char* text);
    void writeLeakReportLocked();
    void writeLeakTable(std::FILE* file) const;

    void* allocateUntracked(std::size_t size, std::size_t alignment);
    bool releaseUntracked(void* address);

    using Lock = platform::StaticMutex;
    mutable Lock mutex_;
    AllocationUnit* hashTable_[kHashBuckets] = {};
    AllocationUnit* freeUnits_ = nullptr;
    AllocationUnit** reservoir_ = nullptr;
    std::size_t reservoirBlocks_ = 0;
    std::uint64_t allocationCounter_ = 0;
    std::uint64_t ownAllocationCounter_ = 0;
    std::int32_t liveUnitCount_ = 0;
    // The program's own among them: what the report lists.
    std::int32_t ownLiveUnitCount_ = 0;
    bool exitFlag_ = false;
    bool clearLogFlag_ = true;
    char memoryLogPath_[kPathCapacity] = "memory.log";
    char leakReportPath_[kPathCapacity] = "memleaks.log";
    char lineBuffer_[kLineCapacity] = {};

    // Blocks served while the tracker was re-entered; a spin flag guards them because the
    // re-entering thread may already hold mutex_.
    struct UntrackedBlock {
        void* actualAddress;
        void* reportedAddress;
    };
    platform::SpinLock untrackedLock_;
    std::atomic<int> untrackedCount_ = 0;
    UntrackedBlock untrackedBlocks_[kUntrackedCapacity] = {};
};
