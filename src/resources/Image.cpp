/*
 * Decodes TGA and PCX files into 4-byte pixels owned by Image. Both readers first reset the
 * picture, open the file through OpenFile, check the header and compare the declared size with the
 * file size before asking for memory. loadTGA() then writes straight into the picture and resets
 * it when the data fails midway; loadPCX() decodes into a separate buffer and allocates the
 * picture once that has succeeded. Reading goes on from the current file position, so the order of
 * reads and seeks matters.
 */
#include "resources/Image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

#include "platform/MessageBox.h"

namespace {

constexpr std::size_t kMessageBufferSize = 256;

constexpr std::size_t kTgaPatternSize = 12;
constexpr std::size_t kTgaSizeFieldsSize = 6;
constexpr std::uint64_t kTgaDataOffset = kTgaPatternSize + kTgaSizeFieldsSize;
// All twelve bytes must match, so a file with an identification field or a colour map is refused,
// and the pixel data can be taken to start at byte 18.
constexpr std::uint8_t kTgaUncompressedPattern[kTgaPatternSize] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr std::uint8_t kTgaRunLengthPattern[kTgaPatternSize] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr unsigned kTgaRunPacketFlag = 128;
// One run packet (header byte plus one pixel) yields at most 128 pixels, so no data byte can
// stand for more than 128 of them: a bound that refuses absurd sizes before allocating.
constexpr std::uint64_t kTgaMostPixelsPerDataByte = 128;

constexpr std::size_t kPcxHeaderSize = 128;
constexpr int kPcxVersion = 5;
constexpr int kPcxRunLengthEncoding = 1;
constexpr int kPcxRunMarker = 0xC0;
constexpr int kPcxRunCountMask = 0x3F;
constexpr std::size_t kPcxPaletteSize = 768;
constexpr unsigned kPcxIndexedBitsPerPixel = 8;
constexpr std::size_t kPcxPlaneCount = 3;
constexpr unsigned kPcxBitsPerPlane = 8;
// Two data bytes decode to at most 63 bytes; 32 a byte is a safe upper bound.
constexpr std::uint64_t kPcxMostBytesPerDataByte = 32;

constexpr std::uint8_t kOpaque = 255;

// The first byte is the low one: 0x40 0x01 reads as 64 + 256 = 320, whatever the byte order of the
// machine.
unsigned readLittleEndian16(const std::uint8_t* bytes) {
    return static_cast<unsigned>(bytes[0]) | (static_cast<unsigned>(bytes[1]) << 8);
}

// Opens plain files only (a folder would report an absurd size, and a pipe would block the
// open), and closes the file on every path out of a reader.
class OpenFile {
public:
    explicit OpenFile(const char* path)
        : file_(openPlainFile(path, byteCount_)) {}
    ~OpenFile() {
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    std::FILE* get() const { return file_; }
    bool read(void* destination, std::size_t size) const {
        return std::fread(destination, 1, size, file_) == size;
    }
    // The size in bytes when it was opened.
    std::uint64_t size() const { return byteCount_; }

private:
    static std::FILE* openPlainFile(const char* path, std::uint64_t& size) {
        std::error_code error;
        if (path == nullptr || !std::filesystem::is_regular_file(path, error)) {
            return nullptr;
        }
        size = std::filesystem::file_size(path, error);
        // file_size() reports failure through error, and the size it returns then is meaningless,
        // so the file is not opened.
        return error ? nullptr : std::fopen(path, "rb");
    }

    // Must stay declared before file_: members are initialised in declaration order, and the other
    // way round this 0 would overwrite the size that openPlainFile() has just stored.
    std::uint64_t byteCount_ = 0;
    std::FILE* file_;
};

void showPathMessage(const char* format, const char* path) {
    char text[kMessageBufferSize] = {};
    std::snprintf(text, sizeof text, format, path);
    platform::showMessageBox("Error", text);
}

// The largest texture the GL drivers at hand take is 16384 x 16384; a picture beyond that
// (one GiB of pixels) is refused as if memory had run out, before it is asked for: a sparse
// file can vouch for any size without holding the data.
constexpr std::uint64_t kLargestPictureBytes = std::uint64_t{1} << 30;

std::unique_ptr<std::uint8_t[]> allocateBytes(std::uint64_t size) {
    // A 16384 x 16384 picture takes exactly 1 << 30 bytes and still passes.
    if (size > kLargestPictureBytes || size > SIZE_MAX) {
        return nullptr;
    }
    // The trailing parentheses zero the bytes, which allocate() relies on for its black picture;
    // nothrow turns exhausted memory into null instead of an exception.
    return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]());
}

