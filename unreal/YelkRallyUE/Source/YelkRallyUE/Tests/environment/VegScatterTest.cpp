// The scatter generators: the hash generator's first values, every item's
// mesh, yaw and scale, the random trees and bushes of hand-made sites, the
// grass grid and the flower clumps. Expected values were worked out apart
// from this code, from the generator's definition.
#include "Environment/YelkVegScatter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace
{
	// An open site: every tile flat ground, no element within two tiles.
	FYelkVegSite OpenSite(int32 Horizon)
	{
		FYelkVegSite Site;
		Site.Horizon = Horizon;
		// Class, ElementDistance, VegMark and the road lists keep the cell's own defaults, and the
		// open ground these tests count on rests on those defaults.
		Site.Cells.SetNum(YelkVeg::NumCells);
		for (int32 Index = 0; Index < YelkVeg::NumCells; ++Index)
		{
			// Cells are stored row by row, 30 to a row, so index 899 is tile (29, row 29). Tests
			// that index Cells directly depend on this order.
			FYelkVegCell& Cell = Site.Cells[Index];
			Cell.TileX = Index % 30;
			Cell.Row = Index / 30;
			Cell.CenterX = Cell.TileX * 1024 + 512;
			// z runs against the row number: row 0 has its centre at z 30208 and row 29 at z 512.
			Cell.CenterZ = (29 - Cell.Row) * 1024 + 512;
		}
		return Site;
	}

	// A lone cell for the scatter tests, with the same centre formula as OpenSite. The position
	// matters because the scatter differs from tile to tile: (3, 4) has its centre at (3584,
	// 26112).
	FYelkVegCell Tile(int32 TileX, int32 Row)
	{
		FYelkVegCell Cell;
		Cell.TileX = TileX;
		Cell.Row = Row;
		Cell.CenterX = TileX * 1024 + 512;
		Cell.CenterZ = (29 - Row) * 1024 + 512;
		return Cell;
	}

	int32 CountCode(const TArray<FYelkVegItem>& Items, int32 Code)
	{
		int32 N = 0;
		for (const FYelkVegItem& Item : Items)
		{
			N += Item.Code == Code;
		}
		return N;
	}
}

TEST(VegRandom, MixAndTheFirstValuesOfTheGenerator)
{
	// Zero is a fixed point of the mix, which is why seeding needs a step of its own for it.
	const std::pair<uint32, uint32> Mixes[] = { { 0u, 0u }, { 1u, 0xF281BE04u }, { 2u, 0xFFC9E0A5u }, { 0x7F7DD0B3u, 0x96ABD801u } };
	for (const auto& [In, Out] : Mixes)
	{
		EXPECT_EQ(YelkVeg::Mix(In), Out) << In;
	}
	struct FCase
	{
		uint32 Seed;
		// The state right after seeding, before any value is drawn.
		uint32 State;
		uint32 Values[3];
	};
	// Seed 0 mixes to 0: the forced low bit keeps the generator alive.
	const FCase Cases[] = { { 0u, 1u, { 0xD6C84B5Bu, 0x866FD1EBu, 0x6DC3E1BEu } }, { 12345u, 0xAB79A5B3u, { 0xDC71B80Fu, 0x079C5C04u, 0xD33E1467u } } };
	for (const FCase& C : Cases)
	{
		// One generator serves all three values: each Next moves the state on, so the values must
		// be compared in the order they are listed.
		FYelkVegRandom Random = FYelkVegRandom::Seeded(C.Seed);
		EXPECT_EQ(Random.State, C.State);
		for (const uint32 Value : C.Values)
		{
			EXPECT_EQ(Random.Next(), Value) << C.Seed;
		}
	}
	// State 1 is what seed 0 leads to, so the first draw is again 0xD6C84B5B. Divided by 2^32 it
	// gives about 0.839, and the largest 32-bit value would still stay below 1.
	FYelkVegRandom Random{ 1u };
	EXPECT_DOUBLE_EQ(Random.Uniform(), 0xD6C84B5Bu / 4294967296.0);
}

