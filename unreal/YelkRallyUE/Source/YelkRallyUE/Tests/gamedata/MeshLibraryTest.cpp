// meshes.json: every mesh well formed, and the colour and array conventions
// that the track build, the vegetation and the car visual read from it.
#include "GameDataSet.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace GameData;

namespace
{
	// Positions and normals both go through this type; the checks below take Y as height.
	struct FV
	{
		double X, Y, Z;
	};
	FV Sub(FV A, FV B) { return {A.X - B.X, A.Y - B.Y, A.Z - B.Z}; }
	double Dot(FV A, FV B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z; }
	FV Cross(FV A, FV B) { return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X}; }

	// V is flat, nine values per triangle and three per corner: corner 2 of triangle 4 starts at 9
	// * 4 + 3 * 2 = 42. There is no range check, so T must stay below Triangles() and K within 0
	// .. 2.
	FV Corner(const FMeshArrays& M, size_t T, int K) { return {M.V[9 * T + 3 * K], M.V[9 * T + 3 * K + 1], M.V[9 * T + 3 * K + 2]}; }
	// The first corner's normal stands for the whole triangle.
	FV Normal(const FMeshArrays& M, size_t T) { return {M.N[9 * T], M.N[9 * T + 1], M.N[9 * T + 2]}; }

	// All nine colour values of a triangle within a tolerance of one grey.
	bool AllGrey(const FMeshArrays& M, size_t T, double Byte, double Tolerance)
	{
		for (int I = 0; I < 9; ++I)
		{
			// Colours are stored as 0 .. 1 and compared on the byte scale, so the road's 73 with
			// tolerance 1.5 takes 71.5 to 74.5. One value outside the band rejects the triangle.
			if (std::fabs(M.C[9 * T + I] * 255 - Byte) > Tolerance)
			{
				return false;
			}
		}
		return true;
	}
	bool IsRoad(const FMeshArrays& M, size_t T) { return AllGrey(M, T, 73, 1.5); }
	bool IsDarkGrey(const FMeshArrays& M, size_t T) { return AllGrey(M, T, 32, 1); }
	// The vegetation's green test on the first corner's 8-bit colour.
	bool IsGreen(const FMeshArrays& M, size_t T)
	{
		// Adding a half before floor rounds to the nearest byte, so 89.9999 counts as 90. A colour
		// of (60, 90, 60) is green, as 90 exceeds both 64.8 and 63.
		const double R = std::floor(M.C[9 * T] * 255 + 0.5), G = std::floor(M.C[9 * T + 1] * 255 + 0.5), B = std::floor(M.C[9 * T + 2] * 255 + 0.5);
		return G > 1.08 * R && G > 1.05 * B;
	}

	std::vector<std::string> NamesStartingWith(const std::string& Prefix)
	{
		std::vector<std::string> Out;
		for (const auto& [Name, Mesh] : Meshes())
		{
			// With start position 0, rfind can match only at the very beginning, which makes this
			// a prefix test.
			if (Name.rfind(Prefix, 0) == 0)
			{
				Out.push_back(Name);
			}
		}
		return Out;
	}
}

