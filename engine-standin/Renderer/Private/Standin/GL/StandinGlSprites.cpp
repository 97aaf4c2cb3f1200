/*
 * Expands soft quads and particles into triangle corners for the sprite program. Both section
 * walkers take vertices four at a time, reduce each group to a centre and two half-extents, and
 * pass them to YelkAddGlSpriteQuad, which appends six corners to Out. Out is never cleared, so
 * successive calls accumulate in call order. Positions go in as world space and are stored
 * relative to the eye.
 */
#include "Standin/GL/StandinGlSprites.h"

#include "Standin/GL/StandinGlSection.h"

#include <cstring>

// A camera-facing quad round Centre spanning ±Across and ±Up (a disc),
// or from Centre down by Down (a streak), into the frame's corners.
void YelkAddGlSpriteQuad(const FVector& Centre, const FVector& Across, const FVector& Up, const FVector& Colour, double Opacity, bool bStreak,
	const FVector& Eye, std::vector<FYelkGlSpriteCorner>& Out)
{
	const FVector C = Centre - Eye;
	FVector Corners[4];
	float Shape[4][2];
	if (bStreak)
	{
		// Up holds the streak's whole drop.
		Corners[0] = C - Across;
		Corners[1] = C + Across;
		Corners[2] = C + Up + Across;
		Corners[3] = C + Up - Across;
		// Across runs from -1 to 1, while the second value runs from 0 at the streak's top to 1 at
		// its lower end.
		const float S[4][2] = { { -1.0f, 0.0f }, { 1.0f, 0.0f }, { 1.0f, 1.0f }, { -1.0f, 1.0f } };
		std::memcpy(Shape, S, sizeof(S));
	}
	else
	{
		Corners[0] = C - Across - Up;
		Corners[1] = C + Across - Up;
		Corners[2] = C + Across + Up;
		Corners[3] = C - Across + Up;
		const float S[4][2] = { { -1.0f, -1.0f }, { 1.0f, -1.0f }, { 1.0f, 1.0f }, { -1.0f, 1.0f } };
		std::memcpy(Shape, S, sizeof(S));
	}
	// Two triangles that share the diagonal from corner 0 to corner 2.
	static constexpr int32 Order[6] = { 0, 1, 2, 0, 2, 3 };
	for (int32 Index : Order)
	{
		FYelkGlSpriteCorner Corner;
		const FVector& P = Corners[Index];
		const float E[3] = { float(P.X), float(P.Y), float(P.Z) };
		// The same for all six corners; for a streak this is the top end, not the quad's middle.
		const float Middle[3] = { float(C.X), float(C.Y), float(C.Z) };
		const float Tone[3] = { float(Colour.X), float(Colour.Y), float(Colour.Z) };
		const float Form[4] = { Shape[Index][0], Shape[Index][1], bStreak ? 1.0f : 0.0f, float(Opacity) };
		std::memcpy(Corner.Eye, E, sizeof(E));
		std::memcpy(Corner.Centre, Middle, sizeof(Middle));
		std::memcpy(Corner.Color, Tone, sizeof(Tone));
		std::memcpy(Corner.Shape, Form, sizeof(Form));
		Out.push_back(Corner);
	}
}

// A soft-quad section's quads of one item as discs: the quad's middle and
// half its two sides, its corners' mean colour and alpha.
void YelkAddGlSoftQuads(const FYelkSceneMesh& Mesh, int32 Section, const FTransform& ToWorld, const FVector& Eye, std::vector<FYelkGlSpriteCorner>& Out)
{
	const FYelkStandinSection& S = Mesh.Sections[Section];
	// A section without an entry of its own is left unscaled.
	const double OpacityScale = Mesh.OpacityScales.IsValidIndex(Section) ? Mesh.OpacityScales[Section] : 1.0;
	const double Scale = Mesh.ColorScales.IsValidIndex(Section) ? Mesh.ColorScales[Section] : 1.0;
	// An incomplete last group is dropped: 10 vertices give quads at 0 and 4.
	for (int32 First = 0; First + 3 < S.NumVertices; First += 4)
	{
		FVector Q[4];
		FVector Colour = FVector::ZeroVector;
		double Alpha = 0.0;
		for (int32 Corner = 0; Corner < 4; ++Corner)
		{
			Q[Corner] = ToWorld.TransformPosition(YelkGlPositionOf(S, First + Corner));
			const FColor& Albedo = YelkGlColorOf(S, First + Corner);
			Colour += FVector(Albedo.R / 255.0 * Scale, Albedo.G / 255.0 * Scale, Albedo.B / 255.0 * Scale);
			Alpha += Albedo.A / 255.0;
		}
		Alpha *= 0.25;
		if (Alpha * OpacityScale <= 0.0)
		{
			continue;
		}
		const FVector Centre = (Q[0] + Q[1] + Q[2] + Q[3]) * 0.25;
		// Averages opposite sides and halves them, which needs the corners in order round the
		// quad. Corners (0,0), (4,0), (4,2), (0,2) give Across (2,0) and Up (0,1).
		const FVector Across = (Q[1] - Q[0] + Q[2] - Q[3]) * 0.25;
		const FVector Up = (Q[3] - Q[0] + Q[2] - Q[1]) * 0.25;
		// Colour still holds the sum of four corners, hence the quarter. Opacity is held just
		// below 1.
		YelkAddGlSpriteQuad(Centre, Across, Up, Colour * 0.25, FMath::Min(Alpha * OpacityScale, 0.999), false, Eye, Out);
	}
}

// A sprite section's particles, one at the centre every four vertices share.
void YelkAddGlParticles(const FYelkStandinSection& Section, const FYelkStandinSprite& Sprite, const FTransform& ToWorld, const FYelkViewAxes& Axes,
	double NearPlane, std::vector<FYelkGlSpriteCorner>& Out)
{
	const FVector Colour(Sprite.Color.R, Sprite.Color.G, Sprite.Color.B);
	const double HalfWidth = FMath::Max(static_cast<double>(Sprite.Width), 0.0) * 0.5;
	const double Length = FMath::Max(static_cast<double>(Sprite.Length), 0.0);
	const double Opacity = FMath::Clamp(static_cast<double>(Sprite.Opacity), 0.0, 0.999);
	for (int32 First = 0; First + 3 < Section.NumVertices; First += 4)
	{
		// Reads just the first vertex of the four, as they share one position.
		const FVector Centre = ToWorld.TransformPosition(YelkGlPositionOf(Section, First));
		const FVector Eye = Centre - Axes.Location;
		// Measures depth along the view direction, not distance, and drops centres on or before
		// the near plane.
		if ((Eye | Axes.Forward) <= NearPlane)
		{
			continue;
		}
		const FVector Ray = Eye.GetSafeNormal();
		// Takes out of Right its part along the ray to the particle, so the width stays square to
		// the line of sight away from the screen's middle too. A particle straight ahead keeps
		// Right as it is.
		const FVector Across = (Axes.Right - Ray * (Axes.Right | Ray)).GetSafeNormal() * HalfWidth;
		if (Sprite.bStreak)
		{
			// A streak hangs down world Z by its full Length, whereas a disc takes half of it each
			// way along the view's up axis.
			YelkAddGlSpriteQuad(Centre, Across, FVector(0.0, 0.0, -Length), Colour, Opacity, true, Axes.Location, Out);
		}
		else
		{
			YelkAddGlSpriteQuad(Centre, Across, Axes.Up * (Length * 0.5), Colour, Opacity, false, Axes.Location, Out);
		}
	}
}
