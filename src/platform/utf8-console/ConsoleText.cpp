/*
 * Converts cp1252 text to UTF-8 in the caller's buffer.
 */
#include "platform/ConsoleText.h"

#include "text/TextEncoding.h"

namespace platform {

bool toConsoleText(const char* textCp1252, char* out, std::size_t capacity) {
    // False when the text outgrows `capacity`.
    return cp1252ToUtf8(textCp1252, out, capacity);
}

}  // namespace platform
