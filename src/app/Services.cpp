/*
 * Creates the process-wide services one by one and tears them down again. Creation stops at the
 * first failure without cleaning up, so destroyServices must run on that path too and checks each
 * global before releasing it.
 */
#include "app/Services.h"

#include <cstdio>

#include "audio/Music.h"
#include "audio/Sound.h"
#include "diag/Log.h"
#include "platform/MessageBox.h"
#include "resources/TextureManager.h"
#include "scene/SceneManager.h"
#include "timeline/EffectManager.h"
#include "timeline/Timer.h"

namespace {

constexpr const char* kErrorColour = "#ff0000";

void showError(const char* text) {
    char message[256] = {};
    std::snprintf(message, sizeof(message), "%s", text);
    platform::showMessageBox("Error", message);
}

}  // namespace

bool createServices() {
    // The log comes first because later failures are written to it; its own failure can only go to
    // a message box.
    if (Log::create("loki.htm") == nullptr) {
        showError("Error when creating log file\n");
        return false;
    }
    if (TextureManager::create() == nullptr) {
        gLog->writeToLog("Couldn't create TextureManager", kErrorColour);
        return false;
    }
    if (EffectManager::create() == nullptr) {
        gLog->writeToLog("Couldn't create EffectManager", kErrorColour);
        return false;
    }
    if (SceneManager::create(gLog) == nullptr) {
        gLog->writeToLog("Couldn't create SceneManager", kErrorColour);
        return false;
    }
    if (Sound::create(gLog) == nullptr) {
        showError("Error when creating Sound instance\n");
        return false;
    }
    if (Timer::create() == nullptr) {
        showError("Error when creating timer instance\n");
        return false;
    }
    return true;
}

void destroyServices() {
    // The music goes first: stopping and closing its stream uses the player owned by gSound, which
    // is released further down.
    gMusic.stop();
    gMusic.free();
    if (gEffectManager != nullptr) {
        EffectManager::release();
    }
    if (gSceneManager != nullptr) {
        SceneManager::release(gLog);
    }
    if (gTextureManager != nullptr) {
        TextureManager::release(gLog);
    }
    if (gSound != nullptr) {
        Sound::release();
    }
    if (gTimer != nullptr) {
        Timer::release();
    }
    // Last, because the scene and texture managers still take gLog when they are released.
    if (gLog != nullptr) {
        Log::free();
    }
}
