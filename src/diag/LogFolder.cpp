#include "diag/LogFolder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kProgramFolder = "kovaro";
constexpr const char* kDefaultStateHome = ".local/state";

bool isSet(const char* value) {
    return value != nullptr && value[0] != '\0';
}

// The base directory specification ignores relative values.
bool isAbsolute(const char* value) {
    return isSet(value) && std::filesystem::path(value).is_absolute();
}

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

// Only the folder of the program's own is restricted to the user; parents keep the umask.
bool createFolder(const char* folder) {
    std::error_code error;
    if (std::filesystem::create_directories(folder, error)) {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    }
    return !error && std::filesystem::is_directory(folder, error);
}

}  // namespace

const LogFolder& LogFolder::process() {
    static const LogFolder folder =
        choose(access(".", W_OK) == 0, std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    return folder;
}

LogFolder LogFolder::choose(bool workingFolderWritable, const char* stateHome, const char* home) {
    LogFolder chosen;
    if (workingFolderWritable) {
        return chosen;
    }
    char base[kCapacity] = {};
    const bool named = isAbsolute(stateHome) ? copy(base, sizeof base, stateHome)
                                             : isAbsolute(home) && join(base, sizeof base, home, kDefaultStateHome);
    char folder[kCapacity] = {};
    if (named && join(folder, sizeof folder, base, kProgramFolder) && createFolder(folder)) {
        copy(chosen.folder_, sizeof chosen.folder_, folder);
    }
    return chosen;
}

bool LogFolder::pathOf(const char* name, char* path, std::size_t capacity) const {
    return folder_[0] == '\0' ? copy(path, capacity, name) : join(path, capacity, folder_, name);
}
