/*
 * Serves heap requests with malloc blocks that carry a guard on both sides, and keeps a record,
 * the unit, for each tracked block in a hash table keyed by the address handed out. allocate takes
 * a unit from a free list and links it in; deallocate finds it, overwrites and frees the block,
 * and puts the unit back. What is still live goes into the leak report, which lists blocks of Own
 * origin. mutex_ guards the tables, counters and files, and the private helpers that touch them
 * expect it to be held. Requests made by a thread already inside the tracker go to a small
 * separate table with its own lock.
 */
#include "diag/MemoryTracker.h"

#include "platform/Native.h"

#include <cinttypes>
#include <cstddef>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <limits>
#include <mutex>
#include <new>

namespace {

constexpr std::size_t kGuardBytes = 16;
// What malloc's blocks are aligned to: 16 bytes on the 64-bit desktops, 8 in WebAssembly,
// where the block must hold the rest of the alignment as well.
constexpr std::size_t kMallocAlignment = alignof(std::max_align_t);
constexpr std::uint32_t kPrefixGuard = 0xBAADF00D;
constexpr std::uint32_t kSuffixGuard = 0xDEADC0DE;
// unusedBytes looks for this value again to estimate how much of a block was never written, so
// both uses must keep the same pattern.
constexpr std::uint32_t kFreshFill = 0xFEEDFACE;
constexpr std::uint32_t kReleasedFill = 0xDEADBEEF;
// Sizes are kept in 32 bits, as the report prints them.
constexpr std::size_t kLargestBlock = std::numeric_limits<std::uint32_t>::max();

constexpr const char* kMemoryLogName = "memory.log";
constexpr const char* kLeakReportName = "memleaks.log";
constexpr const char* kUnknownOwner = "??";

constexpr const char* kUnitStorageFailure = "Unable to allocate RAM for internal memory tracking data";
constexpr const char* kOutOfMemory = "Request for allocation failed. Out of memory.";
constexpr const char* kNeverAllocated = "Request to deallocate RAM that was never allocated";

// Indexed by the numeric value of AllocationType: the order must match that enumeration.
constexpr const char* kTypeNames[] = {
    "Unknown", "new", "new[]", "malloc", "calloc", "realloc", "delete", "delete[]", "free",
};

constexpr const char* kRuleLine = " -------------------------------------------------------------------------"
                                  "--------------------------------------------------------- \r\n";
constexpr const char* kTitleFormat =
    "|                                          Memory leak report for:  %02d/%02d/%04d %02d:%02d:%02d       "
    "                                     |\r\n";
constexpr const char* kNoLeaks = "Congratulations! No memory leaks found!\r\n";
constexpr const char* kLeakCountFormat = "%d memory leak%s found:\r\n";
// The two address columns are 18 characters wide: addresses are printed in full 64-bit width.
constexpr const char* kTableHeader[] = {
    "Alloc.   Addr               Size       Addr               Size                        BreakOn BreakOn   "
    "           \r\n",
    "Number Reported           Reported    Actual             Actual     Unused    Method  Dealloc Realloc "
    "Allocated by \r\n",
    "------ ------------------ ---------- ------------------ ---------- ---------- -------- ------- ------- "
    "--------------------------------------------------- \r\n",
};
constexpr const char* kLeakRowFormat =
    "%06d 0x%016" PRIXPTR " 0x%08X 0x%016" PRIXPTR " 0x%08X 0x%08X %-8s    %c       %c    %s\r\n";
constexpr const char* kOwnerFormat = "%s(%05d)::%s";

// Set while a thread runs tracker code, so that anything the tracker calls which allocates
// again is served without taking the (non-recursive) mutex.
thread_local bool tInsideTracker = false;

// Gives what() the same text with any standard library, while handlers for std::bad_alloc still
// catch it.
class BadAllocation : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "bad allocation"; }
};