TEST(VegInstance, MeshVariantsByCodeAndHash)
{
	struct FCase
	{
		int32 Code, KeyA, KeyB, Mesh;
	};
	// Codes outside the known species give −1, no mesh, instead of falling back to some tree. The
	// 409 row does reach mesh 9, the one that code 153 never takes.
	const FCase Cases[] = {
		{ 153, 0, 29, 0 }, { 153, 5, 3, 2 },
		// h mod 9 = 7 gives mesh 7, the second pine (pine meshes are 6 … 9).
		{ 153, 6, 0, 7 },
		{ 938, 2000, 9, 25 }, { 409, 1000, 7, 9 }, { 665, 101, 14, 3 }, { 151, 3, 3, 11 }, { 152, 0, 0, 18 }, { 663, 7, 7, 12 },
		{ 664, 1, 2, 21 }, { 0, 0, 0, -1 }, { 154, 1, 1, -1 }, { -5, 1, 1, -1 },
	};
	for (const FCase& C : Cases)
	{
		// The order is code, two keys, x, y, z, yaw, scale. A NAN yaw and a scale of 0 both mean
		// "take it from the hash", so zero can't serve as the mark for a missing yaw.
		FYelkVegItem Item{ C.Code, C.KeyA, C.KeyB, 0, 0, 0, NAN, 0 };
		EXPECT_EQ(MakeVegInstance(Item).MeshIndex, C.Mesh) << C.Code << " " << C.KeyA << " " << C.KeyB;
	}
	// No code 153 item ever takes the fourth pine.
	for (int32 KeyA = 0; KeyA < 3000; ++KeyA)
	{
		// A remainder of division by 9 is at most 8, so index 9 stays out of reach whatever the
		// keys are. The assertion ends the loop at the first miss, so a break doesn't print
		// thousands of failures.
		ASSERT_LT(MakeVegInstance(FYelkVegItem{ 153, KeyA, KeyA % 30, 0, 0, 0, NAN, 0 }).MeshIndex, 9);
	}
}

TEST(VegInstance, YawScaleAndPlaceFromTheItemOrItsHash)
{
	// (153, 0, 29): yaw bits 949, width bits 246, height bits 132 of the second hash.
	const FYelkVegInstance Tree = MakeVegInstance(FYelkVegItem{ 153, 0, 29, 100, 20, 300, NAN, 0 });
	// The yaw has 1024 steps to a full turn, so 949 is about 5.823 radians.
	const double Yaw = 949 * 2 * std::numbers::pi / 1024;
	// Turning an axis and comparing where it points avoids comparing quaternions, where q and −q
	// are the same rotation. The angle is negated because game z becomes engine −Y, which mirrors
	// the turn.
	const FVector Axis = Tree.Transform.GetRotation().RotateVector(FVector(1, 0, 0));
	EXPECT_NEAR(Axis.X, std::cos(-Yaw), 1e-9);
	EXPECT_NEAR(Axis.Y, std::sin(-Yaw), 1e-9);
	// X and Y share the width and Z has its own height, here about 1.083 times the width.
	EXPECT_NEAR(Tree.Transform.GetScale3D().X, 1.2341176470588235, 1e-12);
	EXPECT_NEAR(Tree.Transform.GetScale3D().Y, 1.2341176470588235, 1e-12);
	EXPECT_NEAR(Tree.Transform.GetScale3D().Z, 1.3364768166089966, 1e-12);
	// Five engine units to a game unit, with the axes swapped: x 100 gives X 500, z 300 gives Y
	// −1500 and the height 20 gives Z 100.
	EXPECT_EQ(Tree.Transform.GetLocation(), FVector(500, -1500, 100));

	struct FCase
	{
		int32 Code;
		double Yaw, Scale;
		FVector ExpectedScale;
	};
	// The middle row leaves the scale at 0, so the bush takes its hashed size: 0.88 + 128 × 0.3 /
	// 255, about 1.0306. The row after it has the same keys and shows that a given scale replaces
	// the hash.
	const FCase Cases[] = {
		// A given scale goes on every axis; bushes are never stretched.
		{ 665, 0.5, 1.5, FVector(1.5, 1.5, 1.5) },
		{ 938, 0.5, 0.0, FVector(0.88 + 128 * 0.3 / 255, 0.88 + 128 * 0.3 / 255, 0.88 + 128 * 0.3 / 255) },
		{ 938, 0.5, 2.0, FVector(2, 2, 2) },
	};
	for (const FCase& C : Cases)
	{
		// The hashed size in the middle row holds only for the keys 2000 and 9, so the keys must
		// change together with the code.
		const int32 KeyA = C.Code == 938 ? 2000 : 101;
		const int32 KeyB = C.Code == 938 ? 9 : 14;
		const FYelkVegInstance I = MakeVegInstance(FYelkVegItem{ C.Code, KeyA, KeyB, 0, 0, 0, C.Yaw, C.Scale });
		EXPECT_TRUE(I.Transform.GetScale3D().Equals(C.ExpectedScale, 1e-12)) << C.Code << " " << C.Scale;
		const FVector Along = I.Transform.GetRotation().RotateVector(FVector(1, 0, 0));
		EXPECT_NEAR(Along.Y, std::sin(-C.Yaw), 1e-9);
	}
	// Without a scale an oak's height differs from its width.
	const FVector Oak = MakeVegInstance(FYelkVegItem{ 665, 101, 14, 0, 0, 0, NAN, 0 }).Transform.GetScale3D();
	EXPECT_EQ(Oak.X, Oak.Y);
	EXPECT_NE(Oak.X, Oak.Z);
}

