#include "Standin/StandinRenderer.h"

#include "Camera/PlayerCameraManager.h"
#include "Components/LineBatchComponent.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Math/Matrix.h"
#include "Standin/StandinMemo.h"
#include "Standin/StandinRaster.h"
#include "Standin/StandinScene.h"
#include "Standin/StandinThreads.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>
#include <cmath>
#include <cstring>

namespace
{
	constexpr int32 MaxSide = 16384;

	const FVector& SkyHorizon = YelkStandinSkyHorizon;
	const FVector& SkyZenith = YelkStandinSkyZenith;
	constexpr double GroundHaze = YelkStandinGroundHaze;

	// Linear value to sRGB byte: a table over 16-bit steps of the linear
	// value, filled once with the sRGB curve the colour type encodes with.
	const std::array<uint8, 65536>& EncodeTable()
	{
		static const std::array<uint8, 65536> Table = [] {
			std::array<uint8, 65536> Values{};
			for (int32 Index = 0; Index < 65536; ++Index)
			{
				const float Linear = static_cast<float>(Index / 65535.0);
				Values[size_t(Index)] = FLinearColor(Linear, Linear, Linear, 1.0f).ToFColor(true).R;
			}
			return Values;
		}();
		return Table;
	}

	inline uint8 Encode(const uint8* Table, double Linear)
	{
		const double Clamped = Linear > 0.0 ? (Linear < 1.0 ? Linear : 1.0) : 0.0;
		// Clamped * 65535 + 0.5 is never negative: truncation is its floor.
		return Table[size_t(Clamped * 65535.0 + 0.5)];
	}

	using FViewFrame = FYelkViewAxes;

	FViewFrame MakeFrame(const FYelkStandinView& View, int32 RectWidth, int32 RectHeight)
	{
		return YelkViewAxesOf(View, RectWidth, RectHeight);
	}

	bool ChannelsMeet(const FLightingChannels& A, const FLightingChannels& B)
	{
		return (A.bChannel0 && B.bChannel0) || (A.bChannel1 && B.bChannel1) || (A.bChannel2 && B.bChannel2);
	}

	// The light that reaches a point with a normal, as the header tells.
	FVector LightAt(const FYelkRenderScene& Scene, const FLightingChannels& Channels, const FVector& Position, const FVector& Normal)
	{
		FVector Sum = Scene.SkyAmbient * (0.75 + 0.25 * Normal.Z);
		for (const FYelkSceneLight& Light : Scene.Lights)
		{
			if (!ChannelsMeet(Light.Channels, Channels))
			{
				continue;
			}
			if (Light.Kind == FYelkSceneLight::EKind::Directional)
			{
				const double Facing = -(Normal | Light.Direction);
				if (Facing > 0.0)
				{
					Sum += Light.Radiance * Facing;
				}
				continue;
			}
			const FVector ToLight = Light.Position - Position;
			const double Distance = ToLight.Size();
			if (Distance >= Light.Radius || Distance <= 0.0)
			{
				continue;
			}
			const FVector L = ToLight / Distance;
			const double Facing = Normal | L;
			if (Facing <= 0.0)
			{
				continue;
			}
			const double Ratio = Distance / Light.Radius;
			double Fade = std::pow(1.0 - Ratio * Ratio, Light.FalloffExponent);
			if (Light.Kind == FYelkSceneLight::EKind::Spot)
			{
				const double CosAngle = -(L | Light.Direction);
				if (CosAngle <= Light.CosOuter)
				{
					continue;
				}
				if (CosAngle < Light.CosInner)
				{
					Fade *= (CosAngle - Light.CosOuter) / (Light.CosInner - Light.CosOuter);
				}
			}
			Sum += Light.Radiance * (Facing * Fade);
		}
		return Sum;
	}

	FVector SafeInverseScale(const FVector& Scale)
	{
		auto Inverse = [](double S) { return std::fabs(S) < 1e-8 ? 0.0 : 1.0 / S; };
		return FVector(Inverse(Scale.X), Inverse(Scale.Y), Inverse(Scale.Z));
	}

	FYelkSectionBounds BoundsOf(const FYelkStandinSection& Section)
	{
		return YelkSectionBoundsOf(Section);
	}

	bool IsOutsideView(const FYelkSectionBounds& Bounds, const FTransform& ToWorld, const FViewFrame& Frame)
	{
		return YelkIsOutsideView(Bounds, ToWorld, Frame);
	}

	// Whether all three corners lie beyond one plane of the view (nearer
	// than the near plane, or past one edge of the drawn rectangle): every
	// point of the triangle does too, so it would be clipped away or cover
	// no pixel centre.
	bool IsOutsideClip(const FYelkClipVertex& A, const FYelkClipVertex& B, const FYelkClipVertex& C)
	{
		return (A.W < 10.0 && B.W < 10.0 && C.W < 10.0) || (A.X > A.W && B.X > B.W && C.X > C.W) ||
			   (-A.X > A.W && -B.X > B.W && -C.X > C.W) || (A.Y > A.W && B.Y > B.W && C.Y > C.W) ||
			   (-A.Y > A.W && -B.Y > B.W && -C.Y > C.W);
	}

	// A corner before projection: where it is, which way it faces, its colour.
	struct FSurfacePoint
	{
		FVector World;
		FVector Normal;
		FVector Albedo;
	};

	FSurfacePoint Midpoint(const FSurfacePoint& A, const FSurfacePoint& B)
	{
		return FSurfacePoint{ (A.World + B.World) * 0.5, ((A.Normal + B.Normal) * 0.5).GetSafeNormal(), (A.Albedo + B.Albedo) * 0.5 };
	}

	// Lights at a point (a car's lamps) light a small patch of a large
	// face; lit only at its corners the patch would vanish. Near such
	// lights faces are cut until no edge is longer than a share of the
	// distance to the nearest one.
	constexpr double LocalLightDetail = 0.12;
	constexpr double MinimumEdge = 60.0;
	constexpr int32 MaxCuts = 6;

	double NearestLocalLight(const FYelkRenderScene& Scene, const FLightingChannels& Channels, const FVector& Point)
	{
		double Nearest = -1.0;
		for (const FYelkSceneLight& Light : Scene.Lights)
		{
			if (Light.Kind == FYelkSceneLight::EKind::Directional || !ChannelsMeet(Light.Channels, Channels))
			{
				continue;
			}
			const double Distance = (Light.Position - Point).Size();
			if (Distance < Light.Radius && (Nearest < 0.0 || Distance < Nearest))
			{
				Nearest = Distance;
			}
		}
		return Nearest;
	}

