#include "platform/ModalDialog.h"

#include <emscripten/emscripten.h>

#include <string>

#include "text/TextEncoding.h"
#include "platform/web/PageCalls.h"
#include "platform/web/PageState.h"

namespace platform {

namespace {

// The page's form answers through these; the procedure decides, as on a desktop.
class PageDialogControls : public DialogControls {
public:
    bool isChecked(int id) const override { return kovaro_page_dialog_is_checked(id) != 0; }
    void setChecked(int id, bool checked) override { kovaro_page_dialog_set_checked(id, checked ? 1 : 0); }
    void endDialog(int) override {
        web::pageState().dialogEnded = true;
        kovaro_page_dialog_close();
    }
};

// Runs after the procedure handled an event: the viewer's answer starts the rest of the run
// inside the same click, which the browser needs for fullscreen and sound.
void finishIfEnded() {
    web::PageState& page = web::pageState();
    if (!page.dialogEnded || page.dialogClosed == nullptr) {
        return;
    }
    const DialogClosed closed = page.dialogClosed;
    void* const user = page.dialogUser;
    page.dialogProcedure = nullptr;
    page.dialogClosed = nullptr;
    page.dialogUser = nullptr;
    closed(user);
}

}  // namespace

// The browser cannot wait for the viewer; see openModalDialog.
bool runModalDialog(const DialogTemplate&, DialogProcedure&) { return false; }

void openModalDialog(const DialogTemplate& dialog, DialogProcedure& procedure, DialogClosed closed,
                     void* user) {
    web::PageState& page = web::pageState();
    page.dialogProcedure = &procedure;
    page.dialogClosed = closed;
    page.dialogUser = user;
    page.dialogEnded = false;
    kovaro_page_dialog_begin(cp1252ToUtf8(dialog.title).c_str(), dialog.picture.width, dialog.picture.height,
                             dialog.picture.rgb.data());
    for (const DialogControl& control : dialog.controls) {
        const std::string text = control.text != nullptr ? cp1252ToUtf8(control.text) : "";
        kovaro_page_dialog_add(static_cast<int>(control.kind), control.id, text.c_str());
    }
    PageDialogControls controls;
    procedure.onInitDialog(controls);
    kovaro_page_dialog_show();
}

}  // namespace platform

extern "C" {

EMSCRIPTEN_KEEPALIVE void kovaro_dialog_command(int controlId) {
    platform::web::PageState& page = platform::web::pageState();
    if (page.dialogProcedure == nullptr) {
        return;
    }
    platform::PageDialogControls controls;
    page.dialogProcedure->onCommand(controls, controlId);
    platform::finishIfEnded();
}

EMSCRIPTEN_KEEPALIVE void kovaro_dialog_close() {
    platform::web::PageState& page = platform::web::pageState();
    if (page.dialogProcedure == nullptr) {
        return;
    }
    platform::PageDialogControls controls;
    page.dialogProcedure->onClose(controls);
    platform::finishIfEnded();
}
}