// Repeats pattern as little-endian 32-bit words; a final partial word takes its low bytes.
void fillWithPattern(unsigned char* bytes, std::size_t count, std::uint32_t pattern) {
    // Shifts make the byte order independent of the machine: 0xBAADF00D is stored as 0D F0 AD BA.
    const unsigned char patternBytes[4] = {
        static_cast<unsigned char>(pattern),
        static_cast<unsigned char>(pattern >> 8),
        static_cast<unsigned char>(pattern >> 16),
        static_cast<unsigned char>(pattern >> 24),
    };
    // Byte i holds the pattern's byte i % 4. Written once, then copied over itself in doubling
    // runs: blocks of pictures and tables fill at memcpy's speed, not a byte at a time.
    const std::size_t head = count < sizeof(patternBytes) ? count : sizeof(patternBytes);
    std::memcpy(bytes, patternBytes, head);
    // For 10 bytes, 4 are written first, then runs of 4 and 2 follow. A run is no longer than what
    // is already filled, so source and target do not overlap, and it starts at a multiple of 4, so
    // the pattern stays in step.
    for (std::size_t filled = head; filled < count;) {
        const std::size_t run = filled < count - filled ? filled : count - filled;
        std::memcpy(bytes + filled, bytes, run);
        filled += run;
    }
}

// Writes 16 bytes before and after the reported range, so the caller must have reserved them, as
// trackNewBlock does.
void writeGuards(unsigned char* reportedAddress, std::size_t reportedSize) {
    fillWithPattern(reportedAddress - kGuardBytes, kGuardBytes, kPrefixGuard);
    fillWithPattern(reportedAddress + reportedSize, kGuardBytes, kSuffixGuard);
}

const char* fileNameWithoutDirectory(const char* path) {
    if (path == nullptr) {
        return kUnknownOwner;
    }
    const char* separator = std::strrchr(path, '\\');
    if (separator == nullptr) {
        separator = std::strrchr(path, '/');
    }
    return separator != nullptr ? separator + 1 : path;
}

// Copies into the unit, cut to the array's size, so the caller's string need not outlive the call.
template <std::size_t Capacity> void copyName(char (&target)[Capacity], const char* name) {
    std::snprintf(target, Capacity, "%s", name != nullptr ? name : kUnknownOwner);
}

const char* typeName(AllocationType type) {
    const auto index = static_cast<std::size_t>(type);
    return index < std::size(kTypeNames) ? kTypeNames[index] : kTypeNames[0];
}

std::size_t effectiveAlignment(std::size_t alignment) {
    return alignment > MemoryTracker::kDefaultAlignment ? alignment : MemoryTracker::kDefaultAlignment;
}

// The alignment must be a power of two for the mask to work. With alignment 32, 0x1018 becomes
// 0x1037 after the addition and 0x1020 after the mask. The address moves up by at most alignment -
// 1.
unsigned char* alignUp(unsigned char* address, std::size_t alignment) {
    const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(address);
    const std::uintptr_t aligned = (value + alignment - 1) & ~static_cast<std::uintptr_t>(alignment - 1);
    return address + (aligned - value);
}

}  // namespace

// The methods create this scope before they lock the mutex. Destruction runs in reverse, so the
// flag stays set for as long as the thread holds the lock. The old value is restored rather than
// cleared, which keeps nested scopes correct.
MemoryTracker::InternalScope::InternalScope()
    : wasInside_(tInsideTracker) {
    tInsideTracker = true;
}

MemoryTracker::InternalScope::~InternalScope() { tInsideTracker = wasInside_; }

MemoryTracker::MemoryTracker(const char* directory) { placeFilesIn(directory); }

// Belongs before startUp: the old log is removed at the path that is set at that moment. The
// directory is copied into both paths, so its string may go away afterwards.
void MemoryTracker::placeFilesIn(const char* directory) {
    const InternalScope scope;
    const std::lock_guard lock(mutex_);
    std::snprintf(memoryLogPath_, sizeof memoryLogPath_, "%s/%s", directory, kMemoryLogName);
    std::snprintf(leakReportPath_, sizeof leakReportPath_, "%s/%s", directory, kLeakReportName);
}

