/*
 * Passes each fuzzer input to Image::loadTGA through a scratch file ending in .tga.
 */
#include "ReaderFuzzer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    loadFromBytes(data, size, ".tga", &Image::loadTGA);
    return 0;
}
