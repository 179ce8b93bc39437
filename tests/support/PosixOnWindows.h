#pragma once

// The few POSIX calls the suites make for environment variables and scratch folders, in
// Windows terms; force-included into the Windows test binary.

#include <direct.h>
#include <process.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>

inline int setenv(const char* name, const char* value, int overwrite) {
    if (overwrite == 0 && getenv(name) != nullptr) {
        return 0;
    }
    return _putenv_s(name, value) == 0 ? 0 : -1;
}

inline int unsetenv(const char* name) { return _putenv_s(name, "") == 0 ? 0 : -1; }

// Replaces the trailing "XXXXXX" and creates the folder, as on POSIX.
inline char* mkdtemp(char* pattern) {
    if (_mktemp_s(pattern, std::strlen(pattern) + 1) != 0 || _mkdir(pattern) != 0) {
        return nullptr;
    }
    return pattern;
}

// std::filesystem paths are wide on Windows.
inline int chdir(const wchar_t* path) { return _wchdir(path); }
