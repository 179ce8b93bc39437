#pragma once

#include <string>

class Canvas;

// Writes an uncompressed 24-bit Windows bitmap (rows bottom first, padded to 4 bytes).
class BmpWriter {
public:
    static bool write(const Canvas& canvas, const std::string& path, std::string& error);
};
