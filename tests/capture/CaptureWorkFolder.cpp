#include "capture/CaptureWorkFolder.h"

std::filesystem::path captureWorkFolder() {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(KOVARO_BINARY_DIR) / "capture-test-work";
    fs::create_directories(folder);
    for (const char* data : {"gfx", "sound"}) {
        const fs::path link = folder / data;
        if (!fs::exists(link)) {
            fs::create_directory_symlink(fs::path(KOVARO_SOURCE_DIR) / data, link);
        }
    }
    return folder;
}