	FYelkClipVertex Project(const FSurfacePoint& Point, const FVector& Light, const FViewFrame& Frame)
	{
		const FVector Eye = Point.World - Frame.Location;
		FYelkClipVertex Corner;
		Corner.X = (Eye | Frame.Right) / Frame.TanHalfX;
		Corner.Y = (Eye | Frame.Up) / Frame.TanHalfY;
		Corner.W = Eye | Frame.Forward;
		Corner.R = Point.Albedo.X * Light.X;
		Corner.G = Point.Albedo.Y * Light.Y;
		Corner.B = Point.Albedo.Z * Light.Z;
		return Corner;
	}

	void DrawCut(const FSurfacePoint& A, const FSurfacePoint& B, const FSurfacePoint& C, int32 Cuts, const FYelkRenderScene& Scene,
		const FLightingChannels& Channels, const FViewFrame& Frame, FYelkTriangleList& Target)
	{
		const double Longest = FMath::Max((A.World - B.World).Size(), FMath::Max((B.World - C.World).Size(), (C.World - A.World).Size()));
		const double Nearest = NearestLocalLight(Scene, Channels, (A.World + B.World + C.World) / 3.0);
		if (Cuts > 0 && Nearest >= 0.0 && Longest > FMath::Max(MinimumEdge, Nearest * LocalLightDetail))
		{
			const FSurfacePoint AB = Midpoint(A, B);
			const FSurfacePoint BC = Midpoint(B, C);
			const FSurfacePoint CA = Midpoint(C, A);
			DrawCut(A, AB, CA, Cuts - 1, Scene, Channels, Frame, Target);
			DrawCut(AB, B, BC, Cuts - 1, Scene, Channels, Frame, Target);
			DrawCut(CA, BC, C, Cuts - 1, Scene, Channels, Frame, Target);
			DrawCut(AB, BC, CA, Cuts - 1, Scene, Channels, Frame, Target);
			return;
		}
		Target.DrawTriangle(Project(A, LightAt(Scene, Channels, A.World, A.Normal), Frame),
			Project(B, LightAt(Scene, Channels, B.World, B.Normal), Frame), Project(C, LightAt(Scene, Channels, C.World, C.Normal), Frame));
	}

	bool HasLocalLights(const FYelkRenderScene& Scene)
	{
		for (const FYelkSceneLight& Light : Scene.Lights)
		{
			if (Light.Kind != FYelkSceneLight::EKind::Directional)
			{
				return true;
			}
		}
		return false;
	}

	bool IsBlended(const FYelkSceneDrawItem& Item, int32 SectionIndex)
	{
		return Item.Mesh->Blends.IsValidIndex(SectionIndex) &&
			   (Item.Mesh->Blends[SectionIndex] == BLEND_Translucent || Item.Mesh->Blends[SectionIndex] == BLEND_Additive);
	}

	bool IsUnlit(const FYelkSceneDrawItem& Item, int32 SectionIndex)
	{
		return Item.Mesh->Unlit.IsValidIndex(SectionIndex) && Item.Mesh->Unlit[SectionIndex] != 0;
	}

	double ColorScaleOf(const FYelkSceneDrawItem& Item, int32 SectionIndex)
	{
		return Item.Mesh->ColorScales.IsValidIndex(SectionIndex) ? Item.Mesh->ColorScales[SectionIndex] : 1.0;
	}

	bool IsTwoSided(const FYelkSceneDrawItem& Item, int32 SectionIndex)
	{
		return Item.Mesh->TwoSided.IsValidIndex(SectionIndex) && Item.Mesh->TwoSided[SectionIndex] != 0;
	}

	// Rim points of a soft disc: its outline is cut into this many corners.
	constexpr int32 DiscCorners = 12;

	// A soft round disc centred on Centre spanning ±Across and ±Up: a fan
	// from the centre, at full alpha, to the rim, where the alpha is zero,
	// drawn from both sides.
	void DrawSoftDisc(const FVector& Centre, const FVector& Across, const FVector& Up, const FVector& Colour, const FViewFrame& Frame,
		FYelkTriangleList& Target)
	{
		FYelkClipVertex Middle = Project(FSurfacePoint{ Centre, FVector(0.0, 0.0, 1.0), FVector(1.0, 1.0, 1.0) }, Colour, Frame);
		Middle.A = 1.0;
		FYelkClipVertex Rim[DiscCorners];
		for (int32 Corner = 0; Corner < DiscCorners; ++Corner)
		{
			// The rim's corners at fixed angles: cosines and sines of the twelfths of a turn.
			static constexpr double Cos[DiscCorners] = { 1.0, 0.8660254037844387, 0.5, 0.0, -0.5, -0.8660254037844387, -1.0, -0.8660254037844387,
				-0.5, 0.0, 0.5, 0.8660254037844387 };
			static constexpr double Sin[DiscCorners] = { 0.0, 0.5, 0.8660254037844387, 1.0, 0.8660254037844387, 0.5, 0.0, -0.5,
				-0.8660254037844387, -1.0, -0.8660254037844387, -0.5 };
			const FVector Point = Centre + Across * Cos[Corner] + Up * Sin[Corner];
			Rim[Corner] = Project(FSurfacePoint{ Point, FVector(0.0, 0.0, 1.0), FVector(1.0, 1.0, 1.0) }, Colour, Frame);
			Rim[Corner].A = 0.0;
		}
		for (int32 Corner = 0; Corner < DiscCorners; ++Corner)
		{
			const FYelkClipVertex& Next = Rim[(Corner + 1) % DiscCorners];
			Target.DrawTriangle(Middle, Rim[Corner], Next);
			Target.DrawTriangle(Middle, Next, Rim[Corner]);
		}
	}