void MemoryTracker::startUp() {
    const InternalScope scope;
    const std::lock_guard lock(mutex_);
    // The flag lets the old log be removed once, either here or at the first line in
    // appendLogLine. A problem logged before start-up is therefore not wiped by it.
    if (clearLogFlag_) {
        std::remove(memoryLogPath_);
        clearLogFlag_ = false;
    }
}

void MemoryTracker::handleExit() {
    const InternalScope scope;
    const std::lock_guard lock(mutex_);
    // From here on, each deallocation of a tracked block writes the report anew.
    exitFlag_ = true;
    writeLeakReportLocked();
}

// Frees all blocks that are still live as well as the bookkeeping, so pointers handed out earlier
// become invalid.
void MemoryTracker::release() {
    const InternalScope scope;
    const std::lock_guard lock(mutex_);
    for (AllocationUnit*& bucket : hashTable_) {
        // Reading unit->next after the block is freed is fine: units live in the reservoir, which
        // is released after this walk.
        for (const AllocationUnit* unit = bucket; unit != nullptr; unit = unit->next) {
            std::free(unit->actualAddress);
        }
        bucket = nullptr;
    }
    liveUnitCount_ = 0;
    ownLiveUnitCount_ = 0;
    freeReservoir();
    {
        // Taken while mutex_ is held. allocateUntracked may also run under mutex_, so the order is
        // the same there; taking mutex_ while holding this lock would risk a deadlock.
        const std::lock_guard guard(untrackedLock_);
        for (UntrackedBlock& block : untrackedBlocks_) {
            std::free(block.actualAddress);
            block = UntrackedBlock{};
        }
        untrackedCount_.store(0, std::memory_order_release);
    }
    allocationCounter_ = 0;
    ownAllocationCounter_ = 0;
    exitFlag_ = false;
}

void* MemoryTracker::allocate(const char* file, int line, const char* function, AllocationType type,
                              std::size_t size, std::size_t alignment, RequestOrigin origin) {
    // Such a block gets no number and no unit, so it appears neither in the counts nor in the
    // report.
    if (tInsideTracker) {
        return allocateUntracked(size, alignment);
    }
    const InternalScope scope;
    const std::lock_guard lock(mutex_);
    // Counted before the attempt, so failed requests use up a number too. Foreign requests share
    // the sequence: after own, foreign, own, the report can list numbers 1 and 3.
    ++allocationCounter_;
    if (origin == RequestOrigin::Own) {
        ++ownAllocationCounter_;
    }
    void* block = nullptr;
    // trackNewBlock returns null for success and otherwise the text to log.
    if (const char* failure = trackNewBlock(file, line, function, type, size, alignment, origin, &block)) {
        appendProblemLine(origin, failure);
        return nullptr;
    }
    return block;
}

// The untracked table is searched before the re-entry flag is looked at, because such a block may
// be released from inside the tracker or after the thread has left it.
void MemoryTracker::deallocate(const char*, int, const char*, AllocationType, void* address,
                               RequestOrigin origin) {
    // The kind of deallocation is not checked against the kind of allocation.
    if (releaseUntracked(address)) {
        return;
    }
    if (tInsideTracker) {
        // Re-entered while this thread may hold the mutex: leave the block listed as live
        // rather than deadlock.
        return;
    }
    const InternalScope scope;
    const std::lock_guard lock(mutex_);
    AllocationUnit* const unit = findUnit(address);
    // An address that is not in the table is left alone, not passed on to std::free. The complaint
    // depends on who releases it, since no allocating side is known.
    if (unit == nullptr) {
        appendProblemLine(origin, kNeverAllocated);
        return;
    }
    fillWithPattern(unit->reportedAddress, unit->reportedSize, kReleasedFill);
    writeGuards(unit->reportedAddress, unit->reportedSize);
    std::free(unit->actualAddress);
    // Must come before the unit is cleared, since the bucket is computed from its reportedAddress.
    unlinkUnit(unit);
    --liveUnitCount_;
    // Uses the origin stored at allocation, not the parameter: a library may release a block that
    // the program's code allocated, and the count must fall on the side where it rose.
    if (unit->origin == RequestOrigin::Own) {
        --ownLiveUnitCount_;
    }
    *unit = AllocationUnit{};
    // The unit's memory stays in the reservoir and serves the next allocation.
    unit->next = freeUnits_;
    freeUnits_ = unit;
    if (exitFlag_) {
        // Keeps the report on disk in step with what is still live after exit.
        writeLeakReportLocked();
    }
}

