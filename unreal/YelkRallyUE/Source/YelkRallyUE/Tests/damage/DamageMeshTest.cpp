// The damage body mesh on a box-shaped body: tessellation counts and what
// it keeps, the edge budget, triangle classes, panel hinges for both forward
// signs, the dent rule with its reach, the noise and the dent hash.
#include "DamageBox.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
	FYelkDamageSection OneTriangle(const FVector& A, const FVector& B, const FVector& C)
	{
		FYelkDamageSection S;
		const FVector N = ((B - A) ^ (C - A)).GetSafeNormal();
		const FColor Colors[3] = { FColor(0, 0, 0, 255), FColor(255, 0, 0, 255), FColor(0, 255, 0, 255) };
		const FVector Points[3] = { A, B, C };
		for (int32 I = 0; I < 3; ++I)
		{
			S.RestPositions.Add(Points[I]);
			S.RestNormals.Add(N);
			S.RestColors.Add(Colors[I]);
			S.UV0.Add(FVector2D(double(I == 1), double(I == 2)));
		}
		return S;
	}

	double Area(const FYelkDamageSection& S)
	{
		double Sum = 0.0;
		for (int32 T = 0; T < S.NumTriangles(); ++T)
		{
			const FVector* P = &S.RestPositions[3 * T];
			Sum += ((P[1] - P[0]) ^ (P[2] - P[0])).Size() * 0.5;
		}
		return Sum;
	}

	int32 Tagged(const FYelkDamageMesh& Mesh, int32 Panel)
	{
		int32 Count = 0;
		for (const FYelkDamageSection& S : Mesh.Sections)
		{
			for (int16 Tag : S.Panel)
			{
				Count += Tag == Panel ? 1 : 0;
			}
		}
		return Count;
	}

	CarDamageState OneDent(uint8 Part, std::array<float, 3> Position, float Depth)
	{
		CarDamageState State = CarDamageState::Fresh(GetDamageProfile());
		State.DentCount = 1;
		State.DentNext = 1;
		State.Dents[0].Part = Part;
		State.Dents[0].Position = Position;
		State.Dents[0].Depth = Depth;
		return State;
	}
}

TEST(DamageMesh, TessellationSplitsByTheLongestEdgeUpTo16)
{
	struct FCase
	{
		double Longest;
		double Edge;
		int32 Split;
	};
	const FCase Cases[] = {
		{ 10.0, 18.0, 1 },
		{ 18.0, 18.0, 1 },
		{ 36.0, 18.0, 2 },
		{ 37.0, 18.0, 3 },
		{ 18.0 * 40.0, 18.0, 16 }, // 40 times the edge is still 16 x 16
		{ 100.0, 0.0, 1 },         // no edge length: the triangle stays whole
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << C.Longest << " / " << C.Edge);
		// A right triangle whose hypotenuse is the longest edge.
		const double Leg = C.Longest / std::sqrt(2.0);
		FYelkDamageSection S = OneTriangle(FVector(0, 0, 0), FVector(Leg, 0, 0), FVector(0, Leg, 0));
		const double Before = Area(S);
		TessellateSection(S, C.Edge);
		ASSERT_EQ(S.NumTriangles(), C.Split * C.Split);
		ASSERT_EQ(S.RestNormals.Num(), S.RestPositions.Num());
		ASSERT_EQ(S.RestColors.Num(), S.RestPositions.Num());
		ASSERT_EQ(S.UV0.Num(), S.RestPositions.Num());
		EXPECT_NEAR(Area(S), Before, Before * 1e-9);
		for (int32 T = 0; T < S.NumTriangles(); ++T)
		{
			const FVector* P = &S.RestPositions[3 * T];
			EXPECT_GT(((P[1] - P[0]) ^ (P[2] - P[0])).Z, 0.0) << "the winding is kept";
		}
	}

	// Colours blend per channel with rounding, UVs and positions barycentrically.
	FYelkDamageSection S = OneTriangle(FVector(0, 0, 0), FVector(20, 0, 0), FVector(0, 20, 0));
	TessellateSection(S, 18.0); // 2 x 2
	ASSERT_EQ(S.NumTriangles(), 4);
	EXPECT_EQ(S.RestPositions[1], FVector(10, 0, 0));
	EXPECT_EQ(S.UV0[1], FVector2D(0.5, 0.0));
	EXPECT_EQ(S.RestColors[1], FColor(128, 0, 0, 255)) << "127.5 rounds up";
	EXPECT_EQ(S.RestNormals[1], FVector(0, 0, 1));
}

