/*
 * Answers questions about paths and folders through POSIX calls and environment variables; a
 * failed check comes back as false, without the reason.
 */
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

constexpr int kProbePathCapacity = 1024;

}  // namespace

std::string nativePath(const std::string& path) { return path; }

// Either pointer is null when its variable is unset.
StateFolderSettings stateFolderSettings() { return {std::getenv("XDG_STATE_HOME"), std::getenv("HOME")}; }

const char* programStateFolderName() { return "kovaro"; }

bool isAbsolutePath(const char* path) { return path != nullptr && path[0] == '/'; }

bool isPathSeparator(char character) { return character == '/'; }

bool isFolder(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool makeFolder(const char* path, bool ownerOnly) {
    // A name that already exists counts as success and keeps its permissions.
    return mkdir(path, ownerOnly ? 0700 : 0777) == 0 || errno == EEXIST;
}

// Only an attempt tells: root passes every permission check, yet /proc and read-only
// mounts refuse its files all the same.
bool canCreateFilesIn(const char* folder) {
    char probe[kProbePathCapacity] = {};
    const int length =
        std::snprintf(probe, sizeof probe, "%s/.kovaro-%ld.tmp", folder, static_cast<long>(getpid()));
    // snprintf returns the length it needed, so 1024 or more means the path was cut short; 1023
    // characters still fit.
    if (length < 0 || length >= static_cast<int>(sizeof probe)) {
        return false;
    }
    // O_EXCL refuses an existing name, so the unlink below removes only a file made here.
    const int file = open(probe, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0) {
        return false;
    }
    close(file);
    unlink(probe);
    return true;
}

}  // namespace platform
