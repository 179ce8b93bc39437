/*
 * Encodes an Image as a run-length PCX file, with a palette of up to 256 colours or with three
 * 8-bit planes. write() checks the picture, uses countColours() to settle the layout, gathers
 * header, lines and palette in one byte vector and hands that to writeFile() at the end, so a
 * refused picture creates no file. Counting and encoding both go through onBlack(), which keeps
 * the colour count and the palette in agreement.
 */
#include "resources/PcxWriter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "resources/Image.h"

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::uint8_t kManufacturer = 10;
constexpr std::uint8_t kVersion = 5;
constexpr std::uint8_t kRunLengthEncoding = 1;
constexpr std::uint8_t kBitsPerPlane = 8;
constexpr unsigned kDotsPerInch = 72;
constexpr std::uint8_t kColourPaletteInfo = 1;
constexpr std::uint8_t kPaletteMarker = 12;
constexpr unsigned kPaletteEntries = 256;
constexpr unsigned kMaxSide = 65535;
constexpr int kRunMarker = 0xC0;
constexpr unsigned kLongestRun = 63;
constexpr unsigned kTrueColourPlanes = 3;

using Rgb = std::array<std::uint8_t, 3>;

// Flattens alpha, which neither layout written here stores. Adding 127 rounds to nearest: 201 at
// alpha 128 is (25728 + 127) / 255 = 101, where plain division gives 100. Alpha 255 leaves a
// colour unchanged and alpha 0 gives black.
Rgb onBlack(const std::uint8_t* pixel) {
    const unsigned alpha = pixel[3];
    Rgb colour;
    for (int c = 0; c < 3; ++c) {
        colour[c] = static_cast<std::uint8_t>((pixel[c] * alpha + 127) / 255);
    }
    return colour;
}

std::uint32_t packRgb(const Rgb& colour) {
    return colour[0] | (static_cast<std::uint32_t>(colour[1]) << 8) |
           (static_cast<std::uint32_t>(colour[2]) << 16);
}

void putLittleEndian16(std::uint8_t* target, unsigned value) {
    target[0] = static_cast<std::uint8_t>(value & 0xFF);
    target[1] = static_cast<std::uint8_t>(value >> 8);
}

std::array<std::uint8_t, kHeaderSize> makeHeader(unsigned width, unsigned height, unsigned planes) {
    std::array<std::uint8_t, kHeaderSize> header = {};
    header[0] = kManufacturer;
    header[1] = kVersion;
    header[2] = kRunLengthEncoding;
    header[3] = kBitsPerPlane;
    // Stored as the last column and row, counted from 0; bytes 4 to 7, the first ones, stay zero.
    // A width or height of 0 would wrap, so write() refuses it beforehand.
    putLittleEndian16(&header[8], width - 1);
    putLittleEndian16(&header[10], height - 1);
    putLittleEndian16(&header[12], kDotsPerInch);
    putLittleEndian16(&header[14], kDotsPerInch);
    header[65] = static_cast<std::uint8_t>(planes);
    putLittleEndian16(&header[66], width);
    header[68] = kColourPaletteInfo;
    return header;
}

// One scan line; runs stop at its end so that every reader decodes it.
void encodeLine(const std::uint8_t* line, unsigned length, std::vector<std::uint8_t>& out) {
    unsigned i = 0;
    while (i < length) {
        const std::uint8_t value = line[i];
        unsigned run = 1;
        // The count has six bits, so 100 equal bytes become runs of 63 and 37.
        while (i + run < length && run < kLongestRun && line[i + run] == value) {
            ++run;
        }
        // A lone value of 0xC0 or more would read as a run marker, so it is written as a run of
        // one: 5, 5, 5, 200 becomes 0xC3, 5, 0xC1, 200.
        if (run > 1 || value >= kRunMarker) {
            out.push_back(static_cast<std::uint8_t>(kRunMarker | run));
        }
        out.push_back(value);
        i += run;
    }
}

