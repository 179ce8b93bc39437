/*
 * Captures one range, either in this process or through the workers of ParallelCapture. The output
 * is checked before anything is rendered; then the demo starts, warms up to the first frame and
 * the loop draws, starts a read-back and swaps. FramePipeline carries the pixels from FrameReader
 * to FrameWriter, whose thread calls FrameOutput to filter them and to encode or save them.
 * FrameOutput is opened before the first frame is taken and finished only after the pipeline,
 * since the writer uses it until then.
 */
#include "capture/CaptureRun.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "capture/FrameFilter.h"
#include "capture/FrameLayout.h"
#include "capture/FrameReader.h"
#include "capture/FrameSchedule.h"
#include "capture/MusicPiece.h"
#include "capture/ParallelCapture.h"
#include "capture/PngSequence.h"
#include "capture/ProgressLine.h"
#include "capture/VideoEncoder.h"
#include "capture/FrameWriter.h"
#include "capture/WarmUp.h"
#include "resources/DataFiles.h"
#include "resources/Image.h"
#include "resources/PngFile.h"
#include "session/HeadlessDemo.h"

namespace {

using Output = CaptureOptions::Output;

// A worker of a shared recording encodes on its share of the cores; a lone recording leaves
// the choice to ffmpeg.
int encoderThreads() {
    const char* const share = std::getenv(ParallelCapture::kEncoderThreadsVariable);
    // Unset, negative and non-numeric values all end as 0, the value that leaves the choice to
    // ffmpeg.
    return share != nullptr ? std::max(0, std::atoi(share)) : 0;
}

// Hands back the exit code, so that a caller can report and return in one statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "kovaro-capture: %s\n", message.c_str());
    return CaptureRun::kFailed;
}

// Makes the folder a file goes into and tries the file itself, so that a bad path is told
// before minutes of rendering rather than after.
bool checkWritableFile(const std::string& path, std::string& error) {
    const std::filesystem::path file(path);
    std::error_code problem;
    if (file.has_parent_path()) {
        // problem is not looked at: without its folder the file cannot be opened below, and errno
        // then gives the reason.
        std::filesystem::create_directories(file.parent_path(), problem);
    }
    const bool existed = access(path.c_str(), F_OK) == 0;
    // No O_TRUNC: a recording already at this path keeps its contents through the check.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    close(fd);
    // Only a file that the check itself made is removed, so a run that fails later leaves no empty
    // file behind.
    if (!existed) {
        unlink(path.c_str());
    }
    return true;
}

// A still is a range of one millisecond, so it takes the same path as a recording: at 5000 the
// range is 5000 to 5001.
FrameSchedule scheduleOf(const CaptureOptions& options) {
    if (options.output == Output::Still) {
        return FrameSchedule(options.at, options.at + 1, options.fps);
    }
    return FrameSchedule(options.from, options.to, options.fps);
}

// Takes frames at the drawn size and puts them out as the options ask. It keeps a reference to the
// options, which must outlive it. open comes before the first write, finish after the last.
class FrameOutput {
public:
    explicit FrameOutput(const CaptureOptions& options)
        : options_(options),
          drawn_(options.width * options.supersample, options.height * options.supersample) {}

    const FrameLayout& drawnLayout() const { return drawn_; }

