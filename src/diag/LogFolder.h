#pragma once

#include <cstddef>

// Where the run's logs go ("loki.htm", "memory.log", "memleaks.log"): the working folder when
// the program may write there, as it always did; otherwise (started from a menu in "/", in a
// read-only folder, on Windows from Program Files, C:\ or a protected folder) the user's state
// folder, created when missing: $XDG_STATE_HOME/kovaro or ~/.local/state/kovaro on Linux,
// %LOCALAPPDATA%\Kovaro on Windows. The memory tracker asks during static initialisation, so
// the choice needs no service of the program.
class LogFolder {
public:
    static constexpr std::size_t kCapacity = 512;

    // The folder of this process, chosen at the first call.
    static const LogFolder& process();
    // The choice for a working folder that is writable or not, with the system's state-folder
    // setting and home folder (null when unset; see platform::stateFolderSettings). Stays with
    // the working folder when the state folder cannot be named or created: the logs then fail
    // to open as they did before.
    static LogFolder choose(bool workingFolderWritable, const char* stateHome, const char* home);

    // Empty for the working folder.
    const char* folder() const { return folder_; }
    // name inside the folder (name itself for the working folder); false when it does not fit.
    bool pathOf(const char* name, char* path, std::size_t capacity) const;

private:
    char folder_[kCapacity] = {};
};