TEST(VegRandomTrees, OpenSitesTakeTreesAndBushesBySceneryAsWorkedOut)
{
	struct FCase
	{
		int32 Horizon;
		int32 TreeCode;
		int32 Trees;
		int32 Bushes;
	};
	// A bush count of −1 skips that check, while 0 is a real expectation: scenery 0 grows no
	// bushes at all.
	const FCase Cases[] = { { 4, 153, 2047, 2122 }, { 3, 153, 798, -1 }, { 2, 409, 2047, 2122 }, { 1, 151, 2047, 2122 }, { 0, 152, 2047, 0 } };
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << "scenery " << C.Horizon);
		const FYelkVegSite Site = OpenSite(C.Horizon);
		TArray<FYelkVegItem> Items;
		Site.AddRandomTrees(4, Items);
		EXPECT_EQ(CountCode(Items, C.TreeCode), C.Trees);
		if (C.Bushes >= 0)
		{
			EXPECT_EQ(CountCode(Items, 938), C.Bushes);
		}
		// The two codes together make up the whole list, so no item of another species slips in
		// unnoticed.
		EXPECT_EQ(CountCode(Items, C.TreeCode) + CountCode(Items, 938), Items.Num());
	}
	// The first tree stands on tile (0, row 0), keyed 1000 and 7, at the
	// ground's height, with the yaw and scale left to its hash.
	const FYelkVegSite Site = OpenSite(4);
	TArray<FYelkVegItem> Items;
	Site.AddRandomTrees(4, Items);
	ASSERT_FALSE(Items.IsEmpty());
	// Items hold track coordinates, not offsets from the tile's centre: this z lies inside row 0,
	// which spans 29696 to 30720.
	EXPECT_NEAR(Items[0].X, 746.5227164060789, 1e-9);
	EXPECT_NEAR(Items[0].Z, 30083.522773666253, 1e-9);
	EXPECT_EQ(Items[0].KeyA, 1000);
	EXPECT_EQ(Items[0].KeyB, 7);
	EXPECT_EQ(Items[0].Y, 0.0);
	EXPECT_TRUE(std::isnan(Items[0].Yaw));
	// Bushes follow every tree, their keys counting on from the trees'.
	EXPECT_EQ(Items[2047].Code, 938);
	// The 2047 trees fill indexes 0 to 2046, so the first bush has KeyA 4047. The running number
	// doesn't restart at the bushes; only the base changes from 1000 to 2000.
	EXPECT_EQ(Items[2047].KeyA, 2000 + 2047);
	EXPECT_EQ(Items[2047].KeyB, 9);
	// Density 0 adds nothing; the items already there stay first.
	TArray<FYelkVegItem> Kept = { FYelkVegItem{ 665, 1, 2, 0, 0, 0, 0, 0 } };
	Site.AddRandomTrees(0, Kept);
	EXPECT_EQ(Kept.Num(), 1);
}