// Turns the blue, green, red order of the file into red, green, blue. A 3-byte pixel 10, 20, 30
// becomes 30, 20, 10, 255; stored[3] is read for 4-byte pixels alone.
void storeTgaPixel(const std::uint8_t* stored, unsigned bytesPerFilePixel, std::uint8_t* target) {
    target[0] = stored[2];
    target[1] = stored[1];
    target[2] = stored[0];
    target[3] = bytesPerFilePixel == 4 ? stored[3] : kOpaque;
}

// Decodes PCX run-length data until `size` bytes are filled. A run that reaches past the end is
// cut there. False when the data ends before the buffer is full.
bool decodePcxStream(std::FILE* file, std::uint8_t* decoded, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        const int code = std::fgetc(file);
        if (code == EOF) {
            return false;
        }
        // Bytes below 0xC0 stand for themselves. From 0xC0 up, the low six bits are a count for
        // the byte that follows: 0xC5 0x07 writes five sevens, and a count of 0 writes nothing.
        if (code < kPcxRunMarker) {
            decoded[filled++] = static_cast<std::uint8_t>(code);
            continue;
        }
        const int value = std::fgetc(file);
        if (value == EOF) {
            return false;
        }
        const std::size_t count = std::min<std::size_t>(code & kPcxRunCountMask, size - filled);
        std::memset(decoded + filled, value, count);
        filled += count;
    }
    return true;
}

}  // namespace

