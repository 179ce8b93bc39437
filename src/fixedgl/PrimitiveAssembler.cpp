#include "fixedgl/PrimitiveAssembler.h"

namespace fixedgl {

namespace {

int emitTriangle(const Vertex& a, const Vertex& b, const Vertex& c, Vertex* out) {
    out[0] = a;
    out[1] = b;
    out[2] = c;
    return 3;
}

int emitSegment(const Vertex& a, const Vertex& b, Vertex* out) {
    out[0] = a;
    out[1] = b;
    return 2;
}

}  // namespace

bool isPrimitiveMode(unsigned mode) { return mode <= static_cast<unsigned>(PrimitiveMode::Polygon); }

bool isLineMode(PrimitiveMode mode) {
    return mode == PrimitiveMode::Lines || mode == PrimitiveMode::LineLoop ||
           mode == PrimitiveMode::LineStrip;
}

void PrimitiveAssembler::begin(PrimitiveMode mode) {
    mode_ = mode;
    count_ = 0;
}

int PrimitiveAssembler::add(const Vertex& vertex, Vertex* out) {
    const bool lines = isLineMode(mode_);
    const int written = lines ? addLineVertex(vertex, out) : addTriangleVertex(vertex, out);
    if (count_ == 0) {
        first_ = vertex;
    }
    // Lines need only the last vertex and the first: the older ones are not moved along.
    if (!lines) {
        previous_[0] = previous_[1];
        previous_[1] = previous_[2];
    }
    previous_[2] = vertex;
    ++count_;
    return written;
}

int PrimitiveAssembler::addTriangleVertex(const Vertex& v, Vertex* out) {
    const int n = count_ + 1;  // this vertex's number, from 1
    const Vertex& last = previous_[2];
    const Vertex& beforeLast = previous_[1];
    switch (mode_) {
        case PrimitiveMode::Triangles: return n % 3 == 0 ? emitTriangle(beforeLast, last, v, out) : 0;
        case PrimitiveMode::TriangleStrip:
            if (n < 3) {
                return 0;
            }
            // Every second triangle is sent in the order that keeps the strip's winding.
            return n % 2 == 1 ? emitTriangle(beforeLast, last, v, out)
                              : emitTriangle(last, beforeLast, v, out);
        case PrimitiveMode::TriangleFan: return n < 3 ? 0 : emitTriangle(first_, last, v, out);
        case PrimitiveMode::Quads: {
            if (n % kQuadCorners != 0) {
                return 0;
            }
            const Vertex* const corners[kQuadCorners] = {&previous_[0], &beforeLast, &last, &v};
            int written = 0;
            for (const int corner : kQuadSplit) {
                out[written++] = *corners[corner];
            }
            return written;
        }
        case PrimitiveMode::QuadStrip: {
            if (n < 4 || n % 2 != 0) {
                return 0;
            }
            // The quad runs a, b, v, last around its edge; v is its provoking vertex. The
            // triangles come in Mesa's order.
            const Vertex& a = previous_[0];
            emitTriangle(last, a, v, out);
            return 3 + emitTriangle(a, beforeLast, v, out + 3);
        }
        case PrimitiveMode::Polygon:
            // A fan rotated so that each triangle ends with the first vertex.
            return n < 3 ? 0 : emitTriangle(last, v, first_, out);
        default: return 0;
    }
}

int PrimitiveAssembler::addLineVertex(const Vertex& v, Vertex* out) {
    const int n = count_ + 1;
    switch (mode_) {
        case PrimitiveMode::Lines: return n % 2 == 0 ? emitSegment(previous_[2], v, out) : 0;
        case PrimitiveMode::LineStrip:
        case PrimitiveMode::LineLoop: return n >= 2 ? emitSegment(previous_[2], v, out) : 0;
        default: return 0;
    }
}

int PrimitiveAssembler::finish(Vertex* out) {
    if (mode_ == PrimitiveMode::LineLoop && count_ >= 2) {
        return emitSegment(previous_[2], first_, out);
    }
    return 0;
}

}  // namespace fixedgl