TEST(VegRandomTrees, ElementsLakesAndMarksKeepTreesAndBushesAway)
{
	// Tile (29, row 29) draws 0.069 first: it takes trees when it may.
	const int32 Corner = 29 * 30 + 29;
	auto ItemsOnTile = [](const TArray<FYelkVegItem>& Items, int32 Code, const FYelkVegCell& Cell) {
		int32 N = 0;
		for (const FYelkVegItem& Item : Items)
		{
			// Within half a tile of the centre on both axes, edges included.
			N += Item.Code == Code && std::fabs(Item.X - Cell.CenterX) <= 512 && std::fabs(Item.Z - Cell.CenterZ) <= 512;
		}
		return N;
	};
	struct FCase
	{
		const char* What;
		int32 Distance, Class, Mark;
		bool bTrees, bBushes;
	};
	// The rules are separate: an element closer than two tiles stops only trees, a lake stops
	// both, and mark 1 stops only bushes. Mark 2 lets bushes grow again, so the mark is no simple
	// threshold.
	const FCase Cases[] = {
		{ "open", 9, FYelkVegCell::ClassFlat, 0, true, true },
		{ "two tiles from an element", 2, FYelkVegCell::ClassFlat, 0, true, true },
		{ "next to an element", 1, FYelkVegCell::ClassFlat, 0, false, true },
		{ "under an element", 0, FYelkVegCell::ClassFlat, 0, false, true },
		{ "lake", 9, FYelkVegCell::ClassNone, 0, false, false },
		{ "marked 1", 9, FYelkVegCell::ClassFlat, 1, true, false },
		{ "marked 2", 9, FYelkVegCell::ClassFlat, 2, true, true },
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.What);
		// A fresh site for each case, so one case's changes to the corner tile don't reach the
		// next.
		FYelkVegSite Site = OpenSite(4);
		Site.Cells[Corner].ElementDistance = C.Distance;
		Site.Cells[Corner].Class = C.Class;
		Site.Cells[Corner].VegMark = C.Mark;
		TArray<FYelkVegItem> Items;
		Site.AddRandomTrees(4, Items);
		EXPECT_EQ(ItemsOnTile(Items, 153, Site.Cells[Corner]) > 0, C.bTrees);
		EXPECT_EQ(ItemsOnTile(Items, 938, Site.Cells[Corner]) > 0, C.bBushes);
	}
}

TEST(VegRandomTrees, BushesStayOffTheRoadAndItsEdge)
{
	FYelkVegSite Site = OpenSite(4);
	// A road band through the middle of every tile.
	for (FYelkVegCell& Cell : Site.Cells)
	{
		// The arguments are x, z and height for each corner, relative to the tile's centre. Two
		// triangles make up the rectangle from x −100 to 100 over the tile's full depth.
		Cell.RoadTris.Add(FYelkVegTri::Make(-100, -512, 0, 100, -512, 0, 100, 512, 0));
		Cell.RoadTris.Add(FYelkVegTri::Make(-100, -512, 0, 100, 512, 0, -100, 512, 0));
	}
	TArray<FYelkVegItem> Items;
	Site.AddRandomTrees(4, Items);
	int32 Bushes = 0;
	for (const FYelkVegItem& Item : Items)
	{
		if (Item.Code != 938)
		{
			continue;
		}
		++Bushes;
		// The distance from the middle of the item's own tile: x 1300 lies in the tile centred on
		// 1536 and gives −236. The limit of 170 is the band's half width of 100 plus 70 of
		// clearance.
		const double X = Item.X - (std::floor(Item.X / 1024) * 1024 + 512);
		EXPECT_GE(std::fabs(X), 170.0) << Item.KeyA;
	}
	// Without this the loop would also pass on a list with no bushes.
	EXPECT_GT(Bushes, 100);
}

