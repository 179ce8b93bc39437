#pragma once

#include <string>

#include "app/SetupDialog.h"

struct PictureVerdict;

// The start-up sequence and one frame of the demo.
class Application {
public:
    static constexpr float kDemoEnd = 196000.0f;

    // Constructing the application constructs the setup dialog, which resets the settings.
    Application() = default;

    // Dialog, then the demo's start-up; false ends the program without a frame loop.
    bool init();
    // init in two halves, for a platform that cannot wait for the viewer: shows the dialog
    // (nothing when a service is missing) and calls answered(user) once it closed; then
    // startAfterDialog, false when the program ends without a frame loop.
    void askSettings(platform::DialogClosed answered, void* user);
    bool startAfterDialog();
    // The start-up after the dialog, with what DisplaySettings holds: window, view, textures,
    // timeline, font, music, clock. The capture tool starts here, without a dialog.
    bool startDemo();
    // One frame; true asks to stop.
    bool frame();
    // Why start-up ended on a picture: one line naming the file; empty when no picture failed.
    const std::string& pictureProblem() const { return pictureProblem_; }
    // That line with what to do about it, for standard error: lines without a final newline.
    const std::string& pictureProblemReport() const { return pictureProblemReport_; }
    // The exit code of a run whose start-up ended on a picture: the failure is not a "No".
    static constexpr int kPictureRefusedExitCode = 1;

private:
    static bool servicesExist();
    bool registerTextures();
    bool registerPicture(const char* path, const char* name);
    void reportRefusedPicture(const PictureVerdict& verdict);
    static bool registerEffects();
    static void pollSeekKeys();
    static void renderEffectsAt(float demoTime);
    static void showTitle();

    SetupDialog setupDialog_;
    std::string musicPath_;
    std::string pictureProblem_;
    std::string pictureProblemReport_;
};