void* MemoryTracker::operatorNew(AllocationType type, std::size_t size, std::size_t alignment,
                                 RequestOrigin origin) {
    const std::size_t requested = size == 0 ? 1 : size;
    for (;;) {
        if (void* const block = allocate(nullptr, 0, nullptr, type, requested, alignment, origin)) {
            return block;
        }
        // allocate has returned by now and the mutex is free, so the handler may itself release
        // memory through the tracker. If the handler returns, the request is tried again under a
        // new number; the loop ends with a block, an exception or a handler that does not return.
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            throw BadAllocation();
        }
        handler();
    }
}

void* MemoryTracker::operatorNewNothrow(AllocationType type, std::size_t size, std::size_t alignment,
                                        RequestOrigin origin) noexcept {
    try {
        // Going through the throwing form keeps the new-handler behaviour; an exception from the
        // handler also ends up as null.
        return operatorNew(type, size, alignment, origin);
    } catch (...) {
        return nullptr;
    }
}

void MemoryTracker::operatorDelete(AllocationType type, void* address, RequestOrigin origin) noexcept {
    // Deleting null is legal, but deallocate would find no unit for it and take it for a block
    // that was never allocated.
    if (address != nullptr) {
        deallocate(nullptr, 0, nullptr, type, address, origin);
    }
}

void MemoryTracker::writeLeakReport() {
    const InternalScope scope;
    const std::lock_guard lock(mutex_);
    writeLeakReportLocked();
}

void MemoryTracker::logLine(const char* format, ...) {
    const InternalScope scope;
    const std::lock_guard lock(mutex_);
    std::va_list arguments;
    va_start(arguments, format);
    // lineBuffer_ is shared by all callers, so the text is formatted and written under the same
    // lock. Longer lines are cut to the buffer.
    std::vsnprintf(lineBuffer_, sizeof lineBuffer_, format, arguments);
    va_end(arguments);
    appendLogLine(lineBuffer_);
}

// Holding the mutex across fork means that no other thread is halfway through a table change when
// the child's copy is made. Parent and child then each unlock their own copy through
// unlockAfterFork.
void MemoryTracker::lockForFork() { mutex_.lock(); }

void MemoryTracker::unlockAfterFork() { mutex_.unlock(); }

std::uint64_t MemoryTracker::allocationCount() const {
    const InternalScope scope;
    const std::lock_guard lock(mutex_);
    return allocationCounter_;
}

std::uint64_t MemoryTracker::ownAllocationCount() const {
    const InternalScope scope;
    const std::lock_guard lock(mutex_);
    return ownAllocationCounter_;
}

// True for the exact address handed out: an address inside a block does not match, nor does an
// untracked block.
bool MemoryTracker::owns(const void* address) const {
    const InternalScope scope;
    const std::lock_guard lock(mutex_);
    return findUnit(address) != nullptr;
}

// Drops the low 4 bits, which are zero for blocks aligned to 16, and keeps the next 12, so results
// run from 0 to 4095. 0x12345670 gives 0x567, and addresses that differ by a multiple of 0x10000
// share a bucket.
int MemoryTracker::bucketOf(const void* reportedAddress) {
    return static_cast<int>((reinterpret_cast<std::uintptr_t>(reportedAddress) >> 4) & 0xFFF);
}

