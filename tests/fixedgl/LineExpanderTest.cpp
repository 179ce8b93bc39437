// Wide lines as the layer's screen-space quads, drawn by Mesa's OpenGL 1.1 as triangles and
// compared with Mesa's own lines of the same width.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fixedgl/LineExpander.h"
#include "support/GLTestContext.h"

using fixedgl::LineExpander;
using fixedgl::Vertex;
using fixedgl::Viewport;

namespace {

constexpr int kSize = 64;

Vertex endPoint(float x, float y) {
    // Window pixels to clip coordinates, with a w of 2 so that the division by w is exercised.
    constexpr float w = 2.0f;
    Vertex v{};
    v.position[0] = (x / kSize * 2.0f - 1.0f) * w;
    v.position[1] = (y / kSize * 2.0f - 1.0f) * w;
    v.position[2] = 0.0f;
    v.position[3] = w;
    for (float& channel : v.colour) {
        channel = 1.0f;
    }
    return v;
}

void identityMatrices() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void clearBlack() {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::vector<uint8_t> redChannel() {
    const std::vector<uint8_t> rgba = readPixels(kSize, kSize);
    std::vector<uint8_t> red(static_cast<size_t>(kSize) * kSize);
    for (size_t i = 0; i < red.size(); ++i) {
        red[i] = rgba[i * 4];
    }
    return red;
}

std::vector<uint8_t> drawnByOpenGL(float x0, float y0, float x1, float y1, float width) {
    ensureGLContext(kSize, kSize);
    identityMatrices();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    clearBlack();
    glLineWidth(width);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_LINES);
    glVertex2f(x0 / kSize * 2.0f - 1.0f, y0 / kSize * 2.0f - 1.0f);
    glVertex2f(x1 / kSize * 2.0f - 1.0f, y1 / kSize * 2.0f - 1.0f);
    glEnd();
    glLineWidth(1.0f);
    return redChannel();
}

// The layer's quad for an aliased line: its coverage is 1 everywhere, so plain triangles.
std::vector<uint8_t> drawnByLayer(float x0, float y0, float x1, float y1, float width) {
    ensureGLContext(kSize, kSize);
    identityMatrices();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    clearBlack();
    Vertex quad[LineExpander::kCorners];
    const int count = LineExpander::expand(endPoint(x0, y0), endPoint(x1, y1), Viewport{0, 0, kSize, kSize},
                                           width, false, false, quad);
    EXPECT_EQ(count, LineExpander::kCorners);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_TRIANGLES);
    for (const int corner : LineExpander::kQuadTriangles) {
        glVertex4fv(quad[corner].position);
    }
    glEnd();
    return redChannel();
}

// Pixels lit in one picture and not the other, away from the ends: there GL 1.1 stops a wide
// line where its one-pixel line stops (by the diamond rule), the layer at the end points
// themselves, so the last column or row may differ (measured: up to 5 pixels for width 5).
int differingPixelsAlongTheBody(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, float x0,
                                float y0, float x1, float y1) {
    const bool xMajor = std::fabs(x1 - x0) >= std::fabs(y1 - y0);
    const float low = std::fmin(xMajor ? x0 : y0, xMajor ? x1 : y1) + 1.0f;
    const float high = std::fmax(xMajor ? x0 : y0, xMajor ? x1 : y1) - 1.0f;
    int differing = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float major = (xMajor ? static_cast<float>(x) : static_cast<float>(y)) + 0.5f;
            const size_t i = static_cast<size_t>(y) * kSize + x;
            if (major > low && major < high) {
                differing += (a[i] > 127) != (b[i] > 127) ? 1 : 0;
            }
        }
    }
    return differing;
}

int litPixels(const std::vector<uint8_t>& a) {
    int lit = 0;
    for (const uint8_t value : a) {
        lit += value > 127 ? 1 : 0;
    }
    return lit;
}

struct LineCase {
    std::string name;
    float x0, y0, x1, y1, width;
};

}  // namespace

// Aliased wide lines: GL 1.1's parallelogram, w pixels high for an x-major line and w wide for
// a y-major one, with the same pixels lit as Mesa's own wide line along the line's body.
TEST(FixedGLLines, WideAliasedLinesLightTheSamePixelsAsOpenGL) {
    const LineCase cases[] = {
        {"x-major, width 2", 8.3f, 20.2f, 55.7f, 31.1f, 2.0f},
        {"x-major, width 3", 6.6f, 50.4f, 58.2f, 12.3f, 3.0f},
        {"y-major, width 2", 30.2f, 5.3f, 41.6f, 59.4f, 2.0f},
        {"y-major, width 5", 50.7f, 60.2f, 20.4f, 4.6f, 5.0f},
        {"horizontal, width 4", 4.4f, 32.3f, 60.1f, 32.3f, 4.0f},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> gl = drawnByOpenGL(c.x0, c.y0, c.x1, c.y1, c.width);
        const std::vector<uint8_t> layer = drawnByLayer(c.x0, c.y0, c.x1, c.y1, c.width);
        EXPECT_GT(litPixels(gl), 0);
        EXPECT_EQ(differingPixelsAlongTheBody(layer, gl, c.x0, c.y0, c.x1, c.y1), 0)
            << "of " << litPixels(gl) << " lit by GL";
    }
}
