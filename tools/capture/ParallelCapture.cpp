/*
 * Shares one capture among several processes and puts their results together. plan cuts the range
 * into segments_ and has to return true before execute is called. execute starts this same program
 * once for each segment, followWorkers reads their progress pipes until they close and collects
 * the exit codes, and join checks the results in order and, for a video, merges the parts and adds
 * the music. The Worker records carry pid, pipe, frame count and exit code from one step to the
 * next.
 */
#include "capture/ParallelCapture.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "capture/CaptureRun.h"
#include "capture/FrameLayout.h"
#include "capture/FrameSchedule.h"
#include "capture/MusicPiece.h"
#include "capture/ProgressLine.h"
#include "capture/VideoEncoder.h"
#include "resources/DataFiles.h"
#include "session/HeadlessDemo.h"

// POSIX leaves this declaration to the program; startWorker copies the list for each worker.
extern char** environ;

namespace {

using Output = CaptureOptions::Output;

// The first number after stdin, stdout and stderr. The worker learns it from kProgressVariable.
constexpr int kProgressDescriptor = 3;
constexpr int kPollMilliseconds = 250;
constexpr const char* kThreadsVariable = "LP_NUM_THREADS";
// The smallest picture the demo starts at, only to read its timeline.
constexpr int kPlanningSize = 64;

// Rounds down as FrameSchedule::timeOf does. The product is formed in 64 bits because frame * 1000
// would overflow 32 bits beyond frame 4294967.
uint64_t millisecondsOf(uint32_t frame, int fps) {
    return uint64_t{frame} * 1000 / static_cast<uint64_t>(fps);
}

// The timeline is read from a demo started at 64 x 48 and stopped again before returning. The
// result is empty when the demo cannot start, which plan takes as a reason not to share the work.
std::vector<SegmentPlan::CostWindow> costWindows(std::string& error) {
    std::vector<SegmentPlan::CostWindow> windows;
    HeadlessDemo demo;
    if (!demo.start(kPlanningSize, kPlanningSize * 3 / 4, error)) {
        return windows;
    }
    for (const TimelineEntry& entry : HeadlessDemo::timeline()) {
        windows.push_back({entry.start, entry.end, SegmentPlan::frameCostOf(entry.name),
                           SegmentPlan::warmUpShareOf(entry.name)});
    }
    demo.stop();
    return windows;
}

// A file that cannot be opened gives an empty string; the text is only used in a failure message.
std::string readAll(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

struct ParallelCapture::Worker {
    pid_t pid = -1;
    int progress = -1;  // the read end of the worker's progress pipe
    // The bytes after the last complete line, kept because a read can end in the middle of a
    // report.
    std::string pending;
    // The latest total the worker reported, not a sum of its reports.
    uint32_t framesDone = 0;
    bool warm = false;
    bool running = false;
    // Filled in once the process has been waited for; before that it holds no result.
    int exitCode = -1;
    std::string log;
};

// The cores this process may run on (taskset narrows them), not all the machine has.
int ParallelCapture::defaultJobs() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
        return CPU_COUNT(&allowed);
    }
    // Reached when the affinity mask cannot be read, as on a machine with more processors than
    // cpu_set_t holds. hardware_concurrency may return 0 for unknown, hence the 1.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}

// False means that the capture is not shared: one job, a still picture, SegmentPlan declining for
// this number of cores, no timeline, or a plan of a single segment. A job count of 0 or less
// stands for one job a core.
bool ParallelCapture::plan(std::string& error) {
    const int cores = defaultJobs();
    const int jobs = options_.jobs > 0 ? options_.jobs : cores;
    if (jobs <= 1 || options_.output == Output::Still || !SegmentPlan::canShare(cores)) {
        return false;
    }
    const std::vector<SegmentPlan::CostWindow> windows = costWindows(error);
    if (windows.empty()) {
        return false;
    }
    const FrameSchedule schedule(options_.from, options_.to, options_.fps);
    segments_ = SegmentPlan::plan(options_.from, schedule.frameCount(), options_.fps, jobs, cores, windows);
    return segments_.size() > 1;
}

// The index is padded to three digits, so index 7 of an archive gives /part-007.mkv and a folder
// listing shows the parts in their order.
std::string ParallelCapture::partPath(size_t index) const {
    char name[32] = {};
    std::snprintf(name, sizeof name, options_.archive ? "/part-%03zu.mkv" : "/part-%03zu.mp4", index);
    return partsFolder_ + name;
}

std::vector<std::string> ParallelCapture::workerArguments(size_t index) const {
    // Frame numbers become times here. At 60 fps, a segment of 120 frames from frame 120 runs from
    // options_.from + 2000 to options_.from + 4000. The end is the start of the next segment, and
    // as FrameSchedule leaves out the end time, the frame on the border belongs to the later
    // segment alone.
    const SegmentPlan::Segment& segment = segments_[index];
    const uint32_t from =
        options_.from + static_cast<uint32_t>(millisecondsOf(segment.firstFrame, options_.fps));
    // The last segment ends at the requested time itself, not at one rounded down from a frame
    // number.
    const bool last = index + 1 == segments_.size();
    const uint32_t to = last ? options_.to
                             : options_.from + static_cast<uint32_t>(millisecondsOf(
                                                   segment.firstFrame + segment.frameCount, options_.fps));
    // The first entry is argv[0]. One job keeps a worker from sharing out its own segment again,
    // as plan returns false for it.
    std::vector<std::string> arguments = {"kovaro-capture",
                                          "--jobs",
                                          "1",
                                          "--width",
                                          std::to_string(options_.width),
                                          "--height",
                                          std::to_string(options_.height),
                                          "--fps",
                                          std::to_string(options_.fps),
                                          "--from",
                                          std::to_string(from),
                                          "--to",
                                          std::to_string(to)};
    if (options_.supersample > 1) {
        arguments.insert(arguments.end(), {"--supersample", std::to_string(options_.supersample)});
    }
    if (options_.everyFrameWarmUp) {
        arguments.push_back("--exact-warm-up");
    } else if (options_.quickWarmUp) {
        arguments.push_back("--quick-warm-up");
    }
    switch (options_.output) {
        case Output::Video:
            // The parts carry no sound: join lays one continuous piece of music under the whole
            // video.
            arguments.insert(arguments.end(), {"--no-audio", "--out", partPath(index)});
            if (options_.archive) {
                arguments.push_back("--archive");
            }
            break;
        case Output::Frames:
            // Workers write straight into the final folder, so the numbers must not collide: with
            // numberFrom 1, the segment that starts at frame 120 begins at number 121.
            arguments.insert(arguments.end(), {"--frames", options_.path, "--number-from",
                                               std::to_string(options_.numberFrom + segment.firstFrame)});
            break;
        case Output::RenderOnly: arguments.push_back("--render-only"); break;
        // plan refuses stills, so no worker is started for one.
        case Output::Still: break;
    }
    return arguments;
}

bool ParallelCapture::startWorker(size_t index, Worker& worker, std::string& error) const {
    int ends[2] = {-1, -1};
    // Close-on-exec keeps the pipe ends out of workers started later. A write end inherited by
    // another worker would hold this pipe open after its own worker had gone.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe to a worker: ") + std::strerror(errno);
        return false;
    }
    std::vector<std::string> arguments = workerArguments(index);
    // argv points into the strings of arguments, so that vector must stay alive and unchanged
    // until the spawn. The same holds for envp and environment below, which is why the pointers
    // are taken only after the last push_back.
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    // llvmpipe starts a thread a core by default: shared out, the workers fill the machine
    // without each scheduling more threads than there are cores.
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        environment.emplace_back(*variable);
    }
    // 16 cores and 5 segments give 3 threads each; 4 cores and 6 segments would give 0, raised to
    // 1.
    const int coresEach = std::max(1, defaultJobs() / static_cast<int>(segments_.size()));
    // A value the user has set is already among the copied variables and stays in force.
    if (std::getenv(kThreadsVariable) == nullptr) {
        environment.push_back(std::string(kThreadsVariable) + "=" + std::to_string(coresEach));
    }
    environment.push_back(std::string(kEncoderThreadsVariable) + "=" + std::to_string(coresEach));
    environment.push_back(std::string(kProgressVariable) + "=" + std::to_string(kProgressDescriptor));
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    worker.log = partsFolder_ + "/worker-" + std::to_string(index) + ".log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the order they are added: stdout has to be opened on the log before
    // stderr is made a copy of it, or the error output would miss the log.
    posix_spawn_file_actions_adddup2(&actions, ends[1], kProgressDescriptor);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, worker.log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // /proc/self/exe is the running program itself, whatever the working directory or PATH.
    // posix_spawn returns its error number, so the message below uses spawned and not errno.
    const int spawned =
        posix_spawn(&worker.pid, "/proc/self/exe", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go in either case: while it is open, the read end
    // never reports end of file and followWorkers would not finish.
    close(ends[1]);
    if (spawned != 0) {
        close(ends[0]);
        error = std::string("cannot start a worker: ") + std::strerror(spawned);
        return false;
    }
    worker.progress = ends[0];
    worker.running = true;
    return true;
}

