#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// A dialog described the way a dialog template does: controls with ids, texts and
// positions in dialog units. The toolkit lays it out and feeds events to a procedure.
enum class ControlKind { DefaultButton, Button, Picture, RadioButton, CheckBox };

struct DialogControl {
    ControlKind kind;
    int id;
    const char* text;
    int x;
    int y;
    int width;
    int height;
};

struct DialogPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // top row first, 3 bytes a pixel
};

struct DialogTemplate {
    const char* title;
    int width;
    int height;
    std::vector<DialogControl> controls;
    DialogPicture picture;  // shown in the Picture control
    // The same dialog as a compiled resource, where the platform has them.
    int resourceId = 0;
};

// What a dialog procedure may do with the dialog's controls.
class DialogControls {
public:
    virtual bool isChecked(int id) const = 0;
    virtual void setChecked(int id, bool checked) = 0;
    virtual void endDialog(int result) = 0;

protected:
    ~DialogControls() = default;
};

class DialogProcedure {
public:
    virtual void onInitDialog(DialogControls& controls) = 0;
    virtual void onCommand(DialogControls& controls, int controlId) = 0;
    virtual void onClose(DialogControls& controls) = 0;

protected:
    ~DialogProcedure() = default;
};

// Runs the dialog until the procedure ends it. False, without showing anything, when no
// display can be opened, or where the program cannot wait for the viewer (the browser).
bool runModalDialog(const DialogTemplate& dialog, DialogProcedure& procedure);

using DialogClosed = void (*)(void* user);

// Shows the dialog and calls closed(user) once the procedure has ended it, or at once when
// nothing could be shown. On a desktop the dialog runs before this returns; in the browser
// this returns at once and the page feeds the procedure its events later, so the procedure
// must outlive the dialog (the template is copied).
void openModalDialog(const DialogTemplate& dialog, DialogProcedure& procedure, DialogClosed closed,
                     void* user);

}  // namespace platform
