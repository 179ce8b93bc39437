#include <gtest/gtest.h>

#include <GL/gl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/FrameChecksum.h"
#include "session/HeadlessDemo.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr uint64_t kFnvOffset = 14695981039346656037ull;
// Between the system and wormhole windows no effect draws: the frame stays as cleared.
constexpr uint32_t kTimelineGap = 101100;

// A folder of the build's own where the demo finds gfx/ and sound/ and writes its logs.
void enterWorkFolder() {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(KOVARO_BINARY_DIR) / "bench-test-work";
    fs::create_directories(folder);
    for (const char* data : {"gfx", "sound"}) {
        const fs::path link = folder / data;
        if (!fs::exists(link)) {
            fs::create_directory_symlink(fs::path(KOVARO_SOURCE_DIR) / data, link);
        }
    }
    ASSERT_EQ(chdir(folder.c_str()), 0);
}

class FrameChecksumTest : public testing::Test {
protected:
    void SetUp() override {
        enterWorkFolder();
        std::string error;
        ASSERT_TRUE(session.start(kWidth, kHeight, error)) << error;
    }
    void TearDown() override {
        testing::internal::CaptureStdout();  // the demo's shutdown notice about its empty scene list
        session.stop();
        testing::internal::GetCapturedStdout();
    }

    const TimelineEntry& effectNamed(const std::string& name) {
        timeline = session.timeline();
        for (const TimelineEntry& entry : timeline) {
            if (entry.name == name) {
                return entry;
            }
        }
        ADD_FAILURE() << "no effect " << name;
        return timeline.front();
    }

    HeadlessDemo session;
    std::vector<TimelineEntry> timeline;
};

}  // namespace

TEST_F(FrameChecksumTest, TheTimelineIsNamedAfterTheEffectClasses) {
    const std::vector<TimelineEntry> entries = session.timeline();
    const std::vector<std::string> expected = {"idea",     "palikka", "boxworld", "system",
                                               "wormhole", "paths",   "death",    "life"};
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].name, expected[i]);
    }
    EXPECT_EQ(entries[3].end, 101000u);
    EXPECT_EQ(entries[4].start, 101300u);
}

TEST_F(FrameChecksumTest, SameTimeHashesAlikeAndAnotherTimeDoesNot) {
    FrameChecksum checksum(session);
    const TimelineEntry& paths = effectNamed("paths");
    const uint32_t middle = (paths.start + paths.end) / 2;
    const FrameChecksum::Hashes first = checksum.frameAt(middle);
    const FrameChecksum::Hashes later = checksum.frameAt(middle + 500);
    const FrameChecksum::Hashes again = checksum.frameAt(middle);
    EXPECT_EQ(first.pixels, again.pixels);
    EXPECT_EQ(first.feedback, again.feedback);
    EXPECT_FALSE(first.feedbackOverflowed);
    EXPECT_NE(first.pixels, later.pixels);
    EXPECT_NE(first.feedback, later.feedback);
}

// The hash covers every pixel of the window and the feedback of every call: a black frame
// hashes as a buffer of zeroes of the window's size, and a frame that draws nothing leaves
// no feedback.
TEST_F(FrameChecksumTest, ABlackFrameHashesAsTheWholeClearedWindow) {
    FrameChecksum checksum(session);
    const FrameChecksum::Hashes gap = checksum.frameAt(kTimelineGap);
    // Without alpha bits in the window, alpha reads back as full.
    GLint alphaBits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    std::vector<unsigned char> cleared(static_cast<size_t>(kWidth) * kHeight * 4, 0);
    for (size_t i = 3; i < cleared.size(); i += 4) {
        cleared[i] = alphaBits == 0 ? 255 : 0;
    }
    EXPECT_EQ(gap.pixels, FrameChecksum::hashBytes(cleared.data(), cleared.size(), kFnvOffset));
    EXPECT_EQ(gap.feedback, kFnvOffset);
}
