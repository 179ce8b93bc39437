/*
 * Moves pictures between PNG files and the RGBA pixel buffer through libpng's simplified API.
 * Reading goes in two steps, header first and pixels second, so that the buffer can be allocated
 * to the size the header gives. A failed read leaves the picture reset.
 */
#include "resources/PngFile.h"

#include <png.h>

#include <cstring>

#include "resources/Image.h"

namespace {

// libpng's message is appended only when it has set one.
void describeFailure(const png_image& png, const char* what, const char* path, std::string& error) {
    error = std::string(what) + " " + path;
    if (png.message[0] != '\0') {
        error += ": ";
        error += png.message;
    }
}

}  // namespace

bool PngFile::read(const char* path, Image& image, std::string& error) {
    image.reset();
    png_image png;
    // libpng needs the structure zeroed and its version set before the first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path) == 0) {
        describeFailure(png, "cannot read", path, error);
        return false;
    }
    // Set between the two read steps, this makes libpng convert any colour type to four 8-bit
    // channels.
    png.format = PNG_FORMAT_RGBA;
    if (!image.allocate(png.width, png.height)) {
        png_image_free(&png);
        error = std::string("no memory for ") + path;
        return false;
    }
    // A row stride of 0 means tightly packed rows, matching the buffer's layout.
    if (png_image_finish_read(&png, nullptr, image.getPixels(), 0, nullptr) == 0) {
        describeFailure(png, "cannot decode", path, error);
        png_image_free(&png);
        image.reset();
        return false;
    }
    return true;
}

bool PngFile::write(const Image& image, const char* path, std::string& error) {
    if (image.getPixels() == nullptr) {
        error = "the picture is empty";
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = image.getWidth();
    png.height = image.getHeight();
    png.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&png, path, 0, image.getPixels(), 0, nullptr) == 0) {
        describeFailure(png, "cannot write", path, error);
        return false;
    }
    return true;
}
