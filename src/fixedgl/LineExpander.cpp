/*
 * Turns one segment in clip space into the four corners of a screen-aligned quad. The segment is
 * clipped while still homogeneous, its ends are taken to pixels, where width and fall-off are
 * measured, and each corner is taken back to device coordinates. Nothing is kept between calls.
 */
#include "fixedgl/LineExpander.h"

#include <cmath>

namespace fixedgl {

namespace {

constexpr float kCoverageFallOff = 0.5f;  // half a pixel on either side of the true edge

// Signed and linear along a segment in clip space, so the ratio of two such distances locates the
// crossing.
float nearDistance(const Vertex& v) { return v.position[2] + v.position[3]; }

// The edge terms stay those of a, which does no harm because corner() overwrites them.
Vertex interpolate(const Vertex& a, const Vertex& b, float t) {
    Vertex result = a;
    for (int i = 0; i < 4; ++i) {
        result.position[i] = a.position[i] + (b.position[i] - a.position[i]) * t;
        result.colour[i] = a.colour[i] + (b.colour[i] - a.colour[i]) * t;
    }
    for (int i = 0; i < 2; ++i) {
        result.texCoord[i] = a.texCoord[i] + (b.texCoord[i] - a.texCoord[i]) * t;
    }
    return result;
}

// Keeps the part of the segment with z >= -w; false when none is left.
bool clipToNearPlane(Vertex& a, Vertex& b) {
    const float da = nearDistance(a);
    const float db = nearDistance(b);
    if (da < 0.0f && db < 0.0f) {
        return false;
    }
    // The signs differ here, so the divisor cannot be zero. With da = -1 and db = 3, t is -1 / -4
    // = 0.25: a moves a quarter of the way towards b.
    if (da < 0.0f) {
        a = interpolate(a, b, da / (da - db));
    } else if (db < 0.0f) {
        b = interpolate(b, a, db / (db - da));
    }
    return true;
}

struct ScreenPoint {
    float x, y;  // window pixels
    float z;     // normalised device depth
};

// Pixels are counted from the viewport's own corner; its x and y are left out, as corner()
// converts back with the same width and height. Clipping comes first because w may be zero or
// negative behind the near plane.
ScreenPoint toScreen(const Vertex& v, const Viewport& viewport) {
    const float w = v.position[3];
    return {(v.position[0] / w + 1.0f) * 0.5f * static_cast<float>(viewport.width),
            (v.position[1] / w + 1.0f) * 0.5f * static_cast<float>(viewport.height), v.position[2] / w};
}

// Offsets are in pixels: at width 200, x = 100 with offset 1 gives 101 * 2 / 200 - 1 = 0.01.
void corner(Vertex& result, const Vertex& source, const ScreenPoint& point, float offsetX, float offsetY,
            const Viewport& viewport, const float (&edge)[4]) {
    result = source;
    result.position[0] = (point.x + offsetX) * 2.0f / static_cast<float>(viewport.width) - 1.0f;
    result.position[1] = (point.y + offsetY) * 2.0f / static_cast<float>(viewport.height) - 1.0f;
    result.position[2] = point.z;
    result.position[3] = 1.0f;
    for (int i = 0; i < 4; ++i) {
        result.edge[i] = edge[i];
    }
}

}  // namespace

int LineExpander::expand(const Vertex& a, const Vertex& b, const Viewport& viewport, float width, bool smooth,
                         bool flat, Vertex* out) {
    Vertex start = a;
    Vertex end = b;
    // Done before clipping, so a clipped end interpolates between equal colours and keeps b's.
    if (flat) {
        for (int i = 0; i < 4; ++i) {
            start.colour[i] = b.colour[i];
        }
    }
    if (!clipToNearPlane(start, end) || viewport.width <= 0 || viewport.height <= 0) {
        return 0;
    }
    const ScreenPoint p = toScreen(start, viewport);
    const ScreenPoint q = toScreen(end, viewport);
    const float dx = q.x - p.x;
    const float dy = q.y - p.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float halfWidth = width * 0.5f;

    float acrossX = 0.0f;
    float acrossY = 0.0f;
    float alongX = 0.0f;
    float alongY = 0.0f;
    float acrossExtent = kFullCoverageExtent;
    float alongExtent = kFullCoverageExtent;
    float acrossReach = halfWidth;
    float alongReach = 0.0f;
    if (smooth) {
        // A segment of zero length has no direction, so it takes the x axis instead of dividing by
        // zero.
        const float unitX = length > 0.0f ? dx / length : 1.0f;
        const float unitY = length > 0.0f ? dy / length : 0.0f;
        // For width 3 the extent is 2: coverage is full up to 1 pixel from the centre line, 0.5 at
        // the true edge of 1.5 and 0 at 2.
        acrossExtent = halfWidth + kCoverageFallOff;
        alongExtent = length * 0.5f + kCoverageFallOff;
        acrossReach = acrossExtent;
        alongReach = kCoverageFallOff;
        acrossX = -unitY;
        acrossY = unitX;
        alongX = unitX;
        alongY = unitY;
    } else if (std::fabs(dx) >= std::fabs(dy)) {
        acrossY = 1.0f;  // x-major: the columns of the line are w pixels high
    } else {
        acrossX = 1.0f;
    }

    // Each edge holds a signed distance and its extent, first across, then along. The extents are
    // equal at all corners, so only the distances vary over the quad.
    const float startEdgeMinus[4] = {-acrossReach, acrossExtent, -alongExtent, alongExtent};
    const float startEdgePlus[4] = {acrossReach, acrossExtent, -alongExtent, alongExtent};
    const float endEdgeMinus[4] = {-acrossReach, acrossExtent, alongExtent, alongExtent};
    const float endEdgePlus[4] = {acrossReach, acrossExtent, alongExtent, alongExtent};
    // The corners go round the quad, as kQuadTriangles expects: both triangles share the diagonal
    // from 0 to 2.
    corner(out[0], start, p, -acrossX * acrossReach - alongX * alongReach,
           -acrossY * acrossReach - alongY * alongReach, viewport, startEdgeMinus);
    corner(out[1], end, q, -acrossX * acrossReach + alongX * alongReach,
           -acrossY * acrossReach + alongY * alongReach, viewport, endEdgeMinus);
    corner(out[2], end, q, acrossX * acrossReach + alongX * alongReach,
           acrossY * acrossReach + alongY * alongReach, viewport, endEdgePlus);
    corner(out[3], start, p, acrossX * acrossReach - alongX * alongReach,
           acrossY * acrossReach - alongY * alongReach, viewport, startEdgePlus);
    return kCorners;
}

}  // namespace fixedgl
