#include "platform/ModalDialog.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Round_Button.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <cmath>
#include <memory>

#include "platform/Display.h"
#include "platform/sdl/DialogPlacement.h"

namespace platform {

namespace {

// Dialog units to pixels for the dialog's 8-point font; this scale fits the 130 x 178 unit
// picture control to the 195 x 290 picture.
constexpr double kPixelsPerUnitX = 1.5;
constexpr double kPixelsPerUnitY = 1.625;
constexpr int kFontSize = 12;

// Rounds to the nearest pixel, halves away from zero: 7 units are 10.5 and become 11.
int toPixelsX(int units) { return static_cast<int>(std::lround(units * kPixelsPerUnitX)); }
int toPixelsY(int units) { return static_cast<int>(std::lround(units * kPixelsPerUnitY)); }

bool isReturnKey(int key) { return key == FL_Enter || key == FL_KP_Enter; }

// Return presses the push button that has the focus, as a dialog's push buttons take it; only
// when the focus is on another kind of control does it reach the default button as its
// shortcut.
template <class Base> class DialogPushButton : public Base {
public:
    DialogPushButton(int x, int y, int w, int h, const char* label)
        : Base(x, y, w, h, label) {}

    int handle(int event) override {
        if (event == FL_KEYBOARD && Fl::focus() == this && isReturnKey(Fl::event_key())) {
            this->simulate_key_action();
            this->do_callback();
            return 1;
        }
        return Base::handle(event);
    }
};

// The toolkit's own focus box follows the control's bounds, which cut through a label longer
// than the control (as "640 x 480" is); the mark goes round the label instead, as a dialog
// marks its check boxes and radio buttons.
template <class Base> class DialogChoice : public Base {
public:
    DialogChoice(int x, int y, int w, int h, const char* label)
        : Base(x, y, w, h, label) {}

protected:
    void draw() override {
        const int marksShown = Fl::visible_focus();
        Fl::visible_focus(0);
        Base::draw();
        Fl::visible_focus(marksShown);
        if (marksShown != 0 && Fl::focus() == this) {
            drawLabelFocusMark();
        }
    }

private:
    // Where the toolkit puts the label: past the light, a label size wide, and its margins.
    void drawLabelFocusMark() {
        const int lightWidth = this->labelsize();
        const int margin = Fl::box_dx(this->box()) + 2;
        int textWidth = 0;
        int textHeight = 0;
        fl_font(this->labelfont(), this->labelsize());
        fl_measure(this->label(), textWidth, textHeight, 0);
        constexpr int kPadding = 2;
        const int left = this->x() + lightWidth + 2 * margin - kPadding;
        const int top = this->y() + (this->h() - textHeight) / 2 - 1;
        fl_color(FL_BLACK);
        fl_line_style(FL_DOT);
        fl_rect(left, top, textWidth + 2 * kPadding + 3, textHeight + 2);
        fl_line_style(FL_SOLID);
    }
};

class FltkDialog : public DialogControls {
public:
    FltkDialog(const DialogTemplate& dialog, DialogProcedure& procedure)
        : procedure_(procedure),
          window_(toPixelsX(dialog.width), toPixelsY(dialog.height), dialog.title) {
        window_.set_modal();
        window_.callback(onWindowEvent, this);
        if (!dialog.picture.rgb.empty()) {
            picture_ = std::make_unique<Fl_RGB_Image>(dialog.picture.rgb.data(), dialog.picture.width,
                                                      dialog.picture.height, 3);
        }
        for (const DialogControl& control : dialog.controls) {
            addControl(control);
        }
        window_.end();
    }

    // The controls get their first states before the viewer can see them, as a dialog
    // template's initialisation does.
    void run() {
        procedure_.onInitDialog(*this);
        placeCentred();
        window_.show();
        while (window_.shown()) {
            Fl::wait();
        }
    }

    bool isChecked(int id) const override {
        const Fl_Button* button = find(id);
        return button != nullptr && button->value() != 0;
    }

