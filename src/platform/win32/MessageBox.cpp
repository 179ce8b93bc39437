#include "platform/MessageBox.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace platform {

// The plain box has no icon; the warning shows the exclamation mark. The text also goes to
// standard error, which a program started from a shell or a test sees.
void showMessageBox(const char* caption, const char* textCp1252, MessageBoxIcon icon) {
    std::fprintf(stderr, "%s: %s", caption, textCp1252);
    const size_t length = std::strlen(textCp1252);
    if (length == 0 || textCp1252[length - 1] != '\n') {
        std::fputc('\n', stderr);
    }
    std::fflush(stderr);
    const UINT style = icon == MessageBoxIcon::Warning ? MB_OK | MB_ICONEXCLAMATION : MB_OK;
    MessageBoxA(nullptr, textCp1252, caption, style);
}

}  // namespace platform