// Reads what the workers report ("warm", then the frames done) until every one has ended.
void ParallelCapture::followWorkers(std::vector<Worker>& workers,
                                    const volatile std::sig_atomic_t& stopRequested) const {
    uint32_t total = 0;
    double totalCost = 0.0;
    for (const SegmentPlan::Segment& segment : segments_) {
        total += segment.frameCount;
        totalCost += segment.cost;
    }
    ProgressLine progress;
    progress.begin("capturing", total);
    for (;;) {
        std::vector<pollfd> watched;
        for (const Worker& worker : workers) {
            if (worker.progress >= 0) {
                watched.push_back({worker.progress, POLLIN, 0});
            }
        }
        if (watched.empty()) {
            break;
        }
        poll(watched.data(), watched.size(), kPollMilliseconds);
        for (Worker& worker : workers) {
            if (worker.progress < 0) {
                continue;
            }
            char text[256];
            const ssize_t got = read(worker.progress, text, sizeof text);
            // End of file comes once the worker has closed its end, at the latest when it exits.
            // Setting progress to -1 drops the pipe from the next round, and the loop ends when
            // none is left.
            if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
                close(worker.progress);
                worker.progress = -1;
                continue;
            }
            if (got < 0) {
                continue;
            }
            worker.pending.append(text, static_cast<size_t>(got));
            size_t line = 0;
            // One read can bring several reports or part of one: "wa" followed by "rm\n12\n" gives
            // "warm" and then 12.
            while ((line = worker.pending.find('\n')) != std::string::npos) {
                const std::string report = worker.pending.substr(0, line);
                worker.pending.erase(0, line + 1);
                if (report == "warm") {
                    worker.warm = true;
                } else {
                    worker.framesDone = static_cast<uint32_t>(std::strtoul(report.c_str(), nullptr, 10));
                }
            }
        }
        uint32_t done = 0;
        double costDone = 0.0;
        for (size_t i = 0; i < workers.size(); ++i) {
            const SegmentPlan::Segment& segment = segments_[i];
            done += workers[i].framesDone;
            // segment.cost includes the warm-up, which counts in full once reported; the rest
            // grows with the frames. With cost 50, warm-up 10 and 40 of 100 frames done, that is
            // 10 + 40 * 40 / 100 = 26. The max keeps an empty segment from dividing by zero.
            costDone += (workers[i].warm ? segment.warmUpCost : 0.0) +
                        (segment.cost - segment.warmUpCost) * workers[i].framesDone /
                            std::max<uint32_t>(1, segment.frameCount);
        }
        // A stop request only halts the display; the pipes are still read until the workers have
        // ended.
        if (stopRequested == 0) {
            progress.update(done, totalCost > 0.0 ? costDone / totalCost : 1.0);
        }
    }
    progress.end();
    for (Worker& worker : workers) {
        int status = 0;
        pid_t waited = -1;
        // A signal can interrupt the wait, and giving up then would lose the exit status.
        do {
            waited = waitpid(worker.pid, &status, 0);
        } while (waited < 0 && errno == EINTR);
        worker.running = false;
        // A worker ended by a signal has no exit status and counts as failed.
        worker.exitCode =
            waited == worker.pid && WIFEXITED(status) ? WEXITSTATUS(status) : CaptureRun::kFailed;
    }
}

