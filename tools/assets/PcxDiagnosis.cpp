/*
 * Works out why a PCX file was refused by reading its header and length again and returning the
 * first rule that it breaks. It is meant to be called after the reader has failed, since it
 * returns a reason for any file.
 */
#include "PcxDiagnosis.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr long kPaletteSize = 768;

// Puts the low byte first: bytes 0x80 0x02 give 0x0280, which is 640.
unsigned read16(const std::uint8_t* bytes) { return bytes[0] | (static_cast<unsigned>(bytes[1]) << 8); }

}  // namespace

std::string PcxDiagnosis::explainRefusal(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return std::string("cannot open: ") + std::strerror(errno);
    }
    std::uint8_t header[kHeaderSize];
    const std::size_t read = std::fread(header, 1, sizeof header, file);
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    if (read < kHeaderSize) {
        return "shorter than a PCX header (128 bytes)";
    }
    if (header[1] != 5) {
        return "PCX version " + std::to_string(header[1]) + "; the demo reads version 5 only";
    }
    if (header[2] != 1) {
        return "not run-length encoded; the demo reads run-length PCX only";
    }
    if (read16(header + 10) < read16(header + 6)) {
        return "Ymax is below Ymin";
    }
    if (read16(header + 66) == 0) {
        return "zero bytes per line";
    }
    // One plane of 8 bits needs 128 + 768 + 1 = 897 bytes at least: header, palette and its marker
    // byte.
    if (header[3] * header[65] == 8 && size < static_cast<long>(kHeaderSize) + kPaletteSize + 1) {
        return "too short to hold a 256-colour palette";
    }
    // Reached by elimination, without decoding the picture data.
    return "the picture data ends before the picture is complete";
}
