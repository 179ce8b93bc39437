/*
 * Turns a picture file into a verdict for one requirement of the demo. The demo's own reader
 * decides first: if it takes the file, the delivered size, the width in the header and the palette
 * marker are judged; if it refuses, the file's first bytes are read again to find a reason that
 * can be shown to the user. Both paths rest on one bounded read of the file's start, size and
 * palette marker, so nothing here decodes pixels. No state is kept between calls, and each
 * question opens the file afresh.
 */
#include "resources/PictureCheck.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::uint64_t kPaletteSize = 768;
constexpr std::uint8_t kPcxMark = 10;
constexpr std::uint8_t kPaletteMarker = 12;
constexpr std::size_t kSignatureSize = 8;

constexpr const char* kLayoutsRead =
    "the demo reads 8 bits a pixel with a palette (256 colours) or in three planes (true colour)";
constexpr const char* kPutItBack = "the demo needs every one of its 8 pictures in its gfx folder";

// Low byte first, as PCX and TGA store their numbers: the bytes 0, 1 give 0 + 1 * 256 = 256.
unsigned read16(const std::uint8_t* bytes) { return bytes[0] | (static_cast<unsigned>(bytes[1]) << 8); }

// What a PCX header says, as far as the checks need it.
struct PcxHeader {
    std::uint8_t mark = 0;
    std::uint8_t version = 0;
    std::uint8_t encoding = 0;
    unsigned bitsPerPlane = 0;
    unsigned planes = 0;
    unsigned xMin = 0;
    unsigned yMin = 0;
    unsigned xMax = 0;
    unsigned yMax = 0;
    unsigned bytesPerLine = 0;

    // Needs at least 68 readable bytes, since bytesPerLine ends at byte 67. Callers therefore make
    // sure that a whole 128-byte header was read before they build one.
    explicit PcxHeader(const std::uint8_t* bytes)
        : mark(bytes[0]),
          version(bytes[1]),
          encoding(bytes[2]),
          bitsPerPlane(bytes[3]),
          planes(bytes[65]),
          xMin(read16(bytes + 4)),
          yMin(read16(bytes + 6)),
          xMax(read16(bytes + 8)),
          yMax(read16(bytes + 10)),
          bytesPerLine(read16(bytes + 66)) {}

    bool isIndexed() const { return bitsPerPlane == 8 && planes == 1; }
    // Three planes are true colour without a palette; isIndexed() is the narrower test, for the
    // one layout that must also end in a palette.
    bool isLayoutRead() const { return bitsPerPlane == 8 && (planes == 1 || planes == 3); }
    // The width the painter gave it; 0 when the header's corners make no sense.
    unsigned ownWidth() const { return xMax >= xMin ? xMax - xMin + 1 : 0; }
};

// The beginning of a file and its size; nothing when it cannot be opened.
struct FileStart {
    bool opened = false;
    std::string openError;
    std::uint8_t bytes[kHeaderSize] = {};
    std::size_t count = 0;
    std::uint64_t size = 0;
    // The byte in front of the last 768, where a palette's marker stands; -1 when none.
    int paletteMarker = -1;
};

FileStart readStart(const std::string& path) {
    FileStart start;
    // As the reader, only plain files are opened: a pipe would block.
    std::error_code error;
    // The error_code overloads do not throw; a failed query counts as false and the file goes on
    // to fopen. Folders need their own test because fopen can succeed on one and fail only at the
    // first read.
    if (std::filesystem::is_directory(path, error)) {
        start.openError = "a folder, not a file";
        return start;
    }
    // A path that does not exist passes this test on purpose, so that fopen fails on it and errno
    // supplies the wording.
    if (std::filesystem::exists(path, error) && !std::filesystem::is_regular_file(path, error)) {
        start.openError = "not a plain file";
        return start;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        start.openError = std::string("cannot open: ") + std::strerror(errno);
        return start;
    }
    start.opened = true;
    // count may be less than 128 for a short file; the bytes behind it stay zero, so tests must
    // look at count before they trust a byte.
    start.count = std::fread(start.bytes, 1, sizeof start.bytes, file);
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        start.size = size > 0 ? static_cast<std::uint64_t>(size) : 0;
    }
    // The smallest size let through is 128 + 768 + 1 = 897, where the marker is byte 897 - 769 =
    // 128, right behind the header. The offset is cast to long before it is negated, because
    // negating the unsigned constant would wrap.
    if (start.size > kHeaderSize + kPaletteSize &&
        std::fseek(file, -static_cast<long>(kPaletteSize + 1), SEEK_END) == 0) {
        start.paletteMarker = std::fgetc(file);
    }
    std::fclose(file);
    return start;
}

