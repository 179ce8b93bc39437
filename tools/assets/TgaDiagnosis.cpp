/*
 * Names the first thing in a TGA header that the demo's reader would not accept. It reads the
 * header, closes the file and then tests one field after another, so each message can rely on the
 * earlier tests having passed. An empty answer means no objection, or a file that cannot be opened
 * or is shorter than a header, which is left to the reader to report.
 */
#include "TgaDiagnosis.h"

#include <cstdint>
#include <cstdio>

namespace {

constexpr std::size_t kHeaderSize = 18;

// Low byte first: 0x2C 0x01 gives 44 + 256 = 300.
unsigned read16(const std::uint8_t* bytes) { return bytes[0] | (static_cast<unsigned>(bytes[1]) << 8); }

bool hasColourMapFields(const std::uint8_t* header) {
    for (int i = 3; i < 8; ++i) {
        if (header[i] != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string TgaDiagnosis::explainRefusal(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return "";  // the reader says it could not open the file
    }
    std::uint8_t header[kHeaderSize] = {};
    const std::size_t read = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    if (read < kHeaderSize) {
        return "";
    }
    const unsigned type = header[2];
    const unsigned depth = header[16];
    const bool knownType = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
    // A renamed PNG has 0x50 as its second byte, so it stops here and does not get a misleading
    // message from a later test.
    if (header[1] > 1 || !knownType) {
        return "not a TGA file: its header names no TGA kind (another picture renamed?)";
    }
    if (header[1] != 0 || type == 1 || type == 9) {
        return "a colour-mapped TGA (with a palette); the demo reads true-colour TGA only";
    }
    if (type == 3 || type == 11) {
        return "a greyscale TGA; the demo reads true-colour TGA only";
    }
    // Only types 2 and 10 get this far, true colour plain and run-length encoded.
    if (header[0] != 0) {
        return "a TGA with an identification field of " + std::to_string(header[0]) +
               " bytes; the demo reads TGA files without one";
    }
    if (hasColourMapFields(header)) {
        return "a TGA whose colour map fields are not zero; the demo reads TGA files without them";
    }
    if (read16(header + 8) != 0 || read16(header + 10) != 0) {
        return "a TGA whose origin is not (0, 0); the demo reads TGA files at (0, 0) only";
    }
    if (depth != 24 && depth != 32) {
        return "a " + std::to_string(depth) + "-bit TGA; the demo reads 24 or 32 bits a pixel";
    }
    return "";
}
