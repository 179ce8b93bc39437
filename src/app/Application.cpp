/*
 * Runs the demo from the viewer's settings to its last frame. Start-up goes through startDemo,
 * which opens the window, registers and uploads textures, sets up the timeline and font, loads the
 * music and starts the clock last; apart from the sound library, a step that reports failure ends
 * it with false. After that, frame is called repeatedly: it advances the clock, handles the keys
 * and draws the effects whose time window holds the current demo time. Nearly all work happens on
 * process-wide objects, so the services must be created first.
 */
#include "app/Application.h"

#include <GL/gl.h>

#include <cstdio>
#include <string>

#include "app/DisplaySettings.h"
#include "app/TextureTable.h"
#include "audio/Music.h"
#include "audio/Sound.h"
#include "diag/Log.h"
#include "effects/EffectTimeline.h"
#include "gl/GLWindow.h"
#include "gl/View.h"
#include "platform/FileSystem.h"
#include "platform/Keyboard.h"
#include "resources/DataFiles.h"
#include "resources/Font.h"
#include "resources/PictureCheck.h"
#include "resources/PictureRequirements.h"
#include "resources/Texture.h"
#include "resources/TextureManager.h"
#include "scene/SceneManager.h"
#include "timeline/Effect.h"
#include "timeline/EffectManager.h"
#include "timeline/Timer.h"

namespace {

constexpr int kMessageSize = 256;
constexpr const char* kErrorColour = "#ff0000";
constexpr const char* kMusicPath = "sound/song.mp3";
constexpr float kSeekStep = 500.0f;
constexpr float kShiftSeekStep = 5000.0f;
constexpr const char* kPictureHelp = "kovaro-assets check says what every picture needs";

}  // namespace

bool Application::servicesExist() {
    return gLog != nullptr && gTextureManager != nullptr && gEffectManager != nullptr &&
           gSceneManager != nullptr && gSound != nullptr && gTimer != nullptr;
}

bool Application::init() {
    if (!servicesExist()) {
        return false;
    }
    setupDialog_.show();
    // show has returned by now, so the viewer's answer is already in DisplaySettings.
    return startAfterDialog();
}

void Application::askSettings(platform::DialogClosed answered, void* user) {
    if (!servicesExist()) {
        // The callback runs even when nothing was shown, so the caller still gets its turn to
        // finish the run. The settings are then still unaccepted, and startAfterDialog returns
        // false.
        answered(user);
        return;
    }
    setupDialog_.showThen(answered, user);
}

// The test for acceptance comes first, so a refused or closed dialog never opens a window.
bool Application::startAfterDialog() { return DisplaySettings::getAccepted() && startDemo(); }

bool Application::startDemo() {
    // Checked again because this can be called directly, without passing through init or
    // askSettings.
    if (!servicesExist()) {
        return false;
    }
    const int width = DisplaySettings::getWidth();
    const int height = DisplaySettings::getHeight();
    // The window comes before everything that draws or uploads, since OpenGL calls need its
    // context.
    if (!gGLWindow.createWindow(width, height, GLWindow::kDefaultBits, DisplaySettings::getFullscreen())) {
        gLog->writeToLog("Couldn't create GLWindow", kErrorColour);
        return false;
    }
    gView.init(width, height);
    // The order matters and the chain stops at the first failure: textures are registered before
    // the effects are added, and initAll runs only once every timeline entry is in the manager.
    if (!gSceneManager->checkScenes() || !registerTextures() || !registerEffects() ||
        !gEffectManager->initAll()) {
        return false;
    }
    gTextureManager->uploadTextures(gLog);
    if (!gFont.build(32, 32, gTextureManager, "font32x32")) {
        return false;
    }
    if (DisplaySettings::getSound()) {
        Sound::setEnabled(true);
    }
    // The result decides only whether the success line is logged. Start-up goes on either way; a
    // music file that does not load is what ends it below.
    if (Sound::initLibrary(gLog)) {
        gLog->writeToLog("FMOD initialization succeeded");
    }
    musicPath_ = platform::nativePath(DataFiles::process().find(kMusicPath));
    if (!gMusic.load(musicPath_.c_str(), gLog)) {
        char message[kMessageSize] = {};
        // snprintf cuts the text to 255 characters plus the terminator, so a very long path is
        // shortened in the log rather than overrunning the buffer.
        std::snprintf(message, sizeof(message), "Stream file: %s not loaded", musicPath_.c_str());
        gLog->writeToLog(message);
        return false;
    }
    // Clock and music start back to back, after all the slow loading, so that demo time and song
    // position begin together.
    gTimer->start();
    gMusic.play(gLog);
    return true;
}

