#include "platform/Mp3Decoder.h"

#include "platform/Mp3FrameIndex.h"

#include <windows.h>
#include <mmreg.h>
#include <msacm.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// No layer III frame is longer than 1441 bytes.
constexpr DWORD kLargestFrameBytes = 2048;
// A frame may take its data from the bit reservoir of several frames before it, and the
// filter banks carry a frame of history: decoding this many frames before the one sought
// and dropping them makes the sought sample what a decode from the start gives, up to the
// codec's rounding (which may depend on where it started).
constexpr size_t kSeekPreframes = 12;
// Enough frames for the codec to pass its start-up and show how much it keeps back.
constexpr size_t kLatencyProbeFrames = 8;
constexpr int kBytesPerSample = 2;

}  // namespace

// The system's audio codec manager decodes one frame per conversion. The codec may keep
// samples back (its latency, measured on open); the samples of each conversion are placed so
// that they end where the frames fed so far end, less that latency. A codec that drops the
// output of a frame it cannot decode thus leaves a gap, filled with silence, and the music
// after it stays in place.
struct Mp3Decoder::Backend {
    ~Backend();

    OpenFailure start(const unsigned char* file, size_t size);
    bool openCodec();
    void closeCodec();
    bool measureLatency();
    void restartAt(size_t frame);
    bool convertNext();
    int read(int16_t* samples, int frameCount);
    int copyPending(int16_t* samples, int frameCount);

    const unsigned char* data = nullptr;
    Mp3FrameIndex index;
    HACMSTREAM stream = nullptr;
    ACMSTREAMHEADER header{};
    bool prepared = false;
    std::vector<unsigned char> source;
    std::vector<int16_t> output;
    int channels = 0;
    int64_t samplesPerFrame = 0;
    int64_t latency = 0;

    size_t nextFrame = 0;
    bool startFlag = true;
    bool flushed = false;
    int64_t outputEnd = 0;       // decoded sample index after the last sample converted
    int64_t pendingFirst = 0;    // decoded sample index of output[pendingStart]
    size_t pendingStart = 0;     // in sample frames of the file's channels
    size_t pendingEnd = 0;
    int64_t position = 0;        // music frame the next read returns
};

Mp3Decoder::Backend::~Backend() {
    closeCodec();
}

void Mp3Decoder::Backend::closeCodec() {
    if (prepared) {
        header.cbSrcLength = static_cast<DWORD>(source.size());
        header.cbDstLength = static_cast<DWORD>(output.size() * sizeof(int16_t));
        acmStreamUnprepareHeader(stream, &header, 0);
    }
    if (stream != nullptr) {
        acmStreamClose(stream, 0);
    }
    prepared = false;
    stream = nullptr;
}

// Frames the index accepts are MP3; a codec that will not open them, or gives nothing for
// them, is no decoder for this file.
Mp3Decoder::OpenFailure Mp3Decoder::Backend::start(const unsigned char* file, size_t size) {
    data = file;
    if (!index.build(file, size) || index.lengthSamples() <= 0) {
        return OpenFailure::NotMp3;
    }
    const Mp3FrameHeader& format = index.format();
    channels = format.channels;
    samplesPerFrame = format.samplesPerFrame;
    return openCodec() && measureLatency() ? OpenFailure::None : OpenFailure::NoDecoder;
}

bool Mp3Decoder::Backend::openCodec() {
    const Mp3FrameHeader& format = index.format();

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
    if (acmStreamOpen(&stream, nullptr, &coded.wfx, &pcm, nullptr, 0, 0, 0) != MMSYSERR_NOERROR) {
        stream = nullptr;
        return false;
    }
    DWORD outputBytes = 0;
    if (acmStreamSize(stream, kLargestFrameBytes, &outputBytes, ACM_STREAMSIZEF_SOURCE) !=
            MMSYSERR_NOERROR ||
        outputBytes == 0) {
        return false;
    }
    source.resize(kLargestFrameBytes);
    output.resize(outputBytes / sizeof(int16_t));
    header.cbStruct = sizeof(header);
    header.pbSrc = source.data();
    header.cbSrcLength = static_cast<DWORD>(source.size());
    header.pbDst = reinterpret_cast<LPBYTE>(output.data());
    header.cbDstLength = static_cast<DWORD>(output.size() * sizeof(int16_t));
    prepared = acmStreamPrepareHeader(stream, &header, 0) == MMSYSERR_NOERROR;
    return prepared;
}

// Decodes the first frames and compares what came out with what went in. A codec that
// gives nothing cannot play this file.
bool Mp3Decoder::Backend::measureLatency() {
    const size_t probeFrames = std::min(index.frames().size(), kLatencyProbeFrames);
    restartAt(0);
    int64_t produced = 0;
    while (nextFrame < probeFrames || (nextFrame == index.frames().size() && !flushed)) {
        if (!convertNext()) {
            break;
        }
        produced += static_cast<int64_t>(pendingEnd);
    }
    if (produced <= 0) {
        return false;
    }
    const int64_t fed = static_cast<int64_t>(nextFrame) * samplesPerFrame;
    latency = std::clamp<int64_t>(fed - produced, 0, fed);
    return true;
}

