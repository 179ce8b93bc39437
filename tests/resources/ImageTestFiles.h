#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Small hand-made picture files for the reader tests, written to the test's temporary folder.
namespace imagetest {

using Bytes = std::vector<std::uint8_t>;

// The whole file; empty when it cannot be read.
Bytes readWholeFile(const std::string& path);

// Writes the bytes to a file named after the running test plus suffix; returns its path.
std::string writeTempFile(const Bytes& bytes, const char* suffix);

// The bytes, then a hole up to size bytes that takes no disk; returns its path.
std::string writeSparseFile(const Bytes& start, std::uint64_t size, const char* suffix);
// An empty folder named like writeTempFile's files; returns its path.
std::string makeTempFolder(const char* suffix);

Bytes tgaHeader(std::uint8_t imageType, unsigned width, unsigned height, unsigned depth);

// A PCX header: version 5, run-length, Ymin/Ymax and bytes per line as given.
Bytes pcxHeader(unsigned bitsPerPlane, unsigned planes, unsigned bytesPerLine, unsigned yMin, unsigned yMax);

void append(Bytes& bytes, std::initializer_list<int> more);
Bytes truncated(Bytes bytes, std::size_t size);
void appendRepeated(Bytes& bytes, std::size_t count, std::uint8_t value);

}  // namespace imagetest
