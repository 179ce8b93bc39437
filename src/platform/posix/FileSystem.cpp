/*
 * Answers path and folder questions with POSIX calls and environment variables, keeping no state
 * between calls.
 */
#include "platform/FileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

std::string nativePath(const std::string& path) {
    return path;
}

StateFolderSettings stateFolderSettings() {
    // Either pointer is null when its variable is unset; the strings belong to the environment.
    return {std::getenv("XDG_STATE_HOME"), std::getenv("HOME")};
}

const char* programStateFolderName() {
    return "kovaro";
}

bool isAbsolutePath(const char* path) {
    return path != nullptr && path[0] == '/';
}

bool isPathSeparator(char character) {
    return character == '/';
}

bool isFolder(const char* path) {
    struct stat status {};
    // stat follows symbolic links, so a link to a folder counts as one.
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool makeFolder(const char* path, bool ownerOnly) {
    // Makes only the last component, so the parent must exist; the umask may narrow the mode
    // further.
    return mkdir(path, ownerOnly ? 0700 : 0777) == 0 || errno == EEXIST;
}

// Permission bits, read-only mounts and the user's rights are all that decide here.
bool canCreateFilesIn(const char* folder) {
    return access(folder, W_OK) == 0;
}

}  // namespace platform