void Mp3Decoder::Backend::restartAt(size_t frame) {
    nextFrame = frame;
    startFlag = true;
    flushed = false;
    outputEnd = static_cast<int64_t>(frame) * samplesPerFrame - latency;
    pendingStart = 0;
    pendingEnd = 0;
}

// Converts the next frame, or at the end takes what the codec kept back. False when
// nothing is left.
bool Mp3Decoder::Backend::convertNext() {
    const std::vector<Mp3FrameIndex::Frame>& frames = index.frames();
    DWORD flags = 0;
    if (nextFrame < frames.size()) {
        const Mp3FrameIndex::Frame& frame = frames[nextFrame];
        std::memcpy(source.data(), data + frame.offset, static_cast<size_t>(frame.bytes));
        header.cbSrcLength = static_cast<DWORD>(frame.bytes);
        flags = ACM_STREAMCONVERTF_BLOCKALIGN | (startFlag ? ACM_STREAMCONVERTF_START : 0);
        ++nextFrame;
    } else if (!flushed) {
        header.cbSrcLength = 0;
        flags = ACM_STREAMCONVERTF_END;
        flushed = true;
    } else {
        return false;
    }
    startFlag = false;
    header.cbDstLengthUsed = 0;
    const bool converted = acmStreamConvert(stream, &header, flags) == MMSYSERR_NOERROR;
    const size_t produced = converted ? header.cbDstLengthUsed / (channels * kBytesPerSample) : 0;
    if (flags & ACM_STREAMCONVERTF_END) {
        pendingFirst = outputEnd;
    } else {
        const int64_t end = static_cast<int64_t>(nextFrame) * samplesPerFrame - latency;
        pendingFirst = end - static_cast<int64_t>(produced);
    }
    outputEnd = pendingFirst + static_cast<int64_t>(produced);
    pendingStart = 0;
    pendingEnd = produced;
    return true;
}

int Mp3Decoder::Backend::read(int16_t* samples, int frameCount) {
    const int64_t length = index.lengthSamples();
    int written = 0;
    while (written < frameCount && position < length) {
        if (pendingStart == pendingEnd) {
            if (!convertNext()) {
                break;
            }
            continue;
        }
        const int64_t wanted = position + index.leadingSamples();
        const int64_t available = pendingFirst;
        const int64_t room = std::min<int64_t>(frameCount - written, length - position);
        if (available < wanted) {
            const int64_t skip = std::min<int64_t>(wanted - available, static_cast<int64_t>(pendingEnd - pendingStart));
            pendingStart += static_cast<size_t>(skip);
            pendingFirst += skip;
        } else if (available > wanted) {
            const int64_t gap = std::min(available - wanted, room);
            std::memset(samples + static_cast<size_t>(written) * kChannels, 0,
                        static_cast<size_t>(gap) * kChannels * sizeof(int16_t));
            written += static_cast<int>(gap);
            position += gap;
        } else {
            const int copied = copyPending(samples + static_cast<size_t>(written) * kChannels, static_cast<int>(room));
            written += copied;
            position += copied;
        }
    }
    return written;
}

// Mono is played on both sides.
int Mp3Decoder::Backend::copyPending(int16_t* samples, int frameCount) {
    const int count = static_cast<int>(std::min<size_t>(static_cast<size_t>(frameCount), pendingEnd - pendingStart));
    const int16_t* from = output.data() + pendingStart * static_cast<size_t>(channels);
    for (int i = 0; i < count; ++i) {
        samples[i * kChannels] = from[i * channels];
        samples[i * kChannels + 1] = from[i * channels + channels - 1];
    }
    pendingStart += static_cast<size_t>(count);
    pendingFirst += count;
    return count;
}

Mp3Decoder::Mp3Decoder() = default;

Mp3Decoder::~Mp3Decoder() {
    close();
}

bool Mp3Decoder::open(const unsigned char* data, size_t size) {
    close();
    openFailure_ = OpenFailure::NotMp3;
    if (data == nullptr || size == 0) {
        return false;
    }
    auto backend = std::make_unique<Backend>();
    openFailure_ = backend->start(data, size);
    if (openFailure_ != OpenFailure::None) {
        return false;
    }
    rate_ = backend->index.format().rate;
    lengthFrames_ = backend->index.lengthSamples();
    backend_ = std::move(backend);
    return seek(0);
}

void Mp3Decoder::close() {
    backend_.reset();
    rate_ = 0;
    lengthFrames_ = 0;
}

bool Mp3Decoder::seek(int64_t frame) {
    if (backend_ == nullptr || frame < 0) {
        return false;
    }
    frame = std::min(frame, lengthFrames_);
    const int64_t decoded = frame + backend_->index.leadingSamples();
    const size_t target = static_cast<size_t>(decoded / backend_->samplesPerFrame);
    const size_t first = target > kSeekPreframes ? target - kSeekPreframes : 0;
    backend_->restartAt(first);
    backend_->position = frame;
    return true;
}

int Mp3Decoder::read(int16_t* samples, int frameCount) {
    if (backend_ == nullptr || frameCount <= 0) {
        return 0;
    }
    return backend_->read(samples, frameCount);
}

}  // namespace platform
