#include "platform/ExecutablePath.h"

namespace platform {

// The program sits at the root of its virtual file system, beside gfx and sound.
std::string executablePath() { return "/kovaro"; }

}  // namespace platform
