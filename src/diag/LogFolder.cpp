#include "diag/LogFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kProgramFolder = "kovaro";
constexpr const char* kDefaultStateHome = ".local/state";

bool isSet(const char* value) {
    return value != nullptr && value[0] != '\0';
}

// The desktop base directory rules ignore relative values.
bool isAbsolute(const char* value) {
    return isSet(value) && value[0] == '/';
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

bool isFolder(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool makeFolder(const char* path, bool ownerOnly) {
#ifdef _WIN32
    static_cast<void>(ownerOnly);
    return mkdir(path) == 0 || errno == EEXIST;
#else
    return mkdir(path, ownerOnly ? 0700 : 0777) == 0 || errno == EEXIST;
#endif
}

// Each missing folder on the way is made; only the program's own is restricted to the user,
// parents keep the umask. POSIX calls only: this runs inside the memory tracker's start-up,
// where every block must stay with the code that made it.
bool createFolder(const char* folder) {
    char partial[LogFolder::kCapacity] = {};
    if (!copy(partial, sizeof partial, folder)) {
        return false;
    }
    for (char* separator = std::strchr(partial + 1, '/'); separator != nullptr;
         separator = std::strchr(separator + 1, '/')) {
        *separator = '\0';
        const bool made = isFolder(partial) || makeFolder(partial, false);
        *separator = '/';
        if (!made) {
            return false;
        }
    }
    return (isFolder(folder) || makeFolder(folder, true)) && isFolder(folder);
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
