/*
 * Hands the address unchanged to the platform layer and returns its answer.
 */
#include "diag/OwnCode.h"

#include "platform/Native.h"

bool isOwnCode(const void* address) { return platform::native::isOwnCode(address); }
