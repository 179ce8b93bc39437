#pragma once

#include "fixedgl/Vertex.h"

namespace fixedgl {

struct Viewport {
    int x, y, width, height;
};

// Draws a line segment that OpenGL ES cannot (wider than one pixel, or smoothed) as a quad of
// two triangles in screen space. Positions come out divided by w, so that the coverage terms are
// interpolated linearly on the screen; the segment is first clipped to the near plane.
//
// Aliased: GL 1.1's wide line, a parallelogram w pixels high (x-major) or wide (y-major)
// between the end points. Smoothed: a rectangle along the segment whose pixels carry their
// coverage, 1 - distance beyond the line's half width, falling off over one pixel across and
// half a pixel beyond the ends.
class LineExpander {
public:
    static constexpr int kCorners = 4;
    static constexpr int kQuadIndices = 6;
    // The two triangles, as indices into the corners, in the order they are drawn.
    static constexpr int kQuadTriangles[kQuadIndices] = {0, 1, 2, 0, 2, 3};

    // Writes the quad's corners into out and returns 4, or 0 when nothing of the segment is in
    // front of the near plane. The colours are those of b, the provoking vertex, when flat.
    static int expand(const Vertex& a, const Vertex& b, const Viewport& viewport, float width, bool smooth,
                      bool flat, Vertex* out);
};

}  // namespace fixedgl
