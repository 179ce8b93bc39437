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
        : data(file),
          index(frameIndex) {}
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

    const unsigned char* data;
    const Mp3FrameIndex& index;
    HACMSTREAM stream = nullptr;
    ACMSTREAMHEADER header{};
    bool prepared = false;
    std::vector<unsigned char> source;
    std::vector<int16_t> output;
    std::vector<unsigned char> silence;  // fed after the last frame
    int channels = 0;
    int64_t samplesPerFrame = 0;
    int64_t latency = 0;

    size_t nextFrame = 0;
    bool startFlag = true;
    bool flushed = false;
    int64_t outputEnd = 0;     // decoded sample index after the last sample converted
    int64_t pendingFirst = 0;  // decoded sample index of output[pendingStart]
    size_t pendingStart = 0;   // in sample frames of the file's channels
    size_t pendingEnd = 0;
    int64_t position = 0;  // decoded frame the next read returns
};

AcmBackend::~AcmBackend() { closeCodec(); }

void AcmBackend::closeCodec() {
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

bool AcmBackend::start(std::string& error) {
    const Mp3FrameHeader& format = index.format();
    channels = format.channels;
    samplesPerFrame = format.samplesPerFrame;
    silence = index.silentFrameAfterTheLast(data);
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
    const MMRESULT opened = acmStreamOpen(&stream, nullptr, &coded.wfx, &pcm, nullptr, 0, 0, 0);
    if (opened != MMSYSERR_NOERROR) {
        stream = nullptr;
        error = "the system has no codec for this MP3 format (" + std::to_string(format.rate) + " Hz, " +
                std::to_string(format.channels) + " channels; codec manager error " + std::to_string(opened) +
                ")";
        return false;
    }
    DWORD outputBytes = 0;
    if (acmStreamSize(stream, kLargestFrameBytes, &outputBytes, ACM_STREAMSIZEF_SOURCE) != MMSYSERR_NOERROR ||
        outputBytes == 0) {
        error = "the system's MP3 codec gives no output size";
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
    if (!prepared) {
        error = "the system's MP3 codec refuses its buffers";
    }
    return prepared;
}

// Decodes the first frames and compares what came out with what went in. A codec that
// gives nothing cannot play this file.
bool AcmBackend::measureLatency() {
    const size_t fedFrames = index.frames().size() + 1;  // and the silence after them
    const size_t probeFrames = std::min(fedFrames, kLatencyProbeFrames);
    restartAt(0);
    int64_t produced = 0;
    while (nextFrame < probeFrames || (nextFrame == fedFrames && !flushed)) {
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

void AcmBackend::restartAt(size_t frame) {
    nextFrame = frame;
    startFlag = true;
    flushed = false;
    outputEnd = static_cast<int64_t>(frame) * samplesPerFrame - latency;
    pendingStart = 0;
    pendingEnd = 0;
}

// Converts the next frame, or at the end takes what the codec kept back. False when
// nothing is left.
bool AcmBackend::convertNext() {
    const std::vector<Mp3FrameIndex::Frame>& frames = index.frames();
    DWORD flags = 0;
    if (nextFrame <= frames.size()) {
        const bool music = nextFrame < frames.size();
        const unsigned char* bytes = music ? data + frames[nextFrame].offset : silence.data();
        const size_t count = music ? static_cast<size_t>(frames[nextFrame].bytes) : silence.size();
        std::memcpy(source.data(), bytes, count);
        header.cbSrcLength = static_cast<DWORD>(count);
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

int AcmBackend::read(int16_t* samples, int frameCount) {
    int written = 0;
    while (written < frameCount) {
        if (pendingStart == pendingEnd) {
            if (!convertNext()) {
                break;
            }
            continue;
        }
        const int64_t available = pendingFirst;
        const int64_t room = frameCount - written;
        if (available < position) {
            const int64_t skip =
                std::min<int64_t>(position - available, static_cast<int64_t>(pendingEnd - pendingStart));
            pendingStart += static_cast<size_t>(skip);
            pendingFirst += skip;
        } else if (available > position) {
            const int64_t gap = std::min(available - position, room);
            std::memset(samples + static_cast<size_t>(written) * kChannels, 0,
                        static_cast<size_t>(gap) * kChannels * sizeof(int16_t));
            written += static_cast<int>(gap);
            position += gap;
        } else {
            const int copied =
                copyPending(samples + static_cast<size_t>(written) * kChannels, static_cast<int>(room));
            written += copied;
            position += copied;
        }
    }
    return written;
}

// Mono is played on both sides.
int AcmBackend::copyPending(int16_t* samples, int frameCount) {
    const int count =
        static_cast<int>(std::min<size_t>(static_cast<size_t>(frameCount), pendingEnd - pendingStart));
    const int16_t* from = output.data() + pendingStart * static_cast<size_t>(channels);
    for (int i = 0; i < count; ++i) {
        samples[i * kChannels] = from[i * channels];
        samples[i * kChannels + 1] = from[i * channels + channels - 1];
    }
    pendingStart += static_cast<size_t>(count);
    pendingFirst += count;
    return count;
}

bool AcmBackend::seek(int64_t decodedFrame) {
    const size_t target = static_cast<size_t>(decodedFrame / samplesPerFrame);
    const size_t runUp = static_cast<size_t>(index.seekRunUpFrames());
    restartAt(target > runUp ? target - runUp : 0);
    position = decodedFrame;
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
