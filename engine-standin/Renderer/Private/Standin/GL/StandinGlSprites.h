// Particles and soft quads for the OpenGL back end: camera-facing quads
// built on the processor each frame (they move every frame), whose pixels
// the sprite shader shapes into soft discs and streaks.
#pragma once

#include "Materials/Material.h"
#include "Standin/StandinScene.h"

#include <vector>

// A corner of a quad: relative to the eye, with the quad's centre (where it
// is lit), its colour, and its place on the shape (x across -1 .. 1; a disc's
// y -1 .. 1, a streak's 0 .. 1 down its drop), the shape (0 disc, 1 streak)
// and the opacity.
struct FYelkGlSpriteCorner
{
	float Eye[3];
	float Centre[3];
	float Color[3];
	float Shape[4];
};

// A camera-facing quad round Centre spanning ±Across and ±Up (a disc), or
// from Centre down by Up (a streak), as two triangles.
void YelkAddGlSpriteQuad(const FVector& Centre, const FVector& Across, const FVector& Up, const FVector& Colour, double Opacity, bool bStreak,
	const FVector& Eye, std::vector<FYelkGlSpriteCorner>& Out);
// A soft-quad section's quads of one item as discs: each quad's middle and
// half its two sides, its corners' mean colour and alpha.
void YelkAddGlSoftQuads(const FYelkSceneMesh& Mesh, int32 Section, const FTransform& ToWorld, const FVector& Eye, std::vector<FYelkGlSpriteCorner>& Out);
// A sprite section's particles, one at the centre every four vertices share,
// none nearer than the near plane.
void YelkAddGlParticles(const FYelkStandinSection& Section, const FYelkStandinSprite& Sprite, const FTransform& ToWorld, const FYelkViewAxes& Axes,
	double NearPlane, std::vector<FYelkGlSpriteCorner>& Out);
