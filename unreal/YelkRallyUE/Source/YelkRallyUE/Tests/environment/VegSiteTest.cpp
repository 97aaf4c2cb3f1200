// Vegetation placement: the cells, their classes and surface lists, the
// placed items, the carmodfix tables and the cell queries, on a small mesh
// library of pieces whose every triangle is known.
#include "Environment/YelkVegSite.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Track/YelkMeshLibrary.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>

namespace
{
	// sRGB colours of the pieces, 0..1.
	const char* const Grey = "0.28627,0.28627,0.28627";  // 73/255, road
	const char* const Green = "0.3,0.7,0.3";

	// A mesh entry from triangles (x, y, z per corner, game units), all of one colour.
	std::string Mesh(const char* Name, const std::vector<std::vector<double>>& Tris, const std::vector<const char*>& Colours)
	{
		std::string V, N, C;
		for (size_t T = 0; T < Tris.size(); ++T)
		{
			for (size_t K = 0; K < 9; ++K)
			{
				char Buffer[32];
				std::snprintf(Buffer, sizeof Buffer, "%.17g", Tris[T][K]);
				V += (V.empty() ? "" : ",") + std::string(Buffer);
			}
			for (int K = 0; K < 3; ++K)
			{
				N += std::string(N.empty() ? "" : ",") + "0,1,0";
				C += std::string(C.empty() ? "" : ",") + Colours[T];
			}
		}
		return "\"" + std::string(Name) + "\":{\"v\":[" + V + "],\"n\":[" + N + "],\"c\":[" + C + "]}";
	}

	// E:road, a road band x −120 … 120 along the whole tile, a flat green
	// verge 5 high at x 200 … 400, a steep green bank (dropped) and a grey
	// roof above 40 (dropped). G2:slop rises from 0 at x −512 to 100 at
	// x 512. G2:lakc is one water triangle. G2:tree and G1:wroa are small marks.
	TSharedPtr<FYelkMeshLibrary> MakeLibrary()
	{
		std::string Text = "{\"meshes\":{";
		Text += Mesh("E:road",
			{ { -120, 0, -512, -120, 0, 512, 120, 0, 512 }, { -120, 0, -512, 120, 0, 512, 120, 0, -512 },
				{ 200, 5, -100, 200, 5, 100, 400, 5, 100 }, { 200, 5, -100, 400, 5, 100, 400, 5, -100 },
				{ 450, 0, 0, 450, 30, 10, 460, 0, 10 }, { 0, 50, 0, 0, 60, 10, 10, 50, 0 } },
			{ Grey, Grey, Green, Green, Green, Grey });
		Text += "," + Mesh("G2:slop", { { -512, 0, -512, -512, 0, 512, 512, 100, 512 }, { -512, 0, -512, 512, 100, 512, 512, 100, -512 } }, { Green, Green });
		Text += "," + Mesh("G2:lakc", { { -512, 0, -512, -512, 0, 0, 0, 0, -512 } }, { Grey });
		Text += "," + Mesh("G2:tree", { { 0, 0, 0, 0, 10, 0, 5, 0, 0 } }, { Green });
		Text += "," + Mesh("G1:wroa", { { 0, 0, 0, 0, 0, 10, 10, 0, 0 } }, { Grey });
		Text += "}}";
		FString Error;
		TSharedPtr<FYelkMeshLibrary> Library = FYelkMeshLibrary::FromText(FString(Text.c_str()), TEXT("/nowhere"), Error);
		EXPECT_TRUE(Library.IsValid()) << Error.ToUtf8();
		return Library;
	}

