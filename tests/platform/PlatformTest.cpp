/*
 * Checks the platform layer's small services against fixed values: text conversion, remembered key
 * presses, the clock and the BMP decoder. Key presses and the clock mode are static state that
 * outlives a test, so those tests set it themselves before reading it. The BMP tests build their
 * file in memory, so they need no fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/Clock.h"
#include "platform/Keyboard.h"
#include "platform/ModalDialog.h"
#include "platform/TextEncoding.h"

TEST(TextEncoding, Windows1252BecomesUtf8) {
    EXPECT_EQ(platform::cp1252ToUtf8("lista on jo tyh\xE4j\xE4"), "lista on jo tyh\xC3\xA4j\xC3\xA4");
    EXPECT_EQ(platform::cp1252ToUtf8("rekister\xF6inti"), "rekister\xC3\xB6inti");
    // One input byte can grow to three: 0x80 becomes E2 82 AC, while 0x9F takes two.
    EXPECT_EQ(platform::cp1252ToUtf8("\x80 \x9F"), "\xE2\x82\xAC \xC5\xB8");
    EXPECT_EQ(platform::cp1252ToUtf8(nullptr), "");
}

TEST(Keyboard, PressBetweenQueriesIsReportedOnceThenForgotten) {
    // Presses left by an earlier test would make the first query non-zero.
    platform::Keyboard::forgetPresses();
    EXPECT_EQ(platform::Keyboard::asyncKeyState(platform::Key::Right), 0);
    platform::Keyboard::recordPress(platform::Key::Right);
    EXPECT_NE(platform::Keyboard::asyncKeyState(platform::Key::Right), 0);
    EXPECT_EQ(platform::Keyboard::asyncKeyState(platform::Key::Right), 0);
    // Other keys keep their own memory.
    platform::Keyboard::recordPress(platform::Key::Left);
    EXPECT_EQ(platform::Keyboard::asyncKeyState(platform::Key::Escape), 0);
    EXPECT_NE(platform::Keyboard::asyncKeyState(platform::Key::Left), 0);
}

TEST(Clock, VirtualClockIsExactAndRealClockAdvances) {
    platform::Clock::useVirtual(1234);
    EXPECT_EQ(platform::Clock::milliseconds(), 1234u);
    platform::Clock::advanceVirtual(16);
    EXPECT_EQ(platform::Clock::milliseconds(), 1250u);
    // Later tests in this process would otherwise keep reading the stopped clock.
    platform::Clock::useReal();
    EXPECT_FALSE(platform::Clock::isVirtual());
    const double before = platform::Clock::preciseSeconds();
    EXPECT_GE(platform::Clock::preciseSeconds(), before);
}

namespace {

// A 2 x 2 24-bit BMP, bottom row first, rows padded to 4 bytes.
std::vector<uint8_t> tinyBmp(int32_t height) {
    std::vector<uint8_t> file(54 + 16, 0);
    file[0] = 'B';
    file[1] = 'M';
    file[10] = 54;
    file[14] = 40;
    file[18] = 2;
    for (int i = 0; i < 4; ++i) {
        // Little-endian two's complement: -2 is stored as FE FF FF FF, and the negative sign marks
        // the top row as stored first.
        file[22 + i] = static_cast<uint8_t>(static_cast<uint32_t>(height) >> (8 * i));
    }
    file[26] = 1;
    file[28] = 24;
    const uint8_t rows[16] = {255, 0, 0, 0, 255, 0, 0, 0,     // first stored row: blue, green
                              0, 0, 255, 255, 255, 255, 0, 0};  // second: red, white
    std::copy(rows, rows + 16, file.begin() + 54);
    return file;
}

}  // namespace

TEST(DialogPicture, DecodesBottomUpAndTopDownBmpsAndRefusesShortOnes) {
    platform::DialogPicture picture;
    std::vector<uint8_t> bottomUp = tinyBmp(2);
    ASSERT_TRUE(platform::decodeBmp24(bottomUp.data(), bottomUp.size(), picture));
    // The second stored row comes out on top, each pixel turns from BGR to RGB, and the two
    // padding bytes of each row are dropped, leaving 12 bytes.
    EXPECT_EQ(picture.rgb, (std::vector<uint8_t>{255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0}));

    std::vector<uint8_t> topDown = tinyBmp(-2);
    ASSERT_TRUE(platform::decodeBmp24(topDown.data(), topDown.size(), picture));
    EXPECT_EQ(picture.rgb, (std::vector<uint8_t>{0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255}));

    // The lost byte is only padding of the last row, yet the file is refused.
    bottomUp.resize(bottomUp.size() - 1);
    EXPECT_FALSE(platform::decodeBmp24(bottomUp.data(), bottomUp.size(), picture));
    EXPECT_FALSE(platform::decodeBmp24(nullptr, 0, picture));
}
