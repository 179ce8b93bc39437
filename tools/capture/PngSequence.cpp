/*
 * Writes images as numbered PNG files into one folder; open must succeed first, since it sets the
 * folder and the starting number from which write builds each path.
 */
#include "capture/PngSequence.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "resources/PngFile.h"

bool PngSequence::open(const std::string& folder, std::string& error, uint32_t firstNumber) {
    std::error_code problem;
    std::filesystem::create_directories(folder, problem);
    if (problem || access(folder.c_str(), W_OK) != 0) {
        error = "cannot write frames into " + folder +
                (problem ? ": " + problem.message() : std::string(": not writable"));
        return false;
    }
    folder_ = folder;
    next_ = firstNumber;
    return true;
}

bool PngSequence::write(const Image& frame, std::string& error) {
    const std::string path = folder_ + "/" + fileName(next_);
    if (!PngFile::write(frame, path.c_str(), error)) {
        return false;
    }
    // Moves on only after a successful write, so a failure leaves no gap: if frame 7 fails, the
    // next call tries frame-000007.png again.
    ++next_;
    return true;
}

std::string PngSequence::fileName(uint32_t index) {
    char name[32] = {};
    std::snprintf(name, sizeof name, "frame-%06u.png", index);
    return name;
}
