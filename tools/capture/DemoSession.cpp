#include "capture/DemoSession.h"

#include <cstdlib>

#include "app/Application.h"
#include "app/DisplaySettings.h"
#include "app/Services.h"
#include "gl/GLState.h"
#include "gl/GLWindow.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Keyboard.h"
#include "timeline/Effect.h"
#include "timeline/EffectManager.h"
#include "timeline/Random.h"

namespace {

// The generator's state at process start: the idea effect draws its layout unseeded.
constexpr uint32_t kInitialRandomState = 1;

// The demo's loop handles pending messages between frames; nothing here acts on them.
void drainMessages() {
    platform::Message message;
    while (platform::peekMessage(message)) {
    }
}

}  // namespace

DemoSession::~DemoSession() { stop(); }

void DemoSession::useHeadlessDrivers() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Ctrl-C must reach the capture's own handler, not become a quit message.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
}

bool DemoSession::start(int width, int height, std::string& error) {
    stop();
    width_ = width;
    height_ = height;
    useHeadlessDrivers();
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
        error = "the demo's services could not be created (see loki.htm)";
        return false;
    }
    if (!application_->startDemo()) {
        error = "the demo could not start: is this the folder that holds gfx/ and sound/? (see loki.htm)";
        return false;
    }
    return true;
}

bool DemoSession::restart(std::string& error) { return start(width_, height_, error); }

bool DemoSession::depthMaskOn() { return GLState::isEnabled(GLState::DEPTH_MASK); }

void DemoSession::drawFrame(uint32_t demoTime) {
    drainMessages();
    platform::Clock::setVirtual(demoTime);
    application_->frame();
}

void DemoSession::present() { gGLWindow.swapBuffers(); }

void DemoSession::stop() {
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

std::vector<TimeWindow> DemoSession::effectWindows() {
    std::vector<TimeWindow> windows;
    if (gEffectManager == nullptr) {
        return windows;
    }
    for (uint32_t i = 0; i < gEffectManager->count(); ++i) {
        const Effect* const effect = gEffectManager->get(i);
        if (effect != nullptr) {
            windows.push_back({effect->start, effect->end});
        }
    }
    return windows;
}
