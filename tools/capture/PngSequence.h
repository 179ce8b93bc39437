#pragma once

#include <cstdint>
#include <string>

class Image;

// Numbered PNG frames in one folder: frame-000000.png, frame-000001.png, ... in capture
// order, the pattern ffmpeg's image reader takes back (-i frame-%06d.png).
class PngSequence {
public:
    // Makes the folder when it is missing; false with a reason when it cannot be written.
    bool open(const std::string& folder, std::string& error, uint32_t firstNumber = 0);
    bool write(const Image& frame, std::string& error);

    static std::string fileName(uint32_t index);

private:
    std::string folder_;
    uint32_t next_ = 0;
};
