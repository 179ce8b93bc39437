#include "platform/Mp3DecoderBackend.h"

#include "platform/Mp3Decoder.h"

#include <windows.h>
#include <mmreg.h>
#include <msacm.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace platform {

namespace {

// No layer III frame is longer than 1441 bytes.
constexpr DWORD kLargestFrameBytes = 2048;
// Enough frames for the codec to pass its start-up and show how much it keeps back.
constexpr size_t kLatencyProbeFrames = 8;
constexpr int kBytesPerSample = 2;
constexpr int kChannels = Mp3Decoder::kChannels;

// The system's audio codec manager decodes one frame per conversion. The codec may keep
// samples back (its latency, measured on open); the samples of each conversion are placed so
// that they end where the frames fed so far end, less that latency. A codec that drops the
// output of a frame it cannot decode thus leaves a gap, filled with silence, and the music
// after it stays in place.
class AcmBackend : public Mp3DecoderBackend {
public:
    AcmBackend(const unsigned char* file, const Mp3FrameIndex& frameIndex)
        : data_(file),
          index_(frameIndex) {}
    ~AcmBackend() override;

    bool start(std::string& error);
    // After the run-up the frame sought decodes as from the start, up to the codec's rounding
    // (which may depend on where it started).
    bool seek(int64_t decodedFrame) override;
    int read(int16_t* samples, int frameCount) override;

private:
    bool openCodec(std::string& error);
    void closeCodec();
    bool measureLatency();
    void restartAt(size_t frame);
    bool convertNext();
    int copyPending(int16_t* samples, int frameCount);

    const unsigned char* data_;
    const Mp3FrameIndex& index_;
    HACMSTREAM stream_ = nullptr;
    ACMSTREAMHEADER header_{};
    bool prepared_ = false;
    std::vector<unsigned char> source_;
    std::vector<int16_t> output_;
    std::vector<unsigned char> silence_;  // fed after the last frame
    int channels_ = 0;
    int64_t samplesPerFrame_ = 0;
    int64_t latency_ = 0;