	TSharedPtr<FJsonObject> Parse(const std::string& Json)
	{
		TSharedPtr<FJsonObject> Object;
		EXPECT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(FString(Json.c_str())), Object)) << Json;
		return Object;
	}

	std::string Instance(const char* Kind, const char* Mesh, double X, double Z, int Rot = 0)
	{
		char Buffer[200];
		std::snprintf(Buffer, sizeof Buffer, "{\"kind\":\"%s\",\"mesh\":\"%s\",\"rot\":%d,\"p\":[%.17g,0,%.17g]}", Kind, Mesh, Rot, X, Z);
		return Buffer;
	}

	TSharedPtr<FYelkVegSite> Place(const std::vector<std::string>& Instances, const FYelkCarModFix& Fix, const std::string& Extra = "")
	{
		static const TSharedPtr<FYelkMeshLibrary> Library = MakeLibrary();
		std::string Json = "{" + Extra + (Extra.empty() ? "" : ",") + "\"instances\":[";
		for (size_t K = 0; K < Instances.size(); ++K)
		{
			Json += (K ? "," : "") + Instances[K];
		}
		Json += "]}";
		return BuildVegSite(*Library, *Parse(Json), Fix);
	}

	FYelkCarModFix NoFix() { return FYelkCarModFix(); }

	const FYelkVegCell& At(const FYelkVegSite& Site, int32 Column, int32 ZIndex)
	{
		const FYelkVegCell* Cell = Site.CellAtTile(Column, ZIndex);
		EXPECT_NE(Cell, nullptr);
		return *Cell;
	}
}

TEST(VegSite, NineHundredCellsStoredByRowWithCentresAndDefaults)
{
	const TSharedPtr<FYelkVegSite> Site = Place({}, NoFix());
	ASSERT_EQ(Site->Cells.Num(), 900);
	EXPECT_EQ(Site->Horizon, 4);
	EXPECT_EQ(Site->Hill, 450.0);
	struct FCase
	{
		int32 Index, TileX, Row;
		double CenterX, CenterZ;
	};
	const FCase Cases[] = { { 0, 0, 0, 512, 29 * 1024 + 512 }, { 29, 29, 0, 29 * 1024 + 512, 29 * 1024 + 512 },
		{ 30 * 26 + 2, 2, 26, 2560, 3584 }, { 899, 29, 29, 29 * 1024 + 512, 512 } };
	for (const FCase& C : Cases)
	{
		const FYelkVegCell& Cell = Site->Cells[C.Index];
		EXPECT_EQ(Cell.TileX, C.TileX) << C.Index;
		EXPECT_EQ(Cell.Row, C.Row) << C.Index;
		EXPECT_EQ(Cell.CenterX, C.CenterX) << C.Index;
		EXPECT_EQ(Cell.CenterZ, C.CenterZ) << C.Index;
		EXPECT_EQ(Cell.Class, FYelkVegCell::ClassFlat);
		EXPECT_EQ(Cell.ElementDistance, 9);
		EXPECT_FALSE(Cell.Occupied);
	}
}

TEST(VegSite, HorizonAndHillFromTheTrackFile)
{
	struct FCase
	{
		const char* Extra;
		int32 Horizon;
		double Hill;
	};
	const FCase Cases[] = { { "", 4, 450 }, { "\"horizon\":2.9", 2, 450 }, { "\"horizon\":-1.5,\"hill\":300", -1, 300 },
		{ "\"horizon\":\"3\",\"hill\":\"x\"", 3, 450 }, { "\"horizon\":1e300", 1000000, 450 } };
	for (const FCase& C : Cases)
	{
		const TSharedPtr<FYelkVegSite> Site = Place({}, NoFix(), C.Extra);
		EXPECT_EQ(Site->Horizon, C.Horizon) << C.Extra;
		EXPECT_EQ(Site->Hill, C.Hill) << C.Extra;
	}
}

TEST(VegSite, ElementAtATileCornerMarksFourTilesWithAllItsTriangles)
{
	const TSharedPtr<FYelkVegSite> Site = Place({ Instance("elem", "E:road", 2048, 3072) }, NoFix());
	for (const int32 Column : { 1, 2 })
	{
		for (const int32 ZIndex : { 2, 3 })
		{
			const FYelkVegCell& Cell = At(*Site, Column, ZIndex);
			EXPECT_TRUE(Cell.Occupied);
			EXPECT_EQ(Cell.ElementDistance, 0);
			// Two road triangles, the flat verge; the steep bank and the roof are dropped.
			EXPECT_EQ(Cell.RoadTris.Num(), 2);
			EXPECT_EQ(Cell.GreenTris.Num(), 2);
		}
	}
	EXPECT_FALSE(At(*Site, 0, 2).Occupied);
	EXPECT_FALSE(At(*Site, 3, 3).Occupied);
	// Corners relative to each cell's own centre: the band runs at x 2048 ± 120.
	EXPECT_DOUBLE_EQ(At(*Site, 1, 2).RoadTris[0].MaxX, 2048 + 120 - 1536);
	EXPECT_DOUBLE_EQ(At(*Site, 2, 2).RoadTris[0].MinX, 2048 - 120 - 2560);
}

