#pragma once

#include <csignal>
#include <string>

class DemoSession;
class FrameSchedule;
class ProgressLine;

// Brings a started demo to what a viewer's run at the capture's frame rate holds just before
// the range, drawing frames unseen. Two things carry from frame to frame: the GL state, which
// every effect sets the same way each frame, so the last frame of each earlier effect and the
// frame just before the range restore it; and, while an effect leaves the depth mask off, the
// depth buffer, which the frame's clear then keeps: then every frame since the depth buffer
// was last emptied is drawn again, from the start of the effect where that happened.
class WarmUp {
public:
    // False when stopped or when the demo could not be started again (error says why).
    static bool run(DemoSession& demo, const FrameSchedule& schedule, ProgressLine& progress,
                    const volatile std::sig_atomic_t& stopRequested, std::string& error);
};
