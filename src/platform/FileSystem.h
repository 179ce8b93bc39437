#pragma once

#include <string>

// Paths as the system writes them, where this user's program state goes, and the few questions
// about folders that choosing it asks. Nothing here but nativePath allocates: the memory
// tracker asks during static initialisation, before any service exists.
namespace platform {

// path ("sound/song.mp3") with the system's own separators, as the viewer knows it.
std::string nativePath(const std::string& path);

struct StateFolderSettings {
    // The user's state folder as the system's own setting names it ($XDG_STATE_HOME; on
    // Windows %LOCALAPPDATA%); null when unset.
    const char* stateHome;
    // The home folder, under whose ".local/state" the desktop rule puts it when the setting is
    // unset; null where the system has no such rule.
    const char* home;
};

StateFolderSettings stateFolderSettings();

// The program's own folder inside the state folder, spelt as the system's programs spell it.
const char* programStateFolderName();

// A path that names the same place from any working folder.
bool isAbsolutePath(const char* path);
bool isPathSeparator(char character);
bool isFolder(const char* path);
// Creates one folder; ownerOnly restricts it to the user where folders have permission bits.
// True when the folder exists afterwards.
bool makeFolder(const char* path, bool ownerOnly);
// True when a new file can be made in folder now.
bool canCreateFilesIn(const char* folder);

}  // namespace platform