bool startsWith(const FileStart& start, const char* signature, std::size_t length) {
    return start.count >= length && std::memcmp(start.bytes, signature, length) == 0;
}

// A TGA has no signature: its header is recognised by fields that only take a few values.
bool looksLikeTga(const FileStart& start) {
    // 18 bytes are a full TGA header; the fields tested below reach up to byte 16.
    if (start.count < 18) {
        return false;
    }
    const std::uint8_t mapType = start.bytes[1];
    const std::uint8_t imageType = start.bytes[2];
    const std::uint8_t depth = start.bytes[16];
    const bool knownType = imageType == 1 || imageType == 2 || imageType == 3 || imageType == 9 ||
                           imageType == 10 || imageType == 11;
    const bool knownDepth = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    // Width and height stand at bytes 12 and 14. Requiring both to be non-zero matters because the
    // other fields hold small values that unrelated data often has too.
    return mapType <= 1 && knownType && knownDepth && read16(start.bytes + 12) > 0 &&
           read16(start.bytes + 14) > 0;
}

// The kind of picture a file that is not a PCX holds, for the refusal; empty when unknown.
std::string otherKind(const FileStart& start) {
    static_assert(kSignatureSize <= kHeaderSize, "signatures fit in the header read");
    if (startsWith(start, "\x89PNG\r\n\x1a\n", 8)) {
        return "PNG";
    }
    if (startsWith(start, "\xff\xd8\xff", 3)) {
        return "JPEG";
    }
    if (startsWith(start, "GIF8", 4)) {
        return "GIF";
    }
    if (startsWith(start, "BM", 2)) {
        return "BMP";
    }
    // RIFF is a container for sound and video as well, so the form name at byte 8 must also match,
    // which takes 12 bytes.
    if (startsWith(start, "RIFF", 4) && start.count >= 12 && std::memcmp(start.bytes + 8, "WEBP", 4) == 0) {
        return "WebP";
    }
    // The lengths are passed by hand because these signatures contain a zero byte, at which strlen
    // would stop.
    if (startsWith(start, "II*\0", 4) || startsWith(start, "MM\0*", 4)) {
        return "TIFF";
    }
    if (start.count >= 2 && start.bytes[0] == 'P' && start.bytes[1] >= '1' && start.bytes[1] <= '7') {
        return "netpbm (PBM, PGM or PPM)";
    }
    // Comes last because it is a guess from plausible fields; an exact signature must win over it.
    if (looksLikeTga(start)) {
        return "TGA";
    }
    return "";
}

// "1 bit per pixel in 4 planes (16 colours)", "4 bits per pixel (16 colours)".
std::string describeLayout(const PcxHeader& header) {
    // Taken out before the general wording, which would list 8 bits in 4 planes without saying
    // that the fourth is alpha.
    if (header.planes == 4 && header.bitsPerPlane == 8) {
        return "32 bits a pixel in 4 planes (red, green, blue and alpha)";
    }
    const unsigned bits = header.bitsPerPlane * header.planes;
    std::string text =
        std::to_string(header.bitsPerPlane) + (header.bitsPerPlane == 1 ? " bit" : " bits") + " per pixel";
    if (header.planes != 1) {
        text += " in " + std::to_string(header.planes) + " planes";
    }
    // 1 bit in 4 planes gives 1 << 4 = 16 colours. The bounds keep out a meaningless count for 0
    // bits and a shift too wide for a 32-bit unsigned long.
    if (bits > 0 && bits < 32) {
        text += " (" + std::to_string(1ul << bits) + " colours)";
    }
    return text;
}

PictureVerdict refused(const std::string& path, const std::string& why, const std::string& remedy) {
    PictureVerdict verdict;
    verdict.kind = PictureVerdict::Kind::Refused;
    verdict.reason = path + ": " + why;
    verdict.remedy = remedy;
    return verdict;
}

// The requirement's line, which starts with the role's file name, about the file at path.
std::string aboutFile(const std::string& path, const PictureRequirement& requirement,
                      const std::string& line) {
    // Swaps the role's name for the real path: with gfx/visual7.pcx the 11 characters of
    // "visual7.pcx" are dropped and " is 100 x 100, ..." is kept behind the path. The line must
    // begin with requirement.fileName, as both describe functions of PictureRequirements write it.
    return path + line.substr(std::strlen(requirement.fileName));
}

}  // namespace

