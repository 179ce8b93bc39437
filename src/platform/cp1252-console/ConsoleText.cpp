#include "platform/ConsoleText.h"

#include <cstdio>

namespace platform {

// The Windows console's code page is the program's own, and the page decodes the program's
// output as Windows-1252.
bool toConsoleText(const char* textCp1252, char* out, std::size_t capacity) {
    if (out == nullptr || capacity == 0) {
        return false;
    }
    const int length = std::snprintf(out, capacity, "%s", textCp1252 != nullptr ? textCp1252 : "");
    if (length < 0 || static_cast<std::size_t>(length) >= capacity) {
        out[0] = '\0';
        return false;
    }
    return true;
}

}  // namespace platform
