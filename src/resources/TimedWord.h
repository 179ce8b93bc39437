#pragma once

// Draws one word with the process-wide font while progress lies strictly between start and
// end: it fades in and out over that window (fully opaque for most of it, scaled by fade) and
// grows from baseSize to baseSize + 3 overlay units.
void drawTimedWord(float left, float top, float progress, float baseSize, float start, float end, float fade,
                   const char* text);

// The opacity and letter size the word gets at a progress inside the window.
float timedWordAlpha(float progress, float start, float end, float fade);
float timedWordSize(float progress, float start, float end, float baseSize);
