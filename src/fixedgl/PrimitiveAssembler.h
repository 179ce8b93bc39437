#pragma once

#include "fixedgl/GLValues.h"
#include "fixedgl/Vertex.h"

namespace fixedgl {

// GL 1.1's primitive modes.
enum class PrimitiveMode : unsigned {
    Points = GL_POINTS,
    Lines = GL_LINES,
    LineLoop = GL_LINE_LOOP,
    LineStrip = GL_LINE_STRIP,
    Triangles = GL_TRIANGLES,
    TriangleStrip = GL_TRIANGLE_STRIP,
    TriangleFan = GL_TRIANGLE_FAN,
    Quads = GL_QUADS,
    QuadStrip = GL_QUAD_STRIP,
    Polygon = GL_POLYGON,
};

// A quad's corners a, b, c, d as the triangles (a, b, d) and (b, c, d), as Mesa splits it:
// d, GL 1.1's provoking vertex, ends both. The assembler and the layer's indexed quads both
// split by this.
constexpr int kQuadCorners = 4;
constexpr int kQuadSplit[6] = {0, 1, 3, 1, 2, 3};

bool isPrimitiveMode(unsigned mode);
bool isLineMode(PrimitiveMode mode);

// Turns the vertices of one glBegin/glEnd block into separate triangles or line segments,
// each ending with its provoking vertex, the one whose colour GL 1.1 gives the whole primitive
// under flat shading (OpenGL ES uses the last vertex of each triangle and line): the last
// vertex of a triangle, strip triangle or fan triangle, of a line segment or of a quad (split
// by kQuadSplit), the fourth of a quad-strip quad and the first of a polygon. Winding is kept.
// Points are not drawn by the layer.
class PrimitiveAssembler {
public:
    // The most vertices that add() or finish() writes at once: two triangles.
    static constexpr int kMaxOutput = 6;

    void begin(PrimitiveMode mode);
    // Writes the triangles (3 vertices each) or segments (2 each) that this vertex completes
    // into out and returns how many vertices it wrote.
    int add(const Vertex& vertex, Vertex* out);
    // The closing segment of a line loop, at glEnd.
    int finish(Vertex* out);
    PrimitiveMode mode() const { return mode_; }

private:
    int addTriangleVertex(const Vertex& vertex, Vertex* out);
    int addLineVertex(const Vertex& vertex, Vertex* out);

    PrimitiveMode mode_ = PrimitiveMode::Triangles;
    int count_ = 0;  // vertices given since begin
    Vertex first_{};
    Vertex previous_[3]{};  // the last three vertices, most recent last
};

}  // namespace fixedgl