TEST(DamageMesh, ColoursBlendPerChannelRoundingHalfUp)
{
	struct FCase
	{
		FColor A, B;
		double T;
		FColor Expected;
	};
	const FCase Cases[] = {
		{ FColor(0, 0, 0, 0), FColor(255, 255, 255, 255), 0.5, FColor(128, 128, 128, 128) },
		{ FColor(10, 20, 30, 40), FColor(11, 21, 31, 41), 0.49, FColor(10, 20, 30, 40) },
		{ FColor(200, 0, 100, 255), FColor(0, 200, 100, 255), 0.25, FColor(150, 50, 100, 255) },
		{ FColor(0, 0, 0, 0), FColor(255, 255, 255, 255), 2.0, FColor(255, 255, 255, 255) },  // limited
		{ FColor(255, 255, 255, 255), FColor(0, 0, 0, 0), 2.0, FColor(0, 0, 0, 0) },
	};
	for (const FCase& C : Cases)
	{
		EXPECT_EQ(LerpDamageColor(C.A, C.B, C.T), C.Expected) << C.T;
	}
}

TEST(DamageMesh, TheEdgeKeepsTheBodyWithinItsTriangleBudget)
{
	EXPECT_EQ(DamageEdgeLength(1000.0, false), 18.0);
	EXPECT_EQ(DamageEdgeLength(1000.0, true), 40.0);
	// Four times the budget's area doubles the edge.
	const double Full = 0.43 * 18.0 * 18.0 * 30000.0;
	EXPECT_EQ(DamageEdgeLength(Full, false), 18.0);
	EXPECT_NEAR(DamageEdgeLength(4.0 * Full, false), 36.0, 1e-9);
	const double Low = 0.43 * 40.0 * 40.0 * 7000.0;
	EXPECT_NEAR(DamageEdgeLength(9.0 * Low, true), 120.0, 1e-9);

	// A huge body of 1960 equilateral triangles of side 300: the edge comes
	// out just over a quarter of the side, each splits 4 x 4, about 30000 in all.
	FYelkDamageSection Huge;
	const double Side = 300.0;
	const double Rise = Side * std::sqrt(3.0) / 2.0;
	for (int32 I = 0; I < 1960; ++I)
	{
		const FVector O(double(I % 40) * 400.0, double(I / 40) * 400.0, 0.0);
		Huge.RestPositions.Append({ O, O + FVector(Side, 0, 0), O + FVector(Side / 2.0, Rise, 0) });
		Huge.RestNormals.Append({ FVector(0, 0, 1), FVector(0, 0, 1), FVector(0, 0, 1) });
		Huge.RestColors.Append({ FColor::White, FColor::White, FColor::White });
		Huge.UV0.Append({ FVector2D(0, 0), FVector2D(1, 0), FVector2D(0, 1) });
	}
	double A = 0.0;
	for (int32 T = 0; T < Huge.NumTriangles(); ++T)
	{
		const FVector* P = &Huge.RestPositions[3 * T];
		A += std::floor(((P[1] - P[0]) ^ (P[2] - P[0])).Size() * 0.5);
	}
	const double Edge = DamageEdgeLength(A, false);
	EXPECT_GT(Edge, 18.0);
	TessellateSection(Huge, Edge);
	EXPECT_EQ(Huge.NumTriangles(), 1960 * 16);
	EXPECT_NEAR(Huge.NumTriangles(), 30000, 1500);
}

