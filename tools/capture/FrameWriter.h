#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Writes frames on a thread of its own, so that encoding and the pipe to ffmpeg overlap the
// drawing of the next frames. Its frame buffers are made once; the drawing side fills a free
// one and hands it over, waiting only when all of them are still queued.
class FrameWriter {
public:
    // Writes one frame; false with a reason stops the writing.
    using Sink = std::function<bool(const uint8_t* frame, std::string& error)>;

    FrameWriter(size_t frameBytes, Sink sink);
    ~FrameWriter();
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // A buffer to fill, or nullptr once a write has failed.
    uint8_t* acquire();
    void submit(uint8_t* frame);
    // Gives back a buffer acquired and not filled.
    void giveBack(uint8_t* frame);
    // Writes what is queued and ends the thread; false with the first write's failure.
    bool finish(std::string& error);
    uint32_t written() const;

private:
    void run();

    Sink sink_;
    std::vector<std::vector<uint8_t>> buffers_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<uint8_t*> free_;
    std::deque<uint8_t*> queued_;
    bool closing_ = false;
    bool failed_ = false;
    std::string error_;
    uint32_t written_ = 0;
    std::thread thread_;
};
