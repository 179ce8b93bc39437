/*
 * Breaks a time into local calendar fields without localtime's shared static buffer.
 */
#include "platform/Native.h"

namespace platform::native {

std::tm localTime(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

}  // namespace platform::native
