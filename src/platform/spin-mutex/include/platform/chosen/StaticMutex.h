#pragma once

#include "platform/SpinLock.h"

namespace platform {

// The threads library here has no mutex that serves before constructors and after destructors.
using StaticMutex = SpinLock;

}  // namespace platform