bool writeFile(const char* path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        error = std::string("cannot create ") + path;
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closed even after a failed write, and checked, because buffered bytes may reach the disk as
    // late as fclose().
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = std::string("cannot write ") + path;
        return false;
    }
    return true;
}

}  // namespace

unsigned PcxWriter::countColours(const Image& image) {
    std::unordered_map<std::uint32_t, bool> seen;
    const std::uint8_t* pixel = image.getPixels();
    const std::size_t count = static_cast<std::size_t>(image.getWidth()) * image.getHeight();
    // Stops once 257 colours are known, so a result of 257 means more than 256 and is not an exact
    // count.
    for (std::size_t i = 0; i < count && seen.size() <= kPaletteEntries;
         ++i, pixel += Image::kBytesPerPixel) {
        seen.emplace(packRgb(onBlack(pixel)), true);
    }
    return static_cast<unsigned>(seen.size());
}

bool PcxWriter::write(const Image& image, const char* path, std::string& error, Depth depth) {
    const unsigned width = image.getWidth();
    const unsigned height = image.getHeight();
    if (image.getPixels() == nullptr || width == 0 || height == 0) {
        error = "the picture is empty";
        return false;
    }
    if (width > kMaxSide || height > kMaxSide) {
        error = "PCX holds at most 65535 x 65535 pixels";
        return false;
    }
    const bool fitsPalette = countColours(image) <= kPaletteEntries;
    if (depth == Depth::Palette && !fitsPalette) {
        error = "the picture has more than 256 colours";
        return false;
    }
    const bool palette = depth == Depth::Palette || (depth == Depth::Automatic && fitsPalette);
    const unsigned planes = palette ? 1 : kTrueColourPlanes;
    const auto header = makeHeader(width, height, planes);
    std::vector<std::uint8_t> bytes(header.begin(), header.end());

    std::vector<std::uint8_t> line(width);
    const std::uint8_t* pixels = image.getPixels();
    if (palette) {
        std::unordered_map<std::uint32_t, std::uint8_t> indexOf;
        std::vector<std::uint8_t> paletteBytes(kPaletteEntries * 3, 0);
        for (unsigned row = 0; row < height; ++row) {
            for (unsigned column = 0; column < width; ++column) {
                const Rgb colour = onBlack(pixels + (static_cast<std::size_t>(row) * width + column) *
                                                        Image::kBytesPerPixel);
                // emplace() keeps an existing entry, so a colour gets the next free index when
                // first met: 0, then 1, then 2. fitsPalette has shown that there are at most 256
                // colours, so the index fits in eight bits.
                const auto [entry, added] =
                    indexOf.emplace(packRgb(colour), static_cast<std::uint8_t>(indexOf.size()));
                if (added) {
                    std::copy(colour.begin(), colour.end(), paletteBytes.begin() + entry->second * 3);
                }
                line[column] = entry->second;
            }
            encodeLine(line.data(), width, bytes);
        }
        bytes.push_back(kPaletteMarker);
        // All 768 bytes go out even for fewer colours, and they must come last: Image::loadPCX()
        // finds the palette by counting 768 bytes back from the end.
        bytes.insert(bytes.end(), paletteBytes.begin(), paletteBytes.end());
    } else {
        for (unsigned row = 0; row < height; ++row) {
            const std::uint8_t* rowPixels =
                pixels + static_cast<std::size_t>(row) * width * Image::kBytesPerPixel;
            // Each row becomes three encoded lines, red, green, then blue, the order in which
            // Image::loadPCX() takes them apart.
            for (unsigned plane = 0; plane < kTrueColourPlanes; ++plane) {
                for (unsigned column = 0; column < width; ++column) {
                    line[column] =
                        onBlack(rowPixels + static_cast<std::size_t>(column) * Image::kBytesPerPixel)[plane];
                }
                encodeLine(line.data(), width, bytes);
            }
        }
    }
    return writeFile(path, bytes, error);
}
