// The collision view's triangles: the sample tracks from their files, small
// hand-made sources for each rule, and damaged or hostile files that must
// stay bounded.
#include "../Common/YelkLevelTest.h"
#include "Debug/YelkCollisionView.h"
#include "Dom/JsonObject.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

#include <gtest/gtest.h>

namespace
{
	TSharedPtr<FJsonObject> Parse(const char* Text)
	{
		TSharedPtr<FJsonObject> Object;
		EXPECT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(FString(Text)), Object)) << Text;
		return Object;
	}

	struct FSources
	{
		TSharedPtr<FJsonObject> Track, Meshes, Layer, Terrain;
		int32 MaxTriangles = YelkMaxCollisionTriangles;

		TArray<FYelkCollisionTriangle> Build() const
		{
			FYelkCollisionSources S;
			S.Track = Track.Get();
			S.Meshes = Meshes.Get();
			S.Layer = Layer.Get();
			S.MaxTriangles = MaxTriangles;
			const FJsonObject* T = Terrain.Get();
			S.FindTerrain = [T](const FString& Name) { return Name.Equals(TEXT("hill"), ESearchCase::IgnoreCase) ? T : nullptr; };
			TArray<FYelkCollisionTriangle> Out;
			BuildCollisionView(S, Out);
			return Out;
		}
	};

	int32 CountSurface(const TArray<FYelkCollisionTriangle>& Tris, uint8 Surface)
	{
		int32 N = 0;
		for (const FYelkCollisionTriangle& T : Tris)
		{
			N += T.Surface == Surface ? 1 : 0;
		}
		return N;
	}

	// A track of one tile with a single instance.
	TSharedPtr<FJsonObject> OneTileTrack(const char* Instance)
	{
		return Parse((std::string(R"({"tiles": [1, 1], "tile": 100, "instances": [)") + Instance + "]}").c_str());
	}

	// Collision meshes: a flat quad, a vertical wall, a 45° slope, a quad with
	// flags 1 and 2, all in the mesh's own frame.
	const char* Meshes = R"({
		"flat": {"v": [0,0,0, 10,0,0, 10,0,10, 0,0,10], "t": [0,1,2, 0,2,3], "s": [2, 3]},
		"wall": {"v": [0,0,0, 10,0,0, 10,10,0], "t": [0,1,2], "s": [2]},
		"slope": {"v": [0,0,0, 10,0,0, 10,10,10], "t": [0,1,2], "s": [5]},
		"flagged": {"v": [0,0,0, 10,0,0, 10,0,10, 0,0,10], "t": [0,1,2, 0,2,3], "f": [1, 2]},
		"badidx": {"v": [0,0,0, 10,0,0, 10,0,10, 0,0,10],
		           "t": [0,1,2, -1,1,2, 0,4,2, 0,1.5,2, 0,"x",2, 3,2,1, 0], "s": [0, 1, 1, 1, 1, 999]}
	})";
}

class CollisionViewSampleTest : public FYelkLevelTest
{
protected:
	void SetUp() override
	{
		SetUpLevel("collview");
		ResetCollisionMeshCache();
	}
	void TearDown() override { TearDownLevel(); }
};

// Counts of the sample set: the 30 x 30 ground grid (1800), the element
// meshes' collision triangles and VELKA's terrain; STAVBA has no track
// file of its own and shows only its layer's custom pieces (two planes of
// two triangles each under three pieces, a 1 x 4 height grid and two boxes).
TEST_F(CollisionViewSampleTest, SampleTracksGiveTheirTriangleCounts)
{
	const struct
	{
		const TCHAR* Track;
		int32 Triangles;
		int32 Ground;
	} Cases[] = {
		{TEXT("OKRUH"), 2808, 1800},
		{TEXT("PORUCHA"), 2790, 1800},
		{TEXT("TEST"), 2808, 1800},
		{TEXT("VELKA"), 3884, 1800},
		{TEXT("STAVBA"), 38, 0},
		{TEXT("NOSUCH"), 0, 0},
		{TEXT("../STAVBA"), 0, 0},
	};
	for (const auto& Case : Cases)
	{
		TArray<FYelkCollisionTriangle> Tris;
		Tris.AddDefaulted(3); // a fresh load starts from an empty list
		LoadCollisionView(Case.Track, Tris);
		EXPECT_EQ(Tris.Num(), Case.Triangles) << FString(Case.Track).ToUtf8();
		int32 Ground = 0;
		while (Ground < Tris.Num() && Tris[Ground].Surface == YelkCollisionSurface::Grass && Tris[Ground].A.Y == 0.0
			&& Tris[Ground].B.Y == 0.0 && Tris[Ground].C.Y == 0.0)
		{
			++Ground;
		}
		EXPECT_GE(Ground, Case.Ground) << FString(Case.Track).ToUtf8();
	}
}