	// A translucent or additive section, from both sides, each pixel blended
	// by its corners' alpha times the section's opacity factor. Translucent
	// surfaces take the scene's light like a face turned up (smoke is dark
	// at night); additive ones and unlit materials glow in their own colours.
	// A soft-quad material draws each quad as the soft disc inscribed in it.
	void DrawBlendedSection(const FYelkSceneDrawItem& Item, int32 SectionIndex, const FYelkRenderScene& Scene, const FViewFrame& Frame,
		FYelkTriangleList& Target, std::vector<FYelkClipVertex>& Corners, std::vector<double>& Alphas)
	{
		const FYelkStandinSection& Section = Item.Mesh->Sections[SectionIndex];
		const double OpacityScale = Item.Mesh->OpacityScales.IsValidIndex(SectionIndex) ? Item.Mesh->OpacityScales[SectionIndex] : 1.0;
		const bool bAdditive = Item.Mesh->Blends[SectionIndex] == BLEND_Additive;
		const bool bLit = !bAdditive && !IsUnlit(Item, SectionIndex);
		const double Scale = ColorScaleOf(Item, SectionIndex);
		const bool bSoftQuads = Item.Mesh->SoftQuads.IsValidIndex(SectionIndex) && Item.Mesh->SoftQuads[SectionIndex] != 0;
		const FLightingChannels Channels = Item.Mesh->Primitive->LightingChannels;
		const FTransform& ToWorld = Item.ToWorld;
		std::vector<FVector> Worlds(size_t(Section.NumVertices));
		std::vector<FVector> Colours(size_t(Section.NumVertices));
		Corners.resize(size_t(Section.NumVertices));
		Alphas.resize(size_t(Section.NumVertices));
		for (int32 Index = 0; Index < Section.NumVertices; ++Index)
		{
			const uint8* Vertex = Section.VertexBase + int64(Index) * Section.VertexStride;
			const FVector World = ToWorld.TransformPosition(*reinterpret_cast<const FVector*>(Vertex + Section.PositionOffset));
			const FColor& Albedo = *reinterpret_cast<const FColor*>(Vertex + Section.ColorOffset);
			FVector Colour(Albedo.R / 255.0 * Scale, Albedo.G / 255.0 * Scale, Albedo.B / 255.0 * Scale);
			if (bLit)
			{
				const FVector Light = LightAt(Scene, Channels, World, FVector(0.0, 0.0, 1.0));
				Colour = FVector(Colour.X * Light.X, Colour.Y * Light.Y, Colour.Z * Light.Z);
			}
			Worlds[size_t(Index)] = World;
			Colours[size_t(Index)] = Colour;
			Corners[size_t(Index)] = Project(FSurfacePoint{ World, FVector(0.0, 0.0, 1.0), FVector(1.0, 1.0, 1.0) }, Colour, Frame);
			Alphas[size_t(Index)] = Albedo.A / 255.0;
			Corners[size_t(Index)].A = Alphas[size_t(Index)];
		}
		Target.SetAdditive(bAdditive);
		Target.SetVaryingAlpha(true);
		// Fully opaque stays blended, so nothing behind loses its depth.
		Target.SetOpacity(FMath::Clamp(OpacityScale, 0.0, 0.999));
		if (bSoftQuads)
		{
			for (int32 First = 0; First + 3 < Section.NumVertices; First += 4)
			{
				const double Alpha = (Alphas[size_t(First)] + Alphas[size_t(First + 1)] + Alphas[size_t(First + 2)] + Alphas[size_t(First + 3)]) * 0.25;
				if (Alpha * OpacityScale <= 0.0)
				{
					continue;
				}
				// The quad's corners run round it: its middle, and half its two sides.
				const FVector* Q = &Worlds[size_t(First)];
				const FVector Centre = (Q[0] + Q[1] + Q[2] + Q[3]) * 0.25;
				const FVector Across = (Q[1] - Q[0] + Q[2] - Q[3]) * 0.25;
				const FVector Up = (Q[3] - Q[0] + Q[2] - Q[1]) * 0.25;
				const FVector Colour = (Colours[size_t(First)] + Colours[size_t(First + 1)] + Colours[size_t(First + 2)] + Colours[size_t(First + 3)]) * 0.25;
				Target.SetOpacity(FMath::Min(Alpha * OpacityScale, 0.999));
				DrawSoftDisc(Centre, Across, Up, Colour, Frame, Target);
			}
		}
		else
		{
			const uint32 Count = static_cast<uint32>(Section.NumVertices);
			for (int32 Index = 0; Index + 2 < Section.NumIndices; Index += 3)
			{
				const uint32 I0 = Section.Indices[Index];
				const uint32 I1 = Section.Indices[Index + 1];
				const uint32 I2 = Section.Indices[Index + 2];
				if (I0 >= Count || I1 >= Count || I2 >= Count || Alphas[I0] + Alphas[I1] + Alphas[I2] <= 0.0)
				{
					continue;
				}
				Target.DrawTriangle(Corners[I0], Corners[I1], Corners[I2]);
				Target.DrawTriangle(Corners[I0], Corners[I2], Corners[I1]);
			}
		}
		Target.SetOpacity(1.0);
		Target.SetVaryingAlpha(false);
		Target.SetAdditive(false);
	}

