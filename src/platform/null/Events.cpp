#include "platform/Events.h"

// Without windows or a keyboard no message ever arrives.
namespace platform {

bool peekMessage(Message&) { return false; }

}  // namespace platform
