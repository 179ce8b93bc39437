#pragma once

// Where the demo's picture sits in a video frame of any size. The demo is drawn for 4:3, so a
// wider frame gets the picture at full height with black bars left and right, a taller one at
// full width with bars above and below: never stretched. The demo itself renders at the
// picture's size only, so its glViewport, render targets and framebuffer copies see a 4:3
// window exactly as in a 4:3 recording of that height.
class FrameLayout {
public:
    FrameLayout(int frameWidth, int frameHeight);

    int frameWidth() const { return frameWidth_; }
    int frameHeight() const { return frameHeight_; }
    int pictureWidth() const { return pictureWidth_; }
    int pictureHeight() const { return pictureHeight_; }
    // The picture's top-left corner in the frame, rows counted from the top.
    int pictureLeft() const { return (frameWidth_ - pictureWidth_) / 2; }
    int pictureTop() const { return (frameHeight_ - pictureHeight_) / 2; }
    bool hasBars() const { return pictureWidth_ != frameWidth_ || pictureHeight_ != frameHeight_; }

    static constexpr int kAspectWidth = 4;
    static constexpr int kAspectHeight = 3;

private:
    int frameWidth_;
    int frameHeight_;
    int pictureWidth_;
    int pictureHeight_;
};
