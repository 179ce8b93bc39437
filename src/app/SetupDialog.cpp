/*
 * Turns the viewer's clicks in the setup dialog into DisplaySettings. dialogTemplate describes the
 * controls, show and showThen hand it to the platform layer with this object as the procedure, and
 * the platform calls back into the on... methods. Settings are reset on construction and written
 * only by the Yes and No buttons, so the ticks set at opening are mere suggestions until Yes is
 * pressed.
 */
#include "app/SetupDialog.h"

#include "app/DisplaySettings.h"
#include "app/SetupPicture.h"
#include "resources/Bmp24.h"

namespace {

// Ties a radio button to the size it stands for. A new resolution needs a row here as well as its
// button in the template and its initial state in onInitDialog.
struct ResolutionChoice {
    int id;
    int width;
    int height;
};

constexpr ResolutionChoice kResolutions[] = {
    {SetupDialog::kResolution640, 640, 480},
    {SetupDialog::kResolution800, 800, 600},
    {SetupDialog::kResolution1024, 1024, 768},
};

// Win32 command messages carry the control id in the low 16 bits and a notification code above
// them. Masking 0x000103E8 gives 0x03E8, which is 1000, kYes.
constexpr int kLowWordMask = 0xFFFF;
constexpr int kDialogResource = 101;

}  // namespace

SetupDialog::SetupDialog() { DisplaySettings::reset(); }

platform::DialogTemplate SetupDialog::dialogTemplate() {
    using platform::ControlKind;
    platform::DialogTemplate dialog{"Kovaro v. 0.4", 145, 254, {}, {}};
    dialog.controls = {
        {ControlKind::DefaultButton, kYes, "Yes", 7, 233, 63, 14},
        {ControlKind::Button, kNo, "No", 77, 233, 60, 14},
        {ControlKind::Picture, -1, nullptr, 7, 7, 130, 178},
        {ControlKind::RadioButton, kResolution640, "640 x 480", 15, 190, 47, 11},
        {ControlKind::RadioButton, kResolution800, "800 x 600", 15, 206, 46, 10},
        {ControlKind::RadioButton, kResolution1024, "1024 x 768", 15, 219, 51, 11},
        {ControlKind::CheckBox, kFullscreen, "Fullscreen", 79, 191, 49, 11},
        {ControlKind::CheckBox, kSound, "Sound", 79, 207, 46, 10},
    };
    decodeBmp24(kSetupPicture, kSetupPictureSize, dialog.picture);
    dialog.resourceId = kDialogResource;
    return dialog;
}

void SetupDialog::show() { platform::runModalDialog(dialogTemplate(), *this); }

void SetupDialog::showThen(platform::DialogClosed closed, void* user) {
    platform::openModalDialog(dialogTemplate(), *this, closed, user);
}

// Only the controls are ticked here; DisplaySettings keeps its reset values until onYes reads the
// boxes back.
void SetupDialog::onInitDialog(platform::DialogControls& controls) {
    controls.setChecked(kResolution640, false);
    controls.setChecked(kResolution800, false);
    controls.setChecked(kResolution1024, true);
    controls.setChecked(kFullscreen, true);
    controls.setChecked(kSound, true);
}

void SetupDialog::onCommand(platform::DialogControls& controls, int controlId) {
    switch (controlId & kLowWordMask) {
        case kYes: onYes(controls); break;
        case kNo:
            DisplaySettings::setAccepted(false);
            controls.endDialog(0);
            break;
        default: break;
    }
}

// Closing leaves the accepted flag alone. It is still false from the reset, so this counts as a
// No.
void SetupDialog::onClose(platform::DialogControls& controls) { controls.endDialog(0); }

void SetupDialog::onYes(platform::DialogControls& controls) {
    // Both switches are cleared first and set again only if ticked, so a box the viewer unticked
    // ends up off.
    DisplaySettings::setFullscreen(false);
    DisplaySettings::setSound(false);
    bool chosen = false;
    // A later checked button overrides an earlier one.
    for (const ResolutionChoice& choice : kResolutions) {
        if (controls.isChecked(choice.id)) {
            DisplaySettings::setResolution(choice.width, choice.height);
            chosen = true;
        }
    }
    if (controls.isChecked(kFullscreen)) {
        DisplaySettings::setFullscreen(true);
    }
    if (controls.isChecked(kSound)) {
        DisplaySettings::setSound(true);
    }
    // Without a resolution the dialog stays open and unaccepted, and the viewer can choose one and
    // press Yes again.
    if (!chosen) {
        return;
    }
    // Accepted is set before the dialog ends, because code that runs on closing reads it.
    DisplaySettings::setAccepted(true);
    controls.endDialog(0);
}
