#include "platform/ModalDialog.h"

namespace platform {

// A desktop program may wait for the viewer.
void openModalDialog(const DialogTemplate& dialog, DialogProcedure& procedure, DialogClosed closed,
                     void* user) {
    runModalDialog(dialog, procedure);
    closed(user);
}

}  // namespace platform
