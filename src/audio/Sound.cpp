/*
 * Keeps the one sound service and reports its start-up failures to the log as numeric codes.
 * create() makes the service, initLibrary() then brings its player up step by step, and release()
 * takes both down. A failed step in initLibrary() also clears the sound flag, which lives outside
 * the service and can be read when none exists.
 */
#include "audio/Sound.h"

#include "diag/Log.h"

#include <new>

Sound* gSound = nullptr;

namespace {

bool gSoundExists = false;
bool gSoundEnabled = false;

constexpr int kMixRate = 44100;

constexpr int kCodeWrongVersion = 3;
constexpr int kCodeOutputFailed = 4;
constexpr int kCodeInitFailed = 5;
constexpr int kCodeAlreadyRunning = 6;
constexpr int kCodeOutOfMemory = 7;

constexpr const char* kErrorColour = "#ff0000";
constexpr const char* kWarningColour = "#550000";

void logCode(Log* log, int code, const char* colour) {
    if (log != nullptr) {
        log->writeToLog(code, colour);
    }
}

bool failStart(Log* log, int code) {
    logCode(log, code, kErrorColour);
    Sound::setEnabled(false);
    return false;
}

}  // namespace

Sound* Sound::create(Log* log) {
    if (gSoundExists) {
        // The running service stays reachable through gSound; only this caller gets null.
        logCode(log, kCodeAlreadyRunning, kWarningColour);
        return nullptr;
    }
    gSound = new (std::nothrow) Sound;
    if (gSound == nullptr) {
        logCode(log, kCodeOutOfMemory, kErrorColour);
        return nullptr;
    }
    gSoundExists = true;
    return gSound;
}

void Sound::release() {
    if (gSound != nullptr) {
        gSound->player_.close();
    }
    if (gSoundExists) {
        gSoundExists = false;
        delete gSound;
        gSound = nullptr;
    }
}

bool Sound::initLibrary(Log* log) {
    if (gSound == nullptr) {
        return failStart(log, kCodeInitFailed);
    }
    StreamPlayer& player = gSound->player_;
    if (!player.versionSupported()) {
        return failStart(log, kCodeWrongVersion);
    }
    if (!player.selectOutput() || !player.selectDriver(platform::AudioDevice::kDefaultOutput)) {
        return failStart(log, kCodeOutputFailed);
    }
    // The level meter needs an open device, so it follows init(). Closing on failure also stops
    // the output layer that selectOutput() started.
    if (!player.init(kMixRate) || !player.enableSpectrum(true)) {
        player.close();
        return failStart(log, kCodeInitFailed);
    }
    return true;
}

void Sound::setEnabled(bool enabled) { gSoundEnabled = enabled; }

bool Sound::isEnabled() { return gSoundEnabled; }