// Zeroing the source's fields keeps them in step with its now null pixels, so getByteCount() on it
// gives 0.
Image::Image(Image&& other) noexcept
    : pixels_(std::move(other.pixels_)),
      bitsPerPixel_(std::exchange(other.bitsPerPixel_, 0)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      format_(std::exchange(other.format_, 0)) {}

Image& Image::operator=(Image&& other) noexcept {
    if (this != &other) {
        pixels_ = std::move(other.pixels_);
        bitsPerPixel_ = std::exchange(other.bitsPerPixel_, 0);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        format_ = std::exchange(other.format_, 0);
    }
    return *this;
}

std::size_t Image::getByteCount() const {
    return static_cast<std::size_t>(width_) * height_ * kBytesPerPixel;
}

void Image::reset() {
    pixels_.reset();
    bitsPerPixel_ = 0;
    width_ = 0;
    height_ = 0;
    format_ = 0;
}

bool Image::allocatePixels(unsigned newWidth, unsigned newHeight) {
    pixels_ = allocateBytes(static_cast<std::uint64_t>(newWidth) * newHeight * kBytesPerPixel);
    if (pixels_ == nullptr) {
        return false;
    }
    // The size is recorded once the memory is there. On failure the callers, having reset first,
    // are left with a 0 x 0 picture.
    width_ = newWidth;
    height_ = newHeight;
    return true;
}

// The picture comes from no file, so reset() leaves its depth and format at 0.
bool Image::allocate(unsigned newWidth, unsigned newHeight) {
    reset();
    return allocatePixels(newWidth, newHeight);
}

bool Image::loadTGA(const char* path) {
    reset();
    const OpenFile file(path);
    if (!file.isOpen()) {
        showPathMessage("Couldn't open %s file!", path);
        return false;
    }
    std::uint8_t pattern[kTgaPatternSize];
    if (!file.read(pattern, sizeof pattern)) {
        showPathMessage("Error %s:Couldn't read the header!", path);
        return false;
    }
    const bool runLength = std::memcmp(pattern, kTgaRunLengthPattern, sizeof pattern) == 0;
    if (std::memcmp(pattern, kTgaUncompressedPattern, sizeof pattern) != 0 && !runLength) {
        showPathMessage("Error: %s is not a valid TGA file!", path);
        return false;
    }
    std::uint8_t sizeFields[kTgaSizeFieldsSize];
    if (!file.read(sizeFields, sizeof sizeFields)) {
        showPathMessage("Error %s:Couldn't read the header!", path);
        return false;
    }
    const unsigned fileWidth = readLittleEndian16(sizeFields);
    const unsigned fileHeight = readLittleEndian16(sizeFields + 2);
    const unsigned depth = sizeFields[4];
    if (fileWidth == 0 || fileHeight == 0 || (depth != 24 && depth != 32)) {
        showPathMessage("Error: %s is not a 24bpp/32bpp TGA file!", path);
        return false;
    }
    const unsigned bytesPerFilePixel = depth / 8;
    const std::uint64_t pixelCount = static_cast<std::uint64_t>(fileWidth) * fileHeight;
    const std::uint64_t fileSize = file.size();
    // Unsigned subtraction would wrap if the recorded size were below 18, so that case counts as
    // no data.
    const std::uint64_t dataBytes = fileSize > kTgaDataOffset ? fileSize - kTgaDataOffset : 0;

    // Refused before allocating: data too short to hold the picture it declares.
    if (!runLength && dataBytes < pixelCount * bytesPerFilePixel) {
        showPathMessage("Error %s:Couldn't read the pixel data!", path);
        return false;
    }
    // Ten data bytes can stand for at most 1280 pixels. This is a ceiling, not proof that the data
    // suffices: the packet loop still checks for an early end.
    if (runLength && pixelCount > dataBytes * kTgaMostPixelsPerDataByte) {
        platform::showMessageBox("ei1", "ei1");
        return false;
    }
    if (!allocatePixels(fileWidth, fileHeight)) {
        platform::showMessageBox("Error", "Ei tarpeeksi muistia!");
        return false;
    }
    bitsPerPixel_ = depth;
    format_ = depth == 24 ? kFormatRGB : kFormatRGBA;

    std::uint8_t stored[4];
    std::uint8_t* target = pixels_.get();
    if (!runLength) {
        for (std::uint64_t i = 0; i < pixelCount; ++i, target += kBytesPerPixel) {
            if (!file.read(stored, bytesPerFilePixel)) {
                showPathMessage("Error %s:Couldn't read the pixel data!", path);
                // The picture is already partly filled, so it is dropped rather than left half
                // decoded.
                reset();
                return false;
            }
            storeTgaPixel(stored, bytesPerFilePixel, target);
        }
        return true;
    }

    std::uint64_t filled = 0;
    while (filled < pixelCount) {
        const int header = std::fgetc(file.get());
        if (header == EOF) {
            platform::showMessageBox("ei1", "ei1");
            reset();
            return false;
        }
        const bool runPacket = static_cast<unsigned>(header) >= kTgaRunPacketFlag;
        // The count is stored less one: header 128 is a run of 1 and 255 a run of 128, while 0
        // announces one literal pixel and 127 announces 128 of them.
        const unsigned packetPixels = runPacket ? header - (kTgaRunPacketFlag - 1) : header + 1;
        // Checked before the packet is written, so target cannot pass the end of the picture.
        // filled is below pixelCount here, so the subtraction cannot wrap.
        if (packetPixels > pixelCount - filled) {
            platform::showMessageBox(runPacket ? "2" : "1", "too many pixels");
            reset();
            return false;
        }
        if (runPacket) {
            if (!file.read(stored, bytesPerFilePixel)) {
                platform::showMessageBox("ei3", "ei3");
                reset();
                return false;
            }
            for (unsigned i = 0; i < packetPixels; ++i, target += kBytesPerPixel) {
                storeTgaPixel(stored, bytesPerFilePixel, target);
            }
        } else {
            for (unsigned i = 0; i < packetPixels; ++i, target += kBytesPerPixel) {
                if (!file.read(stored, bytesPerFilePixel)) {
                    reset();
                    return false;
                }
                storeTgaPixel(stored, bytesPerFilePixel, target);
            }
        }
        filled += packetPixels;
    }
    return true;
}

bool Image::loadPCX(const char* path) {
    reset();
    const OpenFile file(path);
    if (!file.isOpen()) {
        return false;
    }
    std::uint8_t header[kPcxHeaderSize];
    if (!file.read(header, sizeof header)) {
        return false;
    }
    if (header[1] != kPcxVersion || header[2] != kPcxRunLengthEncoding) {
        return false;
    }
    const unsigned yMin = readLittleEndian16(header + 6);
    const unsigned yMax = readLittleEndian16(header + 10);
    const unsigned fileWidth = readLittleEndian16(header + 66);
    // yMax is inclusive: rows 0 to 479 make 480. A yMax below yMin would wrap the height to a huge
    // unsigned value.
    if (yMax < yMin || fileWidth == 0) {
        return false;
    }
    const unsigned fileHeight = yMax - yMin + 1;
    const unsigned bitsPerPlane = header[3];
    const unsigned planes = header[65];
    // Other layouts (1 or 4 bits a pixel, a fourth alpha plane) would decode as three planes
    // of 8 bits into a picture of stripes: refused instead, as the demo cannot show them.
    if (bitsPerPlane != kPcxBitsPerPlane || (planes != 1 && planes != kPcxPlaneCount)) {
        return false;
    }
    const unsigned depth = planes * bitsPerPlane;
    const bool indexed = depth == kPcxIndexedBitsPerPixel;
    const std::uint64_t pixelCount = static_cast<std::uint64_t>(fileWidth) * fileHeight;
    const std::uint64_t decodedSize = pixelCount * (indexed ? 1 : kPcxPlaneCount);

    const std::uint64_t fileSize = file.size();
    const std::uint64_t overhead = kPcxHeaderSize + (indexed ? kPcxPaletteSize : 0);
    // Refused before allocating: no room for the palette, or too little data for the picture.
    if (fileSize <= overhead || decodedSize > (fileSize - overhead) * kPcxMostBytesPerDataByte) {
        return false;
    }

    std::uint8_t palette[kPcxPaletteSize];
    if (indexed) {
        // The palette is read from the last 768 bytes of the file. Afterwards the position must go
        // back to byte 128, where decodePcxStream() starts; a three-plane file is already there
        // after the header read.
        if (std::fseek(file.get(), -static_cast<long>(kPcxPaletteSize), SEEK_END) != 0 ||
            !file.read(palette, sizeof palette) ||
            std::fseek(file.get(), static_cast<long>(kPcxHeaderSize), SEEK_SET) != 0) {
            return false;
        }
    }
    // The stream holds palette indices or separate colour lines, not finished pixels, so it is
    // decoded here first. Runs may cross line ends, since the whole stream fills one buffer.
    const std::unique_ptr<std::uint8_t[]> decoded = allocateBytes(decodedSize);
    if (decoded == nullptr ||
        !decodePcxStream(file.get(), decoded.get(), static_cast<std::size_t>(decodedSize))) {
        return false;
    }
    if (!allocatePixels(fileWidth, fileHeight)) {
        return false;
    }
    // format_ stays 0, as reset() left it; this reader records the depth alone.
    bitsPerPixel_ = depth;

    std::uint8_t* target = pixels_.get();
    if (indexed) {
        for (std::uint64_t i = 0; i < pixelCount; ++i, target += kBytesPerPixel) {
            // An index is at most 255, so an entry starts at byte 765 at the latest and stays
            // within the 768.
            const std::uint8_t* entry = palette + decoded[i] * 3;
            target[0] = entry[0];
            target[1] = entry[1];
            target[2] = entry[2];
            target[3] = kOpaque;
        }
        return true;
    }
    // Scan line k of the stream belongs to plane k mod 3 (red, green, blue) and row k / 3.
    for (unsigned row = 0; row < fileHeight; ++row) {
        // At width 4, row 1 has its red line at byte 12, green at 16 and blue at 20.
        const std::uint8_t* red = decoded.get() + static_cast<std::size_t>(row) * kPcxPlaneCount * fileWidth;
        const std::uint8_t* green = red + fileWidth;
        const std::uint8_t* blue = green + fileWidth;
        for (unsigned column = 0; column < fileWidth; ++column, target += kBytesPerPixel) {
            target[0] = red[column];
            target[1] = green[column];
            target[2] = blue[column];
            target[3] = kOpaque;
        }
    }
    return true;
}
