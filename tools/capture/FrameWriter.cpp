/*
 * Passes a fixed set of buffers round between the drawing side and one writer thread: acquire
 * takes one from free_, submit queues it, and run hands it to the sink and returns it to free_.
 * One mutex guards the lists and flags, and one condition variable wakes both sides. finish drains
 * the queue and joins the thread, so frames have to be submitted before it.
 */
#include "capture/FrameWriter.h"

#include <utility>

namespace {

// One being written, one queued, one being filled: the drawing never waits on a steady pipe.
constexpr size_t kBuffers = 3;

}  // namespace

FrameWriter::FrameWriter(size_t frameBytes, Sink sink)
    : sink_(std::move(sink)),
      buffers_(kBuffers, std::vector<uint8_t>(frameBytes)) {
    for (std::vector<uint8_t>& buffer : buffers_) {
        free_.push_back(buffer.data());
    }
    // Started last, once the buffers and the free list are filled.
    thread_ = std::thread(&FrameWriter::run, this);
}

FrameWriter::~FrameWriter() {
    std::string ignored;
    finish(ignored);
}

uint8_t* FrameWriter::acquire() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return failed_ || !free_.empty(); });
    if (failed_) {
        return nullptr;
    }
    uint8_t* const frame = free_.back();
    free_.pop_back();
    return frame;
}

void FrameWriter::submit(uint8_t* frame) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        queued_.push_back(frame);
    }
    changed_.notify_all();
}

void FrameWriter::giveBack(uint8_t* frame) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        free_.push_back(frame);
    }
    changed_.notify_all();
}

bool FrameWriter::finish(std::string& error) {
    if (thread_.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            closing_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    // With the thread joined nothing else writes failed_ or error_, so no lock is taken.
    if (failed_) {
        error = error_;
    }
    return !failed_;
}

uint32_t FrameWriter::written() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return written_;
}

void FrameWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return closing_ || !queued_.empty(); });
        // closing_ alone does not end the loop: frames still queued go first.
        if (queued_.empty()) {
            return;
        }
        uint8_t* const frame = queued_.front();
        queued_.pop_front();
        bool ok = true;
        // After a failure later frames skip the sink, but their buffers still return to free_.
        if (!failed_) {
            lock.unlock();
            std::string error;
            ok = sink_(frame, error);
            lock.lock();
            if (!ok) {
                failed_ = true;
                error_ = error;
            } else {
                ++written_;
            }
        }
        free_.push_back(frame);
        changed_.notify_all();
    }
}