	// Every particle of a sprite section at the centre its four vertices
	// share, facing the camera and lit like a face turned up, blended over
	// the picture with its alpha falling to zero at its rim: a flake is a
	// soft round disc, a streak a thin lozenge hanging down from the drop,
	// brightest along its middle.
	void DrawSprites(const FYelkSceneDrawItem& Item, const FYelkStandinSection& Section, const FYelkStandinSprite& Sprite,
		const FYelkRenderScene& Scene, const FViewFrame& Frame, FYelkTriangleList& Target)
	{
		const FTransform& ToWorld = Item.ToWorld;
		const FLightingChannels Channels = Item.Mesh->Primitive->LightingChannels;
		const FVector Colour(Sprite.Color.R, Sprite.Color.G, Sprite.Color.B);
		const double HalfWidth = FMath::Max(static_cast<double>(Sprite.Width), 0.0) * 0.5;
		const double Length = FMath::Max(static_cast<double>(Sprite.Length), 0.0);
		Target.SetOpacity(FMath::Clamp(static_cast<double>(Sprite.Opacity), 0.0, 0.999));
		Target.SetVaryingAlpha(true);
		for (int32 First = 0; First + 3 < Section.NumVertices; First += 4)
		{
			const uint8* Vertex = Section.VertexBase + int64(First) * Section.VertexStride;
			const FVector Centre = ToWorld.TransformPosition(*reinterpret_cast<const FVector*>(Vertex + Section.PositionOffset));
			const FVector Eye = Centre - Frame.Location;
			if ((Eye | Frame.Forward) <= 10.0)
			{
				continue;
			}
			// Across the view; a streak hangs along the vertical, a flake
			// spans the view's up.
			const FVector Across = (Frame.Right - Eye.GetSafeNormal() * (Frame.Right | Eye.GetSafeNormal())).GetSafeNormal() * HalfWidth;
			const FVector Light = LightAt(Scene, Channels, Centre, FVector(0.0, 0.0, 1.0));
			const FVector Lit(Colour.X * Light.X, Colour.Y * Light.Y, Colour.Z * Light.Z);
			if (!Sprite.bStreak)
			{
				DrawSoftDisc(Centre, Across, Frame.Up * (Length * 0.5), Lit, Frame, Target);
				continue;
			}
			// The streak's spine runs down from the drop, at full alpha from a
			// fifth of its length to four fifths; its sides and its two tapered
			// ends are at zero.
			const FVector Down(0.0, 0.0, -1.0);
			const FVector Upper = Centre + Down * (Length * 0.2);
			const FVector Lower = Centre + Down * (Length * 0.8);
			enum
			{
				Top,
				UpperSpine,
				LowerSpine,
				Bottom,
				UpperLeft,
				UpperRight,
				LowerLeft,
				LowerRight,
				NumPoints
			};
			const FVector Points[NumPoints] = { Centre, Upper, Lower, Centre + Down * Length, Upper - Across, Upper + Across, Lower - Across,
				Lower + Across };
			FYelkClipVertex Clip[NumPoints];
			for (int32 Point = 0; Point < NumPoints; ++Point)
			{
				Clip[Point] = Project(FSurfacePoint{ Points[Point], FVector(0.0, 0.0, 1.0), FVector(1.0, 1.0, 1.0) }, Lit, Frame);
				Clip[Point].A = Point == UpperSpine || Point == LowerSpine ? 1.0 : 0.0;
			}
			static constexpr int32 Faces[8][3] = { { Top, UpperLeft, UpperSpine }, { Top, UpperSpine, UpperRight },
				{ UpperLeft, LowerLeft, LowerSpine }, { UpperLeft, LowerSpine, UpperSpine }, { UpperSpine, LowerSpine, LowerRight },
				{ UpperSpine, LowerRight, UpperRight }, { LowerLeft, Bottom, LowerSpine }, { LowerSpine, Bottom, LowerRight } };
			// Either winding: the streak faces the camera whichever way it turned.
			for (const auto& Face : Faces)
			{
				Target.DrawTriangle(Clip[Face[0]], Clip[Face[1]], Clip[Face[2]]);
				Target.DrawTriangle(Clip[Face[0]], Clip[Face[2]], Clip[Face[1]]);
			}
		}
		Target.SetOpacity(1.0);
		Target.SetVaryingAlpha(false);
	}

	// A section with lights at points in the scene: corners as surface
	// points, faces cut near the lights.
	void DrawSectionCut(const FYelkSceneDrawItem& Item, const FYelkStandinSection& Section, bool bTwoSided, const FYelkRenderScene& Scene,
		const FViewFrame& Frame, FYelkTriangleList& Target)
	{
		const FTransform& ToWorld = Item.ToWorld;
		const FVector InverseScale = SafeInverseScale(ToWorld.GetScale3D());
		const FLightingChannels Channels = Item.Mesh->Primitive->LightingChannels;
		std::vector<FSurfacePoint> Points(size_t(Section.NumVertices));
		for (int32 Index = 0; Index < Section.NumVertices; ++Index)
		{
			const uint8* Vertex = Section.VertexBase + int64(Index) * Section.VertexStride;
			const FVector& Local = *reinterpret_cast<const FVector*>(Vertex + Section.PositionOffset);
			const FVector& LocalNormal = *reinterpret_cast<const FVector*>(Vertex + Section.NormalOffset);
			const FColor& Albedo = *reinterpret_cast<const FColor*>(Vertex + Section.ColorOffset);
			Points[size_t(Index)] = FSurfacePoint{ ToWorld.TransformPosition(Local),
				ToWorld.GetRotation().RotateVector(LocalNormal * InverseScale).GetSafeNormal(),
				FVector(Albedo.R / 255.0, Albedo.G / 255.0, Albedo.B / 255.0) };
		}
		const uint32 Count = static_cast<uint32>(Section.NumVertices);
		for (int32 Index = 0; Index + 2 < Section.NumIndices; Index += 3)
		{
			const uint32 I0 = Section.Indices[Index];
			const uint32 I1 = Section.Indices[Index + 1];
			const uint32 I2 = Section.Indices[Index + 2];
			if (I0 < Count && I1 < Count && I2 < Count)
			{
				DrawCut(Points[I0], Points[I1], Points[I2], MaxCuts, Scene, Channels, Frame, Target);
			}
		}
		if (!bTwoSided)
		{
			return;
		}
		// The back faces, lit from their side.
		for (FSurfacePoint& Point : Points)
		{
			Point.Normal = -Point.Normal;
		}
		for (int32 Index = 0; Index + 2 < Section.NumIndices; Index += 3)
		{
			const uint32 I0 = Section.Indices[Index];
			const uint32 I1 = Section.Indices[Index + 1];
			const uint32 I2 = Section.Indices[Index + 2];
			if (I0 < Count && I1 < Count && I2 < Count)
			{
				DrawCut(Points[I0], Points[I2], Points[I1], MaxCuts, Scene, Channels, Frame, Target);
			}
		}
	}

