/*
 * Checks where the program's data files are looked for: first the working folder, then the
 * executable's folder, then the installed data folder. The fixture builds these three folders
 * under a root of its own and enters the working one, because lookups there use relative paths.
 * Tests put files into chosen places and compare the path that find returns; what the files
 * contain does not matter.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ExecutablePath.h"
#include "resources/DataFiles.h"

namespace fs = std::filesystem;

namespace {

// One bit for each place, so that a set of places fits in an int: kWorking | kInstalled is 5.
enum Place { kWorking = 1, kBeside = 2, kInstalled = 4 };

// Three data folders as an installation sees them: the working folder (entered for the test),
// the executable's folder and the installed data folder.
class DataFilesTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        root_ = fs::path(KOVARO_BINARY_DIR) / ("data-files-test-" + std::to_string(getpid()));
        fs::remove_all(root_);
        for (const char* folder : {"working", "bin", "share/kovaro"}) {
            fs::create_directories(root_ / folder);
        }
        // Changing the working folder affects the whole process, so the old one is kept for
        // TearDown.
        previous_ = fs::current_path();
        fs::current_path(root_ / "working");
    }
    void TearDown() override {
        // Leave before removing: the process would otherwise stand in a deleted folder, or keep
        // Windows from deleting it.
        fs::current_path(previous_);
        fs::remove_all(root_);
    }

    // The resolver joins with '/' on every platform (Windows opens such paths as they are), so
    // the folders are spelled here as it spells them, not with the platform's separator.
    std::string folderOf(Place place) const {
        switch (place) {
            case kWorking: return root_.string() + "/working";
            case kBeside: return root_.string() + "/bin";
            case kInstalled: return root_.string() + "/share/kovaro";
        }
        // Reached only by a value that is not a single place, such as a combination of bits.
        return {};
    }
    // Writes the file into every place whose bit is set in places.
    void put(int places, const std::string& relative) const {
        for (const Place place : {kWorking, kBeside, kInstalled}) {
            if ((places & place) != 0) {
                const fs::path path = folderOf(place) + "/" + relative;
                // An ofstream creates the file but not the folders above it.
                fs::create_directories(path.parent_path());
                std::ofstream(path) << "data";
            }
        }
    }
    // The executable named here is never created; only its path serves to work out the folders.
    DataFiles files() const { return DataFiles(DataFiles::foldersFor(root_.string() + "/bin/kovaro")); }

    fs::path root_;
    fs::path previous_;
};

}  // namespace

TEST_F(DataFilesTest, TakesEachFileFromTheFirstPlaceThatHoldsIt) {
    struct Case {
        int places;
        Place expected;  // 0: none holds it
    };
    const Case cases[] = {
        {kWorking | kBeside | kInstalled, kWorking},
        {kWorking | kInstalled, kWorking},
        {kBeside | kInstalled, kBeside},
        {kInstalled, kInstalled},
        {kBeside, kBeside},
    };
    for (const Case& c : cases) {
        // The number of the set gives each case a file name of its own (case7, case5, case6 and so
        // on), so files left by earlier cases cannot answer for later ones.
        const std::string relative = "gfx/case" + std::to_string(c.places) + ".pcx";
        put(c.places, relative);
        // A file in the working folder comes back by its relative path, unchanged; the other
        // places put their folder in front.
        const std::string expected =
            c.expected == kWorking ? relative : folderOf(c.expected) + "/" + relative;
        EXPECT_EQ(files().find(relative), expected) << "held by places " << c.places;
    }
}

TEST_F(DataFilesTest, AFileMissingEverywhereKeepsItsPathSoOpeningItFailsAsBefore) {
    put(kBeside | kInstalled, "gfx/other.pcx");
    EXPECT_EQ(files().find("sound/song.mp3"), "sound/song.mp3");
    // With no folders to search, the path is returned as given, although the file lies in two of
    // the places.
    EXPECT_EQ(DataFiles({}).find("gfx/other.pcx"), "gfx/other.pcx");
}

// The choice is made for each file, not once for the folder: a.pcx comes from the working folder
// and b.pcx from the installed one.
TEST_F(DataFilesTest, AnIncompleteWorkingFolderStillYieldsTheFilesItLacks) {
    put(kWorking | kInstalled, "gfx/a.pcx");
    put(kInstalled, "gfx/b.pcx");
    EXPECT_EQ(files().find("gfx/a.pcx"), "gfx/a.pcx");
    EXPECT_EQ(files().find("gfx/b.pcx"), folderOf(kInstalled) + "/gfx/b.pcx");
}

TEST_F(DataFilesTest, FindsFoldersToo) {
    put(kInstalled, "gfx/a.pcx");
    EXPECT_EQ(files().find("gfx"), folderOf(kInstalled) + "/gfx");
}

TEST(DataFilesFolders, AreTheExecutablesFolderThenTheInstalledDataFolder) {
    EXPECT_EQ(DataFiles::foldersFor("/opt/kovaro/bin/kovaro"),
              (std::vector<std::string>{"/opt/kovaro/bin", "/opt/kovaro/share/kovaro"}));
    // An unknown executable path gives no folders, which leaves only the working folder to look
    // in.
    EXPECT_TRUE(DataFiles::foldersFor("").empty());
}

TEST(ExecutablePath, NamesTheRunningProgram) {
    const fs::path path = platform::executablePath();
    // The stem leaves out an extension such as .exe, so the same name holds on Windows.
    EXPECT_EQ(path.stem(), "kovaro_tests");
    EXPECT_TRUE(path.is_absolute());
    EXPECT_TRUE(fs::is_regular_file(path));
}
