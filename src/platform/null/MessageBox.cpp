#include "platform/MessageBox.h"

#include <cstdio>
#include <string>

#include "text/TextEncoding.h"

// No display to show a box on: standard error is all there is.
namespace platform {

void showMessageBox(const char* caption, const char* textCp1252, MessageBoxIcon) {
    const std::string text = cp1252ToUtf8(textCp1252);
    std::fprintf(stderr, "%s: %s", cp1252ToUtf8(caption).c_str(), text.c_str());
    if (text.empty() || text.back() != '\n') {
        std::fputc('\n', stderr);
    }
}

}  // namespace platform