	// Every section of one primitive into the target.
	void DrawItem(const FYelkSceneDrawItem& Item, const FYelkRenderScene& Scene, const FViewFrame& Frame, FYelkTriangleList& Target,
		std::vector<FYelkClipVertex>& Corners, std::vector<FVector>& Worlds, std::vector<uint8>& Lit)
	{
		const FTransform& ToWorld = Item.ToWorld;
		const FVector InverseScale = SafeInverseScale(ToWorld.GetScale3D());
		const FLightingChannels Channels = Item.Mesh->Primitive->LightingChannels;
		const double ScaleX = 1.0 / Frame.TanHalfX;
		const double ScaleY = 1.0 / Frame.TanHalfY;
		const bool bCutNearLights = HasLocalLights(Scene);
		for (int32 SectionIndex = 0; SectionIndex < Item.Mesh->Sections.Num(); ++SectionIndex)
		{
			const FYelkStandinSection& Section = Item.Mesh->Sections[SectionIndex];
			if ((Item.Mesh->Sprites.IsValidIndex(SectionIndex) && Item.Mesh->Sprites[SectionIndex] != nullptr) || IsBlended(Item, SectionIndex) ||
				IsOutsideView(Item.Mesh->Bounds[size_t(SectionIndex)], ToWorld, Frame))
			{
				continue;
			}
			// An unlit section (the sky, a painted horizon) shows its own colours.
			const bool bUnlit = IsUnlit(Item, SectionIndex);
			const double UnlitScale = ColorScaleOf(Item, SectionIndex);
			if (bCutNearLights && !bUnlit)
			{
				DrawSectionCut(Item, Section, IsTwoSided(Item, SectionIndex), Scene, Frame, Target);
				continue;
			}
			// Corners are placed first and lit only when a triangle that may
			// show uses them: lighting is the costly part, and most of a
			// large mesh lies outside the view.
			Corners.resize(size_t(Section.NumVertices));
			Worlds.resize(size_t(Section.NumVertices));
			Lit.assign(size_t(Section.NumVertices), 0);
			for (int32 Index = 0; Index < Section.NumVertices; ++Index)
			{
				const uint8* Vertex = Section.VertexBase + int64(Index) * Section.VertexStride;
				const FVector& Local = *reinterpret_cast<const FVector*>(Vertex + Section.PositionOffset);
				Worlds[size_t(Index)] = ToWorld.TransformPosition(Local);
				const FVector Eye = Worlds[size_t(Index)] - Frame.Location;
				FYelkClipVertex& Corner = Corners[size_t(Index)];
				Corner.X = (Eye | Frame.Right) * ScaleX;
				Corner.Y = (Eye | Frame.Up) * ScaleY;
				Corner.W = Eye | Frame.Forward;
				Corner.R = 0.0;
				Corner.G = 0.0;
				Corner.B = 0.0;
			}
			// The back faces of a two-sided section are lit from their side.
			double NormalSign = 1.0;
			auto LightCorner = [&](uint32 Index) {
				if (Lit[Index] != 0)
				{
					return;
				}
				Lit[Index] = 1;
				const uint8* Vertex = Section.VertexBase + int64(Index) * Section.VertexStride;
				const FVector& LocalNormal = *reinterpret_cast<const FVector*>(Vertex + Section.NormalOffset);
				const FColor& Albedo = *reinterpret_cast<const FColor*>(Vertex + Section.ColorOffset);
				const FVector& World = Worlds[size_t(Index)];
				const FVector Normal = ToWorld.GetRotation().RotateVector(LocalNormal * InverseScale).GetSafeNormal() * NormalSign;
				const FVector Light = bUnlit ? FVector(UnlitScale, UnlitScale, UnlitScale) : LightAt(Scene, Channels, World, Normal);
				FYelkClipVertex& Corner = Corners[size_t(Index)];
				// The material reads the stored bytes as they are.
				Corner.R = Albedo.R / 255.0 * Light.X;
				Corner.G = Albedo.G / 255.0 * Light.Y;
				Corner.B = Albedo.B / 255.0 * Light.Z;
			};
			const uint32 Count = static_cast<uint32>(Section.NumVertices);
			for (int32 Index = 0; Index + 2 < Section.NumIndices; Index += 3)
			{
				const uint32 I0 = Section.Indices[Index];
				const uint32 I1 = Section.Indices[Index + 1];
				const uint32 I2 = Section.Indices[Index + 2];
				if (I0 < Count && I1 < Count && I2 < Count && !IsOutsideClip(Corners[I0], Corners[I1], Corners[I2]))
				{
					Target.DrawIfCovers(Corners[I0], Corners[I1], Corners[I2], [&] {
						LightCorner(I0);
						LightCorner(I1);
						LightCorner(I2);
					});
				}
			}
			if (!IsTwoSided(Item, SectionIndex))
			{
				continue;
			}
			// The same triangles turned over; their corners lit afresh with the normals reversed.
			NormalSign = -1.0;
			if (!bUnlit)
			{
				Lit.assign(size_t(Section.NumVertices), 0);
			}
			for (int32 Index = 0; Index + 2 < Section.NumIndices; Index += 3)
			{
				const uint32 I0 = Section.Indices[Index];
				const uint32 I1 = Section.Indices[Index + 2];
				const uint32 I2 = Section.Indices[Index + 1];
				if (I0 < Count && I1 < Count && I2 < Count && !IsOutsideClip(Corners[I0], Corners[I1], Corners[I2]))
				{
					Target.DrawIfCovers(Corners[I0], Corners[I1], Corners[I2], [&] {
						LightCorner(I0);
						LightCorner(I1);
						LightCorner(I2);
					});
				}
			}
		}
	}

	double Exp(double Exponent)
	{
		return std::exp(Exponent);
	}

	// exp of the last exponent met. Where the fog starts at the eye, every
	// ray enters it at the eye's height: one exponent for the whole picture.
	using FExpMemo = TYelkLastResultMemo<&Exp>;

	// The share of light that the fog takes away between the eye and a point
	// Distance along a ray whose height changes by Rise over that distance.
	double FogOpacity(const FYelkSceneFog& Fog, double EyeHeight, double Distance, double Rise, FExpMemo& StartExp)
	{
		const double Fogged = Distance - Fog.StartDistance;
		if (Fogged <= 0.0 || Distance <= 0.0)
		{
			return 0.0;
		}
		const double StartHeight = EyeHeight + Rise * (Fog.StartDistance / Distance);
		const double RiseInFog = Rise * (Fogged / Distance);
		const double Exponent = FMath::Clamp(-Fog.Falloff * (StartHeight - Fog.Height), -80.0, 80.0);
		const double Start = Fog.Extinction * StartExp(Exponent);
		// The mean of exp(-falloff × h) over the rise, exact for a straight ray.
		const double K = Fog.Falloff * RiseInFog;
		const double Mean = std::fabs(K) < 1e-6 ? 1.0 - 0.5 * K : (1.0 - std::exp(-FMath::Clamp(K, -80.0, 80.0))) / K;
		const double Depth = Start * Fogged * Mean;
		return FMath::Min(1.0 - std::exp(-Depth), Fog.MaxOpacity);
	}