    void setChecked(int id, bool checked) override {
        Fl_Button* button = find(id);
        if (button == nullptr) {
            return;
        }
        // Checking a radio button through its own call unchecks the others of its group.
        if (checked && button->type() == FL_RADIO_BUTTON) {
            // All radio buttons are direct children of the window, so the dialog has a single
            // group of them.
            button->setonly();
        } else {
            button->value(checked ? 1 : 0);
        }
    }

    // The argument is ignored: hiding the window is what ends the loop in run.
    void endDialog(int) override { window_.hide(); }

private:
    struct Entry {
        int id;
        Fl_Button* button;
    };

    void addControl(const DialogControl& control) {
        const int x = toPixelsX(control.x);
        const int y = toPixelsY(control.y);
        const int w = toPixelsX(control.width);
        const int h = toPixelsY(control.height);
        Fl_Button* button = nullptr;
        switch (control.kind) {
            case ControlKind::Picture: {
                auto* box = new Fl_Box(x, y, w, h);
                box->box(FL_NO_BOX);
                box->image(picture_.get());
                return;
            }
            case ControlKind::DefaultButton:
                button = new DialogPushButton<Fl_Return_Button>(x, y, w, h, control.text);
                break;
            case ControlKind::Button:
                button = new DialogPushButton<Fl_Button>(x, y, w, h, control.text);
                break;
            case ControlKind::RadioButton:
                button = new DialogChoice<Fl_Round_Button>(x, y, w, h, control.text);
                button->type(FL_RADIO_BUTTON);
                break;
            case ControlKind::CheckBox:
                button = new DialogChoice<Fl_Check_Button>(x, y, w, h, control.text);
                break;
        }
        button->labelsize(kFontSize);
        if (control.kind == ControlKind::DefaultButton || control.kind == ControlKind::Button) {
            // The window's user data holds the dialog; a button's holds its id.
            button->callback(onButton);
            button->argument(control.id);
        }
        buttons_[count_++] = Entry{control.id, button};
    }

    // On the screen that holds the mouse pointer; FLTK falls back to the primary screen when
    // the pointer is on none.
    void placeCentred() {
        int mouseX = 0;
        int mouseY = 0;
        Fl::get_mouse(mouseX, mouseY);
        ScreenArea area{};
        Fl::screen_work_area(area.x, area.y, area.width, area.height, mouseX, mouseY);
        const WindowPosition position = centredIn(area, window_.w(), window_.h());
        window_.position(position.x, position.y);
    }

    // Searches in template order, so with a duplicate id the first button wins.
    Fl_Button* find(int id) const {
        for (int i = 0; i < count_; ++i) {
            if (buttons_[i].id == id) {
                return buttons_[i].button;
            }
        }
        return nullptr;
    }

    static void onButton(Fl_Widget* widget, void*) {
        auto* self = static_cast<FltkDialog*>(widget->parent()->user_data());
        self->procedure_.onCommand(*self, static_cast<int>(widget->argument()));
    }

    // The window callback means Escape or the close box: Escape cancels like "No" would
    // (the cancel id), the close box closes.
    static void onWindowEvent(Fl_Widget*, void* data) {
        auto* self = static_cast<FltkDialog*>(data);
        if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) {
            self->procedure_.onCommand(*self, kCancelId);
        } else {
            self->procedure_.onClose(*self);
        }
    }

    static constexpr int kCancelId = 2;
    static constexpr int kMaxButtons = 16;

    DialogProcedure& procedure_;
    Fl_Double_Window window_;
    std::unique_ptr<Fl_RGB_Image> picture_;
    Entry buttons_[kMaxButtons] = {};
    int count_ = 0;
};

}  // namespace

bool runModalDialog(const DialogTemplate& dialog, DialogProcedure& procedure) {
    if (!Display::whyNoWindows().empty()) {
        return false;
    }
    fl_open_display();
    FltkDialog window(dialog, procedure);
    window.run();
    return true;
}

}  // namespace platform
