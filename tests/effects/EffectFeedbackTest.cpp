/*
 * Renders one effect per test into a list of primitives and compares chosen ones with corners and
 * colours computed from formulas and seeds. A test sets up the bed, builds its effect, then
 * captures. Idea and Palikka are placed in their time window and rendered whole, while the other
 * six have a scene drawn directly at a given progress. EyeTransform carries expected world points
 * into eye space, and primitives are found by index, so the draw order and the count of primitives
 * before the target are checked too. Where a layout is random, ReferenceRandom must be drawn in
 * the exact sequence written here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "effects/BoxworldEffect.h"
#include "effects/DeathEffect.h"
#include "effects/IdeaEffect.h"
#include "effects/LifeEffect.h"
#include "effects/PalikkaEffect.h"
#include "effects/PathsEffect.h"
#include "effects/SystemEffect.h"
#include "effects/WormholeEffect.h"
#include "resources/Texture.h"
#include "resources/TextureManager.h"
#include "support/EffectTestBed.h"
#include "support/SceneFeedback.h"

// Each effect's scene at one fixed progress, caught in GL feedback: a few vertices and colours
// against values worked out here from how the scene is described (camera, layout, random
// seeds, colours), not from the effect's code.

namespace {

// Six faces of two triangles each. Positions in a capture count primitives, so a cube takes twelve
// places and a single quad two.
constexpr int kCubeTriangles = 12;

// Colour bytes of pixel `index` of a picture, each times `scale`.
Vector3 pictureColour(const char* texture, int index, float scale) {
    // Pixels are four bytes wide and the index runs row by row, so in a picture 256 wide row 64,
    // column 64 is 64 * 256 + 64. The fourth byte is not used. The texture must already be
    // registered, which setUp() sees to.
    const uint8_t* const pixel =
        gTextureManager->getTexture(texture)->getPixels() + static_cast<size_t>(index) * 4;
    return Vector3(pixel[0] * scale, pixel[1] * scale, pixel[2] * scale);
}

// Three draws make a vector: the first its z, the second its y, the third its x.
template <typename Draw> Vector3 drawnVector(Draw draw) {
    // The draws stand in separate statements because C++ leaves the evaluation order of
    // constructor arguments open; written inside the call, the three values could land on
    // different axes.
    const float z = draw();
    const float y = draw();
    const float x = draw();
    return Vector3(x, y, z);
}

// Cubic curve through p0 at t = 0 and p3 at t = 1, with p1 and p2 as control points rather than
// tangents. Callers holding tangents add them to the end points first. At t = 0.5 the weights are
// 1/8, 3/8, 3/8 and 1/8.
Vector3 bezier(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
    const float s = 1.0f - t;
    return p0 * (s * s * s) + p1 * (3 * t * s * s) + p2 * (3 * t * t * s) + p3 * (t * t * t);
}

Vector3 hermite(const Vector3& p0, const Vector3& t0, const Vector3& t1, const Vector3& p1, float u) {
    const float u2 = u * u;
    const float u3 = u2 * u;
    return p0 * (2 * u3 - 3 * u2 + 1) + t0 * (u3 - 2 * u2 + u) + t1 * (u3 - u2) + p1 * (-2 * u3 + 3 * u2);
}

Vector3 scaled(const Vector3& v, float sx, float sy, float sz) {
    return Vector3(v.x * sx, v.y * sy, v.z * sz);
}

// Corners are compared one by one in the order given, so they must be listed as the effect emits
// them, and in world space, since the view is applied here. `first` counts primitives: the next
// quad starts at first + 2.
void expectQuad(const std::vector<FeedbackPrimitive>& primitives, size_t first, const Vector3 (&corners)[4],
                const EyeTransform& view, const Vector3& colour, float alpha, float tolerance) {
    const auto quad = quadAt(primitives, first);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(testing::Message() << "quad corner " << k);
        expectEyeNear(quad[static_cast<size_t>(k)], view.apply(corners[k]), tolerance);
        expectColourNear(quad[static_cast<size_t>(k)], colour, alpha, 1e-4f);
    }
}

}  // namespace

TEST(EffectFeedback, IdeaSlabAndATerrainFaceNearTheMiddle) {
    EffectTestBed::setUp();
    IdeaEffect effect;
    EffectTestBed::place(effect, "idea");
    // Progress 0.5 puts the camera exactly on the middle points of its two paths, which is why the
    // view below can use plain coordinates instead of evaluating a curve.
    EffectTestBed::updateAt(effect, EffectTestBed::timeAt("idea", 0.5f));
    // The sky cube lies far outside the box and is clipped away; the slab comes first.
    const auto primitives = captureFeedback(50.0f, [&] { effect.render(); });
    EyeTransform view;
    view.lookAt(Vector3(4, 2.5f, -6), Vector3(0, 1, -1), Vector3(0, 1, 0));

    // Light (2, 1, -1): the back face (normal (0, 0, -1)) gets shade 1, the right face 2.
    const Vector3 back[4] = {{-0.4f, 1.8f, -0.1f}, {0.4f, 1.8f, -0.1f}, {0.4f, 0, -0.1f}, {-0.4f, 0, -0.1f}};
    const Vector3 right[4] = {{0.4f, 1.8f, -0.1f}, {0.4f, 1.8f, 0.1f}, {0.4f, 0, 0.1f}, {0.4f, 0, -0.1f}};
    expectQuad(primitives, 0, back, view, Vector3(0.2f, 0.2f, 0.2f), 1.0f, 1e-4f);
    // Primitive 4 is the third face of the slab, after two faces of two triangles each. Its normal
    // (1, 0, 0) meets the light with 2, which doubles the base grey of 0.2 to 0.4.
    expectQuad(primitives, 4, right, view, Vector3(0.4f, 0.4f, 0.4f), 1.0f, 1e-4f);

    // Row i runs along z and column j along x, both in steps of 18 / 128 = 0.140625. The height
    // fades with the distance from (64, 64): it is 0 at vertex (0, 0), where d equals r, and about
    // 0.3616 at the centre, where the factor is 1.
    auto vertex = [](int i, int j) {
        const double d = std::sqrt((i - 64.0) * (i - 64.0) + (j - 64.0) * (j - 64.0));
        const double r = std::sqrt(64.0 * 64.0 * 2);
        const double y =
            (1 - d / r) *
            (0.06 * (std::cos(0.75 * j + 0.3 * i) + std::sin(-0.55 * j) + std::cos(0.6 * i)) + 0.3);
        return Vector3(-9.0f + j * 0.140625f, static_cast<float>(y), -9.0f + i * 0.140625f);
    };
    const Vector3 p0 = vertex(64, 64), p1 = vertex(64, 65), p2 = vertex(65, 64);
    const Vector3 e1 = p0 - p1, e2 = p0 - p2;
    // The middle component has the opposite sign to a textbook cross product. With e1 along -x and
    // e2 along -z it comes out as 0.140625 squared, so the normal points up; a library cross
    // product would not give the same vector.
    Vector3 normal(e1.y * e2.z - e1.z * e2.y, e1.x * e2.z - e1.z * e2.x, e1.x * e2.y - e1.y * e2.x);
    normal = normal * (1.0f / normal.length());
    // Light falls off with the distance of the triangle's middle from the origin. The square root
    // of 162 is the distance of the corner (-9, -9), and the factor 1.5 brings the light to zero
    // at two thirds of it, about 8.49. The clamp matters because f is squared: a negative value
    // would turn bright again.
    const float centre = ((p0 + p1 + p2) * 0.3333f).length();
    const float f = std::max(0.0f, 1.0f - centre / std::sqrt(162.0f) * 1.5f);
    const float faceShade = (Vector3(1, 3, 2).dot(normal) * 0.4f + 0.2f) * f * f;
    const float value = (normal.dot(Vector3(2, 1, -1)) * 0.7f + 0.2f) * faceShade * 0.4f;
    // A row has 127 cells of two triangles, one fewer than its 128 vertices. Cell (64, 64) is cell
    // 8192, so its first triangle is number 16384.
    const int face = 2 * (64 * 127 + 64);
    // The slab's twelve triangles come before the terrain. The index holds only while each earlier
    // terrain triangle comes back as one whole primitive, and at() throws if the capture is too
    // short.
    const FeedbackPrimitive& triangle = primitives.at(12 + face);
    ASSERT_EQ(triangle.vertices.size(), 3u);
    const Vector3 corners[3] = {p0, p1, p2};
    for (int k = 0; k < 3; ++k) {
        expectEyeNear(triangle.vertices[static_cast<size_t>(k)], view.apply(corners[k]), 1e-4f);
        expectColourNear(triangle.vertices[static_cast<size_t>(k)],
                         pictureColour("visual7", 64 * 256 + 64, value / 256.0f), 1.0f, 1e-5f);
    }
}

TEST(EffectFeedback, PalikkaCellsTakeTheirTunnelTexelAndSwayWithTheWall) {
    EffectTestBed::setUp();
    PalikkaEffect effect;
    EffectTestBed::place(effect, "palikka");
    const float p = 0.5f;
    EffectTestBed::updateAt(effect, EffectTestBed::timeAt("palikka", p));
    const auto primitives = captureFeedback(10.0f, [&] { effect.render(); });
    // These three phases drive the camera, the scrolling picture and the cubes alike, so a wrong
    // speed in one of them shows up in several of the compared values.
    const float s16 = p * 16, s17 = p * 17, s11 = p * 11;
    EyeTransform view;
    view.translate(std::sin(s11) * 0.2, std::cos(s17) * 0.1, std::cos(s16) * 0.7 - 1.4)
        .rotate(35, std::sin(s16), std::cos(s11 + 0.3), std::sin(p * 7));
    // At p = 0.5 the scrolls are -3200 and -640. They are whole numbers because the texel lookup
    // below works in integers, with shifts and masks.
    const int depthScroll = static_cast<int>(p * -6400.0);
    const int twistScroll = static_cast<int>(p * -1280.0);
    const Vector3 light = Vector3(3, 0, 1) * (1.0f / std::sqrt(10.0f));

    struct Cell {
        int row;
        int column;
    };
    // The cells are spread over 80 rows and 128 columns. Column 64 must not be added: x would be 0
    // there and the distance below divides by it.
    for (const Cell cell : {Cell{10, 10}, Cell{30, 100}, Cell{70, 40}, Cell{52, 71}, Cell{40, 20}}) {
        SCOPED_TRACE(testing::Message() << "cell " << cell.row << ", " << cell.column);
        const double x = cell.column - 64, y = cell.row - 40;
        const double a = std::atan2(y, x);
        const int angle = static_cast<int>(a * 65536);
        // cos(a) / x is one over the radius, so this is 40 * 256 / radius, cut to an integer. Cell
        // (10, 10) has x = -54, y = -30 and radius 61.77, which gives 165.
        const int distance = static_cast<int>(std::cos(a) * 40 / x * 256);
        // For cell (10, 10) this is (165 + 3200) >> 1 = 1682, and 1682 & 255 = 146. The mask wraps
        // the scrolled coordinate back into the 256-wide picture.
        const int u = ((distance - depthScroll) >> 1) & 255;
        const int wave = static_cast<int>(std::sin(distance * 0.001 + s16) * -65535);
        const int v = ((angle - wave - twistScroll) >> 9) & 255;
        // Cells near the middle have a large distance and so a darker texel: 0.9175 for the 165 of
        // cell (10, 10), about 0.63 for the 737 of cell (52, 71).
        const float w = static_cast<float>(1 - distance * 0.0005);
        // The height is summed in float row by row, so rounding builds up with the rows and the
        // result may differ in its last bits from one multiplication. Row 40 ends at about 0.
        float rowY = -0.75f;
        for (int r = 0; r < cell.row; ++r) {
            rowY = static_cast<float>(rowY + 1.5 / 80);
        }
        // The two waves add up to between -2 and 2, so the size runs from 0 to 0.024 and does not
        // turn negative.
        const float size = static_cast<float>(
            (std::sin(cell.column * 0.1 + p * 15 + cell.row * 0.2) + std::cos(cell.column * 0.3 + s17)) *
                0.006 +
            0.012);
        const ExpectedCube cube{Vector3(-1.0f + cell.column * 0.015625f, rowY, 0),
                                light,
                                rotationMatrix(cell.column * 0.15f + s16, cell.row * 0.2f - s11, p * 4),
                                size,
                                0.5f,
                                2.0f,
                                pictureColour("visual2", v * 256 + u, 0.003921569f * w),
                                1.0f};
        // The grid is stored row by row after twelve leading primitives, so cell (10, 10) starts
        // at 12 + 12 * 1290 = 15492.
        expectShadedCubeFirstFace(primitives, 12 + kCubeTriangles * (cell.row * 128 + cell.column), cube,
                                  view, 1e-4f);
    }
}

TEST(EffectFeedback, BoxworldFirstCubeAndTheFirstStreakInSight) {
    EffectTestBed::setUp();
    BoxworldEffect effect;
    const float p = 0.2f;
    // drawScene() takes the progress itself, so the effect needs no place in the timeline here.
    // The capture then holds the scene without going through render().
    const auto primitives = captureFeedback(50.0f, [&] { effect.drawScene(p, 1.0f); });
    EyeTransform view;
    view.translate(p, 0, 1.7f * p - 5).rotate(40 * p, -0.4, 1, 0.3);
    const Matrix3 turn = rotationMatrix(0, 3 * p, 0);

    // The cube's resting place is turned about the y axis first and lifted by 2p = 0.4 afterwards.
    // Its own rotation is separate and does not move the centre.
    const ExpectedCube cube{times(Vector3(-1.48449f, -3.96634f, -1.49835f), turn) + Vector3(0, 2 * p, 0),
                            Vector3(1, 2, 0.1f),
                            rotationMatrix(8 * p, 4 * p, 5 * p),
                            std::cos(15 * p) * 0.02f + 0.05f,
                            0.1f,
                            1.0f,
                            pictureColour("visual11", 17153, 0.003921569f),
                            1.0f};
    expectShadedCubeFirstFace(primitives, 0, cube, view, 1e-4f);

    ReferenceRandom random(167);
    // The height is the first draw from this seed and the jitter takes the next three; swapping
    // the two statements would change every value below.
    const float height = random.fraction() * 19.5f + 180.5f;
    const Vector3 jitter = drawnVector([&] { return random.fraction(); });
    const Vector3 lower = scaled(jitter - Vector3(0.5f, 1, 0.5f), 2, 200, 2);
    // Literal values pin the random sequence itself. If a seed, a draw or its order changes, these
    // fail and tell that apart from an error in the streak's geometry.
    EXPECT_NEAR(lower.x, -0.3372f, 1e-4f);
    EXPECT_NEAR(lower.y, -146.68f, 1e-3f);
    EXPECT_NEAR(lower.z, -0.9074f, 1e-4f);
    EXPECT_NEAR(height, 181.636856f, 1e-4f);
    // Streak 0's foot is at y -1.37 at this progress, so its ten quads follow the 828 cubes.
    const Vector3 foot = times(lower + Vector3(0, height * (1 - p), 0), turn);
    // The streak is 5.2 units long, so its top lies at about y 3.83 while the foot is at -1.37.
    const Vector3 top = times(lower + Vector3(0, height * (1 - p) + 5.2f, 0), turn);
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(testing::Message() << "streak quad " << k);
        const float w = std::sin(0.03f * k + 15 * p) * 0.0151f + 0.07f;
        // The half-width is turned about z by 0.4 more for each quad, so the ten quads fan out
        // around one common axis. It is added after the scene's turn and does not take part in it.
        const Vector3 d = times(Vector3(w, 0, 0), rotationMatrix(0, 0, 0.4f * k + 18 * p));
        // The inner wave stays between 0.2 and 0.8, so alpha runs from 0.1 to 0.4. Quad 0 has
        // sin(3) = 0.141 and gets about 0.271.
        const float alpha = (std::sin(0.7f * k + 15 * p) * 0.3f + 0.5f) * 0.5f;
        const Vector3 corners[4] = {foot + d, foot - d, top + d, top - d};
        expectQuad(primitives, BoxworldEffect::kBoxCount * kCubeTriangles + 2 * k, corners, view,
                   Vector3(0.7f, 0.4f, 0.2f), alpha, 1e-4f);
    }
}

TEST(EffectFeedback, SystemFirstCubeAndTheStartOfThePath) {
    EffectTestBed::setUp();
    SystemEffect effect;
    const float p = 0.5f;
    const auto primitives = captureFeedback(10.0f, [&] { effect.drawScene(p, 1.0f); });
    EyeTransform view;
    view.translate(0, 0, -4).rotate(50 * p, 1, 0.4, -0.1);
    // The first cube sits at the path's starting point, the same point that the first line below
    // must begin at.
    const ExpectedCube cube{Vector3(0, 0, 0.2f),
                            Vector3(1, -1, -2),
                            rotationMatrix(7 * p, 6 * p, -12 * p),
                            std::cos(26 * p) * 0.02f + 0.04f,
                            0.5f,
                            1.3f,
                            pictureColour("visual11", 7153, 0.003921569f),
                            1.0f};
    expectShadedCubeFirstFace(primitives, 0, cube, view, 1e-4f);

    // The cubes come first and 2999 lines follow. This has to be an ASSERT, because the next line
    // indexes the vector without a bounds check.
    ASSERT_EQ(primitives.size(), static_cast<size_t>(SystemEffect::kPointCount * kCubeTriangles + 2999));
    const FeedbackPrimitive& firstLine = primitives[SystemEffect::kPointCount * kCubeTriangles];
    ASSERT_EQ(firstLine.vertices.size(), 2u);
    expectEyeNear(firstLine.vertices[0], view.apply(Vector3(0, 0, 0.2f)), 1e-4f);
    expectEyeNear(firstLine.vertices[1], view.apply(Vector3(-0.2f, 0, 0.2f)), 1e-4f);
    expectColourNear(firstLine.vertices[1], Vector3(1, 1, 1), 0.3f, 1e-4f);
}

TEST(EffectFeedback, WormholeGridCubesAndTheFirstRay) {
    EffectTestBed::setUp();
    WormholeEffect effect;
    const float p = 0.5f;
    const auto primitives = captureFeedback(200.0f, [&] { effect.drawScene(p, 1.0f); });
    // The throat's cube sits 10^8 away and is clipped; every other cube and ray comes back.
    const int gridCubes = WormholeEffect::kGridWidth * WormholeEffect::kGridHeight - 1;
    // Row 25, column 25 is the middle of the grid, where i and j are both 0 and the height formula
    // would divide by zero. Its number, 1275, marks where later cubes move up by one in the
    // capture.
    const int throat = 25 * 50 + 25;
    ASSERT_EQ(primitives.size(),
              static_cast<size_t>((gridCubes + WormholeEffect::kParticleCount) * kCubeTriangles +
                                  WormholeEffect::kRayCount));
    EyeTransform view;
    // The fixed 150 degrees about x tip the whole scene; the second turn, 25 degrees at this
    // progress, happens inside that tipped frame, so the two calls cannot be swapped.
    view.translate(0, 0, 2 * p - 4).rotate(150, 1, 0, 0).rotate(50 * p, 0.2, 0.4, -0.2);
    const Vector3 light =
        times(Vector3(1, 0, -1) * (1.0f / std::sqrt(2.0f)), rotationMatrix(16 * p, 11 * p, -14 * p));

    struct GridCase {
        int row;
        int column;
        int pictureIndex;  // (3p + u) * 256 mod 256 + v * 65536
    };
    // The indices are cut to integers by hand. For row 10, column 20, u = 0.4 gives (1.5 + 0.4) *
    // 256 = 486.4, less 256 is 230, and v = 0.2 gives 13107. They hold for p = 0.5 only and must
    // be worked out again if p changes.
    for (const GridCase c : {GridCase{0, 0, 128}, GridCase{10, 20, 230 + 13107},
                             GridCase{24, 24, 250 + 31457}, GridCase{40, 7, 163 + 52428}}) {
        SCOPED_TRACE(testing::Message() << "grid point " << c.row << ", " << c.column);
        const int i = c.row - 25, j = c.column - 25;
        // The surface rises steeply towards the middle: z is about 0.056 at the corner (0, 0) but
        // 35.28 at (24, 24), where the colour factor 2.4 - 2z is already far below zero.
        const float z = 70.56f / static_cast<float>(i * i + j * j);
        const ExpectedCube cube{Vector3(-1 + 0.04f * c.column, -1 + 0.04f * c.row, z),
                                light,
                                rotationMatrix(1.4f * c.column + 6 * p, 1.2f * c.row + 11 * p, 4 * p),
                                std::cos(0.3f * c.column + 0.5f * c.row + 11 * p) * 0.0064f + 0.02f,
                                0.21f,
                                1.0f,
                                pictureColour("visual11", c.pictureIndex, 0.003921569f * (2.4f - 2 * z)),
                                1.0f};
        const int index = c.row * 50 + c.column;
        // The clipped cube leaves no gap in the capture. Row 40, column 7 is grid point 2007 but
        // only the 2006th after the first, while points before 1275 keep their number.
        const int drawnBefore = index > throat ? index - 1 : index;
        expectShadedCubeFirstFace(primitives, static_cast<size_t>(kCubeTriangles * drawnBefore), cube, view,
                                  2e-4f);
    }

    // The rays stand between the grid cubes and the particles, so the first one follows the last
    // grid triangle directly.
    const FeedbackPrimitive& ray = primitives[static_cast<size_t>(gridCubes * kCubeTriangles)];
    ASSERT_EQ(ray.vertices.size(), 3u);
    const Vector3 base(std::cos(16 * p) * 0.25f, std::sin(11 * p) * 0.25f, -3);
    const Matrix3 spin = rotationMatrix(0, 0, 11 * p);
    // The sine is moved into 0 to 1 and scaled, so alpha stays within 0 and 0.3; here it is about
    // 0.29. The tip has neither colour nor alpha, so the ray fades in towards its base.
    const float alpha = (std::sin(15 * p) + 1) * 0.5f * 0.3f;
    expectEyeNear(ray.vertices[0], view.apply(Vector3(0, 0, 2)), 2e-4f);
    expectColourNear(ray.vertices[0], Vector3(0, 0, 0), 0.0f, 1e-4f);
    expectEyeNear(ray.vertices[1], view.apply(base + times(Vector3(0.1f, 0, 0), spin)), 2e-4f);
    expectEyeNear(ray.vertices[2], view.apply(base + times(Vector3(-0.1f, 0, 0), spin)), 2e-4f);
    expectColourNear(ray.vertices[2], Vector3(0.2f, 0.4f, 0.7f), alpha, 1e-4f);
}

TEST(EffectFeedback, PathsRibbonFollowsTheTurnedTangents) {
    EffectTestBed::setUp();
    PathsEffect effect;
    const float p = 0.5f;
    const auto primitives = captureFeedback(10.0f, [&] { effect.drawScene(p, 1.0f); });

    struct Knot {
        Vector3 position, tangent, spin;
    };
    ReferenceRandom random(16099841);
    // A whole turn in a thousand steps: the result starts at 0 and stays below 6.283.
    auto angle = [&] { return static_cast<float>(random.next() % 1000) * 0.001f * 6.283058f; };
    auto nextKnot = [&] {
        Knot knot;
        knot.position =
            drawnVector([&] { return (static_cast<float>(random.next() % 1000) * 0.001f - 0.5f) * 2; });
        // Six numbers are drawn and dropped to keep the sequence in step. A knot takes fifteen
        // draws in all, and without these the tangent, the spin and every later knot would be
        // wrong.
        for (int unused = 0; unused < 6; ++unused) {
            random.next();
        }
        knot.tangent = drawnVector(angle) * 0.12f;
        knot.spin = drawnVector(angle) * 2.0f;
        return knot;
    };
    // The knots share one generator, so the first must be drawn completely before the second.
    const Knot first = nextKnot();
    const Knot second = nextKnot();
    EXPECT_NEAR(first.tangent.y, 0.227698f, 1e-5f);
    EXPECT_NEAR(first.spin.x, 2.400128f, 1e-5f);
    EXPECT_NEAR(second.position.z, -0.678f, 1e-5f);

    auto turn = [&](const Vector3& s) {
        return rotationMatrix(p * s.x * 0.6f, p * s.y * 0.6f, p * s.z * 0.6f);
    };
    // A tangent is turned by its own knot's spin, which grows with the progress, so the curve
    // bends over time while its knots stay in place relative to each other.
    const Vector3 t0 = times(first.tangent, turn(first.spin));
    const Vector3 t1 = times(second.tangent, turn(second.spin));
    float u = 0.0f;
    // Twenty steps make one span between knots, and ten of them bring u to about 0.5. Adding up in
    // float keeps the small rounding error of a running sum.
    for (int k = 0; k < 10; ++k) {
        u += 1.0f / 20;
    }
    const Matrix3 tumble = rotationMatrix(-2 * p, -1.5f * p, 0.7f * p);
    const int k = 10;
    // The point is found on the curve first and tumbled with the whole ribbon afterwards. The same
    // k = 10 also sets the cube's turn, its size and its pixel, 7163.
    const ExpectedCube cube{times(hermite(first.position, t0, t1, second.position, u), tumble),
                            Vector3(1, 2, -1),
                            rotationMatrix(15 * p + 0.2f * k, 12 * p - 0.03f * k, 11 * p),
                            std::cos(0.57f * k + 36 * p) * 0.007f + 0.02f,
                            0.8f,
                            2.0f,
                            pictureColour("visual11", 7153 + k, 1.0f / 255),
                            1.0f};
    EyeTransform view;
    view.translate(0, 0, -2.5);
    expectShadedCubeFirstFace(primitives, kCubeTriangles * k, cube, view, 1e-4f);
}

TEST(EffectFeedback, DeathFirstParticleApproachesAlongItsTangentsAndTheFirstRayRises) {
    EffectTestBed::setUp();
    DeathEffect effect;
    const float p = 0.2f;
    const auto primitives = captureFeedback(50.0f, [&] { effect.drawScene(p, 1.0f); });
    EyeTransform view;
    // The up vector (1, 1, 1) leaves the camera tilted. At p = 0.2 the eye is at (-0.88, 1.36,
    // -5.1).
    view.lookAt(Vector3(-4.4f * p, 4.3f * p + 0.5f, -4.7f - 2 * p), Vector3(0, 0, 0), Vector3(1, 1, 1));

    ReferenceRandom random(7);
    auto fractions = [&] { return drawnVector([&] { return random.fraction(); }); };
    // The six vectors from here to spinEnd take eighteen draws from one generator, so their order
    // is part of the data. The start lies 8 to 18 units up and within 10 to either side.
    const Vector3 start = scaled(fractions() + Vector3(-0.5f, 0.8f, -0.5f), 20, 10, 20);
    const Vector3 middle = scaled(fractions() + Vector3(-0.5f, 0.3f, -0.5f), 1.1f, 2, 1.1f);
    const Vector3 startTangent = (fractions() - Vector3(0.5f, 0.5f, 0.5f)) * 17.0f;
    const Vector3 middleTangent = (fractions() - Vector3(0.5f, 0.5f, 0.5f)) * 2.0f;
    const Vector3 spinStart = fractions() * 2.0f * 3.141592f * 13.0f;
    const Vector3 spinEnd = fractions() * 2.0f * 3.141592f * 13.0f;
    EXPECT_NEAR(start.y, 15.422f, 1e-4f);

    // Particle 0 is half-way through its flight (0.2 of its 0.4), on the approach curve.
    const Vector3 spin = spinEnd * p + spinStart * (1 - p);
    // The curve parameter is 0.625. The tangents are added to their end points to make control
    // points, which gives the weights 0.053, 0.264, 0.439 and 0.244 along the curve.
    const ExpectedCube particle{
        bezier(start, start + startTangent, middle + middleTangent, middle, 1.25f * 0.5f),
        Vector3(1, 1, 0),
        rotationMatrix(spin.x, spin.y, spin.z),
        0.1f,
        0.2f,
        4.5f,
        pictureColour("visual11", 27153, 0.003921569f),
        1.0f};
    // The throat's faces reach far below the box and come back clipped, in pieces; count
    // from the end instead: particles 0 to 65 have started by p = 0.2, after the 40 rays.
    const size_t particles = 66 * kCubeTriangles;
    // Sizes are unsigned, so subtracting from too short a capture would wrap round to a huge
    // index. This stops the test first.
    ASSERT_GT(primitives.size(), static_cast<size_t>(DeathEffect::kFaceCount) + particles);
    const size_t rays = primitives.size() - particles - DeathEffect::kRayCount;
    expectShadedCubeFirstFace(primitives, rays + DeathEffect::kRayCount, particle, view, 2e-4f);

    const FeedbackPrimitive& ray = primitives.at(rays);
    ASSERT_EQ(ray.vertices.size(), 3u);
    // At p = 0.2 the pulse is (0.279 * 3.8 - 0.654) * 0.1 + 0.6, about 0.641, which makes alpha
    // about 0.146. The absolute value makes the pulse beat twice in one sine period.
    const float strength = (std::fabs(std::sin(30 * p)) * 3.8f + std::cos(20 * p)) * 0.1f + 0.6f;
    const float alpha = (std::sin(15 * p) + 1) * 0.5f * strength * 0.4f;
    const Vector3 top(std::cos(16 * p) * 1.2f, 3, std::sin(11 * p) * 1.2f);
    const Matrix3 turn = rotationMatrix(0, 4 * p, 0);
    expectEyeNear(ray.vertices[0], view.apply(Vector3(0, -6, 0)), 2e-4f);
    expectColourNear(ray.vertices[0], Vector3(0.2f, 0.4f, 0.7f), alpha, 1e-4f);
    expectEyeNear(ray.vertices[1], view.apply(top + times(Vector3(0.8f, 0, 0), turn)), 2e-4f);
    expectEyeNear(ray.vertices[2], view.apply(top + times(Vector3(-0.8f, 0, 0), turn)), 2e-4f);
    expectColourNear(ray.vertices[2], Vector3(0, 0, 0), alpha, 1e-4f);
}

TEST(EffectFeedback, LifeCaptureDrawsTheHiddenSlabAndTheCreaturesOnly) {
    EffectTestBed::setUp();
    LifeEffect effect;
    const float p = 0.2f;
    // Both captures use the same progress, so their sizes can be compared: the full scene adds the
    // faces and a second slab to what the capture scene draws.
    const auto capture = captureFeedback(100.0f, [&] { effect.drawCaptureScene(p, 1.0f); });
    const auto full = captureFeedback(100.0f, [&] { effect.drawScene(p, 1.0f); });
    // Creatures 0 to 80 are alive at p = 0.2, all still cubes flying in.
    const size_t creatures = 81 * kCubeTriangles;
    const size_t slab = 12;
    ASSERT_EQ(capture.size(), slab + creatures);
    ASSERT_EQ(full.size(), static_cast<size_t>(LifeEffect::kFaceCount) + slab + slab + creatures);
    EyeTransform view;
    view.lookAt(Vector3((1 - p) * 3 + 6, (p * 5 + 1) * p + 3.4f, p * 14.5f - 9), Vector3(0, p * p * 3, 0),
                Vector3(0, 1, 0));
    // The depth-only slab: no light, so every face gets the least shade 0.5.
    const Vector3 back[4] = {{-0.8f, 3.6f, -0.2f}, {0.8f, 3.6f, -0.2f}, {0.8f, 0, -0.2f}, {-0.8f, 0, -0.2f}};
    expectQuad(capture, 0, back, view, Vector3(0.1f, 0.1f, 0.1f), 1.0f, 1e-4f);

    ReferenceRandom random(16);
    Vector3 walker;
    int draws = 0;
    // A random walk in steps of 0.1: directions 0 and 1 move along x, 2 and 3 along y, 4 and 5
    // along z, even ones forwards. A step beyond 0.7 is dropped and not counted as stored, but its
    // number has been drawn.
    for (int stored = 0; stored < 256;) {
        const int direction = random.next() % 6;
        ++draws;
        Vector3 moved = walker;
        const float step = direction % 2 == 0 ? 0.1f : -0.1f;
        (direction < 2 ? moved.x : direction < 4 ? moved.y : moved.z) += step;
        if (std::fabs(moved.x) <= 0.7f && std::fabs(moved.y) <= 0.7f && std::fabs(moved.z) <= 0.7f) {
            walker = moved;
            ++stored;
        }
    }
    // 256 stored steps and 13 dropped ones. The creatures draw from the same generator next, so
    // one step judged differently at the limit would shift all their values.
    EXPECT_EQ(draws, 269);
    auto value = [&] { return static_cast<float>(random.next() % 10000) * 0.0001f; };
    const Vector3 start = (drawnVector(value) - Vector3(0.5f, 0.5f, 14)) * 3.0f;
    // The y draw comes before the x draw on the next line, and z takes none, so drawnVector()
    // cannot be used here.
    const float middleY = value() + 1.8f - 0.5f;
    const Vector3 middle(value() - 0.5f, middleY, 0);
    // The value is not needed at this progress, but its three draws must happen or the spins would
    // read the wrong numbers.
    drawnVector(value);  // the end of the flight
    const Vector3 spinStart = drawnVector(value) * 2.0f * 3.141592f * 22.0f;
    const Vector3 spinEnd = drawnVector(value) * 2.0f * 3.141592f * 22.0f;
    EXPECT_NEAR(start.z, -41.172f, 1e-3f);
    EXPECT_NEAR(middle.x, -0.0365f, 1e-4f);

    const Vector3 spin = spinEnd * p + spinStart * (1 - p);
    const float m = p / 0.5f;
    // The flight in takes the first half of m, hence the parameter 2 * 0.4 = 0.8, with the weights
    // 0.008, 0.096, 0.384 and 0.512. The creature is already close to its middle point.
    const ExpectedCube creature{
        bezier(start, start + Vector3(0, 0, 3), middle + Vector3(0, 0, 1), middle, 2 * m),
        Vector3(2, 1, 0),
        rotationMatrix(spin.x, spin.y, spin.z),
        0.1f,
        0.5f,
        4.5f,
        pictureColour("visual11", 47153, 1.0f / 255),
        1.0f};
    expectShadedCubeFirstFace(capture, slab, creature, view, 2e-4f);
}