PictureVerdict PictureCheck::examine(const PictureRequirement& requirement, const std::string& path,
                                     Image& image) {
    if (!image.loadPCX(path.c_str())) {
        return explainRefusal(path);
    }
    return judge(requirement, image, path);
}

// The tests run from the general to the particular, and the first that matches gives the reason.
// Each later one relies on the earlier ones, so the header is only parsed once its 128 bytes are
// known to be there.
PictureVerdict PictureCheck::explainRefusal(const std::string& path) {
    const FileStart start = readStart(path);
    if (!start.opened) {
        return refused(path, start.openError, kPutItBack);
    }
    const std::string kind = otherKind(start);
    // Tested before the length, so that a tiny PNG is called a PNG and not a short PCX. A full
    // header with the PCX mark skips this, because an old PCX with version 0 and encoding 1 has
    // the same values where a TGA keeps its map and image type.
    if (!kind.empty() && (start.count < kHeaderSize || start.bytes[0] != kPcxMark)) {
        return refused(path, "not a PCX file: it holds a " + kind + " picture", kConversionRemedy);
    }
    if (start.count < kHeaderSize) {
        return refused(path, "shorter than a PCX header (128 bytes)", kConversionRemedy);
    }
    const PcxHeader header(start.bytes);
    if (header.mark != kPcxMark) {
        return refused(path, "not a PCX file: it does not start with the PCX mark (byte 10)",
                       kConversionRemedy);
    }
    if (header.version != 5) {
        return refused(path,
                       "PCX version " + std::to_string(header.version) + "; the demo reads version 5 only",
                       kConversionRemedy);
    }
    if (header.encoding != 1) {
        return refused(path, "an uncompressed PCX; the demo reads run-length encoded PCX only",
                       kConversionRemedy);
    }
    if (!header.isLayoutRead()) {
        return refused(path, describeLayout(header) + "; " + kLayoutsRead, kConversionRemedy);
    }
    if (header.yMax < header.yMin) {
        return refused(path, "Ymax is below Ymin", kConversionRemedy);
    }
    if (header.bytesPerLine == 0) {
        return refused(path, "zero bytes per line", kConversionRemedy);
    }
    // Only one-plane pictures carry the palette; with header and marker byte that makes 897 bytes
    // at the least.
    if (header.isIndexed() && start.size < kHeaderSize + kPaletteSize + 1) {
        return refused(path, "too short to hold a 256-colour palette", kConversionRemedy);
    }
    // Reached by elimination, when none of the header tests above explains the refusal.
    return refused(path, "the picture data ends before the picture is complete: the file is cut short",
                   "write it again, or make it anew with: kovaro-assets encode PICTURE.png OUT.pcx");
}

unsigned PictureCheck::ownWidth(const std::string& path) {
    const FileStart start = readStart(path);
    // A file that could not be opened has count 0, so it gives 0 here just as a short one does.
    return start.count == kHeaderSize ? PcxHeader(start.bytes).ownWidth() : 0;
}

// Tests go from worst to mildest and stop at the first hit, so a verdict carries one reason: a
// shortfall refuses, and a shape warning hides the palette warning. The remedy stays empty in each
// case.
PictureVerdict PictureCheck::judge(const PictureRequirement& requirement, const Image& image,
                                   const std::string& path) {
    const unsigned ownWidth = PictureCheck::ownWidth(path);
    PictureVerdict verdict;
    const std::string shortfall =
        PictureRequirements::describeShortfall(requirement, image.getWidth(), image.getHeight(), ownWidth);
    if (!shortfall.empty()) {
        verdict.kind = PictureVerdict::Kind::Refused;
        verdict.reason = aboutFile(path, requirement, shortfall);
        return verdict;
    }
    const std::string shape =
        PictureRequirements::describeShapeWarning(requirement, image.getWidth(), ownWidth);
    if (!shape.empty()) {
        verdict.kind = PictureVerdict::Kind::ServesWithWarning;
        verdict.reason = aboutFile(path, requirement, shape);
        return verdict;
    }
    const FileStart start = readStart(path);
    // paletteMarker is -1 for files too small to hold one, which also counts as missing. Pictures
    // of other depths have no palette to warn about.
    if (image.getBitsPerPixel() == 8 && start.paletteMarker != kPaletteMarker) {
        verdict.kind = PictureVerdict::Kind::ServesWithWarning;
        verdict.reason = path +
                         ": no palette marker (byte 12) in front of the last 768 bytes: the palette may "
                         "be cut short, and then the colours are wrong";
    }
    return verdict;
}
