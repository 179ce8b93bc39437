#pragma once

#include <cstddef>
#include <string>

// The wide calls take the program's Windows-1252 texts whatever code page the system runs.
namespace platform::win32 {

std::wstring wideFromCp1252(const char* text);
// Into out, capacity units with the terminator, for callers that run every frame.
bool wideFromCp1252(const char* text, wchar_t* out, std::size_t capacity);
std::string utf8FromWide(const wchar_t* text);

}  // namespace platform::win32