TEST(VegSite, SurfaceListsOfAnElementInsideOneTile)
{
	const TSharedPtr<FYelkVegSite> Site = Place({ Instance("elem", "E:road", 2500, 3500) }, NoFix());
	const FYelkVegCell& Cell = Site->Cells[26 * 30 + 2];
	ASSERT_EQ(Cell.RoadTris.Num(), 2);
	ASSERT_EQ(Cell.GreenTris.Num(), 2);
	EXPECT_DOUBLE_EQ(Cell.RoadTris[0].MinX, 2500 - 120 - 2560.0);
	EXPECT_DOUBLE_EQ(Cell.RoadTris[0].MaxZ, 3500 + 512 - 3584.0);
	EXPECT_DOUBLE_EQ(Cell.GreenTris[0].H0, 5.0);
	// Neighbours one and two tiles away, and beyond.
	EXPECT_EQ(At(*Site, 3, 3).ElementDistance, 1);
	EXPECT_EQ(At(*Site, 4, 5).ElementDistance, 2);
	EXPECT_EQ(At(*Site, 5, 3).ElementDistance, 9);
}

TEST(VegSite, TerrainKindsClassesAndTheLakeThatEmptiesItsLists)
{
	const TSharedPtr<FYelkVegSite> Site = Place({ Instance("terrain", "G2:high", 2048, 3072), Instance("TERRAIN", "G2:lake", 5000, 5000),
		Instance("elem", "E:road", 5000, 5000), Instance("terrain", "G2:slop", 8000, 8000), Instance("terrain", "G2:lakc", 10000, 10000),
		Instance("terrain", "G2:none", 12000, 12000) }, NoFix());
	// A terrain piece at a tile corner takes only the lower column and z index.
	EXPECT_EQ(At(*Site, 1, 2).TerrainKind, FYelkVegCell::TerrainPlateau);
	EXPECT_EQ(At(*Site, 1, 2).Class, FYelkVegCell::ClassPlateau);
	EXPECT_EQ(At(*Site, 1, 2).BaseHeight, 450.0);
	EXPECT_EQ(At(*Site, 2, 3).TerrainKind, FYelkVegCell::TerrainPlain);
	// The lake: no vegetation and no surfaces even under an element.
	const FYelkVegCell& Lake = At(*Site, 4, 4);
	EXPECT_EQ(Lake.Class, FYelkVegCell::ClassNone);
	EXPECT_TRUE(Lake.Occupied);
	EXPECT_TRUE(Lake.RoadTris.IsEmpty());
	EXPECT_TRUE(Lake.GreenTris.IsEmpty());
	// A slope keeps its vertices; a lake corner is flat ground with water as road.
	EXPECT_EQ(At(*Site, 7, 7).Class, FYelkVegCell::ClassSlope);
	EXPECT_EQ(At(*Site, 7, 7).SlopeVertices.Num(), 6);
	EXPECT_EQ(At(*Site, 9, 9).Class, FYelkVegCell::ClassFlat);
	EXPECT_EQ(At(*Site, 9, 9).TerrainKind, FYelkVegCell::TerrainLakeCorner);
	EXPECT_EQ(At(*Site, 9, 9).RoadTris.Num(), 1);
	// A terrain mesh the library lacks changes nothing.
	EXPECT_EQ(At(*Site, 11, 11).TerrainKind, FYelkVegCell::TerrainPlain);
}