TEST(DamageMesh, TrianglesFallIntoPanelsAndWindowsByTheirPlace)
{
	for (int32 Sign : { 1, -1 })
	{
		SCOPED_TRACE(Sign);
		const FYelkDamageMesh Mesh = DamageBox::MakeReady(Sign);
		EXPECT_EQ(Mesh.Right, FVector(Sign, 0, 0));
		EXPECT_EQ(Mesh.Forward, FVector(0, -Sign, 0));
		EXPECT_NEAR(Mesh.Scale, (171.0 / 2.2 + 70.0 / 0.9) / 2.0, 1e-9);
		for (int32 J = 0; J < 6; ++J)
		{
			EXPECT_GT(Tagged(Mesh, J), 10) << "panel " << J;
			EXPECT_TRUE(Mesh.Panels[J].bPresent);
		}
		// Where each panel's triangles lie, in the car's axes.
		const FVector Middle = (Mesh.BoundsMin + Mesh.BoundsMax) * 0.5;
		for (const FYelkDamageSection& S : Mesh.Sections)
		{
			for (int32 T = 0; T < S.NumTriangles(); ++T)
			{
				const FVector C = (S.RestPositions[3 * T] + S.RestPositions[3 * T + 1] + S.RestPositions[3 * T + 2]) / 3.0;
				const double W = ((C - Middle) | Mesh.Forward) / 171.0;
				const double R = ((C - Middle) | Mesh.Right) / 70.0;
				switch (S.Panel[T])
				{
				case 0: EXPECT_GT(W, 0.8); break;
				case 1: EXPECT_GT(W, 0.25); EXPECT_EQ(C.Z, DamageBox::Top); break;
				case 2: EXPECT_LT(W, -0.8); break;
				case 3: EXPECT_LT(W, -0.35); EXPECT_EQ(C.Z, DamageBox::Top); break;
				case 4: EXPECT_NEAR(R, -1.0, 1e-9); EXPECT_LT(std::fabs(W), 0.38); break;
				case 5: EXPECT_NEAR(R, 1.0, 1e-9); EXPECT_LT(std::fabs(W), 0.38); break;
				default: break;
				}
				if (S.Kind == 2)
				{
					EXPECT_EQ(S.Panel[T], -1);
					EXPECT_EQ(S.Window[T], W >= 0.0 ? 0 : 1) << "the pane ahead of the middle is the windscreen";
				}
				else
				{
					EXPECT_EQ(S.Window[T], 255);
				}
			}
		}
	}
}

TEST(DamageMesh, PanelsHingeAtTheirEdgeAndOpenOutwards)
{
	for (int32 Sign : { 1, -1 })
	{
		SCOPED_TRACE(Sign);
		const FYelkDamageMesh Mesh = DamageBox::MakeReady(Sign);
		const FVector Right = Mesh.Right;
		const FVector Forward = Mesh.Forward;
		const FYelkDamagePanel& Hood = Mesh.Panels[1];
		const FYelkDamagePanel& DoorL = Mesh.Panels[4];
		const FYelkDamagePanel& DoorR = Mesh.Panels[5];
		const FYelkDamagePanel& BumperF = Mesh.Panels[0];

		// The hood hinges at its rear edge on top, about the car's right axis.
		EXPECT_EQ(Hood.Pivot.Z, DamageBox::Top);
		EXPECT_LT(Hood.Pivot | Forward, Hood.Centre | Forward);
		EXPECT_NEAR(std::fabs(Hood.HingeAxis | Right), 1.0, 1e-12);
		// Doors hinge at their front edge, about Up, and sag about Forward.
		for (const FYelkDamagePanel* Door : { &DoorL, &DoorR })
		{
			EXPECT_GT(Door->Pivot | Forward, Door->Centre | Forward);
			EXPECT_NEAR(std::fabs(Door->HingeAxis.Z), 1.0, 1e-12);
			EXPECT_NEAR(std::fabs(Door->SecondAxis | Forward), 1.0, 1e-12);
			EXPECT_FLOAT_EQ(Door->SecondAngle, 0.09f);
		}
		EXPECT_FLOAT_EQ(DoorL.LargeAngle, 0.7f);
		EXPECT_FLOAT_EQ(Hood.LargeAngle, 0.55f);
		EXPECT_FLOAT_EQ(Mesh.Panels[3].LargeAngle, 0.45f);
		EXPECT_EQ(BumperF.SecondAxis, FVector::ZeroVector);

		// Turning by the large angle moves each panel's centre the way it opens.
		auto Opened = [](const FYelkDamagePanel& P, const FVector& Axis, double Angle) {
			return P.Pivot + RotateAboutAxis(P.Centre - P.Pivot, Axis, Angle) - P.Centre;
		};
		EXPECT_GT(Opened(Hood, Hood.HingeAxis, Hood.LargeAngle).Z, 0.0) << "the hood lifts";
		EXPECT_LT(Opened(BumperF, BumperF.HingeAxis, BumperF.LargeAngle).Z, 0.0) << "the bumper drops";
		EXPECT_LT(Opened(DoorL, DoorL.HingeAxis, DoorL.LargeAngle) | Right, 0.0) << "the left door swings out left";
		EXPECT_GT(Opened(DoorR, DoorR.HingeAxis, DoorR.LargeAngle) | Right, 0.0) << "the right door swings out right";
	}

	// A panel with fewer than two triangles has no hinge and gives them back to the body.
	FYelkDamageMesh Mesh = DamageBox::Make();
	Mesh.ClassifyTriangles(); // untessellated: two triangles per face, each side's two a door
	FYelkDamageSection& Paint = Mesh.Sections[0];
	Paint.Panel[Paint.Panel.Find(int16(4))] = -1;
	Mesh.ComputePanels();
	EXPECT_FALSE(Mesh.Panels[4].bPresent);
	EXPECT_EQ(Tagged(Mesh, 4), 0);
}

