#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "capture/FrameSchedule.h"

class Application;

// The demo itself, started without its dialog on a virtual clock in an offscreen window with
// sound off: the same services, start-up, effects and frame as a viewer's run. One session
// at a time in a process.
class DemoSession {
public:
    DemoSession() = default;
    ~DemoSession();
    DemoSession(const DemoSession&) = delete;
    DemoSession& operator=(const DemoSession&) = delete;

    // Points SDL at its offscreen video and dummy audio drivers and keeps it off the
    // interrupt signal; must run before anything opens SDL.
    static void useHeadlessDrivers();

    // False with a reason when the demo cannot start (missing data, no GL).
    bool start(int width, int height, std::string& error);
    // Starts again from nothing, at the same size.
    bool restart(std::string& error);
    // Whether the frame drawn last left the depth mask on: then the next frame's clear
    // empties the depth buffer, and nothing but the GL state carries over.
    static bool depthMaskOn();
    // Draws the demo's frame at this demo time into the back buffer.
    void drawFrame(uint32_t demoTime);
    // Ends the frame as the demo's loop does.
    void present();
    void stop();

    // The windows of the effects on the demo's timeline, in timeline order.
    static std::vector<TimeWindow> effectWindows();

private:
    Application* application_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool servicesCreated_ = false;
};
