#pragma once

#include <string>

class Image;

// PNG pictures for the tools: read as 8-bit red, green, blue, alpha, rows top first.
class PngFile {
public:
    // False with a reason in error when the file is missing or not a readable PNG.
    static bool read(const char* path, Image& image, std::string& error);
    // Writes all four channels; false with a reason when the file cannot be written.
    static bool write(const Image& image, const char* path, std::string& error);
};