TEST(VegGrass, GridOfOneTileAsWorkedOut)
{
	const FYelkVegCell Cell = Tile(3, 4);
	TArray<FYelkVegScatter> Tufts;
	Cell.ScatterGrass(1000, 0, Tufts);
	// 1000 asks for a 32 × 32 grid.
	ASSERT_EQ(Tufts.Num(), 1024);
	// Scatter positions are offsets from the tile's centre. Each square of this grid is 32 wide,
	// so the first tuft lies between −512 and −480 on both axes and the last between 480 and 512.
	const FYelkVegScatter& First = Tufts[0];
	EXPECT_FLOAT_EQ(First.X, -484.35715391486883f);
	EXPECT_FLOAT_EQ(First.Z, -496.1153868511319f);
	EXPECT_FLOAT_EQ(First.Yaw, 0.12860514820218086f);
	EXPECT_FLOAT_EQ(First.Scale, 1.2577919030096383f);
	EXPECT_FLOAT_EQ(First.Row, 0.515159711940214f);
	EXPECT_FLOAT_EQ(Tufts.Last().X, 499.12788977473974f);
	EXPECT_FLOAT_EQ(Tufts.Last().Z, 506.5810866653919f);
	// Salt 0 stands for 24301; another salt gives another grid.
	TArray<FYelkVegScatter> Salted;
	Cell.ScatterGrass(1000, 24301, Salted);
	EXPECT_EQ(Salted[5].X, Tufts[5].X);
	// Emptied first, so that index 5 can only belong to the grid of the new salt.
	Salted.Reset();
	Cell.ScatterGrass(1000, 4002, Salted);
	EXPECT_NE(Salted[5].X, Tufts[5].X);

	// The side is the rounded square root of the count, at least 1: 2 gives 1.41 and one tuft, 3
	// gives 1.73 and 2 × 2, 143 gives 11.96 and 12 × 12, 19 gives 4.36 and 4 × 4. Zero and
	// negative counts still give one tuft.
	const std::pair<int32, int32> Sides[] = { { 0, 1 }, { -7, 1 }, { 1, 1 }, { 2, 1 }, { 3, 4 }, { 143, 144 }, { 25, 25 }, { 19, 16 } };
	for (const auto& [Count, Expected] : Sides)
	{
		TArray<FYelkVegScatter> Out;
		Cell.ScatterGrass(Count, 0, Out);
		EXPECT_EQ(Out.Num(), Expected) << Count;
	}
}

TEST(VegGrass, RoadDropsTuftsWithoutShiftingTheOthersAndRefillsMatch)
{
	FYelkVegCell Open = Tile(7, 9);
	FYelkVegCell Road = Open;
	// Road starts as a copy of Open, so both have the same tile and draw the same numbers; only
	// the surfaces differ.
	Road.RoadTris.Add(FYelkVegTri::Make(-100, -512, 0, 100, -512, 0, 100, 512, 0));
	Road.RoadTris.Add(FYelkVegTri::Make(-100, -512, 0, 100, 512, 0, -100, 512, 0));
	Road.GreenTris.Add(FYelkVegTri::Make(200, -512, 6, 512, -512, 6, 512, 512, 6));
	TArray<FYelkVegScatter> Plain, Cut, Again;
	Open.ScatterGrass(450, 0, Plain);
	Road.ScatterGrass(450, 0, Cut);
	Road.ScatterGrass(450, 0, Again);
	int32 K = 0;
	int32 Raised = 0;
	for (const FYelkVegScatter& Tuft : Plain)
	{
		// K moves only past tufts that stay, so the lists line up only if a dropped tuft still
		// uses up its random draws. If it didn't, every later position would shift.
		if (Road.InsideRoad(Tuft.X, Tuft.Z))
		{
			continue;
		}
		ASSERT_LT(K, Cut.Num());
		EXPECT_EQ(Cut[K].X, Tuft.X);
		EXPECT_EQ(Cut[K].Row, Tuft.Row);
		// On the raised green the tuft stands on it, elsewhere on the ground.
		EXPECT_TRUE(Cut[K].Y == 0.0f || Cut[K].Y == 6.0f) << Cut[K].Y;
		Raised += Cut[K].Y == 6.0f;
		++K;
	}
	EXPECT_EQ(K, Cut.Num());
	// Shows that the green triangle really lifted tufts; the check on each tuft would also accept
	// 0 everywhere.
	EXPECT_GT(Raised, 20);
	EXPECT_LT(Cut.Num(), Plain.Num());
	// A second scatter of the same cell must repeat the first, because a tile that is released and
	// filled again has to look the same.
	ASSERT_EQ(Again.Num(), Cut.Num());
	for (int32 I = 0; I < Cut.Num(); ++I)
	{
		EXPECT_EQ(Again[I].X, Cut[I].X);
		EXPECT_EQ(Again[I].Yaw, Cut[I].Yaw);
	}
}

