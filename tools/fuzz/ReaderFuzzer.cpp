#include "ReaderFuzzer.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/MessageBox.h"

// The TGA reader's message boxes are not under test; a silent stand-in keeps the run fast.
namespace platform {
void showMessageBox(const char*, const char*, MessageBoxIcon) {}
}  // namespace platform

namespace {

std::string scratchPath(const char* suffix) {
    const char* folder = std::getenv("KOVARO_FUZZ_SCRATCH");
    return std::string(folder != nullptr ? folder : "/dev/shm") + "/kovaro-fuzz-" + std::to_string(getpid()) +
           suffix;
}

}  // namespace

bool loadFromBytes(const std::uint8_t* data, std::size_t size, const char* suffix,
                   bool (Image::*load)(const char*)) {
    static const std::string path = scratchPath(suffix);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::abort();
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    Image image;
    const bool loaded = (image.*load)(path.c_str());
    if (loaded) {
        // Read every pixel: a buffer smaller than its picture shows up here under the sanitizer.
        const std::uint8_t* pixels = image.getPixels();
        volatile std::uint8_t sink = 0;
        for (std::size_t i = 0; i < image.getByteCount(); ++i) {
            sink = sink ^ pixels[i];
        }
        if (pixels == nullptr || image.getWidth() == 0 || image.getHeight() == 0) {
            std::abort();  // a picture was reported without pixels
        }
    } else if (image.getPixels() != nullptr || image.getWidth() != 0 || image.getHeight() != 0) {
        std::abort();  // a failed read must keep nothing
    }
    return loaded;
}
