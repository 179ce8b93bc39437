/*
 * Builds the terrain mesh with its raised blocks, the colour and shade of each face, and the
 * creatures with their paths, spins and lifetimes. The heights are finished first, then the faces
 * are made over them, since faces keep pointers into the vertex array. Blocks and creatures each
 * start from their own fixed seed, so the result depends on the picture alone. Within each of the
 * two, the order of the random draws is part of the result.
 */
#include "effects/LifeWorld.h"

#include <cmath>

#include "effects/LifeEffect.h"
#include "effects/PackedColour.h"
#include "effects/TerrainGrid.h"
#include "effects/RandomDraws.h"

namespace {

constexpr uint32_t kCreatureSeed = 16;
constexpr uint32_t kBlockSeed = 165;
constexpr float kWalkStep = 0.1f;
constexpr float kWalkBound = 0.7f;
constexpr float kPi = 3.141592f;
constexpr float kSpinScale = 22.0f;
constexpr float kLifeSpan = 0.5f;
constexpr float kBlockHeight = 2.0f;
constexpr float kTerrainHalfSide = 10.0f;

// Lifts the four corners of 50 random grid cells by 2. Rows and columns are drawn from 0 to 61, so
// the far corner reaches index 62 at most and stays inside the grid. A vertex shared by two chosen
// cells rises by 4.
void raiseBlocks(std::vector<MeshVertex>& vertices) {
    kovaroSrand(kBlockSeed);
    for (int n = 0; n < LifeEffect::kBlockCount; ++n) {
        const int c = kovaroRand() % (LifeEffect::kGridWidth - 2);
        const int r = kovaroRand() % (LifeEffect::kGridDepth - 2);
        // Blocks that meet or repeat add up.
        vertices[r * LifeEffect::kGridWidth + c].position.y += kBlockHeight;
        vertices[r * LifeEffect::kGridWidth + c + 1].position.y += kBlockHeight;
        vertices[(r + 1) * LifeEffect::kGridWidth + c + 1].position.y += kBlockHeight;
        vertices[(r + 1) * LifeEffect::kGridWidth + c].position.y += kBlockHeight;
    }
}

// The vertex array must keep its size and storage from here on, or the pointers in the faces would
// dangle.
void buildFaces(LifeWorld& world, const uint8_t* pixels) {
    world.faces.resize(LifeEffect::kFaceCount);
    TerrainGrid::triangulate(world.vertices.data(), LifeEffect::kGridWidth, LifeEffect::kGridDepth,
                             world.faces.data());
    world.faceShade.resize(LifeEffect::kFaceCount);
    world.faceColour.resize(LifeEffect::kFaceCount);
    for (int i = 0; i + 1 < LifeEffect::kGridDepth; ++i) {
        for (int j = 0; j + 1 < LifeEffect::kGridWidth; ++j) {
            const int q = TerrainGrid::cellIndex(i, j, LifeEffect::kGridWidth);
            const uint32_t colour = packed::fromPixels(pixels, TerrainGrid::cellPixel(i, j));
            // Each cell has two triangles, at 2q and 2q + 1, and both take the colour of the
            // cell's one pixel.
            world.faceColour[2 * q] = colour;
            world.faceColour[2 * q + 1] = colour;
        }
    }
    // The terrain's corner at (-10, -10) is sqrt(10 * 10 + 10 * 10) from the centre, about 14.14.
    const float rimDistance = std::sqrt(200.0f);
    const Vector3 shadeLight(1.0f, 3.0f, 2.0f);
    for (int f = 0; f < LifeEffect::kFaceCount; ++f) {
        const float rim = TerrainGrid::shadeFace(world.faces[f], rimDistance);
        world.faceShade[f] = (shadeLight.dot(world.faces[f].normal) * 0.4f + 0.2f) * rim;
    }
}

void buildTerrain(LifeWorld& world, const uint8_t* pixels) {
    world.vertices.resize(LifeEffect::kGridWidth * LifeEffect::kGridDepth);
    // A step is 20 / 64 = 0.3125, so the vertices run from -10 to 9.6875 and vertex (32, 32) falls
    // on the origin, where the slab stands.
    const float stepX = 20.0f / static_cast<float>(LifeEffect::kGridWidth);
    const float stepZ = 20.0f / static_cast<float>(LifeEffect::kGridDepth);
    for (int i = 0; i < LifeEffect::kGridDepth; ++i) {
        for (int j = 0; j < LifeEffect::kGridWidth; ++j) {
            world.vertices[i * LifeEffect::kGridWidth + j].position =
                Vector3(-kTerrainHalfSide + static_cast<float>(j) * stepX, LifeEffect::terrainHeight(i, j),
                        -kTerrainHalfSide + static_cast<float>(i) * stepZ);
        }
    }
    // Blocks go up before the faces are built, so that the shading is taken from the raised
    // surface.
    raiseBlocks(world.vertices);
    buildFaces(world, pixels);
}

void buildCreatures(std::vector<LifeCreature>& creatures) {
    creatures.resize(LifeEffect::kCreatureCount);
    kovaroSrand(kCreatureSeed);
    const float birthStep = 1.0f / static_cast<float>(LifeEffect::kCreatureCount);
    for (int i = 0; i < LifeEffect::kCreatureCount; ++i) {
        LifeCreature& creature = creatures[i];
        // The walk draws a varying number of values because of its rejected moves. A change to its
        // step, bound or length therefore shifts the draws of everything that follows, later
        // creatures included.
        creature.randomWalk(kWalkStep, kWalkBound, LifeEffect::kWalkLength);
        const Vector3 a = randomFractions();
        // Draws of 0.5 give a start at (0, 0, -40.5), a middle at (0, 1.8, 0) half way up the
        // slab, and an end at (0, 2, 21): the flight runs along z through the slab.
        creature.start = scaledBy(Vector3(a.x - 0.5f, a.y - 0.5f, a.z - 14.0f), 3.0f, 3.0f, 3.0f);
        creature.startTangent = Vector3(0.0f, 0.0f, 3.0f);
        // Two separate statements fix the order of these draws; as arguments of one call their
        // order would be unspecified.
        const float heightDraw = randomFraction();
        const float sideDraw = randomFraction();
        creature.middle = Vector3(sideDraw - 0.5f, heightDraw + 1.8f - 0.5f, 0.0f);
        creature.middleTangent = Vector3(0.0f, 0.0f, 1.0f);
        const Vector3 b = randomFractions();
        creature.end = scaledBy(Vector3(b.x - 0.5f, b.y - 0.1f, b.z + 10.0f), 5.0f, 5.0f, 2.0f);
        creature.spinStart = randomFractions() * 2.0f * kPi * kSpinScale;
        creature.spinEnd = randomFractions() * 2.0f * kPi * kSpinScale;
        // Creature 100 lives from 0.25 to 0.75. Those after number 200 have a death beyond 1, so
        // they are still under way at progress 1.
        creature.birth = static_cast<float>(i) * birthStep;
        creature.death = creature.birth + kLifeSpan;
        creature.growStart = 1.0f;
        creature.growEnd = 0.0f;
    }
}

}  // namespace

// The picture has four bytes per pixel and must reach at least to the last creature colour.
LifeWorld LifeWorld::build(const uint8_t* pixels) {
    LifeWorld world;
    world.creatureColour.resize(LifeEffect::kCreatureCount);
    for (int i = 0; i < LifeEffect::kCreatureCount; ++i) {
        world.creatureColour[i] = packed::fromPixels(pixels, LifeEffect::kCreatureColourOffset + i);
    }
    buildTerrain(world, pixels);
    buildCreatures(world.creatures);
    // Moving a vector hands over its storage, so the face pointers stay valid in the caller's
    // value.
    return world;
}

const Vector3& LifeWorld::vertexPosition(int row, int column) const {
    return vertices[row * LifeEffect::kGridWidth + column].position;
}