    bool open(const FrameSchedule& schedule, std::string& error) {
        // One buffer serves every halved frame. It has the output size, not the drawn one: 640 x
        // 480 takes 640 * 480 * 4 = 1228800 bytes.
        if (options_.supersample > 1) {
            halved_.resize(frameBytes());
        }
        // Only the PNG outputs need a picture; the encoder is given the rows as they were read
        // back.
        if ((options_.output == Output::Frames || options_.output == Output::Still) &&
            !picture_.allocate(static_cast<unsigned>(options_.width),
                               static_cast<unsigned>(options_.height))) {
            error = "no memory for a frame of this size";
            return false;
        }
        switch (options_.output) {
            case Output::Video: {
                VideoEncoder::Settings settings;
                settings.path = options_.path;
                settings.width = options_.width;
                settings.height = options_.height;
                settings.fps = options_.fps;
                settings.lossless = options_.archive;
                settings.threads = encoderThreads();
                if (options_.audio) {
                    // The music starts where the range does and lasts as long as its frames. It is
                    // written before the encoder opens, because the settings need its path and
                    // rate.
                    if (!music_.write(DataFiles::process().find(CaptureRun::kMusicPath), options_.from,
                                      schedule.seconds(schedule.frameCount()), options_.path + ".music.raw",
                                      error)) {
                        return false;
                    }
                    settings.soundPath = music_.path();
                    settings.soundRate = music_.rate();
                }
                return video_.open(settings, error);
            }
            case Output::Frames: return frames_.open(options_.path, error, options_.numberFrom);
            case Output::Still:
            case Output::RenderOnly: return true;
        }
        return true;
    }

    // A frame as read back at the drawn size, bottom row first; on the writer's thread.
    bool write(const uint8_t* drawn, std::string& error) {
        const uint8_t* frame = drawn;
        // Halving comes before the flip into a picture, so the flip handles a quarter of the
        // pixels.
        if (options_.supersample > 1) {
            FrameFilter::halve(drawn, drawn_.frameWidth(), drawn_.frameHeight(), halved_.data());
            frame = halved_.data();
        }
        switch (options_.output) {
            case Output::Video: return video_.write(frame, frameBytes(), error);
            case Output::Frames:
                FrameFilter::toPicture(frame, picture_);
                return frames_.write(picture_, error);
            case Output::Still:
                FrameFilter::toPicture(frame, picture_);
                return PngFile::write(picture_, options_.path.c_str(), error);
            case Output::RenderOnly: return true;
        }
        return true;
    }

    // Only a video has an end to write; the other outputs succeed here without touching error.
    bool finish(std::string& error) { return options_.output != Output::Video || video_.finish(error); }

private:
    // The size of a frame as written. At supersample 2 the drawn frame holds four times as many
    // bytes.
    size_t frameBytes() const {
        return static_cast<size_t>(options_.width) * static_cast<size_t>(options_.height) *
               Image::kBytesPerPixel;
    }

    const CaptureOptions& options_;
    const FrameLayout drawn_;
    std::vector<uint8_t> halved_;
    Image picture_;
    MusicPiece music_;  // ffmpeg reads it until the end: outlives the encoder
    VideoEncoder video_;
    PngSequence frames_;
};

// The read-back of frame N is collected once frame N + 1 is drawn and its read started, then
// handed to the writer's thread.
class FramePipeline {
public:
    // The callback keeps a reference to output and runs on the writer's thread, so output must
    // outlive the pipeline and its write must not be called from elsewhere meanwhile.
    FramePipeline(FrameOutput& output)
        : reader_(output.drawnLayout()),
          writer_(reader_.frameBytes(), [&output](const uint8_t* frame, std::string& error) {
              return output.write(frame, error);
          }) {}

    // After drawing, before the swap.
    bool take(std::string& error) {
        reader_.start();
        // The first frame only starts its read; from the second on the reader is full and the
        // frame before is collected.
        return !reader_.isFull() || collectOldest(error);
    }

    // Collects every read in flight and frees the GL buffers: before the context goes.
    bool drain(std::string& error) {
        bool ok = true;
        while (ok && reader_.inFlight() > 0) {
            ok = collectOldest(error);
        }
        // Freed after a failed collection too, since the context may be about to go.
        reader_.release();
        return ok;
    }

