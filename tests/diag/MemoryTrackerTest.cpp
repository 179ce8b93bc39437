/*
 * Drives a private MemoryTracker through requests, releases and reports, and compares what it
 * leaves behind: the bytes in and around a block, the problem log and the leak report. The fixture
 * gives each test its own scratch directory and tracker, and its helpers forward to the tracker
 * with an empty owner. Expected report rows are built by rowText from the block's address and
 * size, then compared with the rows read back from disk. A report has a fixed layout that the
 * tests index directly: rule, title, rule, two empty lines, then the count line at index 5. Tests
 * that change the process-wide new handler put the previous one back.
 */
#include "diag/MemoryTracker.h"

#include "diag/MemoryTrackerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr const char* kMemoryLog = "memory.log";
constexpr const char* kLeakReport = "memleaks.log";
constexpr const char* kNeverAllocatedLine = "Request to deallocate RAM that was never allocated\r\n";
constexpr const char* kOutOfMemoryLine = "Request for allocation failed. Out of memory.\r\n";
// Guard bytes on each side of a block, so a block occupies its requested size plus 32.
constexpr std::size_t kGuard = 16;
// Escaped: two question marks before a parenthesis would read as a trigraph.
constexpr const char* kNoOwner = "?\?(00000)::??";
// One tebibyte, a request the tests expect to fail. The shift needs a std::size_t wider than 40
// bits.
constexpr std::size_t kHuge = std::size_t{1} << 40;

// 132 characters with the two spaces, the same width as the title line matched further down.
const std::string kRule = " " + std::string(130, '-') + " ";
const std::vector<std::string> kTableHeader = {
    "Alloc.   Addr               Size       Addr               Size                        BreakOn BreakOn   "
    "           ",
    "Number Reported           Reported    Actual             Actual     Unused    Method  Dealloc Realloc "
    "Allocated by ",
    "------ ------------------ ---------- ------------------ ---------- ---------- -------- ------- ------- "
    "--------------------------------------------------- ",
};

// A negative offset reads the guard in front of the block. The whole range must lie in live
// memory, so call this before the block is freed.
std::vector<unsigned char> bytesAt(const void* address, std::ptrdiff_t offset, std::size_t count) {
    const auto* start = static_cast<const unsigned char*>(address) + offset;
    return std::vector<unsigned char>(start, start + count);
}

// Repeats the word and cuts it off at count bytes: the prefix word with count 6 gives 0D F0 AD BA
// 0D F0. The word must not be empty, because its size is the divisor.
std::vector<unsigned char> repeated(std::vector<unsigned char> word, std::size_t count) {
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i < count; ++i) {
        bytes.push_back(word[i % word.size()]);
    }
    return bytes;
}

// Each pattern starts afresh at the first byte of its region, whatever the address. As the three
// first bytes differ, a region that begins one byte late or early does not match.
const std::vector<unsigned char> kPrefixBytes = {0x0D, 0xF0, 0xAD, 0xBA};
const std::vector<unsigned char> kSuffixBytes = {0xDE, 0xC0, 0xAD, 0xDE};
const std::vector<unsigned char> kFreshBytes = {0xCE, 0xFA, 0xED, 0xFE};

// Sixteen padded digits after the prefix make 18 characters, the width of both address columns.
std::string hexAddress(const void* address) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%016" PRIXPTR, reinterpret_cast<std::uintptr_t>(address));
    return text;
}