bool Application::registerTextures() {
    // Both texts are emptied first, so a later start-up does not report the picture of an earlier
    // one.
    pictureProblem_.clear();
    pictureProblemReport_.clear();
    for (const PictureEntry& picture : kDemoPictures) {
        if (!registerPicture(DataFiles::process().find(picture.path).c_str(), picture.name)) {
            return false;
        }
    }
    for (const RenderTargetEntry& target : kDemoRenderTargets) {
        if (!gTextureManager->addRenderTarget(target.size, target.size, target.name)) {
            return false;
        }
    }
    return true;
}

// The texture manager reads the picture; whether it serves is what kovaro-assets check says.
bool Application::registerPicture(const char* path, const char* name) {
    const std::string shownPath = platform::nativePath(path);
    // There are two ways to fail: the manager cannot take the file, or it takes it and the
    // judgement below turns it down. Both leave a report behind before returning false.
    if (!gTextureManager->addTexture(path, name, ImageKind::PCX)) {
        reportRefusedPicture(PictureCheck::explainRefusal(shownPath));
        return false;
    }
    const PictureRequirement* const requirement = PictureRequirements::findByTextureName(name);
    Texture* const texture = gTextureManager->getTexture(name);
    // A picture with no listed requirement has nothing to be judged against and is accepted as
    // loaded.
    if (requirement == nullptr || texture == nullptr) {
        return true;
    }
    const PictureVerdict verdict = PictureCheck::judge(*requirement, texture->getImage(), shownPath);
    if (!verdict.serves()) {
        reportRefusedPicture(verdict);
        return false;
    }
    return true;
}

// The row of loki.htm; the program that started the demo tells standard error.
void Application::reportRefusedPicture(const PictureVerdict& verdict) {
    pictureProblem_ = verdict.reason;
    // The report grows by indented lines: reason "A" with remedy "B" gives "A", "  B", then the
    // help line. With an empty remedy it is just "A" and the help line.
    pictureProblemReport_ = verdict.reason;
    if (!verdict.remedy.empty()) {
        pictureProblemReport_ += "\n  " + verdict.remedy;
    }
    pictureProblemReport_ += std::string("\n  ") + kPictureHelp;
    const std::string row = "Couldn't use picture " + verdict.reason + " (" + kPictureHelp + ")";
    gLog->writeToLog(row.c_str(), kErrorColour);
}

bool Application::registerEffects() {
    for (const TimelineEffect& entry : kTimeline) {
        if (!gEffectManager->add(entry.start, entry.end, entry.make(), entry.name)) {
            return false;
        }
    }
    return true;
}

bool Application::frame() {
    gTimer->tick();
    const float demoTime = gTimer->demoTime();
    // The comparison is strict: a frame at exactly 196000 is still drawn, the first one past it
    // asks to stop without drawing.
    if (demoTime > kDemoEnd) {
        return true;
    }
    pollSeekKeys();
    if (platform::Keyboard::asyncKeyState(platform::Key::Escape) != 0) {
        return true;
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // This demoTime was read before the seek keys were polled, so a seek in this frame does not
    // change which effects are chosen now.
    renderEffectsAt(demoTime);
    glFlush();
    if (!gGLWindow.isFullscreen()) {
        showTitle();
    }
    return false;
}

// The seeks act from the next frame on: the effects drawn now read the clock again.
void Application::pollSeekKeys() {
    const float step =
        platform::Keyboard::asyncKeyState(platform::Key::Shift) != 0 ? kShiftSeekStep : kSeekStep;
    // Clock and music must move by the same amount or picture and song drift apart. With Shift and
    // Right, both go forward by 5000.
    const int32_t musicStep = static_cast<int32_t>(step);
    if (platform::Keyboard::asyncKeyState(platform::Key::Right) != 0) {
        gTimer->seek(step);
        gMusic.setPosition(gMusic.getPosition() + musicStep);
    }
    // Tested independently of the right key: with both down, a step forward is followed by an
    // equal step back.
    if (platform::Keyboard::asyncKeyState(platform::Key::Left) != 0) {
        gTimer->seek(-step);
        gMusic.setPosition(gMusic.getPosition() - musicStep);
    }
}

// Windows are exclusive at both ends: at a shared boundary neither effect draws.
void Application::renderEffectsAt(float demoTime) {
    // Effects whose windows overlap are updated and rendered in index order, so the manager's
    // order decides what is drawn later. An effect from 1000 to 2000 runs at 1500, but not at 1000
    // or 2000.
    for (uint32_t i = 0; i < gEffectManager->count(); ++i) {
        Effect* const effect = gEffectManager->get(i);
        if (effect != nullptr && static_cast<float>(effect->start()) < demoTime &&
            static_cast<float>(effect->end()) > demoTime) {
            effect->update();
            effect->render();
        }
    }
}

void Application::showTitle() {
    char title[kMessageSize] = {};
    std::snprintf(title, sizeof(title), "Time elapsed:%f FPS:%f",
                  static_cast<double>(gTimer->elapsedSeconds()), static_cast<double>(gTimer->fps()));
    gGLWindow.setTitle(title);
}
