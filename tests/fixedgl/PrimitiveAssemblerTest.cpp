// Quads, strips, fans and polygons turned into triangles, and lines into segments, against
// what Mesa's OpenGL 1.1 makes of the same vertices in feedback mode: the same triangles with
// the same winding. Each must end with the vertex whose colour GL 1.1 gives the whole
// primitive under flat shading (OpenGL ES takes the last one), by GL 1.1's table.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fixedgl/PrimitiveAssembler.h"
#include "support/GLTestContext.h"

using fixedgl::PrimitiveAssembler;
using fixedgl::PrimitiveMode;
using fixedgl::Vertex;

namespace {

constexpr int kViewport = 64;
constexpr int kFloatsPerVertex = 7;  // GL_3D_COLOR
constexpr float kPositionTolerance = 1e-3f;

// A primitive as a list of vertices: window x, y and the red channel, which numbers the
// vertex (vertex k has red k / 64).
struct Corner {
    float x, y, red;
};
using Primitive = std::vector<Corner>;

// Vertices on a spiral, so that no two share a position and every triangle has an area.
Vertex numberedVertex(int k) {
    const float angle = 0.7f * static_cast<float>(k);
    const float radius = 8.0f + 1.5f * static_cast<float>(k);
    Vertex v{};
    v.position[0] = radius * std::cos(angle);
    v.position[1] = radius * std::sin(angle);
    v.position[3] = 1.0f;
    v.colour[0] = static_cast<float>(k) / 64.0f;
    v.colour[3] = 1.0f;
    return v;
}

Corner windowCorner(const Vertex& v) {
    // The ortho projection below maps -kViewport..kViewport onto the viewport.
    return {(v.position[0] / kViewport + 1.0f) * 0.5f * kViewport,
            (v.position[1] / kViewport + 1.0f) * 0.5f * kViewport, v.colour[0]};
}

std::vector<Primitive> fromLayer(PrimitiveMode mode, int count) {
    PrimitiveAssembler assembler;
    assembler.begin(mode);
    const int perPrimitive = fixedgl::isLineMode(mode) ? 2 : 3;
    std::vector<Primitive> primitives;
    auto collect = [&](const Vertex* out, int written) {
        for (int i = 0; i < written; i += perPrimitive) {
            Primitive primitive;
            for (int k = 0; k < perPrimitive; ++k) {
                primitive.push_back(windowCorner(out[i + k]));
            }
            primitives.push_back(primitive);
        }
    };
    Vertex out[PrimitiveAssembler::kMaxOutput];
    for (int k = 0; k < count; ++k) {
        collect(out, assembler.add(numberedVertex(k), out));
    }
    collect(out, assembler.finish(out));
    return primitives;
}

std::vector<Primitive> fromOpenGL(GLenum mode, int count) {
    ensureGLContext(kViewport, kViewport);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-kViewport, kViewport, -kViewport, kViewport, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_CULL_FACE);
    std::vector<float> buffer(1 << 14);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glBegin(mode);
    for (int k = 0; k < count; ++k) {
        const Vertex v = numberedVertex(k);
        glColor4f(v.colour[0], v.colour[1], v.colour[2], v.colour[3]);
        glVertex2f(v.position[0], v.position[1]);
    }
    glEnd();
    const int used = glRenderMode(GL_RENDER);
    std::vector<Primitive> primitives;
    for (int i = 0; i < used;) {
        const int token = static_cast<int>(buffer[i++]);
        int vertices = 2;
        if (token == GL_POLYGON_TOKEN) {
            vertices = static_cast<int>(buffer[i++]);
        } else if (token != GL_LINE_TOKEN && token != GL_LINE_RESET_TOKEN) {
            ADD_FAILURE() << "unexpected token " << token;
            break;
        }
        Primitive primitive;
        for (int k = 0; k < vertices; ++k, i += kFloatsPerVertex) {
            primitive.push_back({buffer[i], buffer[i + 1], buffer[i + 3]});
        }
        primitives.push_back(primitive);
    }
    return primitives;
}

bool sameCorner(const Corner& a, const Corner& b) {
    return std::fabs(a.x - b.x) < kPositionTolerance && std::fabs(a.y - b.y) < kPositionTolerance &&
           std::fabs(a.red - b.red) < 1e-4f;
}

// The same primitive, possibly starting at another vertex (a rotation keeps the winding).
bool samePrimitive(const Primitive& a, const Primitive& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t start = 0; start < a.size(); ++start) {
        bool all = true;
        for (size_t k = 0; k < a.size() && all; ++k) {
            all = sameCorner(a[(start + k) % a.size()], b[k]);
        }
        if (all) {
            return true;
        }
    }
    return false;
}

std::string describe(const Primitive& primitive) {
    std::string text;
    char corner[64];
    for (const Corner& c : primitive) {
        std::snprintf(corner, sizeof(corner), "(%.3f %.3f red %.4f)", c.x, c.y, c.red);
        text += corner;
    }
    return text;
}

// GL 1.1's provoking vertex of primitive j (0-based) for count vertices; a quad is two
// triangles here, both from the quad's fourth vertex.
int provokingVertex(GLenum mode, int j, int count) {
    switch (mode) {
        case GL_TRIANGLES: return 3 * j + 2;
        case GL_TRIANGLE_STRIP:
        case GL_TRIANGLE_FAN: return j + 2;
        case GL_QUADS: return 4 * (j / 2) + 3;
        case GL_QUAD_STRIP: return 2 * (j / 2) + 3;
        case GL_POLYGON: return 0;
        case GL_LINES: return 2 * j + 1;
        case GL_LINE_STRIP: return j + 1;
        case GL_LINE_LOOP: return j + 1 < count ? j + 1 : 0;
        default: return -1;
    }
}

struct ModeCase {
    std::string name;
    GLenum mode;
    int vertices;
};

}  // namespace

TEST(FixedGLPrimitives, TrianglesAndProvokingVerticesMatchOpenGL) {
    const ModeCase cases[] = {
        {"triangles", GL_TRIANGLES, 7},
        {"quads", GL_QUADS, 10},
        {"triangle strip", GL_TRIANGLE_STRIP, 7},
        {"triangle fan", GL_TRIANGLE_FAN, 6},
        {"quad strip", GL_QUAD_STRIP, 9},
        {"polygon", GL_POLYGON, 6},
        {"lines", GL_LINES, 7},
        {"line strip", GL_LINE_STRIP, 5},
        {"line loop", GL_LINE_LOOP, 5},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Primitive> gl = fromOpenGL(c.mode, c.vertices);
        const std::vector<Primitive> layer = fromLayer(static_cast<PrimitiveMode>(c.mode), c.vertices);
        ASSERT_EQ(layer.size(), gl.size());
        for (size_t i = 0; i < gl.size(); ++i) {
            EXPECT_TRUE(samePrimitive(layer[i], gl[i]))
                << "primitive " << i << ": layer " << describe(layer[i]) << ", GL " << describe(gl[i]);
            const int last = static_cast<int>(std::lround(layer[i].back().red * 64.0f));
            EXPECT_EQ(last, provokingVertex(c.mode, static_cast<int>(i), c.vertices)) << "primitive " << i;
        }
    }
}
