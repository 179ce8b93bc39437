/*
 * Halves the leftover space on each axis, then clamps: width 1000 in 800 at x 0 gives -100, raised
 * to 0.
 */
#include "platform/sdl/DialogPlacement.h"

#include <algorithm>

namespace platform {

WindowPosition centredIn(const ScreenArea& area, int width, int height) {
    const int x = area.x + (area.width - width) / 2;
    const int y = area.y + (area.height - height) / 2;
    return WindowPosition{std::max(x, area.x), std::max(y, area.y)};
}

}  // namespace platform
