#pragma once

#include <cstddef>

namespace platform {

// The program's console texts are Windows-1252, as its own platform's console reads them; a
// Linux terminal reads UTF-8. The browser's page decodes the program's output as Windows-1252
// itself, so there the bytes go out as they are.
// textCp1252 as this system's console reads it, into out (capacity bytes with the
// terminator). False, with out empty, when it does not fit.
bool toConsoleText(const char* textCp1252, char* out, std::size_t capacity);

}  // namespace platform
