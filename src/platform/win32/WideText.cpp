/*
 * Turns Windows-1252 text into UTF-16 for the system's wide calls, and UTF-16 back into UTF-8.
 */
#include "platform/win32/WideText.h"

#include <windows.h>

#include <cstring>

#include "text/TextEncoding.h"

namespace platform::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 units");

std::wstring wideFromCp1252(const char* text) {
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    // One Windows-1252 byte makes one UTF-16 unit, so the extra unit is room for the terminator,
    // cut off again below; null text gives an empty string.
    std::wstring wide(length + 1, L'\0');
    wideFromCp1252(text, wide.data(), wide.size());
    wide.resize(length);
    return wide;
}

bool wideFromCp1252(const char* text, wchar_t* out, std::size_t capacity) {
    return cp1252ToUtf16(text, reinterpret_cast<char16_t*>(out), capacity);
}

std::string utf8FromWide(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // The size counts the terminator: 0 means failure, 1 empty text. "é" gives 3 and is cut to 2
    // bytes.
    if (size <= 1) {
        return std::string();
    }
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(size - 1));
    return utf8;
}

}  // namespace platform::win32
