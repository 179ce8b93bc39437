#include "text/TextEncoding.h"

#include <cstdint>

namespace {

// Code points of bytes 0x80 to 0x9F; the five bytes Windows-1252 leaves undefined map to
// themselves, as Windows' own converter does.
constexpr char32_t kHighControlRange[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t codePointOf(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return kHighControlRange[byte - 0x80];
    }
    return byte;
}

constexpr int kMaxUtf8Bytes = 3;  // every code point of Windows-1252 lies below U+10000

// Writes the code point's UTF-8 bytes and returns how many there are.
int encodeUtf8(char32_t codePoint, char (&bytes)[kMaxUtf8Bytes]) {
    if (codePoint < 0x80) {
        bytes[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        bytes[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    bytes[0] = static_cast<char>(0xE0 | (codePoint >> 12));
    bytes[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 3;
}

void appendUtf8(std::string& out, char32_t codePoint) {
    char bytes[kMaxUtf8Bytes];
    out.append(bytes, static_cast<size_t>(encodeUtf8(codePoint, bytes)));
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

bool cp1252ToUtf8(const char* text, char* out, std::size_t capacity) {
    if (out == nullptr || capacity == 0) {
        return false;
    }
    std::size_t length = 0;
    for (const char* c = text; c != nullptr && *c != '\0'; ++c) {
        char bytes[kMaxUtf8Bytes];
        const int count = encodeUtf8(codePointOf(static_cast<unsigned char>(*c)), bytes);
        if (length + static_cast<std::size_t>(count) >= capacity) {
            out[0] = '\0';
            return false;
        }
        for (int i = 0; i < count; ++i) {
            out[length++] = bytes[i];
        }
    }
    out[length] = '\0';
    return true;
}

// Every code point of Windows-1252 lies below U+10000: one UTF-16 unit each.
bool cp1252ToUtf16(const char* text, char16_t* out, std::size_t capacity) {
    if (out == nullptr || capacity == 0) {
        return false;
    }
    std::size_t length = 0;
    for (const char* c = text; c != nullptr && *c != '\0'; ++c) {
        if (length + 1 >= capacity) {
            out[0] = u'\0';
            return false;
        }
        out[length++] = static_cast<char16_t>(codePointOf(static_cast<unsigned char>(*c)));
    }
    out[length] = u'\0';
    return true;
}