TEST(MeshLibrary, EveryMeshHasMatchingArraysUnitNormalsAndFrontFacingWinding)
{
	ASSERT_FALSE(Meshes().empty());
	for (const auto& [Name, M] : Meshes())
	{
		SCOPED_TRACE(Name);
		// The size checks assert rather than expect, because the loops below index the arrays on
		// the strength of them.
		ASSERT_GT(M.Triangles(), 0u);
		ASSERT_EQ(M.V.size() % 9, 0u);
		ASSERT_EQ(M.N.size(), M.V.size());
		ASSERT_EQ(M.C.size(), M.V.size());
		// An optional array must be empty when its flag is off. When on, one triangle has nine Ns
		// values, three Ru, and one each of M and O.
		EXPECT_EQ(M.Ns.size(), M.bHasNs ? M.V.size() : 0);
		EXPECT_EQ(M.Ru.size(), M.bHasRu ? M.V.size() / 3 : 0);
		EXPECT_EQ(M.M.size(), M.bHasM ? M.Triangles() : 0);
		EXPECT_EQ(M.O.size(), M.bHasO ? M.Triangles() : 0);
		for (const double C : M.C)
		{
			ASSERT_TRUE(C >= 0 && C <= 1) << C;
		}
		for (size_t T = 0; T < M.Triangles(); ++T)
		{
			const FV N = Normal(M, T);
			ASSERT_NEAR(Dot(N, N), 1.0, 1e-3) << "triangle " << T;
			// The appenders swap two indices when they turn game space into
			// engine space: a triangle faces where its normal points when its
			// corners run counter-clockwise seen from there.
			const FV A = Corner(M, T, 0);
			// The cross product of the two edges must point the normal's way: corners (0,0,0),
			// (0,0,1), (1,0,0) give (0,1,0), facing up. Being strict, the test also rejects a
			// triangle without area.
			ASSERT_GT(Dot(Cross(Sub(Corner(M, T, 1), A), Sub(Corner(M, T, 2), A)), N), 0) << "triangle " << T;
		}
	}
}

TEST(MeshLibrary, TrackPiecesHaveGreyRoadWithRoadCoordinatesDarkKerbsPaintAndGreenVerges)
{
	const std::vector<std::string> Pieces = NamesStartingWith("g1:");
	ASSERT_EQ(Pieces.size(), 6u);
	for (const std::string& Name : Pieces)
	{
		SCOPED_TRACE(Name);
		const FMeshArrays& M = Meshes().at(Name);
		ASSERT_TRUE(M.bHasRu);
		std::vector<size_t> Road, Paint;
		size_t Dark = 0, Green = 0;
		// Both start outside the permitted -1 .. 1, so the first road corner replaces them;
		// without any road they would fail the limits below.
		double RuMin = 2, RuMax = -2;
		for (size_t T = 0; T < M.Triangles(); ++T)
		{
			// The order of these tests does not matter: the two grey bands lie apart, and neither
			// is uneven enough to pass as green. What none of them takes is held to be paint.
			if (IsRoad(M, T))
			{
				Road.push_back(T);
				for (int K = 0; K < 3; ++K)
				{
					const double Ru = M.Ru[3 * T + size_t(K)];
					ASSERT_LE(std::fabs(Ru), 1.0 + 1e-9);
					RuMin = std::min(RuMin, Ru), RuMax = std::max(RuMax, Ru);
				}
			}
			else if (IsDarkGrey(M, T))
			{
				++Dark;
			}
			else if (IsGreen(M, T))
			{
				++Green;
				double Lo = 1e9, Hi = -1e9;
				for (int K = 0; K < 3; ++K)
				{
					Lo = std::min(Lo, Corner(M, T, K).Y), Hi = std::max(Hi, Corner(M, T, K).Y);
				}
				// Raised grass the vegetation grows on: above 2, less than 12 high.
				EXPECT_GT(Hi, 2.0);
				EXPECT_LT(Hi - Lo, 12.0);
			}
			else
			{
				Paint.push_back(T);
			}
		}
		EXPECT_FALSE(Road.empty());
		EXPECT_LT(RuMin, -0.99);
		EXPECT_GT(RuMax, 0.99);
		EXPECT_GT(Dark, 0u) << "kerbs or walls in dark grey";
		EXPECT_FALSE(Paint.empty());
		if (Name != "g1:ramp")
		{
			EXPECT_GT(Green, 0u);
		}
		// Every other triangle is paint as the track build finds it: parallel
		// to a road triangle and within 3 units of its plane.
		for (const size_t L : Paint)
		{
			const FV NL = Normal(M, L);
			bool bOnRoad = false;
			for (size_t R = 0; R < Road.size() && !bOnRoad; ++R)
			{
				const FV NR = Normal(M, Road[R]), A = Corner(M, Road[R], 0);
				// A cosine of 0.995 allows a tilt of about 5.7 degrees. The sign counts, so a
				// triangle facing the opposite way is not paint.
				bOnRoad = Dot(NL, NR) >= 0.995;
				for (int K = 0; K < 3 && bOnRoad; ++K)
				{
					// This is the distance to the road triangle's endless plane, not to its
					// outline. All three corners must pass against the same road triangle.
					bOnRoad = std::fabs(Dot(Sub(Corner(M, L, K), A), NR)) < 3;
				}
			}
			EXPECT_TRUE(bOnRoad) << "triangle " << L << " is no paint on the road";
			EXPECT_GT(M.C[9 * L] * 255, 200) << "paint is white";
		}
	}
}

