#include "diag/LogFolder.h"

#include <cstdio>

#include "platform/FileSystem.h"

namespace {

constexpr const char* kDefaultStateHome = ".local/state";

bool isSet(const char* value) { return value != nullptr && value[0] != '\0'; }

// The desktop base directory rules ignore relative values.
bool isAbsolute(const char* value) { return isSet(value) && platform::isAbsolutePath(value); }

// False when the text does not fit.
bool fits(int length, std::size_t capacity) {
    return length >= 0 && static_cast<std::size_t>(length) < capacity;
}

bool copy(char* target, std::size_t capacity, const char* text) {
    return fits(std::snprintf(target, capacity, "%s", text), capacity);
}

bool join(char* target, std::size_t capacity, const char* folder, const char* name) {
    return fits(std::snprintf(target, capacity, "%s/%s", folder, name), capacity);
}

// Each missing folder on the way is made; only the program's own is restricted to the user,
// parents keep the umask. No allocation: this runs inside the memory tracker's start-up,
// where every block must stay with the code that made it.
bool createFolder(const char* folder) {
    char partial[LogFolder::kCapacity] = {};
    if (!copy(partial, sizeof partial, folder)) {
        return false;
    }
    for (char* separator = partial + 1; *separator != '\0'; ++separator) {
        if (!platform::isPathSeparator(*separator)) {
            continue;
        }
        const char kept = *separator;
        *separator = '\0';
        const bool made = platform::isFolder(partial) || platform::makeFolder(partial, false);
        *separator = kept;
        if (!made) {
            return false;
        }
    }
    return (platform::isFolder(folder) || platform::makeFolder(folder, true)) && platform::isFolder(folder);
}

LogFolder chooseForThisProcess() {
    const platform::StateFolderSettings settings = platform::stateFolderSettings();
    return LogFolder::choose(platform::canCreateFilesIn("."), settings.stateHome, settings.home);
}

}  // namespace

const LogFolder& LogFolder::process() {
    static const LogFolder folder = chooseForThisProcess();
    return folder;
}

LogFolder LogFolder::choose(bool workingFolderWritable, const char* stateHome, const char* home) {
    LogFolder chosen;
    if (workingFolderWritable) {
        return chosen;
    }
    char base[kCapacity] = {};
    const bool named = isAbsolute(stateHome)
                           ? copy(base, sizeof base, stateHome)
                           : isAbsolute(home) && join(base, sizeof base, home, kDefaultStateHome);
    char folder[kCapacity] = {};
    if (named && join(folder, sizeof folder, base, platform::programStateFolderName()) &&
        createFolder(folder)) {
        copy(chosen.folder_, sizeof chosen.folder_, folder);
    }
    return chosen;
}

bool LogFolder::pathOf(const char* name, char* path, std::size_t capacity) const {
    return folder_[0] == '\0' ? copy(path, capacity, name) : join(path, capacity, folder_, name);
}
