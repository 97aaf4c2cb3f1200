// The balloon table and balloon meshes, the bird meshes, and the banner with
// its two-sided text.
#include "Ambient/YelkAmbientKit.h"
#include "Ambient/YelkBannerPlane.h"
#include "Ambient/YelkBirdsBalloons.h"
#include "Ambient/YelkStrokeFont.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(Balloons, TableRowsFromTheFixedGenerator)
{
	struct FRow
	{
		double X, Y, Z, Speed, HueA, HueB;
		int32 Stripes;
	};
	const FRow Rows[7] = { { 161.50, -43.54, -31.45, 0.8309, 0.90, 0.3225, 3 }, { 88.57, 113.15, 92.25, 1.1484, 0.00, 0.3535, 6 },
		{ 116.65, -97.18, 109.69, 1.0522, 0.63, 0.1287, 3 }, { 132.68, -295.98, 50.50, 0.8598, 0.20, 0.5715, 3 },
		{ -182.55, 304.53, -6.88, 1.1450, 0.33, 0.8519, 5 }, { 87.40, 312.31, -23.48, 0.9651, 0.97, 0.5682, 4 },
		{ -208.05, 261.05, -9.19, 0.9456, 0.09, 0.5892, 4 } };
	const TArray<FYelkBalloonSpec> Table = BuildBalloonTable();
	ASSERT_EQ(Table.Num(), 7);
	for (int32 I = 0; I < 7; ++I)
	{
		EXPECT_NEAR(Table[I].X, Rows[I].X, 0.005) << I;
		EXPECT_NEAR(Table[I].Y, Rows[I].Y, 0.005) << I;
		EXPECT_NEAR(Table[I].Z, Rows[I].Z, 0.005) << I;
		EXPECT_NEAR(Table[I].Speed, Rows[I].Speed, 0.00005) << I;
		EXPECT_EQ(Table[I].HueA, Rows[I].HueA) << I;
		EXPECT_NEAR(Table[I].HueB, Rows[I].HueB, 0.00005) << I;
		EXPECT_EQ(Table[I].Stripes, Rows[I].Stripes) << I;
	}
}

TEST(Balloons, HuesAreQuantisedAndLinear)
{
	struct FCase
	{
		double Hue;
		uint8 R, G, B;
	};
	const FCase Cases[] = { { 0.0, 255, 0, 0 }, { 1.0 / 3.0, 0, 255, 0 }, { 2.0 / 3.0, 0, 0, 255 }, { 0.5, 0, 255, 255 }, { 0.09, 255, 138, 0 },
		{ 0.9, 255, 0, 153 } };
	for (const FCase& Case : Cases)
	{
		const FLinearColor C = HueToLinearColor(Case.Hue);
		EXPECT_FLOAT_EQ(C.R, FLinearColor::SRGBToLinear(Case.R)) << Case.Hue;
		EXPECT_FLOAT_EQ(C.G, FLinearColor::SRGBToLinear(Case.G)) << Case.Hue;
		EXPECT_FLOAT_EQ(C.B, FLinearColor::SRGBToLinear(Case.B)) << Case.Hue;
		EXPECT_EQ(C.A, 1.0f);
	}
}

TEST(Balloons, GoresAlternateInTwiceTheStripes)
{
	FYelkBalloonSpec Spec;
	Spec.HueA = 0.0;
	Spec.HueB = 0.5;
	Spec.Stripes = 3;
	struct FCase
	{
		bool bLow;
		int32 Segments, ProfilePairs;
	};
	// Profile: K + 1 arc points, a shoulder and the mouth.
	const FCase Cases[] = { { false, 12, 8 + 2 }, { true, 6, 5 + 2 } };
	const int32 Fittings = 3 * 36 + 3 * 36;   // basket, burner: boxes; four ropes
	for (const FCase& Case : Cases)
	{
		FYelkMeshBuffers B;
		BuildBalloonMesh(B, Spec, Case.bLow);
		const int32 EnvelopeTriangles = Case.Segments * (2 * Case.ProfilePairs - 1);
		EXPECT_EQ(B.Vertices.Num(), EnvelopeTriangles * 3 + 36 * 2 + 36 * 4) << Case.bLow;
		(void)Fittings;
		// Band of each segment: the first triangle's colour of segment l.
		const FLinearColor A = HueToLinearColor(0.0);
		int32 Changes = 0;
		FLinearColor Last = B.Colors[0];
		for (int32 Seg = 0; Seg < Case.Segments; ++Seg)
		{
			const FLinearColor C = B.Colors[Seg * (2 * Case.ProfilePairs - 1) * 3];
			EXPECT_EQ(C == A, (2 * Seg * 3 / Case.Segments) % 2 == 0) << Seg;
			Changes += C == Last ? 0 : 1;
			Last = C;
		}
		EXPECT_EQ(Changes, 5);   // six bands
		// Every envelope normal faces away from the point 264 below the origin.
		for (int32 T = 0; T < EnvelopeTriangles; ++T)
		{
			const FVector Mid = (B.Vertices[3 * T] + B.Vertices[3 * T + 1] + B.Vertices[3 * T + 2]) / 3.0;
			EXPECT_GT(FVector::DotProduct(B.Normals[3 * T], Mid + FVector(0, 0, 264)), 0.0) << T;
		}
	}
}

