/*
 * Paints each picture by formula into a float Canvas, with all randomness taken from PeriodicNoise
 * seeds and hashFraction arguments. The full-canvas pictures compute each pixel on its own from
 * noise, ramps and falloffs; the sky then adds stars, and the dialog and icon stack shaded cubes
 * over a gradient. Text goes through a TextPainter whose pixel size is shared state, so it is set
 * before the drawing that depends on it. Changing a seed, a salt or a loop count changes the
 * shipped bytes.
 */
#include "Pictures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "PeriodicNoise.h"
#include "TextPainter.h"

namespace pictures {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr int kFirstCharacter = 34;
// Characters 34 to 96, which fill 63 of the 64 cells and leave the last one black.
constexpr int kGlyphCount = 63;
constexpr int kFontPixelSize = 27;
constexpr int kFontBaseline = 25;  // from the top of a cell

// Samples at pixel centres: with side 256, pixel 0 gives 0.00195 and pixel 255 gives 0.998.
// Neither edge lands on 0 or 1, which are the same point in periodic noise, so tiling pictures do
// not repeat a column at the seam.
float fraction(int pixel, int side) { return (static_cast<float>(pixel) + 0.5f) / static_cast<float>(side); }

// A smooth colour ramp through evenly spaced stops.
Colour ramp(std::initializer_list<Colour> stops, float t) {
    // Needs at least two stops, because each result blends a neighbouring pair. With three stops,
    // t = 0.6 gives position 1.2, so stop 1 is mixed with 0.2 of stop 2.
    const int count = static_cast<int>(stops.size());
    const float position = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(count - 1);
    // At t = 1 the position is the last stop itself; holding the index at count - 2 keeps index +
    // 1 inside the list, and the blend of 1.0 still yields the last stop.
    const int index = std::min(static_cast<int>(position), count - 2);
    const Colour* colours = stops.begin();
    return mix(colours[index], colours[index + 1], position - static_cast<float>(index));
}

// A cosine palette: the hue turns once as t goes from 0 to 1.
Colour rainbow(float t) {
    // The channels are the same wave shifted by about a third of a turn. It repeats for each whole
    // number, so callers may pass hues beyond 1.
    return {0.5f + 0.5f * std::cos(kTwoPi * (t + 0.00f)), 0.5f + 0.5f * std::cos(kTwoPi * (t + 0.67f)),
            0.5f + 0.5f * std::cos(kTwoPi * (t + 0.33f))};
}

// A soft round light, wrapped around the edges when wrap is set.
void addLight(Canvas& canvas, float cx, float cy, float radius, Colour colour, bool wrap) {
    // At three radii the weight has fallen to exp(-4.5), about 0.011, so cutting the light off
    // there leaves no strong edge.
    const int reach = static_cast<int>(std::ceil(radius * 3.0f));
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const int x = static_cast<int>(std::floor(cx)) + dx;
            const int y = static_cast<int>(std::floor(cy)) + dy;
            // Measured from the pixel's centre to the unrounded light centre, so lights can sit
            // between pixels.
            const float ex = static_cast<float>(x) + 0.5f - cx;
            const float ey = static_cast<float>(y) + 0.5f - cy;
            const float weight = std::exp(-(ex * ex + ey * ey) / (2.0f * radius * radius));
            canvas.add(x, y, colour * weight, wrap);
        }
    }
}

