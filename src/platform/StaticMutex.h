#pragma once

// A mutex that is constant-initialised and trivially destroyed, so that it serves before any
// constructor has run and after every destructor: platform::StaticMutex, from the folder the
// backend names (std-mutex/ or spin-mutex/, whose include folder the build adds).
#include "platform/chosen/StaticMutex.h"
