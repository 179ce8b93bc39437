#pragma once

// The textures the demo registers at start-up, in registration order: the pictures read from
// gfx/ and the empty render targets the effects copy the frame into.
struct PictureEntry {
    const char* path;
    const char* name;
};

struct RenderTargetEntry {
    int size;  // square
    const char* name;
};

inline constexpr PictureEntry kDemoPictures[] = {
    {"gfx/font32.pcx", "font32x32"}, {"gfx/texture2.pcx", "Default"}, {"gfx/visual11.pcx", "visual11"},
    {"gfx/visual2.pcx", "visual2"},  {"gfx/visual3.pcx", "visual3"},  {"gfx/visual6.pcx", "visual6"},
    {"gfx/visual7.pcx", "visual7"},  {"gfx/credits.pcx", "credits"},
};

inline constexpr RenderTargetEntry kDemoRenderTargets[] = {
    {32, "render32"},     {64, "render64"},     {128, "render128"},   {256, "render0"},
    {256, "render1"},     {256, "render2"},     {256, "render3"},     {256, "render4"},
    {256, "render5"},     {256, "render6"},     {256, "render7"},     {512, "render512_0"},
    {512, "render512_1"}, {512, "render512_2"}, {512, "render512_3"}, {512, "render512_4"},
    {512, "render512_5"}, {512, "render512_6"}, {512, "render512_7"}, {512, "render512_8"},
    {512, "filter512_0"}, {512, "filter512_1"}, {256, "filter256_0"}, {256, "filter256_1"},
    {256, "filter256_2"}, {256, "filter256_3"},
};