std::uint32_t MemoryTracker::unusedBytes(const AllocationUnit& unit) {
    if (unit.reportedSize == 0) {
        return 0;
    }
    // Rounded up, so the last word may reach up to 3 bytes into the suffix guard, which is still
    // inside the block. An untouched block of 10 bytes gives 3 words; the last one mixes in guard
    // bytes and does not match, so the result is 8.
    const std::uint32_t words = (unit.reportedSize + 3) / 4;
    std::uint32_t untouched = 0;
    for (std::uint32_t i = 0; i < words; ++i) {
        std::uint32_t word;
        // Copied because the bytes belong to the caller's objects and must not be read through a
        // pointer of another type.
        std::memcpy(&word, unit.reportedAddress + 4 * i, sizeof word);
        if (word == kFreshFill) {
            ++untouched;
        }
    }
    return 4 * untouched;
}

// Returns null on success with the address in block, or the text of the failure. The steps that
// can fail come first, so a failed request leaves the hash table and the live counts as they were.
const char* MemoryTracker::trackNewBlock(const char* file, int line, const char* function,
                                         AllocationType type, std::size_t size, std::size_t alignment,
                                         RequestOrigin origin, void** block) {
    if (freeUnits_ == nullptr && !refillFreeUnits()) {
        return kUnitStorageFailure;
    }
    const std::size_t blockAlignment = effectiveAlignment(alignment);
    // malloc already guarantees part of the alignment, and adding 16 guard bytes does not spoil
    // it, so the difference is enough. For alignment 64 on malloc's 16 the slack is 48 and the
    // overhead 80: a request for 100 bytes takes 180.
    const std::size_t alignmentSlack =
        blockAlignment > kMallocAlignment ? blockAlignment - kMallocAlignment : 0;
    const std::size_t overhead = 2 * kGuardBytes + alignmentSlack;
    // Compared by subtraction, so that a huge size cannot wrap around in size + overhead and pass
    // the test.
    if (size > kLargestBlock - overhead) {
        return kOutOfMemory;
    }
    const std::size_t actualSize = size + overhead;
    auto* const actualAddress = static_cast<unsigned char*>(std::malloc(actualSize));
    if (actualAddress == nullptr) {
        return kOutOfMemory;
    }

    AllocationUnit* const unit = freeUnits_;
    freeUnits_ = unit->next;
    *unit = AllocationUnit{};
    unit->actualSize = static_cast<std::uint32_t>(actualSize);
    unit->reportedSize = static_cast<std::uint32_t>(size);
    unit->actualAddress = actualAddress;
    // Aligning after the first guard's bytes leaves at least 16 bytes in front of the block,
    // whatever the shift.
    unit->reportedAddress = alignUp(actualAddress + kGuardBytes, blockAlignment);
    copyName(unit->sourceFile, fileNameWithoutDirectory(file));
    copyName(unit->sourceFunc, function);
    unit->sourceLine = line;
    unit->allocationType = type;
    unit->allocationNumber = static_cast<std::int32_t>(allocationCounter_);
    unit->origin = origin;

    AllocationUnit*& bucket = hashTable_[bucketOf(unit->reportedAddress)];
    // New units go in at the front. The cleared unit has a null prev, which is what marks the head
    // of a chain.
    unit->next = bucket;
    if (bucket != nullptr) {
        bucket->prev = unit;
    }
    bucket = unit;
    ++liveUnitCount_;
    if (origin == RequestOrigin::Own) {
        ++ownLiveUnitCount_;
    }

    // Needs the fresh pattern over the whole block, or unusedBytes would count on leftovers of
    // earlier use.
    fillWithPattern(unit->reportedAddress, size, kFreshFill);
    writeGuards(unit->reportedAddress, size);
    *block = unit->reportedAddress;
    return nullptr;
}

