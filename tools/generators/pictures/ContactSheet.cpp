/*
 * Lays the pictures out in a grid of equal slots, five to a row, and writes the grid as one PNG. A
 * first pass over the entries finds the largest width and height, which fix the slot and sheet
 * sizes before anything is painted. Entries only point to their pictures, which must outlive the
 * call.
 */
#include "ContactSheet.h"

#include <algorithm>

#include "Canvas.h"
#include "TextPainter.h"
#include "resources/Image.h"
#include "resources/PngFile.h"

namespace {

constexpr int kColumns = 5;
constexpr int kMargin = 12;
constexpr int kLabelHeight = 22;
constexpr int kLabelSize = 13;
const Colour kBackground{0.16f, 0.16f, 0.18f};
const Colour kLabelColour{0.85f, 0.85f, 0.88f};

}  // namespace

bool ContactSheet::write(const std::vector<Entry>& entries, TextPainter& labels, const std::string& path,
                         std::string& error) {
    int cellWidth = 0;
    int cellHeight = 0;
    for (const Entry& entry : entries) {
        cellWidth = std::max(cellWidth, static_cast<int>(entry.picture->getWidth()));
        cellHeight = std::max(cellHeight, static_cast<int>(entry.picture->getHeight()));
    }
    // Rounds up, so a part-filled last row gets its space: 11 entries give (11 + 4) / 5 = 3 rows.
    const int rows = (static_cast<int>(entries.size()) + kColumns - 1) / kColumns;
    const int slotWidth = cellWidth + kMargin;
    const int slotHeight = cellHeight + kLabelHeight + kMargin;
    Canvas sheet(kColumns * slotWidth + kMargin, rows * slotHeight + kMargin);
    sheet.fill(kBackground);
    labels.setPixelSize(kLabelSize);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Image& picture = *entries[i].picture;
        const int left = kMargin + static_cast<int>(i % kColumns) * slotWidth;
        const int top = kMargin + static_cast<int>(i / kColumns) * slotHeight;
        const int width = static_cast<int>(picture.getWidth());
        // Narrower pictures are centred in the slot; shorter ones stay at its top, and their label
        // moves up with them.
        const int x0 = left + (cellWidth - width) / 2;
        for (int y = 0; y < static_cast<int>(picture.getHeight()); ++y) {
            for (int x = 0; x < width; ++x) {
                // Four bytes a pixel, of which the alpha is ignored.
                const unsigned char* pixel =
                    picture.getPixels() + (static_cast<std::size_t>(y) * width + x) * 4;
                sheet.at(x0 + x, top + y) = Colour{pixel[0] / 255.0f, pixel[1] / 255.0f, pixel[2] / 255.0f};
            }
        }
        // The baseline lies 22 - 6 = 16 pixels below the picture.
        labels.drawCentred(sheet, entries[i].label, left + cellWidth / 2,
                           top + static_cast<int>(picture.getHeight()) + kLabelHeight - 6, kLabelColour);
    }
    return PngFile::write(sheet.toImage(), path.c_str(), error);
}
