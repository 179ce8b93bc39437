// Several threads allocating and freeing at once, as the audio and GL driver threads do beside
// the main thread. Bounded: a few threads, a few thousand operations each. Most useful under
// AddressSanitizer (the test build) or ThreadSanitizer (scripts/tsan-memory-tracker.sh).

#include "diag/MemoryTracker.h"

#include "diag/MemoryTrackerTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 4;
constexpr int kOperationsPerThread = 3000;
constexpr int kSlotsPerThread = 32;
constexpr std::size_t kLargestRequest = 700;

// Each thread's own small generator, so that the threads share nothing but the tracker.
class SlotChooser {
public:
    explicit SlotChooser(std::uint32_t seed)
        : state_(seed) {}
    std::uint32_t next() {
        // The recurrence relies on unsigned wrap-around modulo 2^32. With an odd multiplier and an
        // odd increment the lowest bit of the state merely alternates, so the shift drops the
        // eight weakest bits before callers take small remainders.
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }

private:
    std::uint32_t state_;
};

struct Slot {
    unsigned char* block = nullptr;
    std::size_t size = 0;
};

// Fills blocks with the thread's stamp and checks it on release: a block handed to two
// threads, or freed under a live owner, shows up as a foreign stamp.
class ChurningThread {
public:
    // Seeds 1 to 4 give the threads different sequences, and stamps 0x40 to 0x43 tell their blocks
    // apart.
    ChurningThread(MemoryTracker& tracker, int index)
        : tracker_(tracker),
          stamp_(0x40 + index),
          chooser_(index + 1) {}

    // A chosen slot is emptied if full and filled if empty, so requests and releases interleave
    // with at most 32 live blocks per thread. The closing sweep frees what is left; without it the
    // leak report could not come out empty.
    int run() {
        int corruptions = 0;
        for (int operation = 0; operation < kOperationsPerThread; ++operation) {
            Slot& slot = slots_[chooser_.next() % kSlotsPerThread];
            if (slot.block != nullptr) {
                corruptions += releaseChecked(slot);
                continue;
            }
            // One draw settles size, alignment and type: 1400 gives size 1 + 0 = 1, alignment 64
            // and New. Multiples of 8 are even, so 64-byte alignment never meets NewArray.
            const std::uint32_t choice = chooser_.next();
            slot.size = 1 + choice % kLargestRequest;
            const std::size_t alignment = choice % 8 == 0 ? 64 : MemoryTracker::kDefaultAlignment;
            const AllocationType type = choice % 2 == 0 ? AllocationType::New : AllocationType::NewArray;
            slot.block = static_cast<unsigned char*>(tracker_.operatorNew(type, slot.size, alignment));
            std::memset(slot.block, stamp_, slot.size);
        }
        for (Slot& slot : slots_) {
            if (slot.block != nullptr) {
                corruptions += releaseChecked(slot);
            }
        }
        return corruptions;
    }

private:
    // Counts a damaged block once, however many of its bytes differ. The bytes have to be read
    // before the release, and the slot cleared after it, or the sweep in run() would free the
    // block again.
    int releaseChecked(Slot& slot) {
        int corrupted = 0;
        for (std::size_t i = 0; i < slot.size; ++i) {
            corrupted |= slot.block[i] != stamp_ ? 1 : 0;
        }
        // Blocks requested as NewArray are given back as Delete too; the test expects no log line
        // for that mix.
        tracker_.operatorDelete(AllocationType::Delete, slot.block);
        slot = Slot{};
        return corrupted;
    }

    MemoryTracker& tracker_;
    const unsigned char stamp_;
    SlotChooser chooser_;
    std::array<Slot, kSlotsPerThread> slots_{};
};

TEST(MemoryTrackerStressTest, PrivateTrackerStaysConsistentUnderConcurrentUse) {
    const ScratchDirectory scratch;
    auto tracker = std::make_unique<MemoryTracker>(scratch.path().c_str());
    std::atomic<int> corruptions = 0;
    std::vector<std::thread> threads;
    for (int index = 0; index < kThreads; ++index) {
        // The index is copied because the loop variable changes while the thread starts; the
        // references stay valid because the threads are joined before the test ends.
        threads.emplace_back([&tracker, &corruptions, index] {
            ChurningThread churn(*tracker, index);
            corruptions += churn.run();
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }

    EXPECT_EQ(corruptions.load(), 0);
    tracker->writeLeakReport();
    const std::vector<std::string> lines = crlfLines(scratch.read("memleaks.log").value_or(""));
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[5], "Congratulations! No memory leaks found!");
    EXPECT_EQ(scratch.read("memory.log"), std::nullopt);
    // The arrow reaches the tracker's own release(), not the one of unique_ptr, which would give
    // up ownership.
    tracker->release();
}

TEST(MemoryTrackerStressTest, GlobalOperatorsServeConcurrentThreads) {
    std::atomic<int> mismatches = 0;
    std::vector<std::thread> threads;
    for (int index = 0; index < kThreads; ++index) {
        threads.emplace_back([&mismatches, index] {
            // Lengths are 1, 38, 75 and 112, so the threads ask for strings of different sizes.
            const std::string pattern(1 + index * 37, static_cast<char>('a' + index));
            std::vector<std::unique_ptr<std::string>> kept(kSlotsPerThread);
            for (int operation = 0; operation < kOperationsPerThread; ++operation) {
                // 7 and 32 share no factor, so any 32 consecutive operations visit each slot once.
                // From the 33rd operation on, a string is compared before its replacement frees
                // it.
                std::unique_ptr<std::string>& slot = kept[(operation * 7 + index) % kSlotsPerThread];
                if (slot != nullptr && *slot != pattern) {
                    ++mismatches;
                }
                slot = std::make_unique<std::string>(pattern);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