// A convex polygon filled with 4 x 4 samples a pixel.
void fillPolygon(Canvas& canvas, const float (*points)[2], int count, Colour colour) {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (int i = 0; i < count; ++i) {
        minX = std::min(minX, points[i][0]);
        maxX = std::max(maxX, points[i][0]);
        minY = std::min(minY, points[i][1]);
        maxY = std::max(maxY, points[i][1]);
    }
    // The cross product's sign tells on which side of an edge the point lies. Mixed signs mean
    // outside, so either winding order works, and a point on an edge counts as inside. This holds
    // for convex shapes only.
    auto inside = [&](float x, float y) {
        bool positive = false, negative = false;
        for (int i = 0; i < count; ++i) {
            const float* a = points[i];
            const float* b = points[(i + 1) % count];
            const float cross = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
            positive = positive || cross > 0.0f;
            negative = negative || cross < 0.0f;
        }
        return !(positive && negative);
    };
    // The bounds are rounded outwards and may leave the canvas; cover drops those points.
    for (int y = static_cast<int>(std::floor(minY)); y <= static_cast<int>(std::ceil(maxY)); ++y) {
        for (int x = static_cast<int>(std::floor(minX)); x <= static_cast<int>(std::ceil(maxX)); ++x) {
            int hits = 0;
            // Sample s sits at column s % 4 and row s / 4, at offsets 0.125, 0.375, 0.625 and
            // 0.875. Eight hits give a coverage of 0.5.
            for (int s = 0; s < 16; ++s) {
                hits += inside(static_cast<float>(x) + (static_cast<float>(s % 4) + 0.5f) / 4.0f,
                               static_cast<float>(y) + (static_cast<float>(s / 4) + 0.5f) / 4.0f);
            }
            canvas.cover(x, y, colour, static_cast<float>(hits) / 16.0f);
        }
    }
}

// An upright cube seen from above at the usual isometric angle, its three faces shaded.
void drawIsometricCube(Canvas& canvas, float cx, float cy, float size, Colour colour) {
    // The cosine and sine of 30 degrees. The cube reaches one size above and below (cx, cy) and
    // 0.866 sizes to each side.
    const float w = size * 0.866f;
    const float h = size * 0.5f;
    const float top[4][2] = {{cx, cy - size}, {cx + w, cy - size + h}, {cx, cy}, {cx - w, cy - size + h}};
    const float left[4][2] = {{cx - w, cy - size + h}, {cx, cy}, {cx, cy + size}, {cx - w, cy + h}};
    const float right[4][2] = {{cx, cy}, {cx + w, cy - size + h}, {cx + w, cy + h}, {cx, cy + size}};
    fillPolygon(canvas, top, 4, colour * 1.0f);
    fillPolygon(canvas, left, 4, colour * 0.62f);
    fillPolygon(canvas, right, 4, colour * 0.38f);
}

// The dialog's night sky: a vertical gradient over the whole canvas.
void fillNightSky(Canvas& canvas) {
    for (int y = 0; y < canvas.height(); ++y) {
        const Colour sky =
            mix(Colour{0.02f, 0.03f, 0.10f}, Colour{0.10f, 0.04f, 0.18f}, fraction(y, canvas.height()));
        for (int x = 0; x < canvas.width(); ++x) {
            canvas.at(x, y) = sky;
        }
    }
}

// The dialog's stack of 6 x 6 cubes of the given edge size, back to front, its middle column
// at centreX. The stack reaches from 5.3 sizes above baseY to 3.5 sizes below it, and 5.2
// sizes to each side.
void drawCubeStack(Canvas& canvas, float centreX, float baseY, float size) {
    // Higher rows and columns lie lower on the canvas, and cubes drawn later cover earlier ones,
    // so this loop order gives the overlap its depth.
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 6; ++column) {
            // The floor gives 0, 1 or 2 steps of 0.9 sizes. With the highest lift the first cube
            // is centred 1.8 + 2.5 = 4.3 sizes above baseY and its top is one size higher, hence
            // 5.3. The last, unlifted, is centred 5 - 2.5 = 2.5 below, and its foot is at 3.5.
            const float lift = std::floor(hashFraction(row, column, 5) * 3.0f) * size * 0.9f;
            const float cx = centreX + (static_cast<float>(column) - static_cast<float>(row)) * size * 0.866f;
            const float cy = baseY + (static_cast<float>(column + row)) * size * 0.5f - lift - size * 2.5f;
            // The third argument, 9 here and 5 for the lift, keeps a cube's colour independent of
            // its height.
            const Colour colour = rainbow(0.55f + 0.06f * static_cast<float>(row + column) +
                                          0.1f * hashFraction(row, column, 9));
            drawIsometricCube(canvas, cx, cy, size, colour * 0.9f + Colour{0.05f, 0.05f, 0.08f});
        }
    }
}

