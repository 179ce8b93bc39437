#pragma once

#include <string>

class Image;

// Writes pictures as run-length PCX, version 5, the form the demo's reader takes: 8 bits in one
// plane with a 256-entry palette when the picture has at most 256 colours, otherwise 8 bits in
// three planes (red, green, blue). Bytes per line equal the width, so the demo reads back
// exactly the written picture. PCX keeps no alpha: each pixel is laid on black by its alpha,
// since black is what the demo's additive drawing treats as transparent.
class PcxWriter {
public:
    enum class Depth { Automatic, Palette, TrueColour };

    // False (with a reason in error) when the picture is empty, too wide for the format, asks
    // for a palette it cannot have, or the file cannot be written.
    static bool write(const Image& image, const char* path, std::string& error,
                      Depth depth = Depth::Automatic);
    // The number of distinct colours after laying the pixels on black, counting at most 257.
    static unsigned countColours(const Image& image);
};
