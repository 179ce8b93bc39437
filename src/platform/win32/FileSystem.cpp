#include "platform/FileSystem.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

constexpr int kProbePathCapacity = MAX_PATH * 2;

bool isDriveLetter(char character) {
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
}

}  // namespace

std::string nativePath(const std::string& path) {
    std::string native = path;
    std::replace(native.begin(), native.end(), '/', '\\');
    return native;
}

// The per-user folder for data that does not roam with the profile; Windows has no rule that
// derives it from the home folder.
StateFolderSettings stateFolderSettings() { return {std::getenv("LOCALAPPDATA"), nullptr}; }

const char* programStateFolderName() { return "Kovaro"; }

// "C:\..." or a network path "\\server\share\..."; "\folder" and "C:folder" still depend on
// the current drive or its folder.
bool isAbsolutePath(const char* path) {
    if (path == nullptr) {
        return false;
    }
    const bool drivePath = isDriveLetter(path[0]) && path[1] == ':' && isPathSeparator(path[2]);
    const bool networkPath = isPathSeparator(path[0]) && isPathSeparator(path[1]);
    return drivePath || networkPath;
}

bool isPathSeparator(char character) { return character == '\\' || character == '/'; }

bool isFolder(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A new folder inherits the access of its parent, which under the user's profile is the
// user's alone.
bool makeFolder(const char* path, bool) {
    return CreateDirectoryA(path, nullptr) != 0 || GetLastError() == ERROR_ALREADY_EXISTS;
}

// Only making a file tells: the folder's read-only flag means nothing to files, and access
// lists, Controlled Folder Access and the like refuse only the attempt. The file is the
// system's to remove, even if this process dies holding it.
bool canCreateFilesIn(const char* folder) {
    char probe[kProbePathCapacity] = {};
    const int length = std::snprintf(probe, sizeof probe, "%s\\~kovaro-%lu.tmp", folder,
                                     static_cast<unsigned long>(GetCurrentProcessId()));
    if (length < 0 || length >= static_cast<int>(sizeof probe)) {
        return false;
    }
    const HANDLE file =
        CreateFileA(probe, GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(file);
    return true;
}

}  // namespace platform
