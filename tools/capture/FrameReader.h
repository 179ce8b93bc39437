#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "capture/FrameLayout.h"

// Reads the finished picture back from the back buffer into its place in a frame-sized
// buffer, bottom row first as GL reads it, 4 bytes a pixel, the fourth left as the demo's
// blending left it (the writer's encoders ignore it; PNG frames are made opaque there). The
// bars are zero, written once. Reads go into pixel buffers, so that the rasteriser finishes
// one frame's read while the next frame is drawn; the GL buffers belong to the current
// context and are released before it goes.
class FrameReader {
public:
    explicit FrameReader(const FrameLayout& layout);
    ~FrameReader();
    FrameReader(const FrameReader&) = delete;
    FrameReader& operator=(const FrameReader&) = delete;

    size_t frameBytes() const { return frameBytes_; }
    // Reads started and not yet collected.
    int inFlight() const { return inFlight_; }
    // Whether a read has to be collected before the next can start.
    bool isFull() const { return inFlight_ == depth_; }

    // Starts reading the picture just drawn; before the swap.
    void start();
    // Copies the oldest read into target (frameBytes() bytes), once the driver has it.
    // False when the driver could not hand it over.
    bool collectOldest(uint8_t* target);
    // Frees the GL buffers in the current context; reads in flight are lost.
    void release();

private:
    void createBuffers();
    size_t pictureOffset() const;

    FrameLayout layout_;
    size_t frameBytes_;
    int depth_;
    std::vector<unsigned> buffers_;
    std::vector<uint8_t> direct_;  // where no pixel buffers exist
    int oldest_ = 0;
    int inFlight_ = 0;
};
