#pragma once

#include "math/Matrix3.h"
#include "math/Vector3.h"

// The boxes and cubes the effects are built from, one glBegin/glEnd block per call. No GL
// lighting and no normals: the shaded ones light each face themselves from a light direction
// (flat shading). They set only the current colour and texture coordinate; texturing, blending,
// depth, the bound texture and the modelview matrix are the caller's.

// Axis-aligned cube showing the bound texture repeat times along every edge; sends no colour.
void drawTexturedCube(const Vector3& centre, float halfSize, float textureRepeat);

// Box 4u wide, 9u high and u deep standing on the base point, each face lit by its normal
// against lightDir, clamped to [minShade, maxShade] (maxShade wins when they cross).
void drawShadedSlab(const Vector3& base, const Vector3& lightDir, float unit, float minShade, float maxShade,
                    float red, float green, float blue, float intensity);

// Cube of corners centre + (+-h, +-h, +-h) * rotation, each face lit like the slab's.
void drawShadedCube(const Vector3& centre, const Vector3& lightDir, const Matrix3& rotation, float halfSize,
                    float minShade, float maxShade, float red, float green, float blue, float intensity);

// The twelve edges of the same cube as lines, face by face, so every edge is drawn twice.
void drawWireCube(const Vector3& centre, const Matrix3& rotation, float halfSize, float red, float green,
                  float blue, float alpha);

// The light factor of one face: normal . lightDir clamped below by minShade, then above by
// maxShade.
float faceShade(const Vector3& normal, const Vector3& lightDir, float minShade, float maxShade);
