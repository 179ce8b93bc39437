#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "diag/LogFolder.h"
#include "diag/MemoryTrackerTestSupport.h"

namespace fs = std::filesystem;

TEST(LogFolder, AWritableWorkingFolderKeepsTheLogs) {
    const ScratchDirectory scratch;
    const std::string home = scratch.path() + "/home";
    EXPECT_STREQ(LogFolder::choose(true, (scratch.path() + "/state").c_str(), home.c_str()).folder(), "");
    EXPECT_FALSE(fs::exists(home));
}

TEST(LogFolder, AStateFolderThatCannotBeCreatedLeavesTheWorkingFolder) {
    const ScratchDirectory scratch;
    scratch.write("state", "a file where the folder should be");
    EXPECT_STREQ(LogFolder::choose(false, (scratch.path() + "/state").c_str(), nullptr).folder(), "");
}

// The state folder under XDG_STATE_HOME or HOME, made for the user alone, is a Linux desktop
// rule: the Windows build takes no Windows path for it (below), and its folders have no
// permission bits.
#ifdef _WIN32
TEST(LogFolder, OnWindowsTheLogsStayInTheWorkingFolder) {
    const ScratchDirectory scratch;
    const std::string home = scratch.path() + "\\home";
    for (const bool writable : {true, false}) {
        const LogFolder chosen = LogFolder::choose(writable, scratch.path().c_str(), home.c_str());
        EXPECT_STREQ(chosen.folder(), "") << writable;
        char path[LogFolder::kCapacity] = {};
        ASSERT_TRUE(chosen.pathOf("loki.htm", path, sizeof path));
        EXPECT_STREQ(path, "loki.htm");
    }
    EXPECT_FALSE(fs::exists(scratch.path() + "\\kovaro"));
    EXPECT_FALSE(fs::exists(home));
}
#else
TEST(LogFolder, OtherwiseTheStateFolderIsUsedAndCreated) {
    const ScratchDirectory scratch;
    const std::string state = scratch.path() + "/state";
    const std::string home = scratch.path() + "/home";
    const std::string homeDefault = home + "/.local/state/kovaro";
    struct Case {
        const char* stateHome;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {state.c_str(), home.c_str(), state + "/kovaro"},
        {nullptr, home.c_str(), homeDefault},
        {"", home.c_str(), homeDefault},
        {"relative/state", home.c_str(), homeDefault},  // relative values do not count
        {nullptr, nullptr, ""},                           // nowhere to go: the working folder
        {nullptr, "relative-home", ""},
    };
    for (const Case& c : cases) {
        fs::remove_all(state);
        fs::remove_all(home);
        const LogFolder chosen = LogFolder::choose(false, c.stateHome, c.home);
        EXPECT_EQ(chosen.folder(), c.expected) << (c.stateHome ? c.stateHome : "(unset)");
        if (!c.expected.empty()) {
            EXPECT_TRUE(fs::is_directory(c.expected));
            EXPECT_EQ(fs::status(c.expected).permissions() & fs::perms::all, fs::perms::owner_all);
        }
    }
}

TEST(LogFolder, AnExistingStateFolderIsKeptAsItIs) {
    const ScratchDirectory scratch;
    fs::create_directories(scratch.path() + "/kovaro");
    scratch.write("kovaro/loki.htm", "an earlier log");
    fs::permissions(scratch.path() + "/kovaro", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);

    EXPECT_EQ(LogFolder::choose(false, scratch.path().c_str(), nullptr).folder(), scratch.path() + "/kovaro");
    EXPECT_EQ(scratch.read("kovaro/loki.htm"), "an earlier log");
    EXPECT_EQ(fs::status(scratch.path() + "/kovaro").permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

TEST(LogFolder, PathsOfTheLogs) {
    const ScratchDirectory scratch;
    char path[LogFolder::kCapacity] = {};
    ASSERT_TRUE(LogFolder::choose(true, nullptr, nullptr).pathOf("loki.htm", path, sizeof path));
    EXPECT_STREQ(path, "loki.htm");
    const LogFolder state = LogFolder::choose(false, scratch.path().c_str(), nullptr);
    ASSERT_TRUE(state.pathOf("memory.log", path, sizeof path));
    EXPECT_EQ(std::string(path), scratch.path() + "/kovaro/memory.log");

    char small[8] = {};
    EXPECT_FALSE(state.pathOf("memleaks.log", small, sizeof small));
    const std::string tooLong(LogFolder::kCapacity, 'x');
    EXPECT_STREQ(LogFolder::choose(false, ("/" + tooLong).c_str(), nullptr).folder(), "");
}
#endif