TEST_F(CollisionViewSampleTest, StavbaPiecesSitOnTheirTilesWithTheirSurfaces)
{
	TArray<FYelkCollisionTriangle> Tris;
	LoadCollisionView(TEXT("STAVBA"), Tris);
	ASSERT_EQ(Tris.Num(), 38);
	// rovinka (te 14, ts 13, one quarter turn): its road plane covers the
	// tile centred at (14·1024 + 512, 0, 16·1024 + 512).
	EXPECT_EQ(Tris[0].Surface, YelkCollisionSurface::Road);
	for (const FVector& P : {Tris[0].A, Tris[0].B, Tris[0].C})
	{
		EXPECT_NEAR(FMath::Abs(P.X - 14848.0), 512.0, 1e-9);
		EXPECT_NEAR(FMath::Abs(P.Z - 16896.0), 512.0, 1e-9);
		EXPECT_DOUBLE_EQ(P.Y, 0.0);
	}
	// rampa's asphalt grid (8), then its dynamic box (12), zlab's plane
	// without a surface name (road), kryta's plane and its static box.
	EXPECT_EQ(CountSurface(Tris, YelkCollisionSurface::Road), 2 + 8 + 2 + 2);
	EXPECT_EQ(CountSurface(Tris, YelkCollisionSurface::DynamicBody), 12);
	EXPECT_EQ(CountSurface(Tris, YelkCollisionSurface::StaticSolid), 12);
}

TEST_F(CollisionViewSampleTest, CarBoxesComeInEngineUnitsInTheCarsFrame)
{
	const TSharedPtr<FJsonObject> Layer =
		Parse(R"({"cars": {"ZUBR": {"boxes": [{"min": [-15, 0, -45], "max": [15, 20, 40]}, "no box", {"min": [1]}]}}})");
	TArray<TArray<FVector>> Boxes;
	ReadCarBoxes(Layer.Get(), TEXT("ZUBR"), Boxes);
	ASSERT_EQ(Boxes.Num(), 2);
	ASSERT_EQ(Boxes[0].Num(), 8);
	EXPECT_EQ(Boxes[0][0], FVector(-75, 225, 0));   // min x, min z (mirrored), min y
	EXPECT_EQ(Boxes[0][1], FVector(-75, -200, 0));  // bit 0: max z
	EXPECT_EQ(Boxes[0][2], FVector(-75, 225, 100)); // bit 1: max y
	EXPECT_EQ(Boxes[0][7], FVector(75, -200, 100));
	// A short "min" reads as the origin.
	EXPECT_EQ(Boxes[1][0], FVector(0, 0, 0));

	ReadCarBoxes(Layer.Get(), TEXT("SRNA"), Boxes);
	EXPECT_EQ(Boxes.Num(), 0);
	ReadCarBoxes(nullptr, TEXT("ZUBR"), Boxes);
	EXPECT_EQ(Boxes.Num(), 0);
}

TEST(CollisionViewTest, SurfaceNames)
{
	const struct
	{
		const TCHAR* Name;
		uint8 Surface;
	} Cases[] = {{TEXT("road"), 1}, {TEXT("Asphalt"), 1}, {TEXT("DIRT"), 2}, {TEXT("ice"), 3}, {TEXT("grass"), 4},
		{TEXT("water"), 5}, {TEXT(""), 0}, {TEXT("roads"), 0}, {TEXT("snow"), 0}};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(SurfaceFromName(Case.Name), Case.Surface) << FString(Case.Name).ToUtf8();
	}
}