int ParallelCapture::execute(const volatile std::sig_atomic_t& stopRequested) {
    const auto started = std::chrono::steady_clock::now();
    // Frames need no merging, so their own folder also holds the logs; the other outputs get a
    // folder of their own next to the result.
    partsFolder_ = (options_.output == Output::Frames ? options_.path : options_.path + ".parts");
    std::error_code problem;
    std::filesystem::create_directories(partsFolder_, problem);
    std::vector<Worker> workers(segments_.size());
    std::string error;
    bool allStarted = true;
    for (size_t i = 0; i < workers.size() && allStarted; ++i) {
        allStarted = startWorker(i, workers[i], error);
        if (!allStarted) {
            std::fprintf(stderr, "kovaro-capture: %s\n", error.c_str());
            // Drops the entry that has neither process nor pipe. The workers already running are
            // still followed to their end and waited for before the failure is returned.
            workers.resize(i);
        }
    }
    followWorkers(workers, stopRequested);
    if (!allStarted) {
        return CaptureRun::kFailed;
    }
    // Taken before join, so the reported speed leaves out the merging.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const int result = join(workers, seconds, stopRequested);
    for (const Worker& worker : workers) {
        // After a failure the logs stay for inspection, and so do the video parts below.
        if (result == CaptureRun::kDone || result == CaptureRun::kInterrupted) {
            unlink(worker.log.c_str());
        }
    }
    // For frames, partsFolder_ is the output folder itself and must not be deleted.
    if (options_.output != Output::Frames &&
        (result == CaptureRun::kDone || result == CaptureRun::kInterrupted)) {
        std::filesystem::remove_all(partsFolder_, problem);
    }
    return result;
}

