#include "platform/MessageBox.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win32/WideText.h"

namespace platform {

// The plain box has no icon; the warning shows the exclamation mark. The text also goes to
// standard error, which a program started from a shell or a test sees. The box itself takes
// the wide text: the system's own code page need not be Windows-1252.
void showMessageBox(const char* caption, const char* textCp1252, MessageBoxIcon icon) {
    std::fprintf(stderr, "%s: %s", caption, textCp1252);
    const size_t length = std::strlen(textCp1252);
    if (length == 0 || textCp1252[length - 1] != '\n') {
        std::fputc('\n', stderr);
    }
    std::fflush(stderr);
    const UINT style = icon == MessageBoxIcon::Warning ? MB_OK | MB_ICONEXCLAMATION : MB_OK;
    const std::wstring text = win32::wideFromCp1252(textCp1252);
    const std::wstring wideCaption = win32::wideFromCp1252(caption);
    MessageBoxW(nullptr, text.c_str(), wideCaption.c_str(), style);
}

}  // namespace platform
