#include "bench/BenchSession.h"

#include <GL/gl.h>
#include <cxxabi.h>

#include <cctype>
#include <cstdlib>
#include <typeinfo>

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
#include "timeline/Timer.h"

namespace {

// The generator's state at process start: the idea effect draws its layout unseeded.
constexpr uint32_t kInitialRandomState = 1;
constexpr const char* kEffectSuffix = "Effect";

// Between frames the demo's loop handles pending messages; nothing here acts on them.
void drainMessages() {
    platform::Message message;
    while (platform::peekMessage(message)) {
    }
}

// "IdeaEffect" becomes "idea": the name the timeline gives the effect.
std::string timelineName(const Effect& effect) {
    int status = 0;
    char* const demangled = abi::__cxa_demangle(typeid(effect).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : typeid(effect).name();
    std::free(demangled);
    const std::string suffix = kEffectSuffix;
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        name.resize(name.size() - suffix.size());
    }
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

}  // namespace

BenchSession::~BenchSession() { stop(); }

void BenchSession::useHeadlessDrivers() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

bool BenchSession::start(int width, int height, std::string& error) {
    stop();
    useHeadlessDrivers();
    // As at process start, so that a second session in one process draws the same frames.
    kovaroSrand(kInitialRandomState);
    GLState::reset();
    platform::Keyboard::forgetPresses();
    // The timer takes 0 as its start, so the demo time equals the virtual clock.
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
        error = "the demo could not start: run where gfx/ and sound/ are (see loki.htm)";
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void BenchSession::drawFrame(uint32_t demoTime) {
    drainMessages();
    platform::Clock::setVirtual(demoTime);
    application_->frame();
}

void BenchSession::finish() { glFinish(); }

void BenchSession::drawEffectOnly(const TimelineEntry& entry, uint32_t demoTime) {
    platform::Clock::setVirtual(demoTime);
    gTimer->tick();
    entry.effect->update();
    entry.effect->render();
}

void BenchSession::present() { gGLWindow.swapBuffers(); }

void BenchSession::stop() {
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

std::vector<TimelineEntry> BenchSession::timeline() const {
    std::vector<TimelineEntry> entries;
    if (gEffectManager == nullptr) {
        return entries;
    }
    for (uint32_t i = 0; i < gEffectManager->count(); ++i) {
        Effect* const effect = gEffectManager->get(i);
        if (effect != nullptr) {
            entries.push_back({timelineName(*effect), effect->start, effect->end, effect});
        }
    }
    return entries;
}
