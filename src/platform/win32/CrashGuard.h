#pragma once

#include <windows.h>

// A crash in the demo would leave a frozen topmost window over the crash report, the cursor
// hidden and the display in the demo's mode. While a window is guarded, an unhandled exception
// first gives the desktop back, then goes on to the filter that was there before (the
// system's crash report when there is none).
namespace platform::win32 {

void guardAgainstCrash(HWND window);
void releaseCrashGuard();

}  // namespace platform::win32
