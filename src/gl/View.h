#pragma once

// The start-up GL set-up, the perspective projection and the 640 x 480 overlay projection.
// In overlay coordinates x runs from 640 at the left edge to 0 at the right edge, y from 0 at
// the top to 480 at the bottom, whatever the viewport's size in pixels.
class View {
public:
    static constexpr int kDefaultWidth = 640;
    static constexpr int kDefaultHeight = 480;

    View();

    bool init(int width, int height);
    void setPerspective(int width, int height);
    void beginOverlay();
    void endOverlay();

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }

private:
    int width_;
    int height_;
};

extern View gView;

// False when the current context's driver lacks an extension the effects need.
bool checkGLExtensions();
// The same test on a given extension string; no string at all passes.
bool extensionListAccepted(const char* extensions);
