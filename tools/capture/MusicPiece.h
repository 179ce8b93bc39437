#pragma once

#include <cstdint>
#include <string>

// The piece of the music a recording holds, decoded by the demo's own decoder into raw
// interleaved 16-bit stereo for the encoder: the sound heard is then the demo's to the sample,
// whatever another decoder would trim from the song. The file is removed with the object.
class MusicPiece {
public:
    MusicPiece() = default;
    ~MusicPiece();
    MusicPiece(const MusicPiece&) = delete;
    MusicPiece& operator=(const MusicPiece&) = delete;

    // The first sample frame of the music at a time of the demo, as the demo's playback
    // seeks to it.
    static int64_t firstFrameAt(uint32_t milliseconds, int rate);

    // Decodes from fromMilliseconds for seconds (less at the end of the song) into path.
    bool write(const std::string& musicPath, uint32_t fromMilliseconds, double seconds,
               const std::string& path, std::string& error);
    const std::string& path() const { return path_; }
    int rate() const { return rate_; }

private:
    void remove();

    std::string path_;
    int rate_ = 0;
};
