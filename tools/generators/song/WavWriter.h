#pragma once

#include "StereoBuffer.h"

// Writes the buffer as a 16-bit stereo PCM WAV file; samples are clipped to full scale.
bool writeWav(const char* path, const StereoBuffer& buffer);
