/*
 * Feeds raw frames through a pipe to an ffmpeg child process, and joins finished parts with a
 * separate ffmpeg run. open starts the child and keeps the pipe's write end, write pushes bytes
 * into it, and finish closes it, which ffmpeg takes as the end of the video, then waits for the
 * exit status. child_ and pipe_ carry this state between calls, negative meaning none; join
 * touches neither and waits for its own child before returning.
 */
#include "capture/VideoEncoder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kEncoderProgram = "ffmpeg";
constexpr const char* kVideoQuality = "18";  // constant rate factor: visually lossless
constexpr const char* kVideoPreset = "veryfast";
constexpr const char* kAudioBitRate = "192k";

// The join's list reads a relative path from the list's own folder, and a quote ends the
// path: each part goes in from the root, its quotes escaped as the list's syntax has them.
std::string listEntryOf(const std::string& part) {
    std::error_code failed;  // no working folder: the path as it is, which may still do
    const std::string path = std::filesystem::absolute(part, failed).string();
    std::string entry = "file '";
    for (const char c : failed ? part : path) {
        // Closes the quoted text, adds an escaped quote and opens it again: /tmp/it's.mkv is
        // listed as '/tmp/it'\''s.mkv'.
        entry += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return entry + "'\n";
}

// The sound has no header, so its format, rate and two channels must be stated ahead of its -i. It
// has to be the second input, because addSound maps it as input 1.
void addMusic(const VideoEncoder::Settings& settings, std::vector<std::string>& arguments) {
    arguments.insert(arguments.end(), {"-f", "s16le", "-ar", std::to_string(settings.soundRate), "-ac", "2",
                                       "-i", settings.soundPath});
}

void addSound(const VideoEncoder::Settings& settings, std::vector<std::string>& arguments) {
    if (settings.lossless) {
        arguments.insert(arguments.end(), {"-map", "1:a:0", "-c:a", "flac", "-shortest"});
    } else {
        arguments.insert(arguments.end(),
                         {"-map", "1:a:0", "-c:a", "aac", "-b:a", kAudioBitRate, "-shortest"});
    }
}

// Goes last in both command lines: ffmpeg applies the options standing before an output path to
// that output. The lossless case names Matroska outright instead of leaving the container to the
// path's extension.
void addContainer(const VideoEncoder::Settings& settings, std::vector<std::string>& arguments) {
    if (settings.lossless) {
        arguments.insert(arguments.end(), {"-f", "matroska", settings.path});
    } else {
        arguments.insert(arguments.end(), {"-movflags", "+faststart", settings.path});
    }
}

std::vector<std::string> encoderArguments(const VideoEncoder::Settings& settings) {
    // ffmpeg splits the stream into frames by size alone: 1920x1080 at four bytes a pixel is
    // 8294400 bytes, and a frame of any other length would shift all those after it.
    std::vector<std::string> arguments = {kEncoderProgram, "-hide_banner", "-loglevel", "error", "-y",
                                          // The frames, as raw pixels on standard input, bottom
                                          // row first, the fourth byte ignored.
                                          "-f", "rawvideo", "-pix_fmt", "rgb0", "-video_size",
                                          std::to_string(settings.width) + "x" +
                                              std::to_string(settings.height),
                                          "-framerate", std::to_string(settings.fps), "-i", "pipe:0"};
    const bool withMusic = !settings.soundPath.empty();
    if (withMusic) {
        addMusic(settings, arguments);
    }
    // Turning the rows over costs ffmpeg nothing: it walks them backwards.
    arguments.insert(arguments.end(), {"-map", "0:v:0", "-vf", "vflip"});
    if (settings.lossless) {
        // Every frame a key frame: the parts of a shared recording join at any frame.
        arguments.insert(arguments.end(), {"-c:v", "ffv1", "-level", "3", "-g", "1", "-pix_fmt", "bgr0"});
    } else {
        // yuv420p halves the colour planes in both directions, so libx264 needs an even width and
        // height here.
        arguments.insert(arguments.end(), {"-c:v", "libx264", "-preset", kVideoPreset, "-crf", kVideoQuality,
                                           "-pix_fmt", "yuv420p"});
    }
    // Zero or less leaves the number of threads to ffmpeg.
    if (settings.threads > 0) {
        arguments.insert(arguments.end(), {"-threads", std::to_string(settings.threads)});
    }
    if (withMusic) {
        // Cut to the frames actually written, so an interrupted capture stays in sync.
        addSound(settings, arguments);
    }
    addContainer(settings, arguments);
    return arguments;
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        // A pipe may take only part of a frame, so the loop goes on from the first byte not yet
        // taken. A signal arriving before any byte is taken shows as EINTR and is no failure.
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

std::string describeExit(int status) {
    if (WIFEXITED(status)) {
        return "ffmpeg ended with exit status " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        return "ffmpeg was ended by signal " + std::to_string(WTERMSIG(status));
    }
    return "ffmpeg ended abnormally";
}

}  // namespace

VideoEncoder::~VideoEncoder() { abandon(); }

std::string VideoEncoder::findProgram(const char* name) {
    const char* const path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t begin = 0;
    // The test includes the end of the string so that a trailing colon counts as an empty entry:
    // "/bin:" is searched as /bin and then as the current folder.
    while (begin <= folders.size()) {
        size_t end = folders.find(':', begin);
        if (end == std::string::npos) {
            end = folders.size();
        }
        const std::string folder = end > begin ? folders.substr(begin, end - begin) : ".";
        const std::string candidate = folder + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        begin = end + 1;
    }
    return {};
}

bool VideoEncoder::open(const Settings& settings, std::string& error) {
    // Ends a video still open, waiting for its ffmpeg, before child_ and pipe_ are overwritten;
    // its result is dropped.
    abandon();
    const std::string program = findProgram(kEncoderProgram);
    if (program.empty()) {
        error = "ffmpeg was not found on PATH; install it (Debian: apt-get install ffmpeg)";
        return false;
    }
    int ends[2] = {-1, -1};
    // Close-on-exec keeps the write end out of ffmpeg; holding it, ffmpeg would never see its
    // input end. The copy that adddup2 makes on standard input does not carry the flag and stays
    // open.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe to ffmpeg: ") + std::strerror(errno);
        return false;
    }
    // A dead ffmpeg must show as a failed write, not end the capture.
    signal(SIGPIPE, SIG_IGN);

    std::vector<std::string> arguments = encoderArguments(settings);
    std::vector<char*> argv;
    // argv points into the strings of arguments, which must stay unchanged until the spawn has
    // returned.
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own: the terminal's Ctrl-C goes to the capture alone.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int spawned = posix_spawn(&child_, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // With a read end still open here, a dead ffmpeg would leave write blocked on a full pipe
    // instead of failing.
    close(ends[0]);
    if (spawned != 0) {
        close(ends[1]);
        child_ = -1;
        // posix_spawn returns its error number, so the message is made from that and not from
        // errno.
        error = "cannot start " + program + ": " + std::strerror(spawned);
        return false;
    }
    pipe_ = ends[1];
    return true;
}