TEST(DamageMesh, DentsPushInWithinTheirRadiusAndReach)
{
	FYelkDamageMesh Mesh = DamageBox::MakeReady();
	const double Scale = Mesh.Scale;

	// ModelToMesh: the footprint's edges and the height.
	EXPECT_NEAR(Mesh.ModelToMesh({ 0.0f, 0.0f, 2.2f }).Y, -171.0, 1e-4);
	EXPECT_NEAR(Mesh.ModelToMesh({ -0.9f, 1.3f, 0.0f }).X, -70.0, 1e-4);
	EXPECT_EQ(Mesh.ModelToMesh({ 0.0f, 2.0f, 0.0f }).Z, Mesh.BoundsMax.Z) << "limited to the top";

	struct FCase
	{
		const char* What;
		uint8 Part;
		std::array<float, 3> At;
		FVector Push;
		double Reach;
	};
	const FCase Cases[] = {
		{ "left door", 2, { -0.9f, 0.5f, 0.0f }, FVector(1, 0, 0), 70.0 },
		{ "front", 0, { 0.0f, 0.3f, 2.2f }, FVector(0, 1, 0), 171.0 },
		{ "roof", 4, { 0.0f, 1.3f, -1.0f }, FVector(0, 0, -1), 82.5 },
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.What);
		const float Depth = 0.2f;
		const CarDamageState State = OneDent(C.Part, C.At, Depth);
		Mesh.DeformBody(&State);
		const FVector P = Mesh.ModelToMesh(C.At);
		const double D = double(Depth) * Scale;
		const double Radius = (double(Depth) * 1.6 + 0.32) * Scale;
		int32 Moved = 0;
		double Deepest = 0.0;
		for (const FYelkDamageSection& S : Mesh.Sections)
		{
			for (int32 I = 0; I < S.RestPositions.Num(); ++I)
			{
				const FVector V = S.RestPositions[I];
				const FVector Delta = S.Positions[I] - V;
				const double L = -((V - P) | C.Push);
				const double M = FMath::Clamp(1.0 + L * (5.0 / 3.0) / C.Reach, 0.0, 1.0);
				const double Rho = (V - P + C.Push * L).Size();
				if (M <= 0.0 || Rho >= Radius)
				{
					EXPECT_EQ(Delta, FVector::ZeroVector) << "outside the dent at " << V.ToString().ToUtf8();
					continue;
				}
				// Along the push, by (0.72 .. 1.28) x the weight x the depth.
				const double F = 1.0 - Rho * Rho / (Radius * Radius);
				const double W = F * F * M;
				EXPECT_NEAR((Delta ^ C.Push).Size(), 0.0, 1e-9);
				EXPECT_GE(Delta | C.Push, 0.72 * W * D - 1e-9);
				EXPECT_LE(Delta | C.Push, 1.28 * W * D + 1e-9);
				Moved += Delta.IsZero() ? 0 : 1;
				Deepest = FMath::Max(Deepest, Delta | C.Push);
				if (S.Kind == 1 && W > 0.5)
				{
					EXPECT_LT(S.Colors[I].R, S.RestColors[I].R) << "dented paint darkens";
				}
			}
		}
		EXPECT_GT(Moved, 20);
		EXPECT_GT(Deepest, 0.72 * D * 0.8);
	}

	// The reach: a roof dent pushes through the full height, a side dent half the width.
	struct FReach
	{
		uint8 Part;
		std::array<float, 3> At;
		FVector Push;
		double Reach;
	};
	for (const FReach& R : { FReach{ 4, { 0.0f, 1.3f, 0.0f }, FVector(0, 0, -1), 82.5 },
			 FReach{ 2, { -0.9f, 0.6f, 0.0f }, FVector(1, 0, 0), 70.0 } })
	{
		FYelkDamageSection Probe;
		const FVector P = Mesh.ModelToMesh(R.At);
		for (double Share : { 0.0, 0.55, 0.65 })
		{
			DamageBox::AddQuad(Probe, P + R.Push * (Share * R.Reach), P + R.Push * (Share * R.Reach),
				P + R.Push * (Share * R.Reach), P + R.Push * (Share * R.Reach));
		}
		FYelkDamageMesh One = Mesh;
		One.Sections = { Probe };
		const CarDamageState State = OneDent(R.Part, R.At, 0.3f);
		One.DeformBody(&State);
		const TArray<FVector>& Out = One.Sections[0].Positions;
		const double OnAxis = (Out[0] - Probe.RestPositions[0]) | R.Push;
		EXPECT_GE(OnAxis, 0.72 * 0.3 * Scale - 1e-9) << "on the axis with l = 0: the full push";
		EXPECT_LE(OnAxis, 1.28 * 0.3 * Scale + 1e-9);
		EXPECT_GT((Out[6] - Probe.RestPositions[6]) | R.Push, 0.0) << "0.55 of the reach in still moves";
		EXPECT_EQ(Out[12], Probe.RestPositions[12]) << "0.6 of the reach and deeper does not";
	}

	// Without dents the rest shape comes back exactly.
	Mesh.DeformBody(nullptr);
	for (const FYelkDamageSection& S : Mesh.Sections)
	{
		EXPECT_EQ(S.Positions, S.RestPositions);
		EXPECT_EQ(S.Colors, S.RestColors);
	}
}