TEST(VegFlowers, ClumpsOfOneTileAsWorkedOut)
{
	const FYelkVegCell Cell = Tile(3, 4);
	TArray<FYelkVegScatter> Tufts;
	Cell.ScatterFlowers(260, 0, Tufts);
	// The count asked for is only a guide with clumps: 260 gives 335 tufts here and 303 on tile
	// (0, 0).
	ASSERT_EQ(Tufts.Num(), 335);
	// Tufts are stored as floats, whose step near 130 is about 0.000015, so positions get a wider
	// tolerance than scale and row.
	EXPECT_NEAR(Tufts[0].X, -130.5934953009082, 1e-4);
	EXPECT_NEAR(Tufts[0].Z, 122.02411987744824, 1e-4);
	EXPECT_NEAR(Tufts[0].Yaw, 5.71647034631297, 1e-5);
	EXPECT_NEAR(Tufts[0].Scale, 1.1950454180128873, 1e-6);
	EXPECT_NEAR(Tufts[0].Row, 0.1403486148531859, 1e-6);
	EXPECT_NEAR(Tufts.Last().X, 237.57131995879723, 1e-4);
	EXPECT_NEAR(Tufts.Last().Row, 0.5798166713871372, 1e-6);
	TArray<FYelkVegScatter> Other;
	Tile(0, 0).ScatterFlowers(260, 0, Other);
	EXPECT_EQ(Other.Num(), 303);
	// A clump at the tile's edge loses what lies beyond 510: nothing wraps.
	for (const TArray<FYelkVegScatter>* List : { &Tufts, &Other })
	{
		for (const FYelkVegScatter& Tuft : *List)
		{
			EXPECT_LE(std::fabs(Tuft.X), 510.0f);
			EXPECT_LE(std::fabs(Tuft.Z), 510.0f);
			EXPECT_GE(Tuft.Row, 1.0f / 120.0f);
			EXPECT_LT(Tuft.Row, 1.0f);
		}
	}
	TArray<FYelkVegScatter> None;
	Cell.ScatterFlowers(0, 0, None);
	EXPECT_TRUE(None.IsEmpty());
}

TEST(VegScatterInstance, NearAndFarPlacesAndTheTwoCustomFloats)
{
	const FYelkVegCell Cell = Tile(2, 26);  // centre (2560, 3584)
	// The order is x, height, z, yaw, scale, row.
	const FYelkVegScatter Tuft{ 10.0f, 4.0f, -20.0f, 0.5f, 1.25f, 0.5f };
	// A near instance is placed relative to its tile's centre, so the cell's position doesn't
	// enter: (10, 4, −20) becomes (50, 100, 20).
	const FYelkScatterInstance Near = MakeScatterInstance(Tuft, Cell, 1.0f, false, false);
	EXPECT_EQ(Near.Transform.GetLocation(), FVector(50, 100, 20));
	EXPECT_EQ(Near.Transform.GetScale3D(), FVector(1.25, 1.25, 1.25));
	const FYelkScatterInstance Far = MakeScatterInstance(Tuft, Cell, 2.0f, true, true);
	// A far instance includes the tile's centre, giving (12850, −17820, 20). The factor 2
	// multiplies the tuft's own 1.25 to 2.5 and leaves the position alone.
	EXPECT_EQ(Far.Transform.GetLocation(), FVector((10 + 2560) * 5.0, (-20 + 3584) * -5.0, 20));
	EXPECT_EQ(Far.Transform.GetScale3D(), FVector(2.5, 2.5, 2.5));
	struct FCase
	{
		float Row;
		bool bFlower;
		float Data0, Data1;
	};
	// The flower rows follow Row × 6 split into whole part and remainder: 0.25 gives 1.5, so 1 and
	// 0.5, while 0.5 gives exactly 3 and 0.
	const FCase Cases[] = { { 0.5f, false, 5.0f, 0.5f }, { 0.0f, false, 0.0f, 0.0f }, { 0.5f, true, 3.0f, 0.0f }, { 0.25f, true, 1.0f, 0.5f } };
	for (const FCase& C : Cases)
	{
		FYelkVegScatter T = Tuft;
		T.Row = C.Row;
		const FYelkScatterInstance I = MakeScatterInstance(T, Cell, 1.0f, false, C.bFlower);
		EXPECT_EQ(I.Data0, C.Data0) << C.Row << " " << C.bFlower;
		EXPECT_FLOAT_EQ(I.Data1, C.Data1) << C.Row << " " << C.bFlower;
	}
}
