#pragma once

namespace fixedgl {

// One vertex as the layer draws it: position in clip coordinates (already multiplied by the
// projection and modelview matrices on the CPU, so matrix changes never break a batch), the
// colour and texture coordinate in force at glVertex, and the line coverage terms (distances in
// pixels across and along a smoothed line, each with the extent at which coverage reaches 0;
// a triangle's extents are large, so its coverage is 1).
struct Vertex {
    float position[4];
    float colour[4];
    float texCoord[2];
    float edge[4];  // across, across extent, along, along extent
};

// Coverage extents for anything that is not a smoothed line: far beyond any distance used.
constexpr float kFullCoverageExtent = 1.0e6f;

}  // namespace fixedgl
