#pragma once

// KOVARO_CALLER(): where the calling function returns to, whose code made the call; null where
// the system cannot tell. From the folder the backend names (return-address/, or the backend's
// own include folder), which the build adds.
#include "platform/chosen/CallerAddress.h"
