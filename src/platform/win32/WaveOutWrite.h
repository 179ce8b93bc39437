#pragma once

#include <windows.h>
#include <mmsystem.h>

namespace platform::win32 {

using WaveOutWriteFunction = MMRESULT(WINAPI*)(HWAVEOUT, LPWAVEHDR, UINT);

// Puts write in the place of the system's waveOutWrite for every audio device; null puts the
// system's back. An output that goes away while it plays (a display's sound dropped by a mode
// switch, a headset unplugged) refuses the next buffer; Wine cannot take its output away, so a
// test refuses the buffer here instead.
void replaceWaveOutWrite(WaveOutWriteFunction write);

}  // namespace platform::win32