std::string hexSize(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// What a test knows about a live block. The number is the position of the request among all
// requests to that tracker, freed and failed ones included; size is the requested size, without
// guards, and unused is in bytes.
struct ExpectedRow {
    int number;
    const void* reported;
    std::uint32_t size;
    std::uint32_t unused;
    std::string method;
    std::string owner;
};

// Derives the Actual columns from the Reported ones: the address moves back by one guard and the
// size grows by two. A request of 24 bytes shows 0x00000018 as reported and 0x00000038 as actual
// size.
std::string rowText(const ExpectedRow& row) {
    char number[16];
    std::snprintf(number, sizeof number, "%06d", row.number);
    std::string method = row.method;
    // Pads "new" and "new[]" to the eight characters of the Method column, so that the flags and
    // the owner after it stay in place.
    method.resize(8, ' ');
    const void* actual = static_cast<const unsigned char*>(row.reported) - kGuard;
    return std::string(number) + " " + hexAddress(row.reported) + " " + hexSize(row.size) + " " +
           hexAddress(actual) + " " + hexSize(row.size + 2 * kGuard) + " " + hexSize(row.unused) + " " +
           method + "    N       N    " + row.owner;
}

// The tests assume no order among the rows of a report, so both sides are sorted before they are
// compared. The argument is a copy; the caller's lines keep their order.
std::vector<std::string> sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The Unused column of the only row of a report.
std::string unusedColumnOfOnlyRow(const std::vector<std::string>& rows) {
    // The failure is recorded without ending the test, and the empty result then differs from any
    // expected column instead of indexing a missing row.
    if (rows.size() != 1) {
        ADD_FAILURE() << "expected one row, report has " << rows.size();
        return {};
    }
    // Widths of the five columns before it, each with its separating space: number 6 + 1, address
    // 18 + 1, size 10 + 1, address 18 + 1, size 10 + 1, which makes 67.
    constexpr std::size_t kUnusedColumn = 7 + 19 + 11 + 19 + 11;
    return rows[0].substr(kUnusedColumn, 10);
}

class MemoryTrackerTest : public ::testing::Test {
protected:
    // Runs while both members still exist, so the tracker lets go before its directory is
    // destroyed.
    void TearDown() override { tracker_->release(); }

    MemoryTracker& tracker() { return *tracker_; }

    void* allocate(std::size_t size, AllocationType type = AllocationType::New,
                   std::size_t alignment = MemoryTracker::kDefaultAlignment) {
        return tracker_->allocate(nullptr, 0, nullptr, type, size, alignment);
    }

    void deallocate(void* address, AllocationType type = AllocationType::Delete) {
        tracker_->deallocate(nullptr, 0, nullptr, type, address);
    }

    // Names the side that asks. Blocks of Foreign origin are guarded and found by owns(), but get
    // no report row and do not count as leaks.
    void* allocateFor(RequestOrigin origin, std::size_t size) {
        return tracker_->allocate(nullptr, 0, nullptr, AllocationType::New, size,
                                  MemoryTracker::kDefaultAlignment, origin);
    }

    void deallocateFor(RequestOrigin origin, void* address) {
        tracker_->deallocate(nullptr, 0, nullptr, AllocationType::Delete, address, origin);
    }

    // Writes a new report on each call, so the result reflects the blocks live at that moment. A
    // missing file is recorded as a failure and read as empty text.
    std::vector<std::string> reportLines() {
        tracker_->writeLeakReport();
        const std::optional<std::string> report = scratch_.read(kLeakReport);
        EXPECT_TRUE(report.has_value());
        return crlfLines(report.value_or(""));
    }

    // Declared before the tracker, whose initializer uses its path; members are destroyed in
    // reverse, so the directory also outlives the tracker.
    ScratchDirectory scratch_;
    std::unique_ptr<MemoryTracker> tracker_ = std::make_unique<MemoryTracker>(scratch_.path().c_str());
};

TEST_F(MemoryTrackerTest, ReportWithoutLeaksHasDatedHeaderAndCongratulations) {
    // One block that came and went, so the report is empty because of the release and not for want
    // of requests.
    deallocate(allocate(24));
    // The two clock readings bracket the writing of the report. Both bounds are inclusive, as all
    // three times are in whole seconds and often equal.
    const std::time_t before = std::time(nullptr);
    const std::vector<std::string> lines = reportLines();
    const std::time_t after = std::time(nullptr);

    const std::vector<std::string> expectedAroundTitle = {
        kRule, kRule, "", "", "Congratulations! No memory leaks found!", ""};
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ((std::vector<std::string>{lines[0], lines[2], lines[3], lines[4], lines[5], lines[6]}),
              expectedAroundTitle);

    // The title holds the current time, so it is matched apart from the fixed lines. Its parts add
    // up to the width of the rule: 1 + 42 + 23 + 2 + 19 + 44 + 1 = 132.
    const std::regex title(
        R"(\| {42}Memory leak report for:  (\d\d)/(\d\d)/(\d{4}) (\d\d):(\d\d):(\d\d) {44}\|)");
    std::smatch fields;
    ASSERT_TRUE(std::regex_match(lines[1], fields, title)) << lines[1];
    std::tm stamp{};
    // The title puts the month first. std::tm counts months from 0 and years from 1900, hence the
    // two subtractions.
    stamp.tm_mon = std::stoi(fields[1]) - 1;
    stamp.tm_mday = std::stoi(fields[2]);
    stamp.tm_year = std::stoi(fields[3]) - 1900;
    stamp.tm_hour = std::stoi(fields[4]);
    stamp.tm_min = std::stoi(fields[5]);
    stamp.tm_sec = std::stoi(fields[6]);
    // A negative value lets mktime work out whether daylight saving time applies; the 0 left by
    // the initializer would claim that it does not and could shift the result by an hour.
    stamp.tm_isdst = -1;
    const std::time_t written = std::mktime(&stamp);
    EXPECT_GE(written, before);
    EXPECT_LE(written, after);
}

struct LeakCountCase {
    int leaks;
    const char* countLine;
};

class MemoryTrackerLeakCountTest : public MemoryTrackerTest,
                                   public ::testing::WithParamInterface<LeakCountCase> {};

TEST_P(MemoryTrackerLeakCountTest, CountLineAndOneRowPerLiveBlock) {
    const LeakCountCase& leakCase = GetParam();
    // Uses up request number 1, so the first leak below must be number 2.
    deallocate(allocate(8));
    std::vector<ExpectedRow> expected;
    for (int i = 0; i < leakCase.leaks; ++i) {
        const bool array = i % 2 == 1;
        // Sizes are 24, 40 and 56. Clearing the first 8 bytes overwrites two words of the fill and
        // leaves size - 8 unused: for i = 1 the row has number 3, size 40, unused 32 and method
        // new[].
        const std::uint32_t size = 24 + 16 * i;
        void* block = allocate(size, array ? AllocationType::NewArray : AllocationType::New);
        std::memset(block, 0, 8);
        expected.push_back({i + 2, block, size, size - 8, array ? "new[]" : "new", kNoOwner});
    }

    const std::vector<std::string> lines = reportLines();
    // Six lines up to the count, one empty line and the three header lines have to be there before
    // they are indexed.
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[5], leakCase.countLine);
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 7, lines.begin() + 10), kTableHeader);

    std::vector<std::string> expectedRows;
    for (const ExpectedRow& row : expected) {
        expectedRows.push_back(rowText(row));
    }
    EXPECT_EQ(sorted(leakRows(lines)), sorted(expectedRows));
}

