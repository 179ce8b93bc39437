#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Application;
class Effect;

// One effect of the running timeline.
struct TimelineEntry {
    std::string name;  // its name on the timeline: "idea", "palikka", ...
    uint32_t start = 0;
    uint32_t end = 0;
    Effect* effect = nullptr;
};

// The demo itself, started without its dialog in an offscreen window, on the virtual clock and
// with sound off: the same services, start-up, effects and frame as a viewer's run, so that any
// frame can be drawn at an exact demo time. One session at a time in a process.
class HeadlessDemo {
public:
    HeadlessDemo() = default;
    ~HeadlessDemo();
    HeadlessDemo(const HeadlessDemo&) = delete;
    HeadlessDemo& operator=(const HeadlessDemo&) = delete;

    // False with a reason when the demo cannot start (missing data, no GL).
    bool start(int width, int height, std::string& error);
    // Starts again from nothing, at the same size.
    bool restart(std::string& error);
    // One frame of the demo at demoTime, as the frame loop draws it (clear, effects, flush),
    // into the back buffer.
    void drawFrame(uint32_t demoTime);
    // The same frame with every primitive and clear sent and dropped before it is
    // rasterized: the GL state and the driver's vertex stream as drawFrame leaves them, the
    // pixels and the depth buffer untouched. For frames drawn only for what they leave behind.
    void drawFrameUnrasterized(uint32_t demoTime);
    // Only the effect's update and render at demoTime, as the frame loop calls them, without
    // the clear, the flush and the window title around them.
    static void drawEffectOnly(const TimelineEntry& entry, uint32_t demoTime);
    // Waits until the driver has finished drawing everything sent so far.
    static void finish();
    // Ends the frame as the demo's loop does.
    void present();
    void stop();

    // Whether the frame drawn last left the depth mask on: then the next frame's clear
    // empties the depth buffer, and nothing but the GL state carries over.
    static bool depthMaskOn();
    // The effects on the demo's timeline, in timeline order; empty while stopped.
    static std::vector<TimelineEntry> timeline();
    int width() const { return width_; }
    int height() const { return height_; }

private:
    Application* application_ = nullptr;
    bool servicesCreated_ = false;
    int width_ = 0;
    int height_ = 0;
};