TEST(VegSite, SceneryTreesAndPlacedTreesBecomeItemsWithTheirKeys)
{
	FYelkCarModFix Fix;
	Fix.Places.Add(TEXT("e:ROAD"), { FYelkVegPlace{ TEXT("PINE"), 100, 10, 200, 90, 0 }, FYelkVegPlace{ TEXT("shrub"), 0, 0, 0, NAN, 1.2 } });
	const TSharedPtr<FYelkVegSite> Site = Place({ Instance("elem", "g2:TREE", 2500, 3500), Instance("elem", "E:road", 6000, 7000, 1),
		Instance("elem", "G2:palm", 100, 100) }, Fix);
	// G2:palm is not in the library: the instance is ignored entirely.
	ASSERT_EQ(Site->Items.Num(), 3);
	const FYelkVegItem& Tree = Site->Items[0];
	EXPECT_EQ(Tree.Code, 153);
	EXPECT_EQ(Tree.KeyA, 2);
	EXPECT_EQ(Tree.KeyB, 26);
	EXPECT_EQ(Tree.X, 2500);
	EXPECT_EQ(Tree.Z, 3500);
	EXPECT_TRUE(std::isnan(Tree.Yaw));
	EXPECT_EQ(Tree.Scale, 0.0);
	// Turned once: the offset (100, 200) becomes (200, −100); yaw 90 in the
	// element's frame is 0 in the world's.
	const FYelkVegItem& Pine = Site->Items[1];
	EXPECT_EQ(Pine.Code, 409);
	EXPECT_EQ(Pine.KeyA, 5 + 100);
	EXPECT_EQ(Pine.KeyB, 29 - 6);
	EXPECT_DOUBLE_EQ(Pine.X, 6200);
	EXPECT_DOUBLE_EQ(Pine.Y, 10);
	EXPECT_DOUBLE_EQ(Pine.Z, 6900);
	EXPECT_NEAR(Pine.Yaw, 0.0, 1e-15);
	const FYelkVegItem& Other = Site->Items[2];
	EXPECT_EQ(Other.Code, 153);
	EXPECT_EQ(Other.KeyA, 5 + 200);
	EXPECT_EQ(Other.Scale, 1.2);
}

TEST(VegSite, DefaultFixGivesThreeOaksAlongATurnedStraight)
{
	FYelkCarModFix Fix;
	DefaultCarModFix(Fix);
	EXPECT_TRUE(Fix.bDefaults);
	const TSharedPtr<FYelkVegSite> Site = Place({ Instance("elem", "G1:wroa", 5000, 6000, 1) }, Fix);
	ASSERT_EQ(Site->Items.Num(), 3);
	const double Xs[3] = { 5000 - 340, 5000, 5000 + 340 };
	for (int32 K = 0; K < 3; ++K)
	{
		EXPECT_EQ(Site->Items[K].Code, 665);
		EXPECT_DOUBLE_EQ(Site->Items[K].X, Xs[K]);
		EXPECT_DOUBLE_EQ(Site->Items[K].Y, 24);
		EXPECT_DOUBLE_EQ(Site->Items[K].Z, 6000);
		EXPECT_EQ(Site->Items[K].Scale, 0.75);
		EXPECT_TRUE(std::isnan(Site->Items[K].Yaw));
	}
	EXPECT_EQ(Fix.Marks.FindRef(TEXT("g1:LOOP")), 1);
}

TEST(VegSite, PlateauLiftsOnlyTheItemsWhoseFirstTileItIs)
{
	FYelkCarModFix Fix;
	// A tree placed one tile over, onto the plateau.
	Fix.Places.Add(TEXT("E:road"), { FYelkVegPlace{ TEXT("oak"), 1024, 0, 0, NAN, 0 } });
	const TSharedPtr<FYelkVegSite> Site = Place({ Instance("terrain", "G2:high", 2500, 3500), Instance("elem", "G2:tree", 2500, 3500),
		Instance("elem", "E:road", 1500, 3500) }, Fix, "\"hill\":300");
	ASSERT_EQ(Site->Items.Num(), 2);
	EXPECT_EQ(Site->Items[0].Y, 300.0);
	EXPECT_DOUBLE_EQ(Site->Items[1].X, 2524);
	EXPECT_EQ(Site->Items[1].Y, 0.0);
}

