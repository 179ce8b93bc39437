#include "session/HeadlessDemo.h"

#include <GL/gl.h>

#include <iterator>

#include "app/Application.h"
#include "app/DisplaySettings.h"
#include "app/Services.h"
#include "diag/LogFolder.h"
#include "effects/EffectTimeline.h"
#include "gl/GLState.h"
#include "gl/GLWindow.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Events.h"
#include "platform/Keyboard.h"
#include "timeline/Effect.h"
#include "timeline/EffectManager.h"
#include "timeline/Random.h"
#include "timeline/Timer.h"

namespace {

// The generator's state at process start: the idea effect draws its layout unseeded.
constexpr uint32_t kInitialRandomState = 1;

// The demo's loop handles pending messages between frames; nothing here acts on them.
void drainMessages() {
    platform::Message message;
    while (platform::peekMessage(message)) {
    }
}

// Where the log went: the working folder, or the state folder when that was not writable.
std::string seeTheLog() {
    char path[LogFolder::kCapacity] = {};
    return std::string(" (see ") +
           (LogFolder::process().pathOf("loki.htm", path, sizeof path) ? path : "loki.htm") + ")";
}

}  // namespace

HeadlessDemo::~HeadlessDemo() { stop(); }

bool HeadlessDemo::start(int width, int height, std::string& error) {
    stop();
    width_ = width;
    height_ = height;
    platform::Display::useHeadless();
    // As at process start, so that a second session in one process draws the same frames.
    kovaroSrand(kInitialRandomState);
    GLState::reset();
    platform::Keyboard::forgetPresses();
    // The timer takes 0 as its start, so demo time equals the virtual clock.
    platform::Clock::useVirtual(0);

    application_ = new Application;  // resets the display settings
    DisplaySettings::setResolution(width, height);
    DisplaySettings::setFullscreen(false);
    DisplaySettings::setSound(false);
    DisplaySettings::setAccepted(true);

    servicesCreated_ = true;
    if (!createServices()) {
        error = "the demo's services could not be created" + seeTheLog();
        return false;
    }
    if (!application_->startDemo()) {
        // The folder is right when it was a picture that ended the start-up.
        error = application_->pictureProblem().empty()
                    ? "the demo could not start: is this the folder that holds gfx/ and sound/?" + seeTheLog()
                    : "the demo could not start on a picture: " + application_->pictureProblemReport();
        return false;
    }
    return true;
}

bool HeadlessDemo::restart(std::string& error) { return start(width_, height_, error); }

// Needs a started session, as application_ is used without a null check.
void HeadlessDemo::drawFrame(uint32_t demoTime) {
    drainMessages();
    platform::Clock::setVirtual(demoTime);
    application_->frame();
}

void HeadlessDemo::drawFrameUnrasterized(uint32_t demoTime) {
    // The demo's state cache does not track this switch, so it cannot be fooled by it.
    glEnable(GL_RASTERIZER_DISCARD);
    drawFrame(demoTime);
    glDisable(GL_RASTERIZER_DISCARD);
}

void HeadlessDemo::drawEffectOnly(const TimelineEntry& entry, uint32_t demoTime) {
    platform::Clock::setVirtual(demoTime);
    // The clock must already hold demoTime here, and the tick must come before the effect's
    // update.
    gTimer->tick();
    entry.effect->update();
    entry.effect->render();
}

void HeadlessDemo::finish() { glFinish(); }

void HeadlessDemo::present() { gGLWindow.swapBuffers(); }

// Services go before the application, the reverse of their creation. The flag and the null pointer
// make repeated calls harmless, and a failed start() can be cleaned up here too.
void HeadlessDemo::stop() {
    if (servicesCreated_) {
        destroyServices();
        servicesCreated_ = false;
    }
    if (application_ != nullptr) {
        delete application_;
        application_ = nullptr;
        gGLWindow.kill();
        platform::Clock::useReal();
    }
}

bool HeadlessDemo::depthMaskOn() { return GLState::isEnabled(GLState::DEPTH_MASK); }

std::vector<TimelineEntry> HeadlessDemo::timeline() {
    std::vector<TimelineEntry> entries;
    if (gEffectManager == nullptr) {
        return entries;
    }
    // The effects are registered in the timeline's order (Application::registerEffects).
    for (uint32_t i = 0; i < gEffectManager->count() && i < std::size(kTimeline); ++i) {
        Effect* const effect = gEffectManager->get(i);
        if (effect != nullptr) {
            entries.push_back({kTimeline[i].name, effect->start(), effect->end(), effect});
        }
    }
    return entries;
}
