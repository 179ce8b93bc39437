/*
 * Builds the whole bitmap in memory, headers first and pixel rows after, and hands it to the disk
 * in a single write. The header fields go out byte by byte through put16 and put32, so neither
 * struct padding nor the machine's byte order can change the file. The order of those calls is the
 * file layout itself, so none may be moved.
 */
#include "BmpWriter.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "Canvas.h"

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint16_t kBitsPerPixel = 24;
constexpr std::int32_t kPixelsPerMetre = 2835;  // 72 dots per inch

void put16(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    put16(bytes, value & 0xFFFF);
    put16(bytes, value >> 16);
}

}  // namespace

bool BmpWriter::write(const Canvas& canvas, const std::string& path, std::string& error) {
    const std::uint32_t width = static_cast<std::uint32_t>(canvas.width());
    const std::uint32_t height = static_cast<std::uint32_t>(canvas.height());
    // Rounds up to a multiple of 4: width 5 gives 15 + 3 = 18, and clearing the two low bits
    // leaves 16, one padding byte.
    const std::uint32_t rowSize = (width * 3 + 3) & ~3U;
    const std::uint32_t dataOffset = kFileHeaderSize + kInfoHeaderSize;
    std::vector<std::uint8_t> bytes;
    bytes.push_back('B');
    bytes.push_back('M');
    put32(bytes, dataOffset + rowSize * height);
    put32(bytes, 0);
    put32(bytes, dataOffset);
    put32(bytes, kInfoHeaderSize);
    put32(bytes, width);
    put32(bytes, height);
    put16(bytes, 1);
    put16(bytes, kBitsPerPixel);
    put32(bytes, 0);  // no compression
    put32(bytes, rowSize * height);
    put32(bytes, kPixelsPerMetre);
    put32(bytes, kPixelsPerMetre);
    put32(bytes, 0);
    put32(bytes, 0);
    // The test comes before the decrement, so height 3 visits 2, 1, 0 and the unsigned counter
    // never wraps inside the loop.
    for (std::uint32_t row = height; row-- > 0;) {
        for (std::uint32_t column = 0; column < width; ++column) {
            const Colour& pixel = canvas.at(static_cast<int>(column), static_cast<int>(row));
            bytes.push_back(channelToByte(pixel.blue));
            bytes.push_back(channelToByte(pixel.green));
            bytes.push_back(channelToByte(pixel.red));
        }
        bytes.insert(bytes.end(), rowSize - width * 3, 0);
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot create " + path;
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing comes first in the condition, so the file is closed after a short write too;
    // buffered bytes may only fail to reach the disk here.
    if (std::fclose(file) != 0 || !written) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