// Bright text with a coloured halo, for the closing picture and the dialog.
void drawGlowingText(Canvas& canvas, const TextPainter& painter, const std::string& text, int centreX,
                     int baseline, Colour core, Colour halo, int haloRadius) {
    // The text is drawn in white on a black layer of its own, so that any one channel of the
    // blurred copy serves as the halo's strength and the background is not blurred with it.
    Canvas layer(canvas.width(), canvas.height());
    painter.drawCentred(layer, text, centreX, baseline, Colour{1.0f, 1.0f, 1.0f});
    const Canvas soft = layer.blurred(haloRadius, false);
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const float glow = soft.at(x, y).red;
            canvas.at(x, y) =
                canvas.at(x, y) + Colour{halo.red * glow, halo.green * glow, halo.blue * glow} * 2.2f;
        }
    }
    // Drawn last, so the sharp letters lie over their halo.
    painter.drawCentred(canvas, text, centreX, baseline, core);
}

}  // namespace

// The cells cover the top left 256 x 256 pixels of the caller's canvas. Glyph 31, character 65,
// goes to column 7 and row 3, with its corner at (224, 96).
bool font(TextPainter& bold, Canvas& canvas) {
    canvas.fill(Colour{});
    bold.setPixelSize(kFontPixelSize);
    const int cellsAcross = kSide / kFontCell;
    // The drawing call stands before the && below, so after one glyph fails the rest are still
    // drawn and the result stays false.
    bool complete = true;
    for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
        const int left = (glyph % cellsAcross) * kFontCell;
        const int top = (glyph / cellsAcross) * kFontCell;
        // One blank pixel around each glyph keeps filtering from bleeding between cells.
        complete =
            bold.drawInBox(canvas, static_cast<unsigned long>(kFirstCharacter + glyph), left + 1, top + 1,
                           kFontCell - 2, kFontCell - 2, top + kFontBaseline, Colour{1.0f, 1.0f, 1.0f}) &&
            complete;
    }
    return complete;
}

Canvas sky() {
    const PeriodicNoise clouds(101);
    const PeriodicNoise tint(202);
    Canvas canvas(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float u = fraction(x, kSide);
            const float v = fraction(y, kSide);
            // The power deepens the gaps between clouds: noise of 0.5 gives a density of about
            // 0.35, while 1.0 gives 1.6.
            const float density = std::pow(clouds.fractal(u, v, 2, 6), 2.2f) * 1.6f;
            const float hue = tint.fractal(u, v, 2, 3);
            const Colour nebula =
                ramp({{0.10f, 0.05f, 0.30f}, {0.30f, 0.08f, 0.35f}, {0.05f, 0.22f, 0.35f}}, hue);
            canvas.at(x, y) = Colour{0.01f, 0.012f, 0.04f} + nebula * density;
        }
    }
    // The second hash argument, 1 to 4, separates a star's x, y, brightness and tint. Cubing makes
    // bright stars rare: 0.5 becomes 0.125, for a radius of 0.525 and a colour gain of 0.725.
    for (int star = 0; star < 420; ++star) {
        const float x = hashFraction(star, 1, 77) * kSide;
        const float y = hashFraction(star, 2, 77) * kSide;
        const float brightness = std::pow(hashFraction(star, 3, 77), 3.0f);
        const Colour colour =
            mix(Colour{0.7f, 0.8f, 1.0f}, Colour{1.0f, 0.9f, 0.75f}, hashFraction(star, 4, 77));
        // Wrapping lets a star at the border continue on the opposite side, which the tiling
        // needs.
        addLight(canvas, x, y, 0.45f + brightness * 0.6f, colour * (0.5f + brightness * 1.8f), true);
    }
    return canvas;
}

Canvas colourField() {
    const PeriodicNoise flow(303);
    const PeriodicNoise light(404);
    Canvas canvas(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float u = fraction(x, kSide);
            const float v = fraction(y, kSide);
            // The hue makes one full turn across, so left and right edges meet, but only half a
            // turn down, so top and bottom do not.
            const float hue = u + 0.5f * v + 0.8f * flow.fractal(u, v, 3, 4);
            const float brightness = 0.55f + 0.45f * light.fractal(u, v, 4, 3);
            const Colour base = rainbow(hue);
            // Lift the darkest channel a little: every cube stays visibly coloured.
            canvas.at(x, y) = (base * 0.85f + Colour{0.12f, 0.12f, 0.12f}) * brightness;
        }
    }
    return canvas;
}