    size_t nextFrame_ = 0;
    bool startFlag_ = true;
    bool flushed_ = false;
    int64_t outputEnd_ = 0;     // decoded sample index after the last sample converted
    int64_t pendingFirst_ = 0;  // decoded sample index of output[pendingStart]
    size_t pendingStart_ = 0;   // in sample frames of the file's channels
    size_t pendingEnd_ = 0;
    int64_t position_ = 0;  // decoded frame the next read returns
};

AcmBackend::~AcmBackend() { closeCodec(); }

void AcmBackend::closeCodec() {
    if (prepared_) {
        header_.cbSrcLength = static_cast<DWORD>(source_.size());
        header_.cbDstLength = static_cast<DWORD>(output_.size() * sizeof(int16_t));
        acmStreamUnprepareHeader(stream_, &header_, 0);
    }
    if (stream_ != nullptr) {
        acmStreamClose(stream_, 0);
    }
    prepared_ = false;
    stream_ = nullptr;
}

bool AcmBackend::start(std::string& error) {
    const Mp3FrameHeader& format = index_.format();
    channels_ = format.channels;
    samplesPerFrame_ = format.samplesPerFrame;
    silence_ = index_.silentFrameAfterTheLast(data_);
    if (!openCodec(error)) {
        return false;
    }
    if (!measureLatency()) {
        error = "the system's MP3 codec decoded nothing of the file";
        return false;
    }
    return true;
}

bool AcmBackend::openCodec(std::string& error) {
    const Mp3FrameHeader& format = index_.format();

    MPEGLAYER3WAVEFORMAT coded{};
    coded.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
    coded.wfx.nChannels = static_cast<WORD>(format.channels);
    coded.wfx.nSamplesPerSec = static_cast<DWORD>(format.rate);
    coded.wfx.nAvgBytesPerSec = static_cast<DWORD>(format.bitRate / 8);
    coded.wfx.nBlockAlign = 1;
    coded.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
    coded.wID = MPEGLAYER3_ID_MPEG;
    coded.fdwFlags = MPEGLAYER3_FLAG_PADDING_OFF;
    coded.nBlockSize = static_cast<WORD>(format.frameBytes);
    coded.nFramesPerBlock = 1;
    WAVEFORMATEX pcm{};
    pcm.wFormatTag = WAVE_FORMAT_PCM;
    pcm.nChannels = static_cast<WORD>(format.channels);
    pcm.nSamplesPerSec = static_cast<DWORD>(format.rate);
    pcm.wBitsPerSample = 16;
    pcm.nBlockAlign = static_cast<WORD>(format.channels * kBytesPerSample);
    pcm.nAvgBytesPerSec = pcm.nSamplesPerSec * pcm.nBlockAlign;
    const MMRESULT opened = acmStreamOpen(&stream_, nullptr, &coded.wfx, &pcm, nullptr, 0, 0, 0);
    if (opened != MMSYSERR_NOERROR) {
        stream_ = nullptr;
        error = "the system has no codec for this MP3 format (" + std::to_string(format.rate) + " Hz, " +
                std::to_string(format.channels) + " channels; codec manager error " + std::to_string(opened) +
                ")";
        return false;
    }
    DWORD outputBytes = 0;
    if (acmStreamSize(stream_, kLargestFrameBytes, &outputBytes, ACM_STREAMSIZEF_SOURCE) !=
            MMSYSERR_NOERROR ||
        outputBytes == 0) {
        error = "the system's MP3 codec gives no output size";
        return false;
    }
    source_.resize(kLargestFrameBytes);
    output_.resize(outputBytes / sizeof(int16_t));
    header_.cbStruct = sizeof(header_);
    header_.pbSrc = source_.data();
    header_.cbSrcLength = static_cast<DWORD>(source_.size());
    header_.pbDst = reinterpret_cast<LPBYTE>(output_.data());
    header_.cbDstLength = static_cast<DWORD>(output_.size() * sizeof(int16_t));
    prepared_ = acmStreamPrepareHeader(stream_, &header_, 0) == MMSYSERR_NOERROR;
    if (!prepared_) {
        error = "the system's MP3 codec refuses its buffers";
    }
    return prepared_;
}

// Decodes the first frames and compares what came out with what went in. A codec that
// gives nothing cannot play this file.
bool AcmBackend::measureLatency() {
    const size_t fedFrames = index_.frames().size() + 1;  // and the silence after them
    const size_t probeFrames = std::min(fedFrames, kLatencyProbeFrames);
    restartAt(0);
    int64_t produced = 0;
    while (nextFrame_ < probeFrames || (nextFrame_ == fedFrames && !flushed_)) {
        if (!convertNext()) {
            break;
        }
        produced += static_cast<int64_t>(pendingEnd_);
    }
    if (produced <= 0) {
        return false;
    }
    const int64_t fed = static_cast<int64_t>(nextFrame_) * samplesPerFrame_;
    latency_ = std::clamp<int64_t>(fed - produced, 0, fed);
    return true;
}

void AcmBackend::restartAt(size_t frame) {
    nextFrame_ = frame;
    startFlag_ = true;
    flushed_ = false;
    outputEnd_ = static_cast<int64_t>(frame) * samplesPerFrame_ - latency_;
    pendingStart_ = 0;
    pendingEnd_ = 0;
}

// Converts the next frame, or at the end takes what the codec kept back. False when
// nothing is left.
bool AcmBackend::convertNext() {
    const std::vector<Mp3FrameIndex::Frame>& frames = index_.frames();
    DWORD flags = 0;
    if (nextFrame_ <= frames.size()) {
        const bool music = nextFrame_ < frames.size();
        const unsigned char* bytes = music ? data_ + frames[nextFrame_].offset : silence_.data();
        const size_t count = music ? static_cast<size_t>(frames[nextFrame_].bytes) : silence_.size();
        std::memcpy(source_.data(), bytes, count);
        header_.cbSrcLength = static_cast<DWORD>(count);
        flags = ACM_STREAMCONVERTF_BLOCKALIGN | (startFlag_ ? ACM_STREAMCONVERTF_START : 0);
        ++nextFrame_;
    } else if (!flushed_) {
        header_.cbSrcLength = 0;
        flags = ACM_STREAMCONVERTF_END;
        flushed_ = true;
    } else {
        return false;
    }
    startFlag_ = false;
    header_.cbDstLengthUsed = 0;
    const bool converted = acmStreamConvert(stream_, &header_, flags) == MMSYSERR_NOERROR;
    const size_t produced = converted ? header_.cbDstLengthUsed / (channels_ * kBytesPerSample) : 0;
    if (flags & ACM_STREAMCONVERTF_END) {
        pendingFirst_ = outputEnd_;
    } else {
        const int64_t end = static_cast<int64_t>(nextFrame_) * samplesPerFrame_ - latency_;
        pendingFirst_ = end - static_cast<int64_t>(produced);
    }
    outputEnd_ = pendingFirst_ + static_cast<int64_t>(produced);
    pendingStart_ = 0;
    pendingEnd_ = produced;
    return true;
}

int AcmBackend::read(int16_t* samples, int frameCount) {
    int written = 0;
    while (written < frameCount) {
        if (pendingStart_ == pendingEnd_) {
            if (!convertNext()) {
                break;
            }
            continue;
        }
        const int64_t available = pendingFirst_;
        const int64_t room = frameCount - written;
        if (available < position_) {
            const int64_t skip =
                std::min<int64_t>(position_ - available, static_cast<int64_t>(pendingEnd_ - pendingStart_));
            pendingStart_ += static_cast<size_t>(skip);
            pendingFirst_ += skip;
        } else if (available > position_) {
            const int64_t gap = std::min(available - position_, room);
            std::memset(samples + static_cast<size_t>(written) * kChannels, 0,
                        static_cast<size_t>(gap) * kChannels * sizeof(int16_t));
            written += static_cast<int>(gap);
            position_ += gap;
        } else {
            const int copied =
                copyPending(samples + static_cast<size_t>(written) * kChannels, static_cast<int>(room));
            written += copied;
            position_ += copied;
        }
    }
    return written;
}

// Mono is played on both sides.
int AcmBackend::copyPending(int16_t* samples, int frameCount) {
    const int count =
        static_cast<int>(std::min<size_t>(static_cast<size_t>(frameCount), pendingEnd_ - pendingStart_));
    const int16_t* from = output_.data() + pendingStart_ * static_cast<size_t>(channels_);
    for (int i = 0; i < count; ++i) {
        samples[i * kChannels] = from[i * channels_];
        samples[i * kChannels + 1] = from[i * channels_ + channels_ - 1];
    }
    pendingStart_ += static_cast<size_t>(count);
    pendingFirst_ += count;
    return count;
}

bool AcmBackend::seek(int64_t decodedFrame) {
    const size_t target = static_cast<size_t>(decodedFrame / samplesPerFrame_);
    const size_t runUp = static_cast<size_t>(index_.seekRunUpFrames());
    restartAt(target > runUp ? target - runUp : 0);
    position_ = decodedFrame;
    return true;
}

}  // namespace

std::unique_ptr<Mp3DecoderBackend> Mp3DecoderBackend::create(const unsigned char* data,
                                                             const Mp3FrameIndex& index, std::string& error) {
    auto backend = std::make_unique<AcmBackend>(data, index);
    if (!backend->start(error)) {
        return nullptr;
    }
    return backend;
}

}  // namespace platform
