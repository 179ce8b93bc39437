#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Application;
class Effect;

// One effect of the running timeline, as the bench reports it.
struct TimelineEntry {
    std::string name;  // the class name without "Effect", in lower case: "idea", "palikka", ...
    uint32_t start = 0;
    uint32_t end = 0;
    Effect* effect = nullptr;
};

// The demo started without its dialog in an offscreen window, on the virtual clock and without
// sound, so that any frame can be drawn at an exact demo time with the demo's own frame code.
class BenchSession {
public:
    BenchSession() = default;
    ~BenchSession();
    BenchSession(const BenchSession&) = delete;
    BenchSession& operator=(const BenchSession&) = delete;

    // Offscreen SDL video and silent audio; call before anything touches SDL.
    static void useHeadlessDrivers();

    bool start(int width, int height, std::string& error);
    // One frame of the demo at demoTime, as the frame loop draws it (clear, effects, flush).
    void drawFrame(uint32_t demoTime);
    // Waits until the driver has finished drawing everything sent so far.
    static void finish();
    void present();
    // Only the effect's update and render at demoTime, as the frame loop calls them, without
    // the clear, the flush and the window title around them.
    static void drawEffectOnly(const TimelineEntry& entry, uint32_t demoTime);
    void stop();

    std::vector<TimelineEntry> timeline() const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    Application* application_ = nullptr;
    bool servicesCreated_ = false;
    int width_ = 0;
    int height_ = 0;
};
