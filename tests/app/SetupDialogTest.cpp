/*
 * Drives the setup dialog without a real toolkit: a fake set of controls holds the check states,
 * the tests send it through the dialog's handlers, and the outcome is read from DisplaySettings.
 * Those settings are static and outlive each test, so every test relies on the SetupDialog
 * constructor to reset them. onInitDialog comes next, because it puts the initial checks into the
 * controls that a later Yes reads.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/DisplaySettings.h"
#include "app/SetupDialog.h"

namespace {

// Stands in for the toolkit: remembers check states, radio buttons exclusive as in a group.
class FakeControls : public platform::DialogControls {
public:
    // An id that was never set counts as unchecked, and asking for it adds no entry to the map.
    bool isChecked(int id) const override {
        const auto found = checked.find(id);
        return found != checked.end() && found->second;
    }
    void setChecked(int id, bool on) override { checked[id] = on; }
    void endDialog(int result) override {
        ended = true;
        endResult = result;
    }

    // Does the exclusive part of a radio group, which setChecked leaves out. An id that matches
    // none of the three, such as 0, clears them all.
    void chooseResolution(int id) {
        for (int radio :
             {SetupDialog::kResolution640, SetupDialog::kResolution800, SetupDialog::kResolution1024}) {
            checked[radio] = radio == id;
        }
    }

    std::map<int, bool> checked;
    bool ended = false;
    // Starts at -1 so that a result of 0 can only come from endDialog.
    int endResult = -1;
};

// One row of choices made in the dialog and the settings that Yes must turn them into.
struct YesCase {
    const char* what;
    int resolution;  // 0: none chosen
    bool fullscreen;
    bool sound;
    int expectedWidth;
    int expectedHeight;
};

}  // namespace

TEST(SetupDialog, ConstructionResetsTheSettings) {
    // Values unlike the defaults go in first, so that the checks below can tell a reset from
    // settings nobody touched.
    DisplaySettings::setResolution(1024, 768);
    DisplaySettings::setAccepted(true);
    DisplaySettings::setSound(true);
    SetupDialog dialog;
    EXPECT_EQ(DisplaySettings::getWidth(), 640);
    EXPECT_EQ(DisplaySettings::getHeight(), 480);
    EXPECT_FALSE(DisplaySettings::getFullscreen());
    EXPECT_FALSE(DisplaySettings::getSound());
    EXPECT_FALSE(DisplaySettings::getAccepted());
}

TEST(SetupDialog, YesWithoutTouchingAnythingGives1024FullscreenWithSound) {
    SetupDialog dialog;
    FakeControls controls;
    // The expected 1024 x 768, fullscreen and sound come from the checks made here; the
    // constructor alone leaves 640 x 480, windowed and silent.
    dialog.onInitDialog(controls);
    dialog.onCommand(controls, SetupDialog::kYes);
    EXPECT_TRUE(controls.ended);
    EXPECT_EQ(controls.endResult, 0);
    EXPECT_EQ(DisplaySettings::getWidth(), 1024);
    EXPECT_EQ(DisplaySettings::getHeight(), 768);
    EXPECT_TRUE(DisplaySettings::getFullscreen());
    EXPECT_TRUE(DisplaySettings::getSound());
    EXPECT_TRUE(DisplaySettings::getAccepted());
}

TEST(SetupDialog, YesTakesTheChoices) {
    const YesCase cases[] = {
        {"640 windowed silent", SetupDialog::kResolution640, false, false, 640, 480},
        {"800 fullscreen", SetupDialog::kResolution800, true, false, 800, 600},
        {"1024 with sound", SetupDialog::kResolution1024, false, true, 1024, 768},
    };
    // A new dialog for each row resets the settings, so an accepted flag from the row before
    // cannot make this one pass.
    for (const YesCase& c : cases) {
        SetupDialog dialog;
        FakeControls controls;
        dialog.onInitDialog(controls);
        controls.chooseResolution(c.resolution);
        controls.setChecked(SetupDialog::kFullscreen, c.fullscreen);
        controls.setChecked(SetupDialog::kSound, c.sound);
        // The control id is the low word: a notification code above it changes nothing.
        dialog.onCommand(controls, SetupDialog::kYes | (1 << 16));
        EXPECT_TRUE(controls.ended) << c.what;
        EXPECT_EQ(DisplaySettings::getWidth(), c.expectedWidth) << c.what;
        EXPECT_EQ(DisplaySettings::getHeight(), c.expectedHeight) << c.what;
        EXPECT_EQ(DisplaySettings::getFullscreen(), c.fullscreen) << c.what;
        EXPECT_EQ(DisplaySettings::getSound(), c.sound) << c.what;
        EXPECT_TRUE(DisplaySettings::getAccepted()) << c.what;
    }
}

// Without a checked resolution, Yes neither ends the dialog nor accepts, yet the check box values
// still reach DisplaySettings.
TEST(SetupDialog, YesWithoutAResolutionLeavesTheDialogOpen) {
    SetupDialog dialog;
    FakeControls controls;
    dialog.onInitDialog(controls);
    controls.chooseResolution(0);
    controls.setChecked(SetupDialog::kSound, false);
    dialog.onCommand(controls, SetupDialog::kYes);
    EXPECT_FALSE(controls.ended);
    EXPECT_FALSE(DisplaySettings::getAccepted());
    EXPECT_TRUE(DisplaySettings::getFullscreen());  // as just set from the check box
    EXPECT_FALSE(DisplaySettings::getSound());
}

// Each half has its own dialog and controls, so the ended flag seen in the second can only come
// from onClose.
TEST(SetupDialog, NoAndTheCloseBoxBothLeaveItNotAccepted) {
    {
        SetupDialog dialog;
        FakeControls controls;
        dialog.onInitDialog(controls);
        dialog.onCommand(controls, SetupDialog::kNo);
        EXPECT_TRUE(controls.ended);
        EXPECT_FALSE(DisplaySettings::getAccepted());
    }
    {
        SetupDialog dialog;
        FakeControls controls;
        dialog.onInitDialog(controls);
        dialog.onClose(controls);
        EXPECT_TRUE(controls.ended);
        EXPECT_FALSE(DisplaySettings::getAccepted());
        // The controls were preset to 1024 and fullscreen, so the constructor's values still
        // standing here show that closing copies no choices.
        EXPECT_EQ(DisplaySettings::getWidth(), 640);
        EXPECT_FALSE(DisplaySettings::getFullscreen());
    }
}

TEST(SetupDialog, TemplateHoldsTheControlsAndTheFullPicture) {
    const platform::DialogTemplate dialog = SetupDialog::dialogTemplate();
    EXPECT_STREQ(dialog.title, "Kovaro v. 0.4");
    EXPECT_EQ(dialog.controls.size(), 8u);
    EXPECT_EQ(dialog.picture.width, 195);
    EXPECT_EQ(dialog.picture.height, 290);
    // Three bytes a pixel with no padding between rows: 195 x 3 is 585 bytes a row, and 290 rows
    // make 169650. Rows padded to a multiple of four would take 588 bytes each and fail this
    // check.
    EXPECT_EQ(dialog.picture.rgb.size(), 195u * 290u * 3u);
}

TEST(SetupDialog, WithoutADisplayShowReturnsQuietlyNotAccepted) {
    // Has to be set before show, since SDL picks its video driver when video starts. The 1
    // replaces a value already in the environment, and the setting stays for the rest of the
    // process.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SetupDialog dialog;
    dialog.show();
    EXPECT_FALSE(DisplaySettings::getAccepted());
}
