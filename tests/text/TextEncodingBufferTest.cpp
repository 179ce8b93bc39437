#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "text/TextEncoding.h"

TEST(TextEncoding, Windows1252BecomesUtf8) {
    EXPECT_EQ(cp1252ToUtf8("lista on jo tyh\xE4j\xE4"), "lista on jo tyh\xC3\xA4j\xC3\xA4");
    EXPECT_EQ(cp1252ToUtf8("rekister\xF6inti"), "rekister\xC3\xB6inti");
    EXPECT_EQ(cp1252ToUtf8("\x80 \x9F"), "\xE2\x82\xAC \xC5\xB8");
    EXPECT_EQ(cp1252ToUtf8(nullptr), "");
}

namespace {

struct BufferCase {
    const char* text;
    size_t capacity;
    bool fits;
    const char* expected;  // what the buffer holds afterwards
};

// The buffer form agrees with the string form whenever the text fits, never splits a
// character's bytes, and leaves an empty string when it refuses.
const BufferCase kBufferCases[] = {
    {"lista on jo tyh\xE4j\xE4", 64, true, "lista on jo tyh\xC3\xA4j\xC3\xA4"},
    {"\x80 \x9F", 64, true, "\xE2\x82\xAC \xC5\xB8"},
    {"abc", 4, true, "abc"},            // exactly the text and its terminator
    {"abc", 3, false, ""},              // no room for the terminator
    {"\x80", 4, true, "\xE2\x82\xAC"},  // three bytes and the terminator
    {"a\x80", 4, false, ""},            // the euro sign's bytes would be cut
    {"", 1, true, ""},
    {nullptr, 1, true, ""},
};

}  // namespace

TEST(TextEncodingBuffer, FitsLikeTheStringFormOrRefusesWhole) {
    for (const BufferCase& c : kBufferCases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
        char out[64];
        std::memset(out, 'x', sizeof(out));
        EXPECT_EQ(cp1252ToUtf8(c.text, out, c.capacity), c.fits);
        EXPECT_STREQ(out, c.expected);
        if (c.fits) {
            EXPECT_EQ(std::string(out), cp1252ToUtf8(c.text));
        }
    }
}

TEST(TextEncodingBuffer, NoBufferIsRefused) {
    char out[4] = {'x', 'x', 'x', 'x'};
    EXPECT_FALSE(cp1252ToUtf8("a", out, 0));
    EXPECT_EQ(out[0], 'x');
    EXPECT_FALSE(cp1252ToUtf8("a", nullptr, 4));
}

namespace {

struct WideCase {
    const char* text;
    size_t capacity;
    bool fits;
    std::u16string expected;
};

// One unit a byte: Latin-1 letters keep their value, 0x80 to 0x9F take the Windows-1252
// characters, the undefined bytes map to themselves.
const WideCase kWideCases[] = {
    {"rekister\xF6inti ep\xE4onnistui", 64, true, u"rekister\u00F6inti ep\u00E4onnistui"},
    {"\x80\x8A\x9F\x81", 64, true, u"\u20AC\u0160\u0178\u0081"},
    {"abc", 4, true, u"abc"},  // exactly the text and its terminator
    {"abc", 3, false, u""},    // no room for the terminator
    {"", 1, true, u""},
    {nullptr, 1, true, u""},
};

}  // namespace

TEST(TextEncodingBuffer, WideFormIsOneUnitPerByteOrRefusesWhole) {
    for (const WideCase& c : kWideCases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
        char16_t out[64];
        std::fill(std::begin(out), std::end(out), u'x');
        EXPECT_EQ(cp1252ToUtf16(c.text, out, c.capacity), c.fits);
        EXPECT_EQ(std::u16string(out), c.expected);
    }
    char16_t untouched[2] = {u'x', u'x'};
    EXPECT_FALSE(cp1252ToUtf16("a", untouched, 0));
    EXPECT_EQ(untouched[0], u'x');
    EXPECT_FALSE(cp1252ToUtf16("a", nullptr, 4));
}