// One leak has its own singular wording; two and three take the plural.
INSTANTIATE_TEST_SUITE_P(Counts, MemoryTrackerLeakCountTest,
                         ::testing::Values(LeakCountCase{1, "1 memory leak found:"},
                                           LeakCountCase{2, "2 memory leaks found:"},
                                           LeakCountCase{3, "3 memory leaks found:"}));

TEST_F(MemoryTrackerTest, RowsLineUpWithTheHeaderColumns) {
    // Both blocks are left live on purpose. Sizes 1 and 4000 show that short and long numbers fill
    // the same columns.
    allocate(1);
    allocate(4000, AllocationType::NewArray);
    const std::vector<std::string> rows = leakRows(reportLines());
    ASSERT_EQ(rows.size(), 2u);

    const std::string& dashes = kTableHeader[2];
    // A column begins wherever a dash follows a space. For the third header line that gives 0, 7,
    // 26, 37, 56, 67, 78, 87, 95 and 103.
    std::vector<std::size_t> columnStarts = {0};
    for (std::size_t i = 1; i + 1 < dashes.size(); ++i) {
        if (dashes[i - 1] == ' ') {
            columnStarts.push_back(i);
        }
    }
    ASSERT_EQ(columnStarts.size(), 10u);
    // Number, addresses, sizes and Unused fill their columns; method and break flags are padded.
    const std::size_t methodColumn = columnStarts[6];
    // The owner has no fixed width, so the character check stops here and the rest of the row is
    // compared as a whole.
    const std::size_t ownerColumn = columnStarts[9];
    for (const std::string& row : rows) {
        ASSERT_GT(row.size(), ownerColumn);
        for (std::size_t column = 0; column < ownerColumn; ++column) {
            if (dashes[column] == ' ') {
                EXPECT_EQ(row[column], ' ') << "column " << column << " of " << row;
            } else if (column < methodColumn) {
                EXPECT_NE(row[column], ' ') << "column " << column << " of " << row;
            }
        }
        EXPECT_EQ(row.substr(ownerColumn), kNoOwner);
    }
}