// Called when the free list is empty, since it replaces freeUnits_. The storage comes from calloc,
// not new, so the tracker does not ask itself for memory; the zeroed last unit ends the chain.
bool MemoryTracker::refillFreeUnits() {
    auto* const units = static_cast<AllocationUnit*>(std::calloc(kUnitsPerBlock, sizeof(AllocationUnit)));
    if (units == nullptr) {
        return false;
    }
    for (int i = 0; i + 1 < kUnitsPerBlock; ++i) {
        units[i].next = &units[i + 1];
    }
    freeUnits_ = units;

    // The result is kept apart until it is known to be valid: when realloc fails, the old list
    // still stands and the new units are used all the same.
    auto** const grown = static_cast<AllocationUnit**>(
        std::realloc(reservoir_, (reservoirBlocks_ + 1) * sizeof(AllocationUnit*)));
    if (grown != nullptr) {
        reservoir_ = grown;
        reservoir_[reservoirBlocks_++] = units;
    }
    return true;
}

MemoryTracker::AllocationUnit* MemoryTracker::findUnit(const void* reportedAddress) const {
    for (AllocationUnit* unit = hashTable_[bucketOf(reportedAddress)]; unit != nullptr; unit = unit->next) {
        if (unit->reportedAddress == reportedAddress) {
            return unit;
        }
    }
    return nullptr;
}

void MemoryTracker::unlinkUnit(AllocationUnit* unit) {
    AllocationUnit*& bucket = hashTable_[bucketOf(unit->reportedAddress)];
    if (bucket == unit) {
        bucket = unit->next;
    } else {
        // prev is valid here because a unit that is not the head has a predecessor.
        unit->prev->next = unit->next;
    }
    if (unit->next != nullptr) {
        unit->next->prev = unit->prev;
    }
}

// Invalidates all units at once, so none may still be linked in the hash table. The null free list
// makes the next allocation fetch new units.
void MemoryTracker::freeReservoir() {
    for (std::size_t i = 0; i < reservoirBlocks_; ++i) {
        std::free(reservoir_[i]);
    }
    std::free(reservoir_);
    reservoir_ = nullptr;
    reservoirBlocks_ = 0;
    freeUnits_ = nullptr;
}

void MemoryTracker::appendLogLine(const char* text) {
    if (clearLogFlag_) {
        std::remove(memoryLogPath_);
        clearLogFlag_ = false;
    }
    // Binary mode writes the \r\n as it stands; text mode on Windows would add a second \r. A log
    // that cannot be opened is skipped silently, so memory requests do not depend on it.
    std::FILE* const file = std::fopen(memoryLogPath_, "ab");
    if (file == nullptr) {
        return;
    }
    std::fprintf(file, "%s\r\n", text);
    std::fclose(file);
}

// Problems of foreign requests are dropped here; the caller still gets its null or its unchanged
// block.
void MemoryTracker::appendProblemLine(RequestOrigin origin, const char* text) {
    if (origin == RequestOrigin::Own) {
        appendLogLine(text);
    }
}

void MemoryTracker::writeLeakReportLocked() {
    // Truncates the previous report, so the file describes the latest state and not a history.
    std::FILE* const file = std::fopen(leakReportPath_, "w+b");
    if (file == nullptr) {
        return;
    }
    const std::tm local = platform::native::localTime(std::time(nullptr));

    std::fputs(kRuleLine, file);
    // std::tm counts months from 0 and years from 1900: tm_mon 0 and tm_year 125 print as 01 and
    // 2025. The order is month, day, year.
    std::fprintf(file, kTitleFormat, local.tm_mon + 1, local.tm_mday, local.tm_year + 1900, local.tm_hour,
                 local.tm_min, local.tm_sec);
    std::fputs(kRuleLine, file);
    std::fputs("\r\n\r\n", file);
    if (ownLiveUnitCount_ != 0) {
        std::fprintf(file, kLeakCountFormat, ownLiveUnitCount_, ownLiveUnitCount_ == 1 ? "" : "s");
    } else {
        std::fputs(kNoLeaks, file);
        // Foreign blocks may still be live: their units must stay.
        if (liveUnitCount_ == 0) {
            // No unit is in use at this point, so the bookkeeping can go as well; a later
            // allocation builds it up again through refillFreeUnits.
            freeReservoir();
        }
    }
    std::fputs("\r\n", file);
    if (ownLiveUnitCount_ != 0) {
        writeLeakTable(file);
    }
    std::fclose(file);
}

