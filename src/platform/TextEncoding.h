#pragma once

#include <string>

namespace platform {

// The program's messages are Windows-1252 bytes; desktops expect UTF-8.
std::string cp1252ToUtf8(const char* text);

}  // namespace platform
