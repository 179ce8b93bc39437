/*
 * Drives the real setup dialog through its Win32 window and checks what it shows and what it
 * leaves in DisplaySettings. A test hands runSetupDialog a function; the test's thread then sits
 * in show() while a second thread finds the window and runs that function on it. The function has
 * to end the dialog, because show() waits for that. DisplaySettings is read after runSetupDialog
 * has returned, when the second thread has been joined. The first three tests work with window
 * messages, while the keyboard test sends real input and so needs the dialog in the foreground.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/DisplaySettings.h"
#include "app/SetupDialog.h"
#include "platform/win32/Win32TestSupport.h"

namespace {

// The system's window class for dialogs. Message boxes have it too, so the title is matched as
// well.
constexpr const char* kDialogClass = "#32770";
constexpr const char* kTitle = "Kovaro v. 0.4";

// Shows the real setup dialog on this thread while another thread finds it and acts on it
// (the act must end the dialog). False when the dialog never appeared.
bool runSetupDialog(const std::function<void(HWND)>& act) {
    // A new dialog for each run: its construction sets the settings again, so the answers of one
    // case do not carry over to the next.
    SetupDialog dialog;
    bool appeared = false;
    std::thread driver([&] {
        HWND window = waitForOwnWindow(kDialogClass, kTitle);
        appeared = window != nullptr;
        if (appeared) {
            act(window);
        }
    });
    dialog.show();
    // The join puts the driver's writes to appeared, and to whatever act captured, before the
    // reads that follow, so plain variables are enough.
    driver.join();
    return appeared;
}

// Sent, not posted: the call returns when the dialog's thread has handled the click, so the next
// line already sees its effect.
void click(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

bool isChecked(HWND dialog, int id) {
    return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Works for controls as well as for the title, because the windows belong to this process and are
// asked with WM_GETTEXT. Text beyond 63 characters is cut.
std::string text(HWND window) {
    char buffer[64] = {};
    GetWindowTextA(window, buffer, sizeof(buffer));
    return buffer;
}

std::string className(HWND window) {
    char buffer[64] = {};
    GetClassNameA(window, buffer, sizeof(buffer));
    return buffer;
}

// Where the control sits in the dialog's client area, in pixels.
RECT placeInDialog(HWND dialog, HWND control) {
    RECT place{};
    GetWindowRect(control, &place);
    // A RECT is laid out as two POINTs, so a count of 2 converts both corners from screen to
    // client coordinates.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

}  // namespace

// What the resource compiler built is what the dialog's own description says: every
// control with its id, class, text and place in dialog units, the picture, the first states.
TEST(Win32SetupDialog, TheCompiledTemplateMatchesTheDialogAndStartsAsDescribed) {
    const platform::DialogTemplate described = SetupDialog::dialogTemplate();
    const bool appeared = runSetupDialog([&](HWND dialog) {
        EXPECT_EQ(text(dialog), described.title);
        for (const platform::DialogControl& control : described.controls) {
            HWND item = GetDlgItem(dialog, control.id);
            ASSERT_NE(item, nullptr) << "control " << control.id;
            // The dialog manager converts the position and the size each on its own.
            RECT expected{control.x, control.y, control.width, control.height};
            // Width and height stand in right and bottom, so they come back as sizes, not edges.
            // The rounding makes this matter: with a base width of 6 pixels, x 5 and width 5 each
            // become 8 (7.5 rounded), while converting the edge 10 to 15 and subtracting 8 would
            // give 7.
            MapDialogRect(dialog, &expected);
            int expectedWidth = expected.right;
            int expectedHeight = expected.bottom;
            // Only the size is replaced; the picture's corner is still expected where its dialog
            // units put it.
            if (control.kind == platform::ControlKind::Picture) {
                // A bitmap static takes the size of its bitmap.
                expectedWidth = described.picture.width;
                expectedHeight = described.picture.height;
            }
            const RECT actual = placeInDialog(dialog, item);
            EXPECT_EQ(actual.left, expected.left) << "control " << control.id;
            EXPECT_EQ(actual.top, expected.top) << "control " << control.id;
            EXPECT_EQ(actual.right - actual.left, expectedWidth) << "control " << control.id;
            EXPECT_EQ(actual.bottom - actual.top, expectedHeight) << "control " << control.id;
            // The type bits hold one number, not separate flags, so they are masked out and
            // compared as a whole below.
            const LONG style = GetWindowLongA(item, GWL_STYLE);
            switch (control.kind) {
                case platform::ControlKind::Picture: {
                    EXPECT_EQ(className(item), "Static");
                    EXPECT_EQ(style & SS_TYPEMASK, SS_BITMAP);
                    auto bitmap =
                        reinterpret_cast<HBITMAP>(SendMessageA(item, STM_GETIMAGE, IMAGE_BITMAP, 0));
                    BITMAP picture{};
                    // GetObject also gives 0 for a null handle, so this catches a static that
                    // holds no bitmap.
                    ASSERT_NE(GetObjectA(bitmap, sizeof(picture), &picture), 0);
                    EXPECT_EQ(picture.bmWidth, described.picture.width);
                    EXPECT_EQ(picture.bmHeight, described.picture.height);
                    break;
                }
                case platform::ControlKind::DefaultButton:
                    // The dialog manager moves this style to the push button that gets the focus,
                    // so it is checked before anything has moved the focus.
                    EXPECT_EQ(style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
                    break;
                case platform::ControlKind::Button: EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON); break;
                case platform::ControlKind::RadioButton:
                    // The auto types change their own mark when clicked, and an auto radio button
                    // also clears the others of its group. The click tests below build on this.
                    EXPECT_EQ(style & BS_TYPEMASK, BS_AUTORADIOBUTTON);
                    break;
                case platform::ControlKind::CheckBox: EXPECT_EQ(style & BS_TYPEMASK, BS_AUTOCHECKBOX); break;
            }
            // Push buttons, radio buttons and check boxes share the class Button and differ only
            // in the type checked above. A null text skips both checks.
            if (control.text != nullptr) {
                EXPECT_EQ(className(item), "Button");
                EXPECT_EQ(text(item), control.text);
            }
        }
        EXPECT_FALSE(isChecked(dialog, SetupDialog::kResolution640));
        EXPECT_FALSE(isChecked(dialog, SetupDialog::kResolution800));
        EXPECT_TRUE(isChecked(dialog, SetupDialog::kResolution1024));
        EXPECT_TRUE(isChecked(dialog, SetupDialog::kFullscreen));
        EXPECT_TRUE(isChecked(dialog, SetupDialog::kSound));

        // Centred in the work area of its screen.
        RECT frame{};
        GetWindowRect(dialog, &frame);
        MONITORINFO screen{};
        screen.cbSize = sizeof(screen);
        GetMonitorInfoA(MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY), &screen);
        // The sum of two opposite edges is twice the centre, which avoids halves. The 1 allows for
        // an odd pixel: a frame 401 wide in a work area from 0 to 1024 may lie at 311 to 712 (sum
        // 1023) or 312 to 713 (sum 1025), and both pass.
        EXPECT_LE(std::abs((frame.left + frame.right) - (screen.rcWork.left + screen.rcWork.right)), 1);
        EXPECT_LE(std::abs((frame.top + frame.bottom) - (screen.rcWork.top + screen.rcWork.bottom)), 1);

        PostMessageA(dialog, WM_CLOSE, 0, 0);
    });
    ASSERT_TRUE(appeared);
    // The close box leaves the settings as the construction set them.
    EXPECT_FALSE(DisplaySettings::getAccepted());
    // The controls stood at 1024, fullscreen and sound, but none of that reaches the settings
    // without Yes.
    EXPECT_EQ(DisplaySettings::getWidth(), 640);
    EXPECT_EQ(DisplaySettings::getHeight(), 480);
    EXPECT_FALSE(DisplaySettings::getFullscreen());
    EXPECT_FALSE(DisplaySettings::getSound());
}

// Each click list ends with Yes or No, which closes the dialog. The check boxes start ticked, so a
// click clears them: 800, Fullscreen, Yes gives 800 x 600 in a window with the sound still on. The
// last case picks 800 and then No, and expects the 640 x 480 of untouched settings.
TEST(Win32SetupDialog, ClicksGiveTheChoices) {
    struct ClickCase {
        const char* what;
        std::vector<int> clicks;
        bool accepted;
        int width;
        int height;
        bool fullscreen;
        bool sound;
    };
    const ClickCase cases[] = {
        {"Yes untouched", {SetupDialog::kYes}, true, 1024, 768, true, true},
        {"640, sound off",
         {SetupDialog::kResolution640, SetupDialog::kSound, SetupDialog::kYes},
         true,
         640,
         480,
         true,
         false},
        {"800 windowed",
         {SetupDialog::kResolution800, SetupDialog::kFullscreen, SetupDialog::kYes},
         true,
         800,
         600,
         false,
         true},
        {"No", {SetupDialog::kResolution800, SetupDialog::kNo}, false, 640, 480, false, false},
    };
    for (const ClickCase& test : cases) {
        const bool appeared = runSetupDialog([&](HWND dialog) {
            for (int id : test.clicks) {
                click(dialog, id);
            }
        });
        ASSERT_TRUE(appeared) << test.what;
        EXPECT_EQ(DisplaySettings::getAccepted(), test.accepted) << test.what;
        EXPECT_EQ(DisplaySettings::getWidth(), test.width) << test.what;
        EXPECT_EQ(DisplaySettings::getHeight(), test.height) << test.what;
        EXPECT_EQ(DisplaySettings::getFullscreen(), test.fullscreen) << test.what;
        EXPECT_EQ(DisplaySettings::getSound(), test.sound) << test.what;
    }
}

TEST(Win32SetupDialog, YesWithoutAResolutionKeepsTheDialogOpen) {
    bool stayedOpen = false;
    const bool appeared = runSetupDialog([&](HWND dialog) {
        for (int id :
             {SetupDialog::kResolution640, SetupDialog::kResolution800, SetupDialog::kResolution1024}) {
            // BM_SETCHECK sets the mark without a click, which gives a state that clicks cannot:
            // clicking a radio button leaves one ticked.
            SendDlgItemMessageA(dialog, id, BM_SETCHECK, BST_UNCHECKED, 0);
        }
        click(dialog, SetupDialog::kYes);
        // The click on Yes has been handled by now. IsWindowVisible is FALSE for a hidden window
        // and for a destroyed one, so either way of ending would be noticed.
        stayedOpen = IsWindowVisible(dialog) != FALSE;
        // Shows that the dialog still works after the refused Yes, and ends it so that show()
        // returns.
        click(dialog, SetupDialog::kResolution800);
        click(dialog, SetupDialog::kYes);
    });
    ASSERT_TRUE(appeared);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(DisplaySettings::getAccepted());
    EXPECT_EQ(DisplaySettings::getWidth(), 800);
}

namespace {

// The keys go to whichever window has the keyboard focus, not to a given one. SendInput returns
// before they are handled, so callers wait for the effect with waitFor.
void pressKey(WORD virtualKey) {
    INPUT presses[2] = {};
    presses[0].type = INPUT_KEYBOARD;
    presses[0].ki.wVk = virtualKey;
    presses[1] = presses[0];
    presses[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, presses, sizeof(INPUT));
}

// The id of the dialog's control that has the keyboard focus, 0 when none has.
int focusedId(HWND dialog) {
    // GetFocus would only tell about the calling thread, and this runs on the driver's thread, not
    // the dialog's.
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    // For a destroyed dialog the thread id is 0, which makes GetGUIThreadInfo describe the
    // foreground thread; the parent test keeps that focus from counting as the dialog's.
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) || info.hwndFocus == nullptr ||
        GetParent(info.hwndFocus) != dialog) {
        return 0;
    }
    return GetDlgCtrlID(info.hwndFocus);
}

// Waits a few seconds at most for what the dialog's thread does with the keys.
bool waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 500; ++i) {
        if (done()) {
            return true;
        }
        Sleep(10);
    }
    // One more look, for what happened during the last sleep.
    return done();
}

}  // namespace

// The viewer may answer with the keyboard alone: Tab moves between the controls, Space
// presses or ticks what has the focus, and Return presses the focused push button, or the
// default "Yes" when the focus is on another control. (Which controls Tab visits on the way,
// and in which order, is the dialog manager's; each step Tabs on until its control has the
// focus.)
TEST(Win32SetupDialog, TheKeyboardAloneAnswers) {
    struct Step {
        int tabTo;        // Tab until this control has the focus; 0: press the key instead
        WORD virtualKey;  // pressed when tabTo is 0
        bool closes;      // the key ends the dialog
    };
    struct KeyCase {
        const char* what;
        std::vector<Step> steps;
        bool accepted;
        bool fullscreen;
    };
    const Step returnKey{0, VK_RETURN, true};
    // The last step of each case closes the dialog. In the case that ticks, Fullscreen starts
    // ticked, so Space clears it and Return presses the default Yes: accepted, but not fullscreen.
    const KeyCase cases[] = {
        {"Return on Yes", {returnKey}, true, true},
        {"Return on No", {{SetupDialog::kNo, 0, false}, returnKey}, false, false},
        {"Space on No", {{SetupDialog::kNo, 0, false}, {0, VK_SPACE, true}}, false, false},
        {"Return on a check box", {{SetupDialog::kFullscreen, 0, false}, returnKey}, true, true},
        {"Space ticks, then Return",
         {{SetupDialog::kFullscreen, 0, false}, {0, VK_SPACE, false}, returnKey},
         true,
         false},
        {"Return on Yes again, after the others",
         {{SetupDialog::kSound, 0, false}, {SetupDialog::kYes, 0, false}, returnKey},
         true,
         true},
    };
    // Bounds the Tabs of one step, so that a control Tab never visits fails the test instead of
    // circling without end.
    constexpr int kMostTabs = 10;
    for (const KeyCase& test : cases) {
        SCOPED_TRACE(test.what);
        // Set after the last step only; appeared is true even when a step gave up.
        bool followed = false;
        const bool appeared = runSetupDialog([&](HWND dialog) {
            // Every early way out goes through here, because the dialog must be closed for show()
            // to return. The focus is reported before the close takes it away.
            const auto giveUp = [&](const std::string& why) {
                ADD_FAILURE() << why << " (the focus is on " << focusedId(dialog) << ")";
                PostMessageA(dialog, WM_CLOSE, 0, 0);
            };
            SetForegroundWindow(dialog);
            // The foreground may change late or not at all, and keys sent before that would go to
            // another window.
            if (!waitFor([&] {
                    return GetForegroundWindow() == dialog && focusedId(dialog) == SetupDialog::kYes;
                })) {
                return giveUp("the dialog did not take the focus on Yes");
            }
            for (const Step& step : test.steps) {
                if (step.tabTo != 0) {
                    int tabs = 0;
                    while (focusedId(dialog) != step.tabTo && tabs < kMostTabs) {
                        const int before = focusedId(dialog);
                        pressKey(VK_TAB);
                        ++tabs;
                        // The next Tab waits until this one has moved the focus; otherwise the
                        // loop would act on an old focus and could run past its control.
                        if (!waitFor([&] { return focusedId(dialog) != before; })) {
                            return giveUp("Tab did not move the focus");
                        }
                    }
                    if (focusedId(dialog) != step.tabTo) {
                        return giveUp("Tab never reached control " + std::to_string(step.tabTo));
                    }
                    continue;
                }
                // Read before the key, since the wait looks for a change from it. A key that does
                // not close the dialog must therefore be one that toggles Fullscreen.
                const bool wasChecked = isChecked(dialog, SetupDialog::kFullscreen);
                pressKey(step.virtualKey);
                const bool done =
                    step.closes
                        ? waitFor([&] { return IsWindow(dialog) == FALSE; })
                        : waitFor([&] { return isChecked(dialog, SetupDialog::kFullscreen) != wasChecked; });
                if (!done) {
                    return giveUp("virtual key " + std::to_string(step.virtualKey) +
                                  (step.closes ? " left the dialog open" : " ticked nothing"));
                }
            }
            followed = true;
        });
        ASSERT_TRUE(appeared);
        EXPECT_TRUE(followed);
        EXPECT_EQ(DisplaySettings::getAccepted(), test.accepted);
        EXPECT_EQ(DisplaySettings::getFullscreen(), test.fullscreen);
    }
}
