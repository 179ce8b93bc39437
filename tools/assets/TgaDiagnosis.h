#pragma once

#include <string>

// The demo's TGA reader takes uncompressed or run-length true colour of 24 or 32 bits, with no
// identification field and no colour map, and tells only "not a valid TGA file" of the rest:
// this says which of those the file is, before the reader is asked.
class TgaDiagnosis {
public:
    // Empty when the header is one the reader takes (it may still fail on the data).
    static std::string explainRefusal(const char* path);
    static constexpr const char* kRemedy =
        "the demo loads PCX pictures: make one with kovaro-assets encode PICTURE.png OUT.pcx";
};
