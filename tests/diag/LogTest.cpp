/*
 * Compares the HTML log with its expected text, from creation through rows to the closing tags.
 * The fixture opens a log in a private folder and closes it afterwards, because the log is one
 * global object that must be gone before another can be created. The remaining tests work without
 * the fixture and cover a file that cannot be created and a name too long for the header.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "diag/Log.h"
#include "support/ConsoleLetters.h"

namespace {

// Binary mode keeps the CR bytes on Windows, which withLineEnds puts into the expected text.
std::string readFile(const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The log is written in text mode: on Windows every line ends in CR LF.
std::string withLineEnds(const std::string& text) {
#ifdef _WIN32
    std::string converted;
    for (const char c : text) {
        if (c == '\n') {
            converted += '\r';
        }
        converted += c;
    }
    return converted;
#else
    return text;
#endif
}

// What create alone writes. The table stays open here, since free adds the closing tags.
const std::string kHeader =
    "<html>\n<head>\n<title>Log loki.htm</title>\n</head>\n<body>\n"
    "<center><b>loki.htm</b></center>\n<p>\n<hr>\n<p>\n<table border=\"0\">\n"
    "<tr>\n<td>\n-->Log::create(char *name) Successful! File loki.htm created. </td>\n</tr>\n"
    "<tr>\n<td>\n&nbsp;</td>\n</tr>\n";

// The log's own name is in what it writes, so each test keeps its loki.htm in a folder of its
// own: tests run side by side in one directory.
class LogTest : public testing::Test {
protected:
    void SetUp() override {
        // Kept as an absolute path so that TearDown can return whatever the working directory is
        // by then.
        outside_ = std::filesystem::current_path();
        folder_ =
            outside_ / (std::string("log-") + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
        // The full comparisons in the tests fail if create appends to this text instead of
        // replacing it.
        std::ofstream("loki.htm") << "an old log";
        ASSERT_NE(Log::create("loki.htm"), nullptr);
    }
    void TearDown() override {
        // A test may already have freed the log, and free without a log prints a message to the
        // console.
        if (gLog != nullptr) {
            Log::free();
        }
        // Leaves the folder before deleting it, as Windows refuses to remove a process's current
        // directory.
        std::filesystem::current_path(outside_);
        std::filesystem::remove_all(folder_);
    }

private:
    std::filesystem::path outside_;
    std::filesystem::path folder_;
};

}  // namespace

TEST_F(LogTest, WritesEveryRowKindByteForByteAndClosesTheDocument) {
    EXPECT_EQ(gLog->writeToLog("plain <b>text</b>"), true);
    EXPECT_EQ(gLog->writeToLog("red text", "#ff0000"), true);
    EXPECT_EQ(gLog->writeToLog(6, "#550000"), true);
    // The call still reports true although the index adds nothing to the file.
    EXPECT_EQ(gLog->writeToLog(9, "#ff0000"), true);  // outside the table: no row
    Log::free();
    EXPECT_EQ(gLog, nullptr);

    const std::string expected =
        kHeader + "<tr>\n<td>\n-->Log::writeToLog(char *text): plain <b>text</b></td>\n</tr>\n" +
        "<tr>\n<td>\n<font color=\"#ff0000\">\n-->Log::writeToLog(char *text): </font>\nred "
        "text</td>\n</tr>\n" +
        "<tr>\n<td>\n<font color=\"#550000\">\n-->Log::writeToLog(char *text): </font>\n"
        "Singleton error: Instance is allready running.</td>\n</tr>\n" +
        "<tr>\n<td>\n&nbsp;</td>\n</tr>\n"
        "<tr>\n<td>\n-->Log::free() Instance deleted.</td>\n</tr>\n"
        "</table>\n</body>\n</html>\n";
    EXPECT_EQ(readFile("loki.htm"), withLineEnds(expected));
}

TEST_F(LogTest, SecondCreateReturnsNullAndLeavesTheLogAlone) {
    EXPECT_EQ(Log::create("other.htm"), nullptr);
    // Read while the log is live, so the header must have reached the disk by the time create
    // returns.
    EXPECT_EQ(readFile("loki.htm"), withLineEnds(kHeader));
}

// The next write notices the missing file and starts a new document before adding its row. That
// header differs from the one create writes: the table has no border and a warning row replaces
// the success row.
TEST_F(LogTest, DeletedFileIsRecreatedWithTheWarningHeader) {
    std::remove("loki.htm");
    gLog->writeToLog("after");
    EXPECT_EQ(readFile("loki.htm"),
              withLineEnds("<html>\n<head>\n<title>\nloki.htm</title>\n</head>\n<body>\n"
                           "<center><b>loki.htm</b></center>\n<p>\n<hr>\n<p>\n<table>\n<tr>\n<td>\n"
                           "-->Log::writeToLog(char *text) Warning! Previous loki.htm file not found. File "
                           "created.</td>\n</tr>\n"
                           "<tr>\n<td>\n-->Log::writeToLog(char *text): after</td>\n</tr>\n"));
}

TEST(LogFailures, UnwritableFileIsReportedOnTheConsole) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(Log::create("no-such-folder/loki.htm"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Tiedostoa no-such-folder/loki.htm ei voi luoda!\n");
    EXPECT_EQ(gLog, nullptr);

    testing::internal::CaptureStdout();
    // The failed create still left its file name behind, as free prints it in this message.
    Log::free();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Tiedostoa no-such-folder/loki.htm ei voi luoda tai sit" KOVARO_CONSOLE_A_UMLAUT
              " ei l" KOVARO_CONSOLE_O_UMLAUT "ydy!\n");
}

TEST(LogFailures, LongFileNameIsCutInsteadOfOverflowingTheBuffer) {
    const std::string name = std::string(120, 'n') + ".htm";
    ASSERT_NE(Log::create(name.c_str()), nullptr);
    // Forces the next write to build the replacement header, where the 124-character name takes
    // 372 characters for its three copies.
    std::remove(name.c_str());
    EXPECT_TRUE(gLog->writeToLog("row"));
    const std::string content = readFile(name.c_str());
    // The recreated header holds the name three times; what does not fit is cut.
    EXPECT_EQ(content.find(withLineEnds("<html>\n<head>\n<title>\n" + name)), 0u);
    // The row that follows must survive even though the header before it was cut.
    EXPECT_NE(content.find("-->Log::writeToLog(char *text): row"), std::string::npos);
    Log::free();
    std::remove(name.c_str());
}
