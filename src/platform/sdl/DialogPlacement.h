#pragma once

namespace platform {

struct ScreenArea {
    int x;
    int y;
    int width;
    int height;
};

struct WindowPosition {
    int x;
    int y;
};

// Where a dialog of this size sits centred in the area. A dialog larger than the area keeps
// its top left corner inside it, so its title bar stays reachable.
WindowPosition centredIn(const ScreenArea& area, int width, int height);

}  // namespace platform
