#pragma once

#include "StereoBuffer.h"

// The song: one section per part of the demo's timeline, each starting on a downbeat at the
// part's start time. The music ends at kMusicEndSeconds; the file runs a little longer.
inline constexpr double kMusicEndSeconds = 196.0;
inline constexpr double kSongSeconds = 197.0;

void renderSong(StereoBuffer& out);
