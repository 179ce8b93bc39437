#include "platform/ExecutablePath.h"

// A system that cannot name the program's file: the data is found in the working folder only.
namespace platform {

std::string executablePath() { return std::string(); }

}  // namespace platform