struct OwnerCase {
    const char* file;
    int line;
    const char* function;
    const char* ownerText;
};

class MemoryTrackerOwnerTest : public MemoryTrackerTest, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(MemoryTrackerOwnerTest, OwnerColumnNamesFileWithoutDirectoryLineAndFunction) {
    const OwnerCase& owner = GetParam();
    // The block is leaked so that its row shows the owner given here.
    tracker().allocate(owner.file, owner.line, owner.function, AllocationType::New, 4);
    const std::vector<std::string> rows = leakRows(reportLines());
    ASSERT_EQ(rows.size(), 1u);
    const std::string& row = rows[0];
    // The owner follows the last run of four spaces in the row. This works only while no expected
    // owner text contains such a run itself.
    EXPECT_EQ(row.substr(row.rfind("    ") + 4), owner.ownerText);
}

// The cases fix three rules. With a backslash in the path, only what follows the last one is kept,
// so "a/b\\c/Mixed.cpp" becomes "c/Mixed.cpp"; otherwise the last slash decides. The line number
// is padded to five digits but not cut, as 123456 shows. The function name ends after 39
// characters.
INSTANTIATE_TEST_SUITE_P(
    Owners, MemoryTrackerOwnerTest,
    ::testing::Values(OwnerCase{nullptr, 0, nullptr, kNoOwner},
                      OwnerCase{"C:\\demo\\src\\Texture.cpp", 42, "upload", "Texture.cpp(00042)::upload"},
                      OwnerCase{"src/gl/View.cpp", 7, "init", "View.cpp(00007)::init"},
                      OwnerCase{"a/b\\c/Mixed.cpp", 123456, "f", "c/Mixed.cpp(123456)::f"},
                      OwnerCase{"Plain.cpp", 1, "aFunctionNameLongerThanThirtyNineCharactersInAll",
                                "Plain.cpp(00001)::aFunctionNameLongerThanThirtyNineCharac"}));

struct UnusedCase {
    std::size_t size;
    std::size_t bytesWritten;
    const char* unusedColumn;
};

class MemoryTrackerUnusedTest : public MemoryTrackerTest, public ::testing::WithParamInterface<UnusedCase> {};

TEST_P(MemoryTrackerUnusedTest, UnusedColumnCountsWholeWordsStillHoldingTheFill) {
    const UnusedCase& unusedCase = GetParam();
    void* block = allocate(unusedCase.size);
    // The value must differ from each byte of the fill, or a written word could still pass for
    // unused.
    std::memset(block, 0x11, unusedCase.bytesWritten);
    EXPECT_EQ(unusedColumnOfOnlyRow(leakRows(reportLines())), unusedCase.unusedColumn);
}

// Words are four bytes long. Writing 5 of 16 bytes touches two words and leaves 8 unused; an
// untouched block of 10 bytes counts 8, because its two-byte tail is no whole word. For the same
// reason a single byte counts 0.
INSTANTIATE_TEST_SUITE_P(Blocks, MemoryTrackerUnusedTest,
                         ::testing::Values(UnusedCase{0, 0, "0x00000000"}, UnusedCase{1, 0, "0x00000000"},
                                           UnusedCase{16, 0, "0x00000010"}, UnusedCase{16, 8, "0x00000008"},
                                           UnusedCase{16, 5, "0x00000008"}, UnusedCase{10, 0, "0x00000008"},
                                           UnusedCase{64, 64, "0x00000000"}));

TEST_F(MemoryTrackerTest, NewOfZeroBytesHandsOutOneGuardedByte) {
    // The guard is expected straight after the first byte and the row must show size 1, so a
    // request for nothing is served and recorded as a request for one byte.
    void* block = tracker().operatorNew(AllocationType::New, 0);
    EXPECT_EQ(bytesAt(block, 0, 1), repeated(kFreshBytes, 1));
    EXPECT_EQ(bytesAt(block, 1, kGuard), repeated(kSuffixBytes, kGuard));
    const std::vector<std::string> rows = leakRows(reportLines());
    EXPECT_EQ(rows, (std::vector<std::string>{rowText({1, block, 1, 0, "new", kNoOwner})}));
}

class MemoryTrackerAlignmentTest : public MemoryTrackerTest,
                                   public ::testing::WithParamInterface<std::size_t> {};