	FVector SkyColor(double Elevation)
	{
		if (Elevation < 0.0)
		{
			return SkyHorizon * GroundHaze;
		}
		const double T = Elevation > 1.0 ? 1.0 : Elevation;
		const double Smooth = T * (2.0 - T);
		return SkyHorizon + (SkyZenith - SkyHorizon) * Smooth;
	}

	// The post-process look: exposure, then saturation about the
	// luminance, then the tint.
	FVector ApplyLook(const FYelkScenePost& Post, const FVector& Linear)
	{
		const FVector Exposed = Linear * Post.ExposureScale;
		const double Luminance = Exposed.X * 0.3 + Exposed.Y * 0.59 + Exposed.Z * 0.11;
		const FVector Grey(Luminance, Luminance, Luminance);
		const FVector Saturated = Grey + (Exposed - Grey) * Post.Saturation;
		return FVector(Saturated.X * Post.Tint.X, Saturated.Y * Post.Tint.Y, Saturated.Z * Post.Tint.Z);
	}

	// Fog on what was drawn, the sky where nothing was, the look, then sRGB
	// bytes; every pixel on its own, row by row.
	class FResolver
	{
	public:
		FResolver(const FYelkRasterTarget& InTarget, const FYelkRenderScene& InScene, const FViewFrame& InFrame, FYelkStandinImage& InOut)
			: Target(InTarget), Scene(InScene), Frame(InFrame), Out(InOut), Table(EncodeTable().data())
		{
			// The ray through a pixel's centre, one unit along the view axis, is
			// (Forward + Right * x) + Up * y: the part of each column and of
			// each row are worked out once, summed in that order.
			Columns.resize(size_t(FMath::Max(Target.RectWidth, 0)));
			for (int32 Column = 0; Column < Target.RectWidth; ++Column)
			{
				const double NX = (Column + 0.5) / Target.RectWidth * 2.0 - 1.0;
				Columns[size_t(Column)] = Frame.Forward + Frame.Right * (NX * Frame.TanHalfX);
			}
		}

		void Row(int32 Y) const
		{
			FExpMemo StartExp;
			const double NY = 1.0 - ((Y - Target.RectY) + 0.5) / Target.RectHeight * 2.0;
			const FVector RowPart = Frame.Up * (NY * Frame.TanHalfY);
			for (int32 X = 0; X < Target.Width; ++X)
			{
				const size_t Pixel = size_t(Y) * size_t(Target.Width) + size_t(X);
				FColor& Result = Out.Pixels[int32(Pixel)];
				if (X < Target.RectX || X >= Target.RectX + Target.RectWidth || Y < Target.RectY || Y >= Target.RectY + Target.RectHeight)
				{
					Result = FColor(0, 0, 0, 255);
					continue;
				}
				const FVector Ray = Columns[size_t(X - Target.RectX)] + RowPart;
				FVector Color;
				const double InverseDepth = Target.InverseDepth[Pixel];
				if (InverseDepth > 0.0)
				{
					Color = FVector(Target.Color[Pixel * 3], Target.Color[Pixel * 3 + 1], Target.Color[Pixel * 3 + 2]);
					if (Scene.Fog.bEnabled)
					{
						const double W = 1.0 / InverseDepth;
						const double Opacity = FogOpacity(Scene.Fog, Frame.Location.Z, Ray.Size() * W, Ray.Z * W, StartExp);
						Color = Color + (Scene.Fog.Color - Color) * Opacity;
					}
				}
				else if (Scene.bSkyAtmosphere)
				{
					Color = SkyColor(Ray.Z / Ray.Size()) * Scene.SkyBrightness;
				}
				if (bLook)
				{
					Color = ApplyLook(Scene.Post, Color);
				}
				Result = FColor(Encode(Table, Color.X), Encode(Table, Color.Y), Encode(Table, Color.Z), 255);
			}
		}

	private:
		const FYelkRasterTarget& Target;
		const FYelkRenderScene& Scene;
		const FViewFrame& Frame;
		FYelkStandinImage& Out;
		const uint8* Table;
		// A view without a look keeps its pictures bit for bit.
		const bool bLook = Scene.Post.ExposureScale != 1.0 || Scene.Post.Saturation != 1.0 || Scene.Post.Tint != FVector(1.0, 1.0, 1.0);
		std::vector<FVector> Columns;
	};
}

void YelkForEachDrawnLine(const UWorld& World, const std::function<void(const FBatchedLine& Line)>& Visit)
{
	for (const AActor* Actor : World.GetActors())
	{
		if (Actor == nullptr || Actor->IsHidden() || Actor->IsActorBeingDestroyed())
		{
			continue;
		}
		for (const UActorComponent* Component : Actor->GetComponents())
		{
			const ULineBatchComponent* Lines = dynamic_cast<const ULineBatchComponent*>(Component);
			if (Lines == nullptr || !Lines->IsRegistered() || !Lines->IsVisible())
			{
				continue;
			}
			for (const FBatchedLine& Line : Lines->BatchedLines)
			{
				Visit(Line);
			}
		}
	}
}

FYelkSectionBounds YelkSectionBoundsOf(const FYelkStandinSection& Section)
{
	FYelkSectionBounds Bounds;
	if (Section.NumVertices <= 0 || Section.VertexBase == nullptr)
	{
		return Bounds;
	}
	FVector Min(std::numeric_limits<double>::max());
	FVector Max(-std::numeric_limits<double>::max());
	for (int32 Index = 0; Index < Section.NumVertices; ++Index)
	{
		const FVector& P = *reinterpret_cast<const FVector*>(Section.VertexBase + int64(Index) * Section.VertexStride + Section.PositionOffset);
		if (!std::isfinite(P.X) || !std::isfinite(P.Y) || !std::isfinite(P.Z))
		{
			// Such corners are dropped by the clipper; the section is
			// simply never left out.
			Bounds.Radius = std::numeric_limits<double>::max();
			return Bounds;
		}
		Min = FVector(FMath::Min(Min.X, P.X), FMath::Min(Min.Y, P.Y), FMath::Min(Min.Z, P.Z));
		Max = FVector(FMath::Max(Max.X, P.X), FMath::Max(Max.Y, P.Y), FMath::Max(Max.Z, P.Z));
	}
	Bounds.Centre = (Min + Max) * 0.5;
	Bounds.Radius = (Max - Min).Size() * 0.5;
	return Bounds;
}