Canvas tunnelPanels() {
    constexpr int kCell = 32;
    const PeriodicNoise grain(505);
    const Colour palette[] = {
        {0.10f, 0.25f, 0.85f}, {0.55f, 0.12f, 0.80f}, {0.05f, 0.60f, 0.70f}, {0.80f, 0.15f, 0.50f}};
    Canvas canvas(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int cellX = x / kCell;
            const int cellY = y / kCell;
            const float fx = (static_cast<float>(x % kCell) + 0.5f) / kCell;
            const float fy = (static_cast<float>(y % kCell) + 0.5f) / kCell;
            // With 8 cells each way, cellX * 8 + cellY numbers each cell uniquely before hashing.
            // Neighbours may still draw the same palette entry.
            const Colour cellColour =
                palette[hashBits(static_cast<std::uint32_t>(cellX * 8 + cellY) * 31U + 7U) % 4];
            // Distance in pixels to the nearest cell border, from 0.5 at the rim to 15.5 in the
            // middle. The line's strength thus falls from about 0.73 to almost nothing.
            const float edge = std::min(std::min(fx, 1.0f - fx), std::min(fy, 1.0f - fy)) * kCell;
            const float dx = fx - 0.5f;
            const float dy = fy - 0.5f;
            const float centre = std::exp(-(dx * dx + dy * dy) * 14.0f);
            const float texture = 0.6f + 0.4f * grain.fractal(fraction(x, kSide), fraction(y, kSide), 8, 3);
            const Colour fill = cellColour * ((0.25f + 0.55f * centre) * texture);
            const float line = std::exp(-edge / 1.6f);
            canvas.at(x, y) = fill + Colour{0.55f, 0.9f, 1.0f} * line;
        }
    }
    return canvas;
}

Canvas lava() {
    const PeriodicNoise veins(606);
    const PeriodicNoise heat(707);
    Canvas canvas(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float u = fraction(x, kSide);
            const float v = fraction(y, kSide);
            // Cubing thins the ridges into veins: 0.5 drops to 0.125 while 1.0 stays.
            const float ridge = std::pow(veins.ridged(u, v, 4, 5), 3.0f);
            const float glow = heat.fractal(u, v, 2, 4);
            // The two weights add up to 1.15, so where both are strong the sum is clamped to the
            // hottest stop.
            const float t = std::clamp(ridge * 0.8f + glow * 0.35f, 0.0f, 1.0f);
            canvas.at(x, y) = ramp({{0.03f, 0.0f, 0.02f},
                                    {0.35f, 0.02f, 0.03f},
                                    {0.85f, 0.25f, 0.03f},
                                    {1.0f, 0.75f, 0.25f},
                                    {1.0f, 0.97f, 0.8f}},
                                   t);
        }
    }
    return canvas;
}

Canvas burst() {
    Canvas canvas(kSide, kSide);
    const float centre = kSide / 2.0f;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - centre;
            const float dy = static_cast<float>(y) + 0.5f - centre;
            // 1 at the middle of each side and about 1.41 in the corners, so light still present
            // there is cut by the picture's edge.
            const float distance = std::sqrt(dx * dx + dy * dy) / centre;
            const float angle = std::atan2(dy, dx);
            // Twelve rays. The factor must stay a whole number, or the jump of atan2 from pi to
            // -pi would show as a seam on the left.
            const float rays =
                std::pow(0.5f + 0.5f * std::cos(angle * 12.0f), 6.0f) * std::exp(-distance * 2.2f);
            const float core = std::exp(-distance * distance * 30.0f);
            // Peaks at 0.55 * 128, about 70 pixels from the centre.
            const float ring = std::exp(-std::pow((distance - 0.55f) * 18.0f, 2.0f)) * 0.35f;
            canvas.at(x, y) = Colour{1.0f, 0.75f, 0.4f} * rays + Colour{1.0f, 1.0f, 0.95f} * core +
                              Colour{0.3f, 0.6f, 1.0f} * ring;
        }
    }
    return canvas;
}

