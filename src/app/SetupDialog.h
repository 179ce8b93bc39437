#pragma once

#include "platform/ModalDialog.h"

// Asks the viewer for resolution, fullscreen and sound before anything is drawn, and
// leaves the answer in DisplaySettings. The message handling is the toolkit-free
// procedure below; the platform layer draws the dialog and feeds it events.
class SetupDialog : public platform::DialogProcedure {
public:
    enum ControlId {
        kYes = 1000,
        kNo = 2,
        kResolution640 = 1021,
        kResolution800 = 1022,
        kResolution1024 = 1023,
        kFullscreen = 1024,
        kSound = 1025,
    };

    // Resets DisplaySettings to 640 x 480, windowed, silent, not accepted.
    SetupDialog();

    // Runs the modal dialog; without a display nothing is shown and accepted stays false.
    void show();
    // Shows the dialog and calls closed(user) once it closed; where the program cannot wait
    // for the viewer (the browser) this returns first.
    void showThen(platform::DialogClosed closed, void* user);

    static platform::DialogTemplate dialogTemplate();

    void onInitDialog(platform::DialogControls& controls) override;
    void onCommand(platform::DialogControls& controls, int controlId) override;
    void onClose(platform::DialogControls& controls) override;

private:
    void onYes(platform::DialogControls& controls);
};