TEST(Birds, MeshesOfTheThreeKinds)
{
	struct FCase
	{
		int32 Type;
		int32 Triangles;
		double Span;   // wing tip y at Flap 0
	};
	const FCase Cases[] = { { 0, 8 + 6, 1.0 }, { 1, 8 + 1 + 6, 1.0 }, { 2, 8 + 8, 1.0 } };
	for (const FCase& Case : Cases)
	{
		FYelkMeshBuffers B;
		AppendBirdMesh(B, FVector(10, 20, 30), FVector(0, 3, 7), 100.0, 0.0, Case.Type, FLinearColor::Black);
		EXPECT_EQ(B.NumTriangles(), Case.Triangles) << Case.Type;
		// Forward flattened is +y, so the left vector is -x: tips at x = 10 -/+ 100.
		double MinX = 1e9, MaxX = -1e9, MaxZ = -1e9;
		for (const FVector& V : B.Vertices)
		{
			MinX = FMath::Min(MinX, V.X);
			MaxX = FMath::Max(MaxX, V.X);
			MaxZ = FMath::Max(MaxZ, V.Z);
		}
		EXPECT_NEAR(MinX, -90.0, 1e-9);
		EXPECT_NEAR(MaxX, 110.0, 1e-9);
		EXPECT_NEAR(MaxZ, 36.0, 1e-9);
		// Flap 1 raises the tips by 0.6 x.
		FYelkMeshBuffers Up;
		AppendBirdMesh(Up, FVector(10, 20, 30), FVector(0, 3, 7), 100.0, 1.0, Case.Type, FLinearColor::Black);
		double TopZ = -1e9;
		for (const FVector& V : Up.Vertices)
		{
			TopZ = FMath::Max(TopZ, V.Z);
		}
		EXPECT_NEAR(TopZ, 90.0, 1e-9);
	}
}

TEST(Banner, LengthBordersAndTwoSidedText)
{
	for (const int32 Segments : { 24, 12 })
	{
		FYelkMeshBuffers B;
		BuildBanner(B, Segments);
		double MinX = 1e9, MaxX = -1e9;
		for (int32 I = 0; I < Segments * 6; ++I)
		{
			MinX = FMath::Min(MinX, B.Vertices[I].X);
			MaxX = FMath::Max(MaxX, B.Vertices[I].X);
			EXPECT_EQ(B.Vertices[I].Y, 0.0);
		}
		EXPECT_NEAR(MaxX, -1200.0, 1e-9) << Segments;
		EXPECT_NEAR(MaxX - MinX, 4100.0, 1e-9) << Segments;
	}
	FYelkMeshBuffers B;
	BuildBanner(B, 24);
	const FLinearColor Red = YelkAmbientHex(0xDD1111);
	const FLinearColor Blue = YelkAmbientHex(0x112233);
	// Per face: the red text's mean x and the blue text's mean x.
	struct FFace
	{
		double RedX = 0, BlueX = 0, MinX = 1e9, MaxX = -1e9, MinZ = 1e9, MaxZ = -1e9;
		int32 Red = 0, Blue = 0;
	} Faces[2];
	for (int32 I = 0; I < B.Vertices.Num(); ++I)
	{
		const FVector& V = B.Vertices[I];
		// The text lies 4 off the ribbon; the spreader bar's faces there are dark grey.
		if (std::fabs(std::fabs(V.Y) - 4.0) > 1e-9 || !(B.Colors[I] == Red || B.Colors[I] == Blue))
		{
			continue;
		}
		FFace& F = Faces[V.Y > 0 ? 1 : 0];
		F.MinX = FMath::Min(F.MinX, V.X);
		F.MaxX = FMath::Max(F.MaxX, V.X);
		F.MinZ = FMath::Min(F.MinZ, V.Z);
		F.MaxZ = FMath::Max(F.MaxZ, V.Z);
		if (B.Colors[I] == Red)
		{
			F.RedX += V.X;
			++F.Red;
		}
		else if (B.Colors[I] == Blue)
		{
			F.BlueX += V.X;
			++F.Blue;
		}
	}
	const double J = MeasureStrokeText(YELK_BANNER_TEXT);
	const double Kx = FMath::Min(3690.0 / J, 46.2);
	EXPECT_LT(Kx, 46.2);   // this line is long: squeezed along, full height
	for (FFace& F : Faces)
	{
		ASSERT_GT(F.Red, 0);
		ASSERT_GT(F.Blue, 0);
		EXPECT_EQ(F.Red + F.Blue, Faces[0].Red + Faces[0].Blue);
		F.RedX /= F.Red;
		F.BlueX /= F.Blue;
		// The text fills 3690 of the ribbon centred on it, plus the stroke ends.
		EXPECT_NEAR(F.MaxX - F.MinX, 3690.0, 60.0);
		EXPECT_NEAR(0.5 * (F.MaxX + F.MinX), -3250.0, 30.0);
		// Between the borders: 46.2 per glyph unit below z = -105.26.
		EXPECT_NEAR(F.MaxZ, -105.26 + 46.2 * 0.6, 10.0);
		EXPECT_NEAR(F.MinZ, -105.26 - 46.2 * 6.6, 10.0);
	}
	// The +y face reads from -x toward the front, the -y face the other way:
	// the brand (red) leads on each.
	EXPECT_LT(Faces[1].RedX, Faces[1].BlueX);
	EXPECT_GT(Faces[0].RedX, Faces[0].BlueX);
}

TEST(Banner, PlaneBodyAndPropeller)
{
	FYelkMeshBuffers Body, Prop;
	BuildPlaneBody(Body);
	BuildPropeller(Prop);
	// 24 fuselage, 2 + 2 caps, 4 fin, 7 boxes x 12 (wings, tailplane,
	// cockpit, two wheels), 9 struts x 12 (interplane, cabane, legs, tow line).
	EXPECT_EQ(Body.NumTriangles(), 24 + 4 + 4 + 6 * 12 + 9 * 12 - 12 + 12);
	EXPECT_EQ(Prop.NumTriangles(), 24);
}