TEST_P(MemoryTrackerAlignmentTest, FreshBlockIsFilledBetweenGuardWords) {
    const std::size_t alignment = GetParam();
    constexpr std::size_t kSize = 10;
    void* block = allocate(kSize, AllocationType::New, alignment);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u);
    // The front guard touches the block at any alignment; extra space needed to align it may only
    // lie further forward.
    EXPECT_EQ(bytesAt(block, -static_cast<std::ptrdiff_t>(kGuard), kGuard), repeated(kPrefixBytes, kGuard));
    EXPECT_EQ(bytesAt(block, 0, kSize), repeated(kFreshBytes, kSize));
    // The rear guard starts at byte 10 without rounding up, so an overrun of a single byte already
    // lands in it.
    EXPECT_EQ(bytesAt(block, kSize, kGuard), repeated(kSuffixBytes, kGuard));
    EXPECT_TRUE(tracker().owns(block));
    deallocate(block);
    EXPECT_FALSE(tracker().owns(block));
    // The log file does not even exist after a regular release.
    EXPECT_EQ(scratch_.read(kMemoryLog), std::nullopt);
}

// With alignment 1 the remainder check above holds for any address; that case is there for the
// guards and the fill.
INSTANTIATE_TEST_SUITE_P(Alignments, MemoryTrackerAlignmentTest, ::testing::Values(1, 16, 64, 4096));

// Sizes around the pattern's word and beyond a page, odd tails included: every byte of a large
// block holds the pattern at its own offset, and the guard after it is intact.
class MemoryTrackerFillSizeTest : public MemoryTrackerTest,
                                  public ::testing::WithParamInterface<std::size_t> {};

