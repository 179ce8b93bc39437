// The program's global operators, driven through the process-wide tracker.

#include "diag/MemoryTracker.h"

#include "diag/MemoryTrackerTestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <atomic>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kGuard = 16;
// Expected content of the bytes directly in front of a tracked block; the form test compares them
// while the block is live.
const unsigned char kPrefixGuard[kGuard] = {0x0D, 0xF0, 0xAD, 0xBA, 0x0D, 0xF0, 0xAD, 0xBA,
                                            0x0D, 0xF0, 0xAD, 0xBA, 0x0D, 0xF0, 0xAD, 0xBA};

// The alignment exceeds what plain operator new guarantees, so new-expressions for this type
// select the overloads taking std::align_val_t. Its size is rounded up from 200 to 256 bytes, a
// multiple of the alignment.
struct alignas(128) WideRecord {
    unsigned char bytes[200];
};

// One form of new with the delete that pairs with it.
struct FormCase {
    // Becomes the suffix of the generated test name, so it must be unique and made of letters and
    // digits.
    const char* name;
    // The smallest alignment the block's address must have; used as a divisor, so it cannot be
    // zero.
    std::size_t alignment;
    std::function<void*()> allocate;
    std::function<void(void*)> release;
};

class MemoryTrackerGlobalFormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(MemoryTrackerGlobalFormTest, EveryFormIsTrackedGuardedAndReleasedByItsPartner) {
    const FormCase& form = GetParam();
    MemoryTracker& tracker = MemoryTracker::process();
    void* block = form.allocate();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % form.alignment, 0u);
    EXPECT_TRUE(tracker.owns(block));
    // Reads memory before the returned pointer, which is valid only because the tracker places a
    // guard there. It has to happen before the release.
    EXPECT_EQ(std::memcmp(static_cast<unsigned char*>(block) - kGuard, kPrefixGuard, kGuard), 0);
    form.release(block);
    // Looks the address up by value; the freed memory itself is not read.
    EXPECT_FALSE(tracker.owns(block));
}