    bool finish(std::string& error) {
        std::string drainError;
        const bool drained = drain(drainError);
        // The writer is finished even when draining failed, so that frames already submitted are
        // dealt with. If both fail, the writer's reason is the one reported.
        const bool written = writer_.finish(error);
        if (written && !drained) {
            error = drainError;
        }
        return drained && written;
    }

private:
    bool collectOldest(std::string& error) {
        uint8_t* const frame = writer_.acquire();
        // Without a buffer the frame has nowhere to go, so the result and the reason come from
        // finishing the writer. finish() above then calls it a second time.
        if (frame == nullptr) {
            return writer_.finish(error);
        }
        if (!reader_.collectOldest(frame)) {
            // Each acquired buffer leaves by giveBack or by submit; this one holds no frame to
            // write.
            writer_.giveBack(frame);
            error = "the driver did not hand a frame back";
            return false;
        }
        writer_.submit(frame);
        return true;
    }

    // Declared before writer_, whose constructor asks it for the frame size.
    FrameReader reader_;
    FrameWriter writer_;
};

// A worker of a shared recording tells its parent how far it is, a line at a time.
class WorkerReport {
public:
    WorkerReport() {
        const char* const descriptor = std::getenv(ParallelCapture::kProgressVariable);
        // The parent passes the number of an open descriptor; without the variable fd_ is -1 and
        // send does nothing.
        fd_ = descriptor != nullptr ? std::atoi(descriptor) : -1;
    }

    void send(const std::string& line) const {
        if (fd_ < 0) {
            return;
        }
        const std::string text = line + "\n";
        // A parent gone away must not end the recording.
        [[maybe_unused]] const ssize_t written = ::write(fd_, text.data(), text.size());
    }

private:
    int fd_ = -1;
};

}  // namespace

void CaptureRun::reportDone(uint32_t done, const FrameSchedule& schedule, double seconds) const {
    const char* const where = options_.output == Output::RenderOnly ? ", rendered only" : ", written to ";
    const char* const path = options_.output == Output::RenderOnly ? "" : options_.path.c_str();
    if (options_.output == Output::Still) {
        std::fprintf(stderr, "kovaro-capture: the frame at %u ms in %.1f s%s%s\n", options_.at, seconds,
                     where, path);
        return;
    }
    // Length and rate come from done rather than the planned count, so they hold after an early
    // stop: 120 frames in 4 s are 30.00 frames/s. No elapsed time gives 0 instead of a division by
    // zero.
    std::fprintf(stderr, "kovaro-capture: %u %s (%.3f s of the demo) in %.1f s, %.2f frames/s%s%s\n", done,
                 done == 1 ? "frame" : "frames", schedule.seconds(done), seconds,
                 seconds > 0.0 ? done / seconds : 0.0, where, path);
}

bool CaptureRun::checkOutput(std::string& error) const {
    switch (options_.output) {
        case Output::Video:
            if (VideoEncoder::findProgram("ffmpeg").empty()) {
                error = "ffmpeg was not found on PATH; install it (Debian: apt-get install ffmpeg)";
                return false;
            }
            if (options_.audio && access(DataFiles::process().find(kMusicPath).c_str(), R_OK) != 0) {
                error =
                    std::string("cannot read the music ") + kMusicPath +
                    ": run from the folder that holds gfx/ and sound/, install the demo, or pass --no-audio";
                return false;
            }
            return checkWritableFile(options_.path, error);
        case Output::Still: return checkWritableFile(options_.path, error);
        case Output::Frames: {
            // A throwaway sequence tries the folder; FrameOutput opens it again for the real
            // frames.
            PngSequence probe;
            return probe.open(options_.path, error);
        }
        case Output::RenderOnly: return true;
    }
    return true;
}

