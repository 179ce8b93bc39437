#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "diag/LogFolder.h"
#include "diag/MemoryTrackerTestSupport.h"
#include "platform/FileSystem.h"

namespace fs = std::filesystem;

TEST(LogFolder, AWritableWorkingFolderKeepsTheLogs) {
    const ScratchDirectory scratch;
    const std::string home = scratch.path() + "/home";
    // Both candidates are usable here, so the empty answer comes from the first argument alone,
    // and nothing may be created on the way.
    EXPECT_STREQ(LogFolder::choose(true, (scratch.path() + "/state").c_str(), home.c_str()).folder(), "");
    EXPECT_FALSE(fs::exists(home));
}

TEST(LogFolder, AStateFolderThatCannotBeCreatedLeavesTheWorkingFolder) {
    const ScratchDirectory scratch;
    scratch.write("state", "a file where the folder should be");
    EXPECT_STREQ(LogFolder::choose(false, (scratch.path() + "/state").c_str(), nullptr).folder(), "");
}

// The state folder under XDG_STATE_HOME or HOME, made for the user alone, is a Linux desktop
// rule; Windows names one folder, %LOCALAPPDATA%, by a drive-letter path, and its folders have
// no permission bits.
#ifdef _WIN32
TEST(LogFolder, OnWindowsTheLocalAppDataFolderTakesTheLogs) {
    const ScratchDirectory scratch;
    std::string forward = scratch.path();
    std::replace(forward.begin(), forward.end(), '\\', '/');
    const std::string deep = scratch.path() + "\\Users\\viewer\\AppData\\Local";
    struct Case {
        std::string localAppData;
        bool named;  // an absolute path: the logs go to its Kovaro folder
    };
    const Case cases[] = {
        {scratch.path(), true},
        {forward, true},
        {deep, true},  // missing folders on the way are made
        {"", false},
        {"relative\\AppData", false},
        {"\\AppData", false},                              // the current drive's root: not one place
        {scratch.path().substr(0, 2) + "AppData", false},  // "C:AppData": the drive's current folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.localAppData);
        fs::remove_all(scratch.path() + "\\Kovaro");
        const LogFolder chosen = LogFolder::choose(false, c.localAppData.c_str(), nullptr);
        if (!c.named) {
            EXPECT_STREQ(chosen.folder(), "");
            continue;
        }
        const std::string expected = c.localAppData + "/Kovaro";
        EXPECT_EQ(chosen.folder(), expected);
        EXPECT_TRUE(fs::is_directory(expected));
        char path[LogFolder::kCapacity] = {};
        ASSERT_TRUE(chosen.pathOf("loki.htm", path, sizeof path));
        std::ofstream(path) << "a log";
        EXPECT_TRUE(fs::exists(expected + "/loki.htm"));
    }
    EXPECT_STREQ(LogFolder::choose(false, nullptr, nullptr).folder(), "");
    EXPECT_STREQ(LogFolder::choose(true, scratch.path().c_str(), nullptr).folder(), "");
    EXPECT_FALSE(fs::exists(scratch.path() + "\\Kovaro"));
}

// Windows answers whether a folder takes new files only to an attempt. Under Wine, which
// runs these tests as a user who may write anywhere, /proc stands for a folder that refuses
// them.
TEST(LogFolder, OnWindowsTheWorkingFolderIsTriedWithAFile) {
    const ScratchDirectory scratch;
    EXPECT_TRUE(platform::canCreateFilesIn(scratch.path().c_str()));
    EXPECT_TRUE(fs::is_empty(scratch.path())) << "the trial file was left behind";
    EXPECT_FALSE(platform::canCreateFilesIn((scratch.path() + "\\missing").c_str()));
    scratch.write("a-file", "not a folder");
    EXPECT_FALSE(platform::canCreateFilesIn((scratch.path() + "\\a-file").c_str()));
    ASSERT_TRUE(platform::isFolder("Z:\\proc"));
    EXPECT_FALSE(platform::canCreateFilesIn("Z:\\proc"));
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
        {nullptr, nullptr, ""},                         // nowhere to go: the working folder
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

// Permission bits do not answer for root, who passes every check: /proc refuses new files
// to root and to everyone else alike.
TEST(LogFolder, OnLinuxTheWorkingFolderIsTriedWithAFile) {
    const ScratchDirectory scratch;
    EXPECT_TRUE(platform::canCreateFilesIn(scratch.path().c_str()));
    EXPECT_TRUE(fs::is_empty(scratch.path())) << "the trial file was left behind";
    EXPECT_FALSE(platform::canCreateFilesIn((scratch.path() + "/missing").c_str()));
    scratch.write("a-file", "not a folder");
    EXPECT_FALSE(platform::canCreateFilesIn((scratch.path() + "/a-file").c_str()));
    ASSERT_TRUE(platform::isFolder("/proc"));
    EXPECT_FALSE(platform::canCreateFilesIn("/proc"));
    EXPECT_FALSE(platform::canCreateFilesIn("/proc/self"));
}

TEST(LogFolder, AnExistingStateFolderIsKeptAsItIs) {
    const ScratchDirectory scratch;
    fs::create_directories(scratch.path() + "/kovaro");
    scratch.write("kovaro/loki.htm", "an earlier log");
    fs::permissions(scratch.path() + "/kovaro",
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);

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
    // The full path needs more than 8 bytes, and pathOf has to say so by answering false.
    EXPECT_FALSE(state.pathOf("memleaks.log", small, sizeof small));
    // The slash and the folder name come on top of kCapacity characters, so the path cannot be
    // held and the choice falls back to the working folder.
    const std::string tooLong(LogFolder::kCapacity, 'x');
    EXPECT_STREQ(LogFolder::choose(false, ("/" + tooLong).c_str(), nullptr).folder(), "");
}
#endif