TEST_P(MemoryTrackerFillSizeTest, FreshBlockHoldsTheFillAtEveryByte) {
    const std::size_t size = GetParam();
    void* block = allocate(size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(bytesAt(block, 0, size), repeated(kFreshBytes, size));
    EXPECT_EQ(bytesAt(block, static_cast<std::ptrdiff_t>(size), kGuard), repeated(kSuffixBytes, kGuard));
    deallocate(block);
}

// 100003 is 4 * 25000 + 3, so the fill ends in the middle of a word, after CE FA ED, and the
// guard's DE must come next.
INSTANTIATE_TEST_SUITE_P(Sizes, MemoryTrackerFillSizeTest,
                         ::testing::Values(2, 3, 4, 5, 7, 8, 9, 4097, 100003));

TEST_F(MemoryTrackerTest, SecondDeleteOfABlockIsLoggedAndFreesNothing) {
    void* block = allocate(32);
    deallocate(block);
    // The address is no longer on record, so it is treated like one never handed out, and the
    // other delete form makes no difference. The exact comparison below also shows that the first
    // release logged nothing.
    deallocate(block, AllocationType::DeleteArray);
    EXPECT_EQ(scratch_.read(kMemoryLog), kNeverAllocatedLine);
}

TEST_F(MemoryTrackerTest, DeleteOfAnAddressNeverHandedOutIsLoggedAndLeavesItAlone) {
    // A local variable has no record and no guards around it; its unchanged value shows that the
    // tracker did not write to it.
    int notFromTheTracker = 1234;
    deallocate(&notFromTheTracker);
    EXPECT_EQ(notFromTheTracker, 1234);
    EXPECT_EQ(scratch_.read(kMemoryLog), kNeverAllocatedLine);
}

TEST_F(MemoryTrackerTest, DeleteOfNullWritesNothing) {
    // Goes through operatorDelete, the entry point for delete expressions, where deleting null has
    // to be a silent no-op.
    tracker().operatorDelete(AllocationType::Delete, nullptr);
    tracker().operatorDelete(AllocationType::DeleteArray, nullptr);
    EXPECT_EQ(scratch_.read(kMemoryLog), std::nullopt);
}

TEST_F(MemoryTrackerTest, StartUpDeletesThePreviousRunsLog) {
    scratch_.write(kMemoryLog, "from the previous run\r\n");
    // The old log goes at once, before anything is written. Without startUp() it stays until the
    // first logged line replaces it, as the next test checks.
    tracker().startUp();
    EXPECT_EQ(scratch_.read(kMemoryLog), std::nullopt);
    tracker().logLine("line %d", 1);
    EXPECT_EQ(scratch_.read(kMemoryLog), "line 1\r\n");
}

TEST_F(MemoryTrackerTest, FirstLineOfARunReplacesThePreviousRunsLogAndLaterLinesAppend) {
    scratch_.write(kMemoryLog, "from the previous run\r\n");
    // logLine formats like printf and adds the line ending itself, so callers pass none.
    tracker().logLine("%s %d", "first", 1);
    tracker().logLine("%s %d", "second", 2);
    EXPECT_EQ(scratch_.read(kMemoryLog), "first 1\r\nsecond 2\r\n");
}

TEST_F(MemoryTrackerTest, ReportIsRewrittenByEveryDeallocationAfterExit) {
    void* first = allocate(8);
    void* second = allocate(8);
    // A release before handleExit() must not write a report; it is the call to handleExit() that
    // turns this on.
    deallocate(allocate(8));
    EXPECT_EQ(scratch_.read(kLeakReport), std::nullopt) << "no report before exit";

    // Writes the first report itself. From here on each release brings the file up to date, so
    // blocks freed late during shutdown drop out of it.
    tracker().handleExit();
    EXPECT_EQ(crlfLines(scratch_.read(kLeakReport).value_or("")).at(5), "2 memory leaks found:");
    deallocate(first);
    EXPECT_EQ(crlfLines(scratch_.read(kLeakReport).value_or("")).at(5), "1 memory leak found:");
    deallocate(second);
    EXPECT_EQ(crlfLines(scratch_.read(kLeakReport).value_or("")).at(5),
              "Congratulations! No memory leaks found!");
}

TEST_F(MemoryTrackerTest, BlocksAfterALeakFreeReportAreTrackedAgain) {
    deallocate(allocate(8));
    EXPECT_EQ(reportLines().at(5), "Congratulations! No memory leaks found!");
    void* block = allocate(8);
    EXPECT_TRUE(tracker().owns(block));
    // The row carries number 2: a leak-free report neither stops the tracking nor restarts the
    // numbering.
    EXPECT_EQ(leakRows(reportLines()),
              (std::vector<std::string>{rowText({2, block, 8, 8, "new", kNoOwner})}));
}

TEST_F(MemoryTrackerTest, ManyBlocksSharingBucketsAndUnitStorageAreAllFound) {
    // More blocks than one batch of units, freed in an order unlike their allocation.
    constexpr int kBlocks = 700;
    std::vector<void*> blocks;
    for (int i = 0; i < kBlocks; ++i) {
        blocks.push_back(allocate(static_cast<std::size_t>(1 + i % 97)));
    }
    // The first pass frees every third block, 234 of them, and the second the other 466. The null
    // left in the vector keeps the second pass from freeing a block twice.
    for (int stride : {3, 1}) {
        for (int i = 0; i < kBlocks; i += stride) {
            if (blocks[i] != nullptr) {
                EXPECT_TRUE(tracker().owns(blocks[i]));
                deallocate(blocks[i]);
                blocks[i] = nullptr;
            }
        }
    }
    EXPECT_EQ(reportLines().at(5), "Congratulations! No memory leaks found!");
    EXPECT_EQ(scratch_.read(kMemoryLog), std::nullopt);
}

TEST_F(MemoryTrackerTest, RequestTooLargeIsLoggedAndReturnsNull) {
    EXPECT_EQ(allocate(kHuge), nullptr);
    EXPECT_EQ(scratch_.read(kMemoryLog), kOutOfMemoryLine);
    // The failed request must leave no record behind, or it would be listed as a leak.
    EXPECT_EQ(reportLines().at(5), "Congratulations! No memory leaks found!");
}

TEST_F(MemoryTrackerTest, FailedNewWithoutHandlerThrowsBadAllocation) {
    // The handler belongs to the whole process, so it is cleared to make the failure final and put
    // back at the end for the tests that follow.
    const std::new_handler previous = std::set_new_handler(nullptr);
    try {
        tracker().operatorNew(AllocationType::NewArray, kHuge);
        ADD_FAILURE() << "no exception";
    } catch (const std::bad_alloc& error) {
        // The wording is compared as well, since the text of a plain std::bad_alloc differs
        // between standard libraries.
        EXPECT_STREQ(error.what(), "bad allocation");
    }
    // The nothrow form reports the same failure as null.
    EXPECT_EQ(tracker().operatorNewNothrow(AllocationType::New, kHuge), nullptr);
    std::set_new_handler(previous);
}

// A new handler takes no arguments and returns nothing, so it can only report through a global.
bool gHandlerRan = false;

void handlerThatGivesUp() {
    gHandlerRan = true;
    // Removing itself ends the retries: operatorNew calls the handler after a failure and tries
    // again, and with no handler left the next failure throws.
    std::set_new_handler(nullptr);
}

TEST_F(MemoryTrackerTest, FailedNewRunsTheNewHandlerBeforeGivingUp) {
    gHandlerRan = false;
    const std::new_handler previous = std::set_new_handler(handlerThatGivesUp);
    EXPECT_THROW(tracker().operatorNew(AllocationType::New, kHuge), std::bad_alloc);
    EXPECT_TRUE(gHandlerRan);
    // One line per attempt: the request that led to the handler and the retry after it.
    EXPECT_EQ(scratch_.read(kMemoryLog), std::string(kOutOfMemoryLine) + kOutOfMemoryLine);
    std::set_new_handler(previous);
}

TEST_F(MemoryTrackerTest, AllocationsMadeFromInsideTheTrackerAreServedUntrackedAndPairUp) {
    void* tracked = allocate(16);
    {
        // Must be a named object, so that it lasts to the closing brace; a temporary would end on
        // this very line.
        const MemoryTracker::InternalScope inside;
        // Untracked blocks still honour the alignment asked for, but owns() does not know them.
        // Both this request and its release happen within the scope, so they take the same path.
        void* untracked = allocate(40, AllocationType::New, 64);
        ASSERT_NE(untracked, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(untracked) % 64, 0u);
        std::memset(untracked, 0x5A, 40);
        EXPECT_FALSE(tracker().owns(untracked));
        deallocate(untracked);
        // A tracked block cannot be released from inside: it stays live instead of deadlocking.
        deallocate(tracked);
    }
    // The release tried from inside had no effect, so the block is still on record and the one
    // below is its first real release, not a second one that would be logged.
    EXPECT_TRUE(tracker().owns(tracked));
    deallocate(tracked);
    EXPECT_EQ(reportLines().at(5), "Congratulations! No memory leaks found!");
    EXPECT_EQ(scratch_.read(kMemoryLog), std::nullopt);
}

TEST_F(MemoryTrackerTest, AllocationCountAdvancesWithEveryRequestIncludingFailedOnes) {
    const std::uint64_t start = tracker().allocationCount();
    void* first = allocate(8);
    // Fails, yet takes number 2, which is why the rows below are numbered 1 and 3.
    allocate(kHuge);
    void* third = allocate(8);
    EXPECT_EQ(tracker().allocationCount() - start, 3u);
    EXPECT_EQ(sorted(leakRows(reportLines())), sorted({rowText({1, first, 8, 8, "new", kNoOwner}),
                                                       rowText({3, third, 8, 8, "new", kNoOwner})}));
}

TEST_F(MemoryTrackerTest, OwnAllocationCountLeavesOutTheLibrariesRequests) {
    const std::uint64_t start = tracker().allocationCount();
    const std::uint64_t ownStart = tracker().ownAllocationCount();
    void* own = allocateFor(RequestOrigin::Own, 8);
    void* foreign = allocateFor(RequestOrigin::Foreign, 8);
    // A failed request still counts for its side. Two of the four requests are the program's, so
    // the total moves by 4 and the own count by 2.
    EXPECT_EQ(allocateFor(RequestOrigin::Own, kHuge), nullptr);
    EXPECT_EQ(allocateFor(RequestOrigin::Foreign, kHuge), nullptr);
    // Giving blocks back moves neither count, whoever gives them back.
    deallocateFor(RequestOrigin::Foreign, own);
    deallocateFor(RequestOrigin::Own, foreign);
    EXPECT_EQ(tracker().allocationCount() - start, 4u);
    EXPECT_EQ(tracker().ownAllocationCount() - ownStart, 2u);
}

// Blocks of the libraries in the process: served like the program's, left out of the report.

TEST_F(MemoryTrackerTest, ForeignBlocksAreGuardedButLeftOutOfTheReport) {
    void* own = allocate(24);
    void* foreign = allocateFor(RequestOrigin::Foreign, 40);
    EXPECT_TRUE(tracker().owns(foreign));
    EXPECT_EQ(bytesAt(foreign, -static_cast<std::ptrdiff_t>(kGuard), kGuard), repeated(kPrefixBytes, kGuard));
    EXPECT_EQ(bytesAt(foreign, 40, kGuard), repeated(kSuffixBytes, kGuard));

    const std::vector<std::string> lines = reportLines();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[5], "1 memory leak found:");
    // The foreign block is request 2 but has neither a row nor a share in the count line.
    EXPECT_EQ(leakRows(lines), (std::vector<std::string>{rowText({1, own, 24, 24, "new", kNoOwner})}));
}

