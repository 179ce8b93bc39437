#pragma once

#include "audio/Mp3FrameIndex.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// The platform's own decoder behind Mp3Decoder. It decodes exactly the frames of the index,
// in order, to interleaved 16-bit stereo, and counts samples from the first frame's first
// decoded sample; trimming to the music is Mp3Decoder's.
class Mp3DecoderBackend {
public:
    virtual ~Mp3DecoderBackend() = default;

    // Null, with the reason in error, when the platform cannot decode this stream. The data
    // and the index must outlive the backend.
    static std::unique_ptr<Mp3DecoderBackend> create(const unsigned char* data, const Mp3FrameIndex& index,
                                                     std::string& error);

    // The next read starts at this decoded sample.
    virtual bool seek(int64_t decodedFrame) = 0;
    // Up to frameCount frames; fewer only where the decoder has nothing more to give.
    virtual int read(int16_t* samples, int frameCount) = 0;
};

}  // namespace platform
