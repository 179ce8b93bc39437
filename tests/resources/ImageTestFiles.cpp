/*
 * Builds small TGA and PCX files in memory and puts them on disk for the reader tests. A test
 * starts from a header, extends or cuts the bytes, and passes them to a writer that returns the
 * path to load. Paths derive from the running test's name, so the writers work only inside a test,
 * and two calls with the same suffix in one test use the same path.
 */
#include "ImageTestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace imagetest {

namespace {

void putLittleEndian16(Bytes& bytes, std::size_t offset, unsigned value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

std::string tempPath(const char* suffix) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name() + suffix;
    // Parameterised tests have slashes in their names, which would be read as folders:
    // Cases/ImageTgaRefused becomes Cases_ImageTgaRefused.
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    return ::testing::TempDir() + name;
}

}  // namespace

// One byte written at the far end after a seek leaves a hole: resize_file would do on Linux,
// but under Wine it fills the gap with zeros and fails.
std::string writeSparseFile(const Bytes& start, std::uint64_t size, const char* suffix) {
    const std::string path = writeTempFile(start, suffix);
    // Opening for both in and out keeps the existing content; out alone would empty the file and
    // lose the start bytes.
    std::ofstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    // The byte at offset size - 1 makes the length exactly size. size must exceed start.size(), or
    // the zero would overwrite a byte of start.
    file.seekp(static_cast<std::streamoff>(size - 1));
    file.put('\0');
    file.close();
    EXPECT_EQ(std::filesystem::file_size(path), size) << path;
    return path;
}

std::string makeTempFolder(const char* suffix) {
    const std::string path = tempPath(suffix);
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

Bytes readWholeFile(const std::string& path) {
    Bytes bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return bytes;
    }
    // An int keeps EOF distinct from a stored byte 0xFF.
    int c;
    while ((c = std::fgetc(file)) != EOF) {
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    std::fclose(file);
    return bytes;
}

std::string writeTempFile(const Bytes& bytes, const char* suffix) {
    const std::string path = tempPath(suffix);
    // Also clears a folder left under this name, which fopen could not open for writing.
    std::filesystem::remove_all(path);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr) << path;
    if (file != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}

Bytes tgaHeader(std::uint8_t imageType, unsigned width, unsigned height, unsigned depth) {
    // Fields not set here stay zero; tests that need a colour map or origin bits change bytes 1
    // and 17 afterwards.
    Bytes header(18, 0);
    header[2] = imageType;
    putLittleEndian16(header, 12, width);
    putLittleEndian16(header, 14, height);
    header[16] = static_cast<std::uint8_t>(depth);
    return header;
}

Bytes pcxHeader(unsigned bitsPerPlane, unsigned planes, unsigned bytesPerLine, unsigned yMin, unsigned yMax) {
    Bytes header(128, 0);
    header[0] = 10;
    header[1] = 5;
    header[2] = 1;
    header[3] = static_cast<std::uint8_t>(bitsPerPlane);
    putLittleEndian16(header, 6, yMin);
    // The right edge is inclusive and the left edge stays 0, so 320 gives 319. Without the guard,
    // 0 would wrap to 65535.
    putLittleEndian16(header, 8, bytesPerLine > 0 ? bytesPerLine - 1 : 0);
    putLittleEndian16(header, 10, yMax);
    header[65] = static_cast<std::uint8_t>(planes);
    putLittleEndian16(header, 66, bytesPerLine);
    return header;
}

void append(Bytes& bytes, std::initializer_list<int> more) {
    for (const int value : more) {
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
}

Bytes truncated(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

void appendRepeated(Bytes& bytes, std::size_t count, std::uint8_t value) {
    bytes.insert(bytes.end(), count, value);
}

}  // namespace imagetest
