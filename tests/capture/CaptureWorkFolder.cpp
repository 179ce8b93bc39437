#include "capture/CaptureWorkFolder.h"

#include <unistd.h>

#include <string>

std::filesystem::path captureWorkFolder() {
    namespace fs = std::filesystem;
    // One per test process: tests run side by side, and the demo writes its logs here.
    const fs::path folder =
        fs::path(KOVARO_BINARY_DIR) / "capture-test-work" / std::to_string(static_cast<long>(getpid()));
    fs::create_directories(folder);
    for (const char* data : {"gfx", "sound"}) {
        const fs::path link = folder / data;
        if (!fs::exists(link)) {
            fs::create_directory_symlink(fs::path(KOVARO_SOURCE_DIR) / data, link);
        }
    }
    return folder;
}

std::string shellQuoted(const std::filesystem::path& path) {
    std::string quoted = "'";
    for (const char c : path.string()) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}