// Lists the parts in a temporary file beside the output and has ffmpeg copy their video stream
// unchanged, encoding the music once over the whole length. Since nothing is re-encoded, the parts
// must share codec, size and pixel format. Blocks until ffmpeg ends.
bool VideoEncoder::join(const std::vector<std::string>& parts, const Settings& settings, std::string& error) {
    const std::string program = findProgram(kEncoderProgram);
    const std::string list = settings.path + ".parts.txt";
    FILE* const file = std::fopen(list.c_str(), "w");
    if (file == nullptr) {
        error = "cannot write " + list + ": " + std::strerror(errno);
        return false;
    }
    for (const std::string& part : parts) {
        std::fputs(listEntryOf(part).c_str(), file);
    }
    std::fclose(file);
    // The list holds absolute paths, which the concat reader refuses unless -safe is 0.
    std::vector<std::string> arguments = {kEncoderProgram, "-hide_banner", "-loglevel", "error", "-y", "-f",
                                          "concat",        "-safe",        "0",         "-i",    list};
    const bool withMusic = !settings.soundPath.empty();
    if (withMusic) {
        addMusic(settings, arguments);
    }
    arguments.insert(arguments.end(), {"-map", "0:v:0", "-c:v", "copy"});
    if (withMusic) {
        addSound(settings, arguments);
    }
    addContainer(settings, arguments);
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = -1;
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int spawned = posix_spawn(&child, program.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        unlink(list.c_str());
        error = "cannot start " + program + ": " + std::strerror(spawned);
        return false;
    }
    int status = 0;
    pid_t waited = -1;
    do {
        waited = waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // ffmpeg reads the list while it runs, so it is removed only after the wait, whether the join
    // worked or not.
    unlink(list.c_str());
    if (waited < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "joining the parts failed: " +
                (waited < 0 ? std::string("lost track of ffmpeg") : describeExit(status));
        return false;
    }
    return true;
}

// Blocks while the pipe is full, which holds the capture to the encoder's pace. Success means the
// bytes are in the pipe, not that they are encoded; later errors show up in finish.
bool VideoEncoder::write(const uint8_t* frame, size_t bytes, std::string& error) {
    if (pipe_ < 0) {
        error = "the video is not open";
        return false;
    }
    if (!writeAll(pipe_, frame, bytes)) {
        error = std::string("ffmpeg stopped taking frames: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool VideoEncoder::finish(std::string& error) {
    if (child_ < 0) {
        error = "the video is not open";
        return false;
    }
    if (pipe_ >= 0) {
        // Must come before the wait: ffmpeg reads until its input ends, so waiting with the pipe
        // open would never return.
        close(pipe_);
        pipe_ = -1;
    }
    int status = 0;
    pid_t waited = -1;
    do {
        waited = waitpid(child_, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // Cleared before the result is judged, so the child is never waited for twice, and another
    // finish reports that the video is not open.
    child_ = -1;
    if (waited < 0) {
        error = std::string("lost track of ffmpeg: ") + std::strerror(errno);
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = describeExit(status);
        return false;
    }
    return true;
}

// Closes the input and waits instead of killing ffmpeg, so the frames already sent can still be
// written out. Does nothing when no video is open, which lets open and the destructor call it
// unconditionally.
void VideoEncoder::abandon() {
    if (child_ >= 0) {
        std::string ignored;
        finish(ignored);
    }
    if (pipe_ >= 0) {
        close(pipe_);
        pipe_ = -1;
    }
}