TEST(MeshLibrary, TerrainIsGreenBetweenGroundAndPlateauAndTheLakeIsFlatWater)
{
	for (const char* Name : {"g2:high", "g2:slop", "g2:hcor", "g2:lcor"})
	{
		SCOPED_TRACE(Name);
		const FMeshArrays& M = Meshes().at(Name);
		for (size_t T = 0; T < M.Triangles(); ++T)
		{
			EXPECT_TRUE(IsGreen(M, T));
			for (int K = 0; K < 3; ++K)
			{
				EXPECT_GE(Corner(M, T, K).Y, 0.0);
				// 450 is also the height at which the track files place pieces on the plateau.
				EXPECT_LE(Corner(M, T, K).Y, 450.0);
			}
		}
	}
	const FMeshArrays& Lake = Meshes().at("g2:lake");
	for (size_t T = 0; T < Lake.Triangles(); ++T)
	{
		EXPECT_FALSE(IsGreen(Lake, T)) << "the lake keeps out of the ground section";
		EXPECT_GT(Corner(Lake, T, 0).Y, -1.0) << "above the ground grid";
		// A normal this close to straight up means a level surface.
		EXPECT_GT(Normal(Lake, T).Y, 0.999);
	}
}

TEST(MeshLibrary, CarPartsCarrySmoothNormalsMaterialClassesAndOffsets)
{
	std::vector<std::string> Parts = NamesStartingWith("car:");
	ASSERT_EQ(Parts.size(), 3u) << "ZUBR, SRNA and YKR1";
	for (const std::string& Name : Parts)
	{
		SCOPED_TRACE(Name);
		const FMeshArrays& M = Meshes().at(Name);
		ASSERT_TRUE(M.bHasNs && M.bHasM && M.bHasO);
		std::map<int, int> Classes;
		for (size_t T = 0; T < M.Triangles(); ++T)
		{
			const int Class = int(M.M[T]);
			Classes[Class] += 1;
			EXPECT_GE(M.O[T], 0.0);
			if (Class == 5 || Class == 6 || Class == 8)
			{
				EXPECT_GT(M.O[T], 0.0) << "lamps stand out of their panel";
			}
		}
		for (const int Needed : {1, 2, 5, 6, 7, 8})
		{
			// Indexing the map creates a missing class with count 0, so an absent class fails here
			// like any other shortfall.
			EXPECT_GT(Classes[Needed], 0) << "class " << Needed;
		}
	}
	for (const std::string& Prefix : {std::string("wheel:"), std::string("rim:")})
	{
		for (const std::string& Name : NamesStartingWith(Prefix))
		{
			SCOPED_TRACE(Name);
			const FMeshArrays& M = Meshes().at(Name);
			ASSERT_TRUE(M.bHasNs && M.bHasM && M.bHasO);
			int Rubber = 0, Rim = 0;
			for (size_t T = 0; T < M.Triangles(); ++T)
			{
				// Each comparison adds 1 or 0, counting triangles of class 4 and class 9; other
				// classes may occur too.
				Rubber += M.M[T] == 4;
				Rim += M.M[T] == 9;
			}
			EXPECT_GT(Rubber, 0);
			EXPECT_GT(Rim, 0) << "rim triangles in the catalogue's rim class";
		}
	}
}
