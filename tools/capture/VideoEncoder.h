#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include <string>
#include <vector>

// Feeds frames to the ffmpeg program through a pipe and has it write an H.264 MP4, with a
// piece of the music, already decoded, muxed in. ffmpeg runs in a process group of its own, so that Ctrl-C at
// the terminal reaches only the capture, which then closes the pipe and lets ffmpeg finish a
// playable file with the frames it has.
class VideoEncoder {
public:
    struct Settings {
        std::string path;
        int width = 0;
        int height = 0;
        int fps = 0;
        // Raw interleaved 16-bit stereo that starts with the first frame; empty for a silent
        // video.
        std::string soundPath;
        int soundRate = 0;
        // FFV1 in Matroska, full colour, with the music in FLAC: for archives that encode
        // again; otherwise H.264 in 4:2:0 and AAC in MP4, what video sites take.
        bool lossless = false;
        // The encoder's threads; 0 lets ffmpeg choose (one set a core, which many workers
        // side by side would multiply).
        int threads = 0;
    };

    VideoEncoder() = default;
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // The full path of a program found on PATH, or empty.
    static std::string findProgram(const char* name);

    bool open(const Settings& settings, std::string& error);
    // Joins videos without sound, written with the same settings, into settings.path without
    // encoding them again, and adds the music once; waits until it is written.
    static bool join(const std::vector<std::string>& parts, const Settings& settings, std::string& error);
    // One frame of the settings' size, 4 bytes a pixel (the fourth ignored), bottom row first.
    bool write(const uint8_t* frame, size_t bytes, std::string& error);
    // Closes the pipe and waits for ffmpeg; false when it did not end well.
    bool finish(std::string& error);

private:
    void abandon();

    int pipe_ = -1;
    pid_t child_ = -1;
};