// The name becomes part of the test's name, so it may contain only letters, digits and
// underscores. The plain case of a block requested and freed by the program itself is covered by
// the tests above.
struct CrossFreeCase {
    const char* name;
    RequestOrigin allocatedBy;
    RequestOrigin freedBy;
};

class MemoryTrackerCrossFreeTest : public MemoryTrackerTest,
                                   public ::testing::WithParamInterface<CrossFreeCase> {};

TEST_P(MemoryTrackerCrossFreeTest, EitherSideFreesWhatTheOtherAllocated) {
    const CrossFreeCase& freeCase = GetParam();
    void* block = allocateFor(freeCase.allocatedBy, 48);
    deallocateFor(freeCase.freedBy, block);
    // Records are found by address, whoever gives the block back, and the missing log shows that
    // neither side is told off for it.
    EXPECT_FALSE(tracker().owns(block));
    EXPECT_EQ(reportLines().at(5), "Congratulations! No memory leaks found!");
    EXPECT_EQ(scratch_.read(kMemoryLog), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, MemoryTrackerCrossFreeTest,
    ::testing::Values(CrossFreeCase{"ownFreedByLibrary", RequestOrigin::Own, RequestOrigin::Foreign},
                      CrossFreeCase{"libraryFreedByOwn", RequestOrigin::Foreign, RequestOrigin::Own},
                      CrossFreeCase{"libraryFreedByLibrary", RequestOrigin::Foreign, RequestOrigin::Foreign}),
    [](const ::testing::TestParamInfo<CrossFreeCase>& info) { return std::string(info.param.name); });

// An empty memoryLog means that the file must not exist at all, which is stricter than an empty
// file.
struct ProblemCase {
    const char* name;
    RequestOrigin origin;
    std::optional<std::string> memoryLog;
};

class MemoryTrackerProblemTest : public MemoryTrackerTest,
                                 public ::testing::WithParamInterface<ProblemCase> {};

TEST_P(MemoryTrackerProblemTest, OnlyTheProgramsOwnProblemsAreLogged) {
    const ProblemCase& problem = GetParam();
    void* block = allocateFor(problem.origin, 32);
    deallocateFor(problem.origin, block);
    // The repeated release and the request below each cause one problem, in this order. For the
    // program both lines appear in the log; for a library neither does.
    deallocateFor(problem.origin, block);
    EXPECT_EQ(allocateFor(problem.origin, kHuge), nullptr);
    EXPECT_EQ(scratch_.read(kMemoryLog), problem.memoryLog);
}

INSTANTIATE_TEST_SUITE_P(Origins, MemoryTrackerProblemTest,
                         ::testing::Values(ProblemCase{"own", RequestOrigin::Own,
                                                       std::string(kNeverAllocatedLine) + kOutOfMemoryLine},
                                           ProblemCase{"library", RequestOrigin::Foreign, std::nullopt}),
                         [](const ::testing::TestParamInfo<ProblemCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(MemoryTrackerTest, LeakFreeReportKeepsTheRecordsOfLiveForeignBlocks) {
    void* foreign = allocateFor(RequestOrigin::Foreign, 16);
    // The report counts no leaks although a foreign block is live. The tracker must not take that
    // as a sign that its records can be dropped.
    EXPECT_EQ(reportLines().at(5), "Congratulations! No memory leaks found!");
    // A new request after the report, to show that the older foreign record survives it; number 2
    // because the foreign request was the first.
    void* own = allocate(16);
    EXPECT_TRUE(tracker().owns(foreign));
    deallocateFor(RequestOrigin::Foreign, foreign);
    EXPECT_FALSE(tracker().owns(foreign));
    EXPECT_EQ(leakRows(reportLines()),
              (std::vector<std::string>{rowText({2, own, 16, 16, "new", kNoOwner})}));
    // Had the record been lost, an own release would have been logged as never allocated, but a
    // foreign one stays silent; the owns() checks above are what prove the record was there.
    EXPECT_EQ(scratch_.read(kMemoryLog), std::nullopt);
}

}  // namespace