TEST(VegSite, VegetationMarkIsTheLargestAmongCoveringElements)
{
	FYelkCarModFix Fix;
	Fix.Marks.Add(TEXT("E:road"), 3);
	Fix.Marks.Add(TEXT("G2:tree"), 1);
	const TSharedPtr<FYelkVegSite> Site = Place({ Instance("elem", "G2:tree", 2500, 3500), Instance("elem", "E:road", 2500, 3500),
		Instance("elem", "G2:tree", 4000, 3500) }, Fix);
	EXPECT_EQ(At(*Site, 2, 3).VegMark, 3);
	EXPECT_EQ(At(*Site, 3, 3).VegMark, 1);
	EXPECT_EQ(At(*Site, 4, 3).VegMark, 0);
}

TEST(VegSite, HostileInstancesAreSkippedWithoutHarm)
{
	// Off the grid, huge and non-finite positions, short "p", no objects.
	const TSharedPtr<FYelkVegSite> Site = Place({ Instance("elem", "E:road", -5000, 40000), Instance("elem", "E:road", 1e300, -1e300),
		"{\"kind\":\"elem\",\"mesh\":\"E:road\",\"p\":[1,2]}", "7", "null",
		Instance("elem", "G2:tree", -3000, -3000) }, NoFix());
	for (const FYelkVegCell& Cell : Site->Cells)
	{
		EXPECT_FALSE(Cell.Occupied);
	}
	// An item off the grid keeps its keys from its clamped tile.
	ASSERT_EQ(Site->Items.Num(), 1);
	EXPECT_EQ(Site->Items[0].KeyA, -3);
	EXPECT_EQ(Site->Items[0].KeyB, 32);
}

TEST(VegCarModFix, ReadsMarksAndTreePlacesAndSkipsTheRest)
{
	const TSharedPtr<FJsonObject> File = Parse(R"({
		"nocolon": {"veg": 1},
		"G1:a": {"veg": 1.9, "place": [
			{"type": "Tree", "kind": "PINE", "pos": [1, 2, 3], "yaw": 45},
			{"type": "decor", "kind": "flag", "pos": [0, 0, 0]},
			{"type": "tree", "pos": [1, 2]},
			{"type": "tree", "pos": [1, "x", 3]},
			{"type": "tree", "pos": [4, 5, 6], "scale": 0.5},
			7]},
		"G1:b": {"veg": -2.7},
		"G1:c": {"veg": 0.4},
		"G1:d": "text"
	})");
	FYelkCarModFix Fix;
	ReadCarModFix(*File, Fix);
	EXPECT_FALSE(Fix.Marks.Contains(TEXT("nocolon")));
	EXPECT_EQ(Fix.Marks.FindRef(TEXT("g1:a")), 1);
	EXPECT_EQ(Fix.Marks.FindRef(TEXT("G1:b")), -2);
	EXPECT_FALSE(Fix.Marks.Contains(TEXT("G1:c")));
	const TArray<FYelkVegPlace>* Places = Fix.Places.Find(TEXT("G1:A"));
	ASSERT_NE(Places, nullptr);
	ASSERT_EQ(Places->Num(), 2);
	EXPECT_EQ((*Places)[0].Kind, TEXT("PINE"));
	EXPECT_EQ((*Places)[0].YawDeg, 45.0);
	EXPECT_EQ((*Places)[0].Scale, 0.0);
	EXPECT_TRUE(std::isnan((*Places)[1].YawDeg));
	EXPECT_EQ((*Places)[1].Scale, 0.5);
	EXPECT_EQ((*Places)[1].PosZ, 6.0);
}

TEST(VegCarModFix, SpeciesCodesOfKinds)
{
	const std::pair<const TCHAR*, int32> Cases[] = { { TEXT("oak"), 665 }, { TEXT("PINE"), 409 }, { TEXT("Palm"), 663 },
		{ TEXT("cactus"), 664 }, { TEXT("bush"), 938 }, { TEXT("fern"), 153 }, { TEXT(""), 153 } };
	for (const auto& [Kind, Code] : Cases)
	{
		EXPECT_EQ(YelkVeg::SpeciesCode(Kind), Code) << FString(Kind).ToUtf8();
	}
}

