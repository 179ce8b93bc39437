#pragma once

#include "Canvas.h"

class TextPainter;

// The shipped pictures, each painted from fixed seeds so that every run gives the same bytes.
// The fonts are DejaVu Sans (regular and bold).
namespace pictures {

constexpr int kSide = 256;
constexpr int kFontCell = 32;
constexpr int kDialogWidth = 195;
constexpr int kDialogHeight = 290;

// Cells of 32 x 32, cell k showing the character 34 + k in white on black. False when a glyph
// is missing from the font or does not fit its cell.
bool font(TextPainter& bold, Canvas& canvas);
// Deep space with nebulae and stars; tiles in both directions (the sky cube repeats it).
Canvas sky();
// Vivid colour field: cube colours along its rows and the whole picture for the wormhole.
Canvas colourField();
// Tiled glowing panels for the tunnel; tiles in both directions.
Canvas tunnelPanels();
// Molten rock: the palikka backdrop and the death funnel's colours; tiles.
Canvas lava();
// A radial burst of light (loaded with the others, drawn by no effect).
Canvas burst();
// Rolling sea-green land for the idea terrain; tiles.
Canvas land();
// The closing picture, drawn additively: black stays transparent.
Canvas credits(TextPainter& bold, TextPainter& regular);
// The setup dialog's picture.
Canvas dialog(TextPainter& bold, TextPainter& regular);
// The program's icon, side x side: the dialog's cubes on its sky, without the words that
// small sizes could not show.
Canvas icon(int side);

}  // namespace pictures