int CaptureRun::execute(const volatile std::sig_atomic_t& stopRequested) {
    std::string error;
    if (!checkOutput(error)) {
        return fail(error);
    }
    // Any count but 1 tries to share the range, 0 included. plan has three outcomes: true, and the
    // workers do it all; false with a reason, and the run fails; false with error empty, and the
    // range is captured here.
    if (options_.jobs != 1) {
        ParallelCapture parallel(options_);
        if (parallel.plan(error)) {
            return parallel.execute(stopRequested);
        }
        if (!error.empty()) {
            return fail(error);
        }
    }
    WorkerReport report;
    FrameOutput output(options_);
    const FrameLayout& layout = output.drawnLayout();
    HeadlessDemo demo;
    // The demo runs at the drawn size: 1920 x 1080 at supersample 2 is rendered at 3840 x 2160.
    if (!demo.start(layout.pictureWidth(), layout.pictureHeight(), error)) {
        return fail(error);
    }
    const FrameSchedule schedule = scheduleOf(options_);
    ProgressLine progress;

    // Each effect of a recording starts in a GL context of its own (see WarmUp), unless
    // every frame is asked to follow from the one before in a single context.
    const bool freshEffects = !options_.everyFrameWarmUp;
    // The start of the effect that the current context was made for; the loop compares each
    // frame's effect with it.
    uint32_t effectStart = WarmUp::effectStartBefore(schedule.timeOf(0));
    bool warm = false;
    if (options_.quickWarmUp) {
        warm = WarmUp::run(demo, schedule, progress, stopRequested, error);
    } else if (options_.everyFrameWarmUp) {
        warm = WarmUp::runFull(demo, schedule, progress, stopRequested);
    } else {
        warm = WarmUp::fromEffectStart(demo, effectStart, schedule.timeOf(0), options_.fps, progress,
                                       stopRequested, error);
    }
    if (!warm) {
        // The output is not open yet, so a stop during the warm-up has nothing to finish.
        return stopRequested != 0 ? kInterrupted : fail(error);
    }
    report.send("warm");

    if (!output.open(schedule, error)) {
        return fail(error);
    }
    const bool reading = options_.output != Output::RenderOnly;
    // Declared after output and demo, so it is destroyed before them: its writer uses output, and
    // its read buffers belong to the demo's context.
    FramePipeline pipeline(output);
    progress.begin("capturing", schedule.frameCount());
    const auto captureStart = std::chrono::steady_clock::now();
    uint32_t done = 0;
    bool written = true;
    // done counts the frames drawn: a stop that arrives during the tenth frame still lets it
    // through and leaves done at 10.
    for (; done < schedule.frameCount() && stopRequested == 0 && written; ++done) {
        const uint32_t time = schedule.timeOf(done);
        if (freshEffects && WarmUp::effectStartBefore(time) != effectStart) {
            effectStart = WarmUp::effectStartBefore(time);
            ProgressLine quiet = ProgressLine::quiet();
            // The order matters: frames still in flight are collected and their buffers freed
            // before restart destroys the context, and only then is the new effect brought up to
            // this time.
            written =
                pipeline.drain(error) && demo.restart(error) &&
                WarmUp::fromEffectStart(demo, effectStart, time, options_.fps, quiet, stopRequested, error);
            // The frame at this time has not been drawn, so done stays as it is. After a stop,
            // written turns true again and the frames so far are finished as usual.
            if (!written) {
                written = stopRequested != 0;  // a stop on the way is no failure
                break;
            }
        }
        demo.drawFrame(time);
        if (reading) {
            written = pipeline.take(error);
        }
        demo.present();
        progress.update(done + 1);
        report.send(std::to_string(done + 1));
    }
    std::string pipelineError;
    // Runs after a failure as well, because the writer must be done with output before output is
    // finished. An error from the loop is kept, as it came first.
    if (!pipeline.finish(pipelineError) && written) {
        written = false;
        error = pipelineError;
    }
    progress.end();
    std::string finishError;
    const bool finished = output.finish(finishError);
    if (!written) {
        // A second failure while finishing is added in brackets after the first reason.
        return fail(error + (finished ? "" : " (" + finishError + ")"));
    }
    if (!finished) {
        return fail(finishError);
    }
    // The time includes finishing the file and the warm-ups between effects, but not the first
    // warm-up.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - captureStart).count();
    reportDone(done, schedule, seconds);
    if (stopRequested != 0) {
        std::fprintf(stderr, "kovaro-capture: stopped early; what was done is kept\n");
        return kInterrupted;
    }
    return kDone;
}
