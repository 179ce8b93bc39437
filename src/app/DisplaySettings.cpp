/*
 * Keeps the viewer's choices in one process-wide record behind static getters and setters.
 * SetupDialog resets it on construction and fills it when the viewer answers; the start-up reads
 * it afterwards.
 */
#include "app/DisplaySettings.h"

namespace {

struct Settings {
    int32_t width = 640;
    int32_t height = 480;
    bool fullscreen = false;
    bool sound = false;
    bool accepted = false;
};

// A function-local static is built on first use, so the record is ready however early a caller
// asks.
Settings& settings() {
    static Settings values;
    return values;
}

}  // namespace

// Assigning a fresh Settings restores the member defaults above, including accepted = false.
void DisplaySettings::reset() { settings() = Settings{}; }

int32_t DisplaySettings::getWidth() { return settings().width; }
int32_t DisplaySettings::getHeight() { return settings().height; }
bool DisplaySettings::getFullscreen() { return settings().fullscreen; }
bool DisplaySettings::getSound() { return settings().sound; }
bool DisplaySettings::getAccepted() { return settings().accepted; }

void DisplaySettings::setResolution(int32_t width, int32_t height) {
    settings().width = width;
    settings().height = height;
}
void DisplaySettings::setFullscreen(bool fullscreen) { settings().fullscreen = fullscreen; }
void DisplaySettings::setSound(bool sound) { settings().sound = sound; }
void DisplaySettings::setAccepted(bool accepted) { settings().accepted = accepted; }
