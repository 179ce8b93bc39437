#pragma once

#include <mutex>

namespace platform {

// The threads library here constant-initialises its mutex and destroys it trivially.
using StaticMutex = std::mutex;

}  // namespace platform
