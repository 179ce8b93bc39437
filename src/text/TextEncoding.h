#pragma once

#include <cstddef>
#include <string>

// The program's messages are Windows-1252 bytes; desktops expect UTF-8.
std::string cp1252ToUtf8(const char* text);
// The same into out, capacity bytes with the terminator, for callers that run every frame and
// must not allocate. False, with out empty, when the text does not fit.
bool cp1252ToUtf8(const char* text, char* out, std::size_t capacity);
// The same as UTF-16, one unit a byte, for the wide calls of systems whose own code page may
// not be Windows-1252. False, with out empty, when the text does not fit.
bool cp1252ToUtf16(const char* text, char16_t* out, std::size_t capacity);