TEST(CollisionViewTest, ElementMeshesByNameFlagsAndSteepFaces)
{
	FSources S;
	S.Meshes = Parse(Meshes);
	const struct
	{
		const char* Instance;
		int32 Triangles; // after the 2 ground triangles
		TArray<uint8> Surfaces;
	} Cases[] = {
		{R"({"kind": "elem", "mesh": "set:flat"})", 2, {2, 3}},
		{R"({"kind": "ELEM", "mesh": "a:flat"})", 2, {2, 3}},
		{R"({"kind": "elem", "mesh": "flat"})", 0, {}},      // no colon: left out
		{R"({"kind": "elem", "mesh": "set:none"})", 0, {}},  // no such mesh
		{R"({"kind": "wall", "mesh": "set:flat"})", 0, {}},  // unknown kind
		{R"({"kind": "elem", "mesh": "set:wall"})", 1, {8}}, // vertical: steep whatever "s" says
		{R"({"kind": "elem", "mesh": "set:slope"})", 1, {5}},
		{R"({"kind": "elem", "mesh": "set:flagged"})", 1, {1}}, // flag 1 left out, flag 2 kept
		// Indices below 0, past the last vertex, fractional or no number
		// drop their triangle; a trailing incomplete group is ignored; "s"
		// below 1 reads as 1, above 255 as 255.
		{R"({"kind": "elem", "mesh": "set:badidx"})", 2, {1, 255}},
	};
	for (const auto& Case : Cases)
	{
		S.Track = OneTileTrack(Case.Instance);
		const TArray<FYelkCollisionTriangle> Tris = S.Build();
		ASSERT_EQ(Tris.Num(), 2 + Case.Triangles) << Case.Instance;
		for (int32 I = 0; I < Case.Triangles; ++I)
		{
			EXPECT_EQ(Tris[2 + I].Surface, Case.Surfaces[I]) << Case.Instance << " triangle " << I;
		}
	}
}

TEST(CollisionViewTest, InstancesAreTurnedThenMoved)
{
	FSources S;
	S.Meshes = Parse(Meshes);
	S.Track = OneTileTrack(R"({"kind": "elem", "mesh": "x:wall", "rot": 5, "p": [100, 7, 200]})");
	const TArray<FYelkCollisionTriangle> Tris = S.Build();
	ASSERT_EQ(Tris.Num(), 3);
	// rot 5 is one quarter turn: (x, z) to (z, −x).
	EXPECT_EQ(Tris[2].A, FVector(100, 7, 200));
	EXPECT_EQ(Tris[2].B, FVector(100, 7, 190));
	EXPECT_EQ(Tris[2].C, FVector(100, 17, 190));
}

TEST(CollisionViewTest, GroundGridAndTerrain)
{
	FSources S;
	S.Terrain = Parse(R"({"v": [0,1,0, 1,1,0, 1,1,1,  0,2,0, 2,2,0, 2,2,2,  9,9]})");
	S.Track = Parse(R"({"tiles": [2, 1], "tile": 10, "instances": [{"kind": "terrain", "mesh": "HILL", "p": [5, 0, 0]},
		{"kind": "terrain", "mesh": "dale"}, 7]})");
	TArray<FYelkCollisionTriangle> Tris = S.Build();
	ASSERT_EQ(Tris.Num(), 4 + 2);
	EXPECT_EQ(Tris[0].A, FVector(0, 0, 0));
	EXPECT_EQ(Tris[0].C, FVector(10, 0, 10));
	EXPECT_EQ(Tris[3].B, FVector(20, 0, 10));
	EXPECT_EQ(Tris[4].A, FVector(5, 1, 0));
	EXPECT_EQ(Tris[5].Surface, YelkCollisionSurface::Grass);

	// Missing "tiles" or "tile": the classic 30 x 30 grid of 1024 units.
	S.Track = Parse(R"({"tiles": [4], "instances": []})");
	Tris = S.Build();
	ASSERT_EQ(Tris.Num(), 1800);
	EXPECT_EQ(Tris.Last().B, FVector(30720, 0, 30720));

	// Without "instances": no ground and no elements, the layer still adds.
	S.Track = Parse(R"({"tiles": [2, 2]})");
	S.Layer = Parse(R"({"pieces": {"b": {"collision": {"solids": [{"type": "box", "half": [1, 1, 1]}]}}},
		"placed": [{"id": "b"}]})");
	EXPECT_EQ(S.Build().Num(), 12);
}