// The first seven forms are new- and delete-expressions, where the compiler picks the operator.
// The others call the operators by name and so reach signatures an ordinary delete-expression does
// not choose, such as the nothrow deletes. The array element types have trivial destructors, so no
// element count is stored ahead of the elements and the pointer is the block's own address.
INSTANTIATE_TEST_SUITE_P(
    Forms, MemoryTrackerGlobalFormTest,
    ::testing::Values(
        FormCase{"new", 16, [] { return static_cast<void*>(new int(7)); },
                 [](void* block) { delete static_cast<int*>(block); }},
        FormCase{"newArray", 16, [] { return static_cast<void*>(new int[3]); },
                 [](void* block) { delete[] static_cast<int*>(block); }},
        FormCase{"nothrow", 16, [] { return static_cast<void*>(new (std::nothrow) double(1.5)); },
                 [](void* block) { delete static_cast<double*>(block); }},
        FormCase{"nothrowArray", 16, [] { return static_cast<void*>(new (std::nothrow) char[5]); },
                 [](void* block) { delete[] static_cast<char*>(block); }},
        FormCase{"aligned", 128, [] { return static_cast<void*>(new WideRecord{}); },
                 [](void* block) { delete static_cast<WideRecord*>(block); }},
        FormCase{"alignedArray", 128, [] { return static_cast<void*>(new WideRecord[3]); },
                 [](void* block) { delete[] static_cast<WideRecord*>(block); }},
        FormCase{"alignedNothrow", 128, [] { return static_cast<void*>(new (std::nothrow) WideRecord); },
                 [](void* block) { delete static_cast<WideRecord*>(block); }},
        FormCase{"sizedOperator", 16, [] { return ::operator new(40); },
                 [](void* block) { ::operator delete(block, 40); }},
        FormCase{"sizedArrayOperator", 16, [] { return ::operator new[](40); },
                 [](void* block) { ::operator delete[](block, 40); }},
        FormCase{"alignedOperator", 256, [] { return ::operator new (40, std::align_val_t{256}); },
                 [](void* block) { ::operator delete (block, std::align_val_t{256}); }},
        FormCase{"sizedAlignedArrayOperator", 64, [] { return ::operator new[](40, std::align_val_t{64}); },
                 [](void* block) { ::operator delete[](block, 40, std::align_val_t{64}); }},
        FormCase{"nothrowOperator", 16, [] { return ::operator new(40, std::nothrow); },
                 [](void* block) { ::operator delete(block, std::nothrow); }},
        FormCase{"alignedNothrowArrayOperator", 32,
                 [] { return ::operator new[](40, std::align_val_t{32}, std::nothrow); },
                 [](void* block) { ::operator delete[](block, std::align_val_t{32}, std::nothrow); }}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

TEST(MemoryTrackerGlobalTest, CounterStandsStillWhileNothingIsAllocated) {
    // What a frame-allocation measurement relies on: the counter moves only with requests.
    MemoryTracker& tracker = MemoryTracker::process();
    const std::uint64_t before = tracker.allocationCount();
    std::array<int, 256> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        // 7919 is odd and so shares no factor with 256: the values are 0 to 255 in mixed order,
        // giving the sort real work inside an array on the stack.
        values[i] = static_cast<int>((i * 7919) % 256);
    }
    std::sort(values.begin(), values.end());
    // The counts are stored first and compared at the end, because a test macro may allocate
    // memory for its messages and move the counter.
    const std::uint64_t afterWork = tracker.allocationCount();
    int* block = new int(values[0]);
    const std::uint64_t afterNew = tracker.allocationCount();
    delete block;
    const std::uint64_t afterDelete = tracker.allocationCount();

    EXPECT_EQ(afterWork, before);
    EXPECT_EQ(afterNew, before + 1);
    // A delete is not a request, so the counter does not go back down.
    EXPECT_EQ(afterDelete, afterNew);
}

TEST(MemoryTrackerGlobalTest, OwnCountMovesWithOurRequestsAndNotTheRuntimes) {
    // What kovaro-bench counts per frame: the driver and the runtime allocate too.
    MemoryTracker& tracker = MemoryTracker::process();
    const std::uint64_t before = tracker.allocationCount();
    const std::uint64_t ownBefore = tracker.ownAllocationCount();
    // The text must be too long for the string's inline buffer, or nothing would be allocated; the
    // check on the total count below confirms that a request was made.
    const std::string runtimes = std::generic_category().message(ENOENT);
    const std::uint64_t afterRuntime = tracker.allocationCount();
    const std::uint64_t ownAfterRuntime = tracker.ownAllocationCount();
    int* block = new int(static_cast<int>(runtimes.size()));
    const std::uint64_t ownAfterNew = tracker.ownAllocationCount();
    delete block;

    EXPECT_GT(afterRuntime, before) << "the runtime's message was made without a request";
    // The total moved while this one stood still, which separates the runtime's requests from the
    // program's.
    EXPECT_EQ(ownAfterRuntime, ownBefore);
    EXPECT_EQ(ownAfterNew, ownBefore + 1);
}

TEST(MemoryTrackerGlobalTest, ExitingProcessReportsTheBlocksItNeverDeleted) {
    const ScratchDirectory scratch;
    // Empties the stdio buffers before the fork. Otherwise the child would inherit pending output
    // and print it a second time on exit.
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The report is written to the working directory by the exit handler.
        if (chdir(scratch.path().c_str()) != 0) {
            // Ends the child without running exit handlers, so no report lands in the wrong
            // directory.
            _exit(2);
        }
        char* leaked = new char[5];
        // The address goes to the parent through a file, since the child's memory is a separate
        // copy after the fork.
        std::FILE* address = std::fopen("leaked-address", "wb");
        std::fprintf(address, "%p", static_cast<void*>(leaked));
        std::fclose(address);
        // Must be exit and not _exit, because the report depends on the exit handlers.
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status has a meaning only for a child that ended normally, so this comes before it
    // is read.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    const std::string addressText = scratch.read("leaked-address").value_or("");
    // Base 16 accepts the 0x prefix that %p puts before the digits.
    const auto leaked = static_cast<std::uintptr_t>(std::strtoull(addressText.c_str(), nullptr, 16));
    // Exactly large enough: 3 characters for the space and 0x, 16 digits, 12 for the size column
    // with its spaces, and the terminating zero make 32. A wider column needs a bigger buffer.
    char reportedColumn[32];
    std::snprintf(reportedColumn, sizeof reportedColumn, " 0x%016" PRIXPTR " 0x00000005 ", leaked);

    const std::vector<std::string> lines = crlfLines(scratch.read("memleaks.log").value_or(""));
    // Guards the fixed positions used below: index 5 for the summary and index 10 for the start of
    // the search.
    ASSERT_GE(lines.size(), 11u);
    EXPECT_NE(lines[5].find("memory leaks found:"), std::string::npos) << lines[5];
    const auto row = std::find_if(lines.begin() + 10, lines.end(), [&](const std::string& line) {
        return line.find(reportedColumn) != std::string::npos;
    });
    // Has to stop the test, as the next check dereferences the iterator.
    ASSERT_NE(row, lines.end()) << "no row for " << reportedColumn;
    EXPECT_NE(row->find(" new[]       N       N    "), std::string::npos) << *row;
}

// The address as the report's Addr Reported column prints it, with the separators around it.
std::string reportedColumn(const void* address) {
    char column[32];
    // Yields 20 characters for a 64-bit address: a space, 0x, 16 upper-case digits and a space.
    // The spaces keep it from matching inside a longer number.
    std::snprintf(column, sizeof column, " 0x%016" PRIXPTR " ", reinterpret_cast<std::uintptr_t>(address));
    return column;
}

TEST(MemoryTrackerGlobalTest, ReportAtExitListsTheProgramsBlocksAndNotTheRuntimes) {
    // The C++ runtime's compiled part builds an error text with its own string code; the same
    // text copied by our code is ours. Both are left live at exit.
    const ScratchDirectory scratch;
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (chdir(scratch.path().c_str()) != 0) {
            _exit(2);
        }
        {
            // Made by the runtime, freed by our code.
            const std::string passing = std::generic_category().message(ENOENT);
        }
        // The string object comes from our own new, while its character buffer comes from the
        // runtime. That is why the addresses written below are those of data() and not of the
        // objects.
        auto* const runtimes = new std::string(std::generic_category().message(ENOENT));
        auto* const ours = new std::string(*runtimes + *runtimes);
        std::FILE* addresses = std::fopen("addresses", "wb");
        std::fprintf(addresses, "%s\n%s\n", reportedColumn(runtimes->data()).c_str(),
                     reportedColumn(ours->data()).c_str());
        std::fclose(addresses);
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    // The fallback newline keeps both substr positions valid if the file was not written.
    const std::string addresses = scratch.read("addresses").value_or("\n");
    const std::string runtimesColumn = addresses.substr(0, addresses.find('\n'));
    // Both columns have the same width, so the first one's length also cuts the newline off the
    // second.
    const std::string oursColumn = addresses.substr(addresses.find('\n') + 1, runtimesColumn.size());
    const std::string report = scratch.read("memleaks.log").value_or("");
    EXPECT_EQ(report.find(runtimesColumn), std::string::npos) << "the runtime's block is listed";
    EXPECT_NE(report.find(oursColumn), std::string::npos) << "our block is not listed";
    // An ordinary exit leaves the leak report and no memory.log beside it.
    EXPECT_EQ(scratch.read("memory.log"), std::nullopt);
}

// A forked child contains only the thread that called fork. A lock held at that moment by another
// thread would stay locked in the child, whose first allocation would then wait forever. Two
// threads allocate without pause to make such a moment likely, and the fork is repeated ten times.
TEST(MemoryTrackerGlobalTest, ChildForkedWhileOtherThreadsAllocateCanAllocate) {
    constexpr int kForks = 10;
    constexpr unsigned kChildDeadlineSeconds = 5;
    std::atomic<bool> stop = false;
    std::vector<std::thread> churners;
    for (int index = 0; index < 2; ++index) {
        churners.emplace_back([&stop] {
            while (!stop.load()) {
                delete[] new char[64];
            }
        });
    }
    std::fflush(nullptr);
    int healthyChildren = 0;
    for (int i = 0; i < kForks; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            // A child stuck on a lock inherited from another thread would be killed here.
            alarm(kChildDeadlineSeconds);
            delete[] new char[64];
            // Skips the exit handlers, so these children write no leak report into the shared
            // working directory.
            _exit(0);
        }
        int status = 0;
        // The order matters: a failed fork gives -1, which waitpid would take as a request to wait
        // for any child, and the status is filled in only after a successful wait.
        if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
            WEXITSTATUS(status) == 0) {
            ++healthyChildren;
        }
    }
    // Must come before the joins, since the threads loop until they see it. Failures inside the
    // fork loop are counted and not asserted, because returning early would destroy threads that
    // can still be joined and terminate the program.
    stop = true;
    for (std::thread& thread : churners) {
        thread.join();
    }
    EXPECT_EQ(healthyChildren, kForks);
}

}  // namespace