// Keeps the runs in order up to the first that ended short, so that no frame is missing
// or doubled; a worker that failed fails the whole.
int ParallelCapture::join(const std::vector<Worker>& workers, double seconds,
                          const volatile std::sig_atomic_t& stopRequested) {
    std::vector<std::string> parts;
    uint32_t kept = 0;
    bool complete = workers.size() == segments_.size();
    for (size_t i = 0; i < workers.size(); ++i) {
        const Worker& worker = workers[i];
        if (worker.exitCode != CaptureRun::kDone && worker.exitCode != CaptureRun::kInterrupted) {
            std::fprintf(stderr, "kovaro-capture: worker %zu failed (exit status %d):\n%s", i,
                         worker.exitCode, readAll(worker.log).c_str());
            return CaptureRun::kFailed;
        }
        // A worker stopped before its first frame adds no part to the list.
        if (worker.framesDone > 0) {
            parts.push_back(partPath(i));
            kept += worker.framesDone;
        }
        // If three workers have 100 frames each and the second stops at 40, 140 frames are kept
        // and the third part is left out, since it would follow a gap.
        if (worker.exitCode != CaptureRun::kDone || worker.framesDone < segments_[i].frameCount) {
            complete = false;
            break;
        }
    }
    if (options_.output == Output::Video && !parts.empty()) {
        VideoEncoder::Settings settings;
        settings.path = options_.path;
        settings.fps = options_.fps;
        settings.lossless = options_.archive;
        std::string error;
        // Declared outside the audio branch because its destructor deletes the sound file, which
        // VideoEncoder::join still needs.
        MusicPiece music;
        if (options_.audio) {
            // The music lasts as long as the frames kept, not the range asked for: 140 frames at
            // 50 fps take 2.8 s of it.
            if (!music.write(DataFiles::process().find(CaptureRun::kMusicPath), options_.from,
                             static_cast<double>(kept) / options_.fps, options_.path + ".music.raw", error)) {
                std::fprintf(stderr, "kovaro-capture: %s\n", error.c_str());
                return CaptureRun::kFailed;
            }
            settings.soundPath = music.path();
            settings.soundRate = music.rate();
        }
        if (!VideoEncoder::join(parts, settings, error)) {
            std::fprintf(stderr, "kovaro-capture: %s\n", error.c_str());
            return CaptureRun::kFailed;
        }
    }
    std::fprintf(stderr,
                 "kovaro-capture: %u %s (%.3f s of the demo) in %.1f s by %zu workers, %.2f frames/s%s%s\n",
                 kept, kept == 1 ? "frame" : "frames", static_cast<double>(kept) / options_.fps, seconds,
                 workers.size(), seconds > 0.0 ? kept / seconds : 0.0,
                 options_.output == Output::RenderOnly ? ", rendered only" : ", written to ",
                 options_.output == Output::RenderOnly ? "" : options_.path.c_str());
    // A stop request gives kInterrupted even when each segment is complete.
    if (!complete || stopRequested != 0) {
        std::fprintf(stderr, "kovaro-capture: stopped early; what was done is kept\n");
        return CaptureRun::kInterrupted;
    }
    return CaptureRun::kDone;
}
