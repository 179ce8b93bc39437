#pragma once

#include "app/Application.h"
#include "platform/Events.h"

// One turn of the frame loop: every pending message is handled, then one frame is drawn and
// presented (also the frame that asks to stop). True when the program should stop: a quit
// message, left in lastMessage, or the frame's own request.
bool runFrameStep(Application& application, platform::Message& lastMessage);
