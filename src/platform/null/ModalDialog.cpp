#include "platform/ModalDialog.h"

// No display to show the dialog on; openModalDialog (shared by the desktops) then reports it
// closed at once.
namespace platform {

bool runModalDialog(const DialogTemplate&, DialogProcedure&) { return false; }

}  // namespace platform
