#include <gtest/gtest.h>

#include <cstring>

#include "platform/ConsoleText.h"
#include "support/ConsoleLetters.h"

namespace {

struct ConsoleCase {
    const char* textCp1252;
    std::size_t capacity;
    bool fits;
    const char* expected;
};

#ifdef _WIN32
#define KOVARO_CONSOLE_EURO "\x80"
#else
#define KOVARO_CONSOLE_EURO "\xE2\x82\xAC"
#endif

// The text as the console reads it, whole or not at all.
const ConsoleCase kConsoleCases[] = {
    {"lista on jo tyhj\xE4", 64, true, "lista on jo tyhj" KOVARO_CONSOLE_A_UMLAUT},
    {"sit\xE4 ei l\xF6ydy", 64, true, "sit" KOVARO_CONSOLE_A_UMLAUT " ei l" KOVARO_CONSOLE_O_UMLAUT "ydy"},
    {"Tiedostoa %s ei voi luoda!\n", 64, true, "Tiedostoa %s ei voi luoda!\n"},
    {"\x80", 64, true, KOVARO_CONSOLE_EURO},
    {"abc", 4, true, "abc"},
    {"abc", 3, false, ""},
    {"", 1, true, ""},
};

}  // namespace

TEST(ConsoleText, TheFinnishLettersReachTheConsoleInItsOwnEncoding) {
    for (const ConsoleCase& c : kConsoleCases) {
        SCOPED_TRACE(c.textCp1252);
        char out[64];
        std::memset(out, 'x', sizeof out);
        EXPECT_EQ(platform::toConsoleText(c.textCp1252, out, c.capacity), c.fits);
        EXPECT_STREQ(out, c.expected);
    }
}

// "ä" takes two bytes in UTF-8: a line that fits as Windows-1252 may not fit as UTF-8.
TEST(ConsoleText, AnUmlautNeverLosesHalfItsBytes) {
    char out[6];
    std::memset(out, 'x', sizeof out);
#ifdef _WIN32
    EXPECT_TRUE(platform::toConsoleText("tyhj\xE4", out, sizeof out));
    EXPECT_STREQ(out, "tyhj\xE4");
#else
    EXPECT_FALSE(platform::toConsoleText("tyhj\xE4", out, sizeof out));
    EXPECT_STREQ(out, "");
#endif
}