void MemoryTracker::writeLeakTable(std::FILE* file) const {
    for (const char* headerLine : kTableHeader) {
        std::fputs(headerLine, file);
    }
    char owner[3 * kNameCapacity];
    // Rows follow the hash buckets, newest first within a bucket, so they are not sorted by
    // allocation number.
    for (const AllocationUnit* bucket : hashTable_) {
        for (const AllocationUnit* unit = bucket; unit != nullptr; unit = unit->next) {
            if (unit->origin != RequestOrigin::Own) {
                continue;
            }
            std::snprintf(owner, sizeof owner, kOwnerFormat, unit->sourceFile, unit->sourceLine,
                          unit->sourceFunc);
            std::fprintf(file, kLeakRowFormat, unit->allocationNumber,
                         reinterpret_cast<std::uintptr_t>(unit->reportedAddress), unit->reportedSize,
                         reinterpret_cast<std::uintptr_t>(unit->actualAddress), unit->actualSize,
                         unusedBytes(*unit), typeName(unit->allocationType), unit->breakOnDealloc ? 'Y' : 'N',
                         unit->breakOnRealloc ? 'Y' : 'N', owner);
        }
    }
}

// Serves requests made from inside the tracker. It must not take mutex_, which this thread may
// already hold.
void* MemoryTracker::allocateUntracked(std::size_t size, std::size_t alignment) {
    const std::size_t blockAlignment = effectiveAlignment(alignment);
    const std::size_t requested = size == 0 ? 1 : size;
    if (requested > std::numeric_limits<std::size_t>::max() - blockAlignment) {
        return nullptr;
    }
    // Aligned by hand: the platforms' aligned allocators disagree on how such blocks are freed.
    auto* const actualAddress = static_cast<unsigned char*>(std::malloc(requested + blockAlignment - 1));
    if (actualAddress == nullptr) {
        return nullptr;
    }
    // Counts on no alignment from malloc, hence the blockAlignment - 1 spare bytes: 100 bytes at
    // alignment 32 take 131.
    unsigned char* const reportedAddress = alignUp(actualAddress, blockAlignment);
    const std::lock_guard guard(untrackedLock_);
    for (UntrackedBlock& slot : untrackedBlocks_) {
        if (slot.actualAddress == nullptr) {
            slot = UntrackedBlock{actualAddress, reportedAddress};
            untrackedCount_.fetch_add(1, std::memory_order_release);
            return reportedAddress;
        }
    }
    // With no free slot the block could not be recognised when it is released, so it is given back
    // and the request fails.
    std::free(actualAddress);
    return nullptr;
}

bool MemoryTracker::releaseUntracked(void* address) {
    // Spares ordinary deallocations the lock and the search while no untracked block exists.
    if (address == nullptr || untrackedCount_.load(std::memory_order_acquire) == 0) {
        return false;
    }
    void* actualAddress = nullptr;
    {
        const std::lock_guard guard(untrackedLock_);
        for (UntrackedBlock& slot : untrackedBlocks_) {
            if (slot.actualAddress != nullptr && slot.reportedAddress == address) {
                actualAddress = slot.actualAddress;
                slot = UntrackedBlock{};
                untrackedCount_.fetch_sub(1, std::memory_order_release);
                break;
            }
        }
    }
    // Freed after the lock is dropped. When no slot matched, this is a free of null, which does
    // nothing, and the false result sends deallocate on to the tracked blocks.
    std::free(actualAddress);
    return actualAddress != nullptr;
}