// Whether a section drawn at the transform lies wholly outside the view:
// behind the near plane or beyond one side of the drawn rectangle. Every
// triangle of such a section would be clipped away or cover no pixel
// centre, so leaving it out changes no pixel. The sphere is widened a
// little so that rounding never leaves out a corner that is inside.
bool YelkIsOutsideView(const FYelkSectionBounds& Bounds, const FTransform& ToWorld, const FYelkViewAxes& Frame)
{
	if (Bounds.Radius < 0.0)
	{
		return true;
	}
	const FVector Scale = ToWorld.GetScale3D();
	const double Stretch = FMath::Max(std::fabs(Scale.X), FMath::Max(std::fabs(Scale.Y), std::fabs(Scale.Z)));
	const double Radius = Bounds.Radius * Stretch * 1.001 + 1.0;
	const FVector Eye = ToWorld.TransformPosition(Bounds.Centre) - Frame.Location;
	if (!std::isfinite(Radius) || !std::isfinite(Eye.X) || !std::isfinite(Eye.Y) || !std::isfinite(Eye.Z))
	{
		return false;
	}
	// Surfaces nearer than the renderer's near plane (10 units) are cut off.
	if ((Eye | Frame.Forward) + Radius < 10.0)
	{
		return true;
	}
	for (const FVector& Side : Frame.Sides)
	{
		if ((Eye | Side) > Radius)
		{
			return true;
		}
	}
	return false;
}

FYelkViewAxes YelkViewAxesOf(const FYelkStandinView& View, int32 RectWidth, int32 RectHeight)
{
	FYelkViewAxes Frame;
	const FRotationMatrix Axes(View.Rotation);
	Frame.Location = View.Location;
	Frame.Forward = Axes.GetScaledAxis(EAxis::X);
	Frame.Right = Axes.GetScaledAxis(EAxis::Y);
	Frame.Up = Axes.GetScaledAxis(EAxis::Z);
	const double Fov = FMath::Clamp(static_cast<double>(View.FOV), 1.0, 170.0);
	Frame.TanHalfX = std::tan(FMath::DegreesToRadians(Fov) * 0.5);
	Frame.TanHalfY = Frame.TanHalfX * static_cast<double>(RectHeight) / static_cast<double>(RectWidth);
	Frame.Sides[0] = (Frame.Right - Frame.Forward * Frame.TanHalfX).GetSafeNormal();
	Frame.Sides[1] = (-Frame.Right - Frame.Forward * Frame.TanHalfX).GetSafeNormal();
	Frame.Sides[2] = (Frame.Up - Frame.Forward * Frame.TanHalfY).GetSafeNormal();
	Frame.Sides[3] = (-Frame.Up - Frame.Forward * Frame.TanHalfY).GetSafeNormal();
	return Frame;
}

FYelkDrawnRect YelkDrawnRectOf(const FYelkStandinView& View)
{
	FYelkDrawnRect Rect{ 0, 0, View.Width, View.Height };
	const double Aspect = static_cast<double>(View.AspectRatio);
	if (View.bConstrainAspectRatio && Aspect > 0.0 && std::isfinite(Aspect) && View.Width > 0 && View.Height > 0)
	{
		const double PictureAspect = static_cast<double>(View.Width) / View.Height;
		if (PictureAspect > Aspect)
		{
			Rect.Width = FMath::Max(1, static_cast<int32>(std::floor(View.Height * Aspect + 0.5)));
			Rect.X = (View.Width - Rect.Width) / 2;
		}
		else
		{
			Rect.Height = FMath::Max(1, static_cast<int32>(std::floor(View.Width / Aspect + 0.5)));
			Rect.Y = (View.Height - Rect.Height) / 2;
		}
	}
	return Rect;
}

