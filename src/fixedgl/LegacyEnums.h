#pragma once

// OpenGL 1.1 values the layer needs that OpenGL ES does not define (or that the layer reads
// under a name of its own), as OpenGL defines them.
namespace fixedgl::legacy {

constexpr unsigned kModelview = 0x1700;
constexpr unsigned kProjection = 0x1701;
constexpr unsigned kCompile = 0x1300;
constexpr unsigned kCompileAndExecute = 0x1301;
constexpr unsigned kFlat = 0x1D00;
constexpr unsigned kSmooth = 0x1D01;
constexpr unsigned kLineSmooth = 0x0B20;
constexpr unsigned kPointSmooth = 0x0B10;
constexpr unsigned kLighting = 0x0B50;
constexpr unsigned kFirstLight = 0x4000;
constexpr unsigned kLightCount = 8;
constexpr unsigned kFog = 0x0B60;
constexpr unsigned kNormalize = 0x0BA1;
constexpr unsigned kTextureGenS = 0x0C60;
constexpr unsigned kTextureGenT = 0x0C61;
constexpr unsigned kTextureGenR = 0x0C62;
constexpr unsigned kTextureCubeMap = 0x8513;
constexpr unsigned kTextureGenQ = 0x0C63;
constexpr unsigned kVendor = 0x1F00;
constexpr unsigned kRenderer = 0x1F01;
constexpr unsigned kVersion = 0x1F02;
constexpr unsigned kExtensions = 0x1F03;
constexpr unsigned kRgb = 0x1907;
constexpr int kThreeComponents = 3;
constexpr int kFourComponents = 4;

}  // namespace fixedgl::legacy