namespace
{
	// A cell with a road square x, z −100 … 100 (two triangles sharing a
	// diagonal), a green triangle 5 high and a slope rising along x.
	FYelkVegCell HandCell(int32 Class)
	{
		FYelkVegCell Cell;
		Cell.Class = Class;
		Cell.BaseHeight = Class == FYelkVegCell::ClassPlateau ? 450.0 : 0.0;
		Cell.RoadTris.Add(FYelkVegTri::Make(-100, -100, 0, 100, -100, 0, 100, 100, 0));
		Cell.RoadTris.Add(FYelkVegTri::Make(-100, -100, 0, 100, 100, 0, -100, 100, 0));
		Cell.GreenTris.Add(FYelkVegTri::Make(200, 200, 5, 400, 200, 5, 200, 400, 5));
		Cell.GreenTris.Add(FYelkVegTri::Make(200, 200, 7, 300, 200, 7, 200, 300, 7));
		Cell.SlopeVertices = { FVector(-512, 0, -512), FVector(512, 100, -512), FVector(512, 100, 512) };
		return Cell;
	}
}

TEST(VegCell, HeightsOfGroundSurfaceAndTreeFeet)
{
	const FYelkVegCell Flat = HandCell(FYelkVegCell::ClassFlat);
	const FYelkVegCell Plateau = HandCell(FYelkVegCell::ClassPlateau);
	const FYelkVegCell Slope = HandCell(FYelkVegCell::ClassSlope);
	struct FCase
	{
		const FYelkVegCell* Cell;
		double X, Z;
		double Ground, Surface;
	};
	const FCase Cases[] = {
		{ &Flat, 0, 0, 0, 0 },
		// Two green triangles overlap: the higher wins.
		{ &Flat, 220, 220, 0, 7 },
		{ &Flat, 350, 220, 0, 5 },
		{ &Plateau, 350, 220, 450, 455 },
		{ &Plateau, -300, -300, 450, 450 },
		// The slope triangle holds the points with z ≤ x; outside it counts 0.
		{ &Slope, 256, 0, 75, 75 },
		{ &Slope, -256, 256, 0, 0 },
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << "class " << C.Cell->Class << " at " << C.X << ", " << C.Z);
		EXPECT_NEAR(C.Cell->GroundHeight(C.X, C.Z), C.Ground, 1e-9);
		EXPECT_NEAR(C.Cell->SurfaceHeight(C.X, C.Z), C.Surface, 1e-9);
	}
	// Tree feet on a slope: the lowest of five probes 24 apart, minus 4.
	EXPECT_NEAR(Slope.TreeGroundHeight(256, 0), (256 - 24 + 512) / 1024.0 * 100 - 4, 1e-9);
	EXPECT_NEAR(Slope.TreeGroundHeight(-256, 256), -4, 1e-9);
	EXPECT_EQ(Plateau.TreeGroundHeight(0, 0), 450.0);
}

TEST(VegCell, RoadInsideAndNearTheOuterEdges)
{
	const FYelkVegCell Cell = HandCell(FYelkVegCell::ClassFlat);
	// The shared diagonal is no outer edge; the square's four sides are.
	ASSERT_EQ(Cell.OuterEdges().Num(), 4);
	EXPECT_EQ(&Cell.OuterEdges(), &Cell.OuterEdges());
	struct FCase
	{
		double X, Z, D;
		bool bInside, bNear;
	};
	const FCase Cases[] = {
		{ 0, 0, 0, true, true },
		{ 1, -1, 0, true, true },  // beside the diagonal
		{ 150, 0, 0, false, false },
		{ 150, 0, 49, false, false },
		{ 150, 0, 51, false, true },
		{ 130, 130, 43, false, true },   // 42.43 from the corner
		{ 130, 130, 42, false, false },
		{ 0, 170, 70.001, false, true },
		{ 0, 170, 70, false, false },  // exactly 70 away is not closer than 70
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << C.X << ", " << C.Z << " within " << C.D);
		EXPECT_EQ(Cell.InsideRoad(C.X, C.Z), C.bInside);
		EXPECT_EQ(Cell.NearRoad(C.X, C.Z, C.D), C.bNear);
	}
}