bool YelkRenderStandinView(const UWorld* World, const FYelkStandinView& View, FYelkStandinImage& OutImage, TArray<double>* OutViewDepth)
{
	OutImage = FYelkStandinImage();
	if (OutViewDepth != nullptr)
	{
		OutViewDepth->Reset();
	}
	if (View.Width < 1 || View.Height < 1 || View.Width > MaxSide || View.Height > MaxSide)
	{
		return false;
	}
	OutImage.Width = View.Width;
	OutImage.Height = View.Height;
	OutImage.Pixels.SetNum(View.Width * View.Height);
	if (OutViewDepth != nullptr)
	{
		OutViewDepth->SetNumZeroed(View.Width * View.Height);
	}

	const FYelkDrawnRect Drawn = YelkDrawnRectOf(View);
	const int32 RectX = Drawn.X;
	const int32 RectY = Drawn.Y;
	const int32 RectWidth = Drawn.Width;
	const int32 RectHeight = Drawn.Height;

	FYelkRenderScene Scene;
	if (World != nullptr)
	{
		YelkGatherRenderScene(*World, View, Scene);
	}
	const FViewFrame Frame = MakeFrame(View, RectWidth, RectHeight);
	FYelkRasterTarget Target;
	Target.Reset(View.Width, View.Height, RectX, RectY, RectWidth, RectHeight);
	// Each primitive sets up its triangles on its own (in parallel): the
	// opaque sections, then the translucent and additive ones, then the
	// particles. Rasterised list after list (all opaque first, translucent
	// over everything opaque, particles last), pixels see them in the
	// order a single thread would draw them.
	// Section by section over every mesh: one mesh (a track) may hold thousands.
	std::vector<std::pair<FYelkSceneMesh*, int32>> Sections;
	for (const std::unique_ptr<FYelkSceneMesh>& Mesh : Scene.Meshes)
	{
		Mesh->Bounds.assign(size_t(Mesh->Sections.Num()), FYelkSectionBounds());
		for (int32 Index = 0; Index < Mesh->Sections.Num(); ++Index)
		{
			Sections.emplace_back(Mesh.get(), Index);
		}
	}
	constexpr int32 SectionsPerRun = 16;
	YelkParallelFor((static_cast<int32>(Sections.size()) + SectionsPerRun - 1) / SectionsPerRun, [&](int32 Run) {
		const size_t End = std::min(Sections.size(), size_t(Run + 1) * SectionsPerRun);
		for (size_t Index = size_t(Run) * SectionsPerRun; Index < End; ++Index)
		{
			FYelkSceneMesh& Mesh = *Sections[Index].first;
			Mesh.Bounds[size_t(Sections[Index].second)] = BoundsOf(Mesh.Sections[Sections[Index].second]);
		}
	});
	const int32 NumItems = Scene.Items.Num();
	// Items in small runs, each run with one set of scratch buffers and its
	// three lists, its items' triangles in item order: most items are
	// instances of a small mesh, mostly left out whole.
	constexpr int32 ItemsPerRun = 32;
	const int32 NumRuns = (NumItems + ItemsPerRun - 1) / ItemsPerRun;
	std::vector<FYelkTriangleList> Lists(size_t(NumRuns) * 3, Target.MakeList());
	YelkParallelFor(NumRuns, [&](int32 Run) {
		FYelkTriangleList& Opaque = Lists[size_t(Run)];
		FYelkTriangleList& Blended = Lists[size_t(NumRuns + Run)];
		FYelkTriangleList& Particles = Lists[size_t(2 * NumRuns + Run)];
		std::vector<FYelkClipVertex> Corners;
		std::vector<FVector> Worlds;
		std::vector<double> Alphas;
		std::vector<uint8> Lit;
		for (int32 ItemIndex = Run * ItemsPerRun; ItemIndex < FMath::Min(NumItems, (Run + 1) * ItemsPerRun); ++ItemIndex)
		{
			const FYelkSceneDrawItem& Item = Scene.Items[ItemIndex];
			DrawItem(Item, Scene, Frame, Opaque, Corners, Worlds, Lit);
			for (int32 Index = 0; Index < Item.Mesh->Sections.Num(); ++Index)
			{
				if (IsBlended(Item, Index) && !IsOutsideView(Item.Mesh->Bounds[size_t(Index)], Item.ToWorld, Frame))
				{
					DrawBlendedSection(Item, Index, Scene, Frame, Blended, Corners, Alphas);
				}
			}
			for (int32 Index = 0; Index < Item.Mesh->Sections.Num() && Index < Item.Mesh->Sprites.Num(); ++Index)
			{
				if (Item.Mesh->Sprites[Index] != nullptr)
				{
					DrawSprites(Item, Item.Mesh->Sections[Index], *Item.Mesh->Sprites[Index], Scene, Frame, Particles);
				}
			}
		}
	});
	std::vector<const FYelkTriangleList*> Order;
	Order.reserve(Lists.size());
	for (const FYelkTriangleList& List : Lists)
	{
		Order.push_back(&List);
	}
	// Debug lines last, in the order the batches hold them: the world's over
	// nearer-or-equal surfaces, the foreground's over everything.
	std::vector<FYelkScreenLine> ScreenLines;
	if (World != nullptr)
	{
		YelkForEachDrawnLine(*World, [&](const FBatchedLine& Line) {
			const FVector Colour(Line.Color.R, Line.Color.G, Line.Color.B);
			const FSurfacePoint A{ Line.Start, FVector(0.0, 0.0, 1.0), Colour };
			const FSurfacePoint B{ Line.End, FVector(0.0, 0.0, 1.0), Colour };
			Target.SetUpLine(Project(A, FVector(1.0, 1.0, 1.0), Frame), Project(B, FVector(1.0, 1.0, 1.0), Frame),
				Line.DepthPriority == SDPG_World, ScreenLines, Line.Thickness);
		});
	}
	// Each band of rows is resolved as soon as it is drawn, while its depths
	// and colours are at hand; the bars' rows on their own.
	const FResolver Resolver(Target, Scene, Frame, OutImage);
	Target.Draw(Order, ScreenLines, [&](int32 FirstRow, int32 LastRow) {
		for (int32 Row = FirstRow; Row <= LastRow; ++Row)
		{
			Resolver.Row(Row);
		}
		if (OutViewDepth != nullptr)
		{
			for (int32 Row = FirstRow; Row <= LastRow; ++Row)
			{
				for (int32 X = RectX; X < RectX + RectWidth; ++X)
				{
					const size_t Pixel = size_t(Row) * size_t(View.Width) + size_t(X);
					const double InverseDepth = Target.InverseDepth[Pixel];
					(*OutViewDepth)[int32(Pixel)] = InverseDepth > 0.0 ? 1.0 / InverseDepth : 0.0;
				}
			}
		}
	});
	YelkParallelFor(OutImage.Height - RectHeight, [&](int32 Bar) { Resolver.Row(Bar < RectY ? Bar : Bar + RectHeight); });
	return true;
}

bool YelkMakePlayerView(const UWorld* World, int32 Width, int32 Height, FYelkStandinView& OutView)
{
	APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
	if (Player == nullptr)
	{
		return false;
	}
	FMinimalViewInfo Info;
	AActor* ViewTarget = Player->GetViewTarget();
	if (Player->PlayerCameraManager != nullptr)
	{
		Info = Player->PlayerCameraManager->GetCameraCacheView();
	}
	else if (ViewTarget != nullptr)
	{
		Info.Location = ViewTarget->GetActorLocation();
		Info.Rotation = ViewTarget->GetActorRotation();
	}
	OutView = FYelkStandinView();
	OutView.Location = Info.Location;
	OutView.Rotation = Info.Rotation;
	OutView.FOV = Info.FOV;
	OutView.bConstrainAspectRatio = Info.bConstrainAspectRatio;
	OutView.AspectRatio = Info.AspectRatio;
	OutView.Width = Width;
	OutView.Height = Height;
	OutView.ViewActor = ViewTarget;
	return true;
}

uint32 YelkHashStandinImage(const FYelkStandinImage& Image)
{
	uint32 Hash = 2166136261u;
	auto Mix = [&Hash](uint8 Byte) {
		Hash ^= Byte;
		Hash *= 16777619u;
	};
	for (int32 Shift = 0; Shift < 32; Shift += 8)
	{
		Mix(static_cast<uint8>(static_cast<uint32>(Image.Width) >> Shift));
	}
	for (int32 Shift = 0; Shift < 32; Shift += 8)
	{
		Mix(static_cast<uint8>(static_cast<uint32>(Image.Height) >> Shift));
	}
	for (const FColor& Pixel : Image.Pixels)
	{
		Mix(Pixel.R);
		Mix(Pixel.G);
		Mix(Pixel.B);
	}
	return Hash;
}
