/*
 * Writes the message to standard error first, so it is kept even where no box can appear, then
 * shows it through SDL if a display is available.
 */
#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/Display.h"
#include "text/TextEncoding.h"

namespace platform {

void showMessageBox(const char* caption, const char* textCp1252, MessageBoxIcon icon) {
    const std::string text = cp1252ToUtf8(textCp1252);
    const std::string title = cp1252ToUtf8(caption);
    std::fprintf(stderr, "%s: %s", title.c_str(), text.c_str());
    if (text.empty() || text.back() != '\n') {
        std::fputc('\n', stderr);
    }
    if (!Display::isAvailable()) {
        return;
    }
    // Every icon other than Error shows as a warning.
    const Uint32 flags = icon == MessageBoxIcon::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_WARNING;
    SDL_ShowSimpleMessageBox(flags, title.c_str(), text.c_str(), nullptr);
}

}  // namespace platform
