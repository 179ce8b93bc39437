#include "platform/MessageBox.h"

#include <cstdio>
#include <string>

#include "text/TextEncoding.h"
#include "platform/web/PageCalls.h"

namespace platform {

// The page shows the box and leaves it until OK; the program does not wait for it, since the
// browser cannot. Standard error reaches the console.
void showMessageBox(const char* caption, const char* textCp1252, MessageBoxIcon) {
    const std::string text = cp1252ToUtf8(textCp1252);
    const std::string title = cp1252ToUtf8(caption);
    std::fprintf(stderr, "%s: %s", title.c_str(), text.c_str());
    if (text.empty() || text.back() != '\n') {
        std::fputc('\n', stderr);
    }
    kovaro_page_show_message(title.c_str(), text.c_str());
}

}  // namespace platform
