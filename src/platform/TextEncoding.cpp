/*
 * Converts Windows-1252 text to UTF-8 byte by byte: each byte is mapped to a code point, which is
 * then appended as one to three bytes. Null gives an empty string.
 */
#include "platform/TextEncoding.h"

#include <cstdint>

namespace platform {

namespace {

// Code points of bytes 0x80 to 0x9F; the five bytes Windows-1252 leaves undefined map to
// themselves, as Windows' own converter does.
constexpr char32_t kHighControlRange[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Outside 0x80 to 0x9F a byte's value is already its code point, so only that range needs the
// table.
char32_t codePointOf(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return kHighControlRange[byte - 0x80];
    }
    return byte;
}

// Three bytes are enough because no code point from codePointOf exceeds 0xFFFF. Byte 0x80 becomes
// 0x20AC and is written as E2 82 AC; 0xE9 takes two bytes, C3 A9.
void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

}  // namespace

std::string cp1252ToUtf8(const char* text) {
    std::string out;
    if (text == nullptr) {
        return out;
    }
    for (const char* c = text; *c != '\0'; ++c) {
        appendUtf8(out, codePointOf(static_cast<unsigned char>(*c)));
    }
    return out;
}

}  // namespace platform