TEST(CollisionViewTest, LayerPlanesAndGrids)
{
	FSources S;
	S.Layer = Parse(R"({"pieces": {
		"tilt": {"collision": {"surfaces": [
			{"poly": [[0, 0], [10, 0], [10, 10], [0, 10], [0, 5]], "surf": "ice", "plane": {"p": [0, 3, 0], "n": [1, 1, 0]}},
			{"poly": [[0, 0], [1, 0], [1, 1]], "plane": {"p": [0, 0, 0], "n": [1, 0, 0]}},
			{"poly": [[0, 0], [1, 0]], "plane": {"p": [0, 0, 0], "n": [0, 1, 0]}},
			{"poly": [[0, 0], [1, 0], [1, 1]], "surf": "lava", "plane": {"p": [0, 0, 0], "n": [0, 1, 0]}}]}},
		"steps": {"collision": {"grids": [
			{"x": [0, 20], "z": [0, 10], "nx": 2, "nz": 1, "h": [0, 1, 2, 3, 4, 5], "surf": "dirt"},
			{"x": [0, 20], "z": [0, 10], "nx": 2, "nz": 1, "h": [0, 1, 2, 3, 4]},
			{"x": [0, 20], "z": [0, 10], "nx": 0, "nz": 1, "h": [0, 1, 2, 3, 4, 5]}]}}},
		"placed": [{"id": "tilt", "te": 0, "ts": 0}, {"id": "steps", "te": 1, "ts": 29, "rot": 2}, {"id": "none"}, "x"]})");
	const TArray<FYelkCollisionTriangle> Tris = S.Build();
	// The five-point ice polygon fans into three triangles; the vertical
	// plane and the two-point polygon are left out; "lava" reads as road.
	ASSERT_EQ(Tris.Num(), 3 + 1 + 4);
	// A piece at "te" 0, "ts" 0 sits at (512, 0, 30208); the tilted plane
	// falls by one unit of height per unit of x.
	EXPECT_EQ(Tris[0].A, FVector(512, 3, 30208));
	EXPECT_EQ(Tris[0].B, FVector(522, -7, 30208));
	EXPECT_EQ(Tris[2].C, FVector(512, 3, 30213));
	EXPECT_EQ(Tris[0].Surface, YelkCollisionSurface::Ice);
	EXPECT_EQ(Tris[3].Surface, YelkCollisionSurface::Road);
	// The grid, half-turned twice at tile (1, 29 from the far edge): first
	// triangle (G(0,1), G(1,1), G(1,0)) with G(c, r) = (10c, h[3r + c], 10r).
	EXPECT_EQ(Tris[4].A, FVector(1536, 3, 512 - 10));
	EXPECT_EQ(Tris[4].B, FVector(1536 - 10, 4, 512 - 10));
	EXPECT_EQ(Tris[4].C, FVector(1536 - 10, 1, 512));
	EXPECT_EQ(CountSurface(Tris, YelkCollisionSurface::Dirt), 4);
}

TEST(CollisionViewTest, SolidShapesAndTheirSurfaces)
{
	const struct
	{
		const char* Solid;
		int32 Triangles;
		uint8 Surface;
	} Cases[] = {
		{R"({"type": "box", "half": [1, 2, 3], "c": [0, 5, 0]})", 12, 7},
		{R"({"type": "box", "half": [1, 2, 3], "body": "Dynamic", "surf": "ice"})", 12, 6},
		{R"({"type": "sphere", "r": 4, "surf": "water"})", 120, 5},
		{R"({"type": "cylinder", "axis": [0, 0, 2], "radius": 3, "half": 5})", 28, 7},
		{R"({"type": "cylinder"})", 28, 7},
		{R"({"type": "convex", "pts": [[0,0,0], [1,0,0], [0,1,0], [0,0,1]], "surf": "dirt"})", 6, 2},
		{R"({"type": "convex", "pts": [[0,0,0], [1,0,0]]})", 0, 0},
		{R"({"type": "capsule", "r": 1})", 0, 0},
	};
	for (const auto& Case : Cases)
	{
		FSources S;
		S.Layer = Parse((std::string(R"({"pieces": {"p": {"collision": {"solids": [)") + Case.Solid
			+ R"(]}}}, "placed": [{"id": "p"}]})")
							.c_str());
		const TArray<FYelkCollisionTriangle> Tris = S.Build();
		ASSERT_EQ(Tris.Num(), Case.Triangles) << Case.Solid;
		EXPECT_EQ(CountSurface(Tris, Case.Surface), Case.Triangles) << Case.Solid;
	}

	// The box's corners: half sizes around its centre, at the piece's tile.
	FSources S;
	S.Layer = Parse(R"({"pieces": {"p": {"collision": {"solids": [{"type": "box", "half": [1, 2, 3], "c": [10, 20, 30]}]}}},
		"placed": [{"id": "p", "te": 0, "ts": 29}]})");
	const TArray<FYelkCollisionTriangle> Box = S.Build();
	ASSERT_EQ(Box.Num(), 12);
	EXPECT_EQ(Box[0].A, FVector(521, 18, 539)); // corner 0: all minus
	EXPECT_EQ(Box[0].B, FVector(521, 18, 545)); // corner 1: + z
	EXPECT_EQ(Box[0].C, FVector(521, 22, 545)); // corner 3: + y + z
}