TEST(DamageMesh, NoiseAndHashAreStableValues)
{
	// The noise stays within 0..1, is continuous and varies between cells.
	float Low = 1.0f, High = 0.0f;
	for (int32 I = 0; I < 2000; ++I)
	{
		const FVector P(I * 1.37 - 900.0, I * 0.71 - 500.0, I * 0.13);
		const float N = DentNoise(P);
		ASSERT_GE(N, 0.0f);
		ASSERT_LE(N, 1.0f);
		EXPECT_NEAR(DentNoise(P + FVector(0.01, 0.01, 0.01)), N, 0.01);
		Low = FMath::Min(Low, N);
		High = FMath::Max(High, N);
	}
	EXPECT_LT(Low, 0.2f);
	EXPECT_GT(High, 0.8f);
	// Far-away and negative cells are well defined.
	EXPECT_EQ(DentNoise(FVector(-1e12, 1e12, 0)), DentNoise(FVector(-1e12, 1e12, 0)));

	// The dent hash: 0 without a state; it tells apart every field a dent is shaped by.
	EXPECT_EQ(HashDents(nullptr), 0u);
	const CarDamageState A = OneDent(2, { -0.9f, 0.5f, 0.0f }, 0.2f);
	CarDamageState Part = A;
	Part.Dents[0].Part = 3;
	CarDamageState Depth = A;
	Depth.Dents[0].Depth = 0.21f;
	CarDamageState Count = A;
	Count.DentCount = 0;
	EXPECT_EQ(HashDents(&A), HashDents(&A));
	EXPECT_NE(HashDents(&A), HashDents(&Part));
	EXPECT_NE(HashDents(&A), HashDents(&Depth));
	EXPECT_NE(HashDents(&A), HashDents(&Count));
	EXPECT_NE(HashDents(&Count), 0u);
}