Canvas land() {
    const PeriodicNoise height(808);
    const PeriodicNoise moss(909);
    Canvas canvas(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float u = fraction(x, kSide);
            const float v = fraction(y, kSide);
            // Stretched to -0.05 to 1.1 in the ramp's argument, so that heights near either limit
            // reach the end stops; ramp clamps the excess.
            const float h = height.fractal(u, v, 4, 5);
            const Colour ground = ramp({{0.02f, 0.06f, 0.18f},
                                        {0.04f, 0.22f, 0.38f},
                                        {0.12f, 0.50f, 0.52f},
                                        {0.55f, 0.82f, 0.62f},
                                        {0.95f, 0.95f, 0.80f}},
                                       h * 1.15f - 0.05f);
            // The factor runs from 0.8 to 1.2, so the palest ground can pass 1.0 until toImage
            // clamps it.
            canvas.at(x, y) = ground * (0.8f + 0.4f * moss.fractal(u, v, 16, 2));
        }
    }
    return canvas;
}

Canvas credits(TextPainter& bold, TextPainter& regular) {
    // A new canvas is black, the value that adds nothing when the picture is drawn additively.
    Canvas canvas(kSide, kSide);
    bold.setPixelSize(52);
    drawGlowingText(canvas, bold, "KOVARO", kSide / 2, 96, Colour{1.0f, 1.0f, 1.0f},
                    Colour{0.2f, 0.45f, 1.0f}, 5);
    regular.setPixelSize(19);
    regular.drawCentred(canvas, "thanks for watching", kSide / 2, 150, Colour{0.85f, 0.9f, 1.0f});
    regular.setPixelSize(13);
    regular.drawCentred(canvas, "a real-time journey in eight scenes", kSide / 2, 182,
                        Colour{0.55f, 0.65f, 0.85f});
    regular.drawCentred(canvas, "the end", kSide / 2, 214, Colour{0.45f, 0.55f, 0.75f});
    return canvas;
}

Canvas dialog(TextPainter& bold, TextPainter& regular) {
    Canvas canvas(kDialogWidth, kDialogHeight);
    // Assigns every pixel, so it has to come before the cubes and the text.
    fillNightSky(canvas);
    // The stack's highest possible top (5.3 sizes above its base) stays below the subtitle's
    // descenders, and its foot (3.5 sizes below) well above the version line.
    drawCubeStack(canvas, 97.5f, 176.0f, 16.0f);
    // With size 16 and base 176 the stack spans at most rows 91 to 232, between the baselines at
    // 82 and 272, and columns 14 to 181 of 195.
    bold.setPixelSize(34);
    drawGlowingText(canvas, bold, "KOVARO", kDialogWidth / 2, 60, Colour{1.0f, 1.0f, 1.0f},
                    Colour{0.25f, 0.5f, 1.0f}, 4);
    regular.setPixelSize(13);
    regular.drawCentred(canvas, "a real-time demo", kDialogWidth / 2, 82, Colour{0.7f, 0.78f, 0.95f});
    regular.drawCentred(canvas, "v. 0.4", kDialogWidth / 2, 272, Colour{0.6f, 0.66f, 0.85f});
    return canvas;
}

Canvas icon(int side) {
    Canvas canvas(side, side);
    fillNightSky(canvas);
    // The stack is 10.4 sizes wide and 8.8 high: fill nine tenths of the width, centred.
    const float size = static_cast<float>(side) * 0.9f / 10.4f;
    // The stack reaches 5.3 sizes up but 3.5 down, so its middle is 0.9 sizes above its base;
    // lowering the base by that much centres it. For side 256 the size is about 22.2 and the width
    // about 230.
    drawCubeStack(canvas, static_cast<float>(side) / 2.0f, static_cast<float>(side) / 2.0f + 0.9f * size,
                  size);
    return canvas;
}

}  // namespace pictures
