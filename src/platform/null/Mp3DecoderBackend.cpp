#include "platform/Mp3DecoderBackend.h"

// No decoder: every stream is refused, as on a system without an MP3 codec.
namespace platform {

std::unique_ptr<Mp3DecoderBackend> Mp3DecoderBackend::create(const unsigned char*, const Mp3FrameIndex&,
                                                             std::string& error) {
    error = "this platform has no MP3 decoder";
    return nullptr;
}

}  // namespace platform
