#include "platform/ModalDialog.h"

#include <windows.h>

namespace platform {

namespace {

// The controls of a dialog made from its compiled template.
class Win32DialogControls : public DialogControls {
public:
    explicit Win32DialogControls(HWND dialog)
        : dialog_(dialog) {}

    bool isChecked(int id) const override { return SendDlgItemMessageA(dialog_, id, BM_GETCHECK, 0, 0) != 0; }

    void setChecked(int id, bool checked) override {
        SendDlgItemMessageA(dialog_, id, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }

    void endDialog(int result) override { EndDialog(dialog_, result); }

private:
    HWND dialog_;
};

// The procedure travels as the dialog's creation parameter and then in its user data, so
// the shared procedure object needs no global.
INT_PTR CALLBACK dialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    }
    auto* procedure = reinterpret_cast<DialogProcedure*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (procedure == nullptr) {
        return 0;
    }
    Win32DialogControls controls(dialog);
    switch (message) {
        case WM_INITDIALOG: procedure->onInitDialog(controls); break;
        case WM_COMMAND: procedure->onCommand(controls, static_cast<int>(wParam)); break;
        case WM_CLOSE: procedure->onClose(controls); break;
        default: break;
    }
    return 0;
}

}  // namespace

bool runModalDialog(const DialogTemplate& dialog, DialogProcedure& procedure) {
    if (dialog.resourceId == 0) {
        return false;
    }
    const INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(dialog.resourceId),
                                           nullptr, dialogProcedure, reinterpret_cast<LPARAM>(&procedure));
    return result != -1;
}

}  // namespace platform