// Damaged and hostile files: the view stays bounded and keeps what it can.
TEST(CollisionViewTest, HostileFilesStayBounded)
{
	FSources S;
	S.Meshes = Parse(Meshes);
	const struct
	{
		const char* Track;
		int32 Triangles;
	} Cases[] = {
		// A grid of a billion tiles each way is clamped to 30 x 30.
		{R"({"tiles": [1e9, 1e9], "tile": 1, "instances": []})", 1800},
		{R"({"tiles": [1e308, 31], "instances": []})", 1800},
		{R"({"tiles": [-5, 3], "instances": []})", 0},
		{R"({"tiles": ["10", 1], "instances": []})", 1800},
		// Non-numbers and overflowing numbers read as 0 or stay finite.
		{R"({"tiles": [1, 1], "tile": 1e400, "instances": [{"kind": "elem", "mesh": "s:flat", "p": [1e400, "x", null],
			"rot": 1e30}]})", 4},
		{R"({"instances": {"kind": "elem"}})", 0},
		{R"({"tiles": [1, 1], "instances": [null, [], "elem", {"kind": 3, "mesh": ["s:flat"]}]})", 2},
	};
	for (const auto& Case : Cases)
	{
		S.Track = Parse(Case.Track);
		const TArray<FYelkCollisionTriangle> Tris = S.Build();
		EXPECT_EQ(Tris.Num(), Case.Triangles) << Case.Track;
		for (const FYelkCollisionTriangle& T : Tris)
		{
			for (const FVector& P : {T.A, T.B, T.C})
			{
				ASSERT_TRUE(std::isfinite(P.X) && std::isfinite(P.Y) && std::isfinite(P.Z)) << Case.Track;
				ASSERT_LE(FMath::Abs(P.X) + FMath::Abs(P.Y) + FMath::Abs(P.Z), 1e11) << Case.Track;
			}
		}
	}

	// A height grid whose cell counts outrun its heights is left out, however
	// large the counts (no product overflows, nothing is read past "h").
	S.Track = nullptr;
	S.Layer = Parse(R"({"pieces": {"g": {"collision": {"grids": [
		{"x": [0, 1], "z": [0, 1], "nx": 4294967296, "nz": 4294967296, "h": [0, 0, 0, 0]},
		{"x": [0, 1], "z": [0, 1], "nx": 1e300, "nz": 1, "h": [0, 0, 0, 0]},
		{"x": [0, 1], "z": [0, 1], "nx": 3, "nz": 3, "h": [0, 0, 0, 0]},
		{"x": [0, 1], "z": [0, 1], "nx": 1, "nz": 1, "h": [0, 0, 0, 0]}]}}}, "placed": [{"id": "g"}]})");
	EXPECT_EQ(S.Build().Num(), 2);

	// The cap holds against many placements of many shapes.
	std::string Placed;
	for (int32 I = 0; I < 200; ++I)
	{
		Placed += std::string(I ? "," : "") + R"({"id": "s"})";
	}
	S.Layer = Parse((R"({"pieces": {"s": {"collision": {"solids": [{"type": "sphere", "r": 1}, {"type": "sphere", "r": 2}]}}},
		"placed": [)" + Placed + "]}")
						.c_str());
	EXPECT_EQ(S.Build().Num(), 200 * 240);
	S.MaxTriangles = 1000;
	EXPECT_EQ(S.Build().Num(), 1000);
}
