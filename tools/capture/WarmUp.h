#pragma once

#include <csignal>
#include <cstdint>
#include <string>

class HeadlessDemo;
class FrameSchedule;
class ProgressLine;

// Brings a started demo to what a viewer's run at the capture's frame rate holds just before
// the range, drawing frames unseen: every earlier frame (exact), or samples (quick).
//
// What the samples rest on: two things carry from frame to frame. The GL state, which each
// effect sets alike from frame to frame except in parts of its window (a word shown, a fade):
// a frame a second of every earlier effect, its last frame and the frame just before the
// range restore it. And, while an effect leaves the depth mask off, the depth buffer, which
// the next frame's clear then keeps: then every frame since it was last emptied is drawn
// again, from the start of the effect where that happened. A few frames still differ in some
// pixels, by one colour level, from a run that drew everything: the exact way is the default
// for a recording, the samples for a single still.
class WarmUp {
public:
    // The samples. False when stopped or when the demo could not be started again (error
    // says why).
    static bool run(HeadlessDemo& demo, const FrameSchedule& schedule, ProgressLine& progress,
                    const volatile std::sig_atomic_t& stopRequested, std::string& error);
    // Every earlier frame, as a viewer's run from the start draws them: slow, and exact
    // whatever an effect leaves behind.
    static bool runFull(HeadlessDemo& demo, const FrameSchedule& schedule, ProgressLine& progress,
                        const volatile std::sig_atomic_t& stopRequested);

    // A recording starts each effect afresh: a new GL context, the samples up to the effect's
    // start, then every frame. Besides the GL state, which the samples restore, a frame finds
    // what the driver's immediate-mode vertex buffer holds: how full it is decides where long
    // primitives are split, and that moves some pixels by a few levels. Only a context that
    // has seen the same vertices since it was made draws the same pixels, so the recording
    // makes that history a matter of the effect alone.
    //
    // The latest effect start at or before `time`, or 0. A frame at the very start draws
    // nothing (the windows are open at both ends), so a range may start there for the
    // price of the samples alone.
    static uint32_t effectStartBefore(uint32_t time);
    // Brings a just started (or restarted) demo to where a recording from 0 stands before the
    // frame at firstTime: the samples up to effectStart, then every frame since, unseen. They
    // are sent but not rasterized, which leaves the same state and vertex stream; only when the
    // range would find a depth buffer they drew into is it done again with those drawn.
    static bool fromEffectStart(HeadlessDemo& demo, uint32_t effectStart, uint32_t firstTime, int fps,
                                ProgressLine& progress, const volatile std::sig_atomic_t& stopRequested,
                                std::string& error);
};
