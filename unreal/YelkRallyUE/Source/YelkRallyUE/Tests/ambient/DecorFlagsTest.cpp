// Decor flags: where the poles stand, which flags are start flags, the seeds,
// damaged entries, and how the cloth of each style is built and moves.
#include "Ambient/YelkAmbientKit.h"
#include "Ambient/YelkDecorFlags.h"
#include "Dom/JsonObject.h"
#include "Logging/LogMacros.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "YelkCoreLibrary.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace
{
	TSharedPtr<FJsonObject> Parse(const std::string& Json)
	{
		TSharedPtr<FJsonObject> Object;
		EXPECT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(FString(Json.c_str())), Object)) << Json;
		return Object;
	}

	// Warnings written while the object lives.
	struct FWarnings
	{
		TArray<FString> Lines;
		int32 Id;
		FWarnings()
		{
			Id = FYelkLog::AddSink([this](const TCHAR*, ELogVerbosity::Type Verbosity, const FString& Message) {
				if (Verbosity <= ELogVerbosity::Warning)
				{
					Lines.Add(Message);
				}
			});
		}
		~FWarnings() { FYelkLog::RemoveSink(Id); }
	};

	const char* FinishTrack = R"({"instances":[{"mesh":"g1:FINI","p":[5000,0,3000],"rot":0}]})";
}

TEST(DecorFlags, DefaultFinishDecorGivesEightPolesWithAlternatingStartFlags)
{
	const TArray<FYelkDecorFlag> Flags = BuildDecorFlags(*Parse(FinishTrack), nullptr, nullptr);
	ASSERT_EQ(Flags.Num(), 8);
	struct FRow
	{
		double X, Z;
		bool bPennant;
		int32 Kind;
	};
	const FRow Rows[8] = { { 4832, 2660, false, 1 }, { 4832, 2830, true, 0 }, { 4832, 3170, false, 2 }, { 4832, 3340, true, 0 },
		{ 5168, 2660, false, 1 }, { 5168, 2830, true, 0 }, { 5168, 3170, false, 2 }, { 5168, 3340, true, 0 } };
	for (int32 I = 0; I < 8; ++I)
	{
		EXPECT_EQ(Flags[I].X, Rows[I].X) << I;
		EXPECT_EQ(Flags[I].Z, Rows[I].Z) << I;
		EXPECT_EQ(Flags[I].Y, 0.0) << I;
		EXPECT_EQ(Flags[I].bPennant, Rows[I].bPennant) << I;
		EXPECT_EQ(Flags[I].Kind, Rows[I].Kind) << I;
	}
	// Neighbouring placements differ in seed by 7.
	EXPECT_EQ(Flags[1].Seed - Flags[0].Seed, 7);

	// A start set without the finish piece makes all of them ordinary.
	const TArray<FYelkDecorFlag> Plain = BuildDecorFlags(*Parse(FinishTrack), nullptr, Parse(R"({"G1:fini":{"flags":"none"}})").Get());
	for (const FYelkDecorFlag& Flag : Plain)
	{
		EXPECT_EQ(Flag.Kind, 0);
	}
}

TEST(DecorFlags, RotationHillAndOverlayShiftThePlacement)
{
	const char* Decor = R"({"G1:fini":{"place":[{"type":"decor","kind":"flag","pos":[168,5,-340]}]},
		"nocolon":{"place":[{"type":"decor","kind":"flag","pos":[1,1,1]}]}})";
	const char* Track = R"({"hill":300,"instances":[
		{"mesh":"G1:fini","p":[0,0,0],"rot":1},
		{"mesh":"G1:fini","p":[0,299,0],"rot":6},
		{"mesh":"G1:fini","p":[0,298.9,0],"rot":-1,"kind":"OVL"},
		{"mesh":"nocolon","p":[0,0,0]}]})";
	const TArray<FYelkDecorFlag> Flags = BuildDecorFlags(*Parse(Track), Parse(Decor).Get(), nullptr);
	ASSERT_EQ(Flags.Num(), 3);
	// One quarter turn: (168, -340) -> (-340, -168).
	EXPECT_EQ(Flags[0].X, -340.0);
	EXPECT_EQ(Flags[0].Z, -168.0);
	EXPECT_EQ(Flags[0].Y, 5.0);
	// rot 6 counts as 2: (-168, 340); y at the hill minus 1 lifts to the hill.
	EXPECT_EQ(Flags[1].X, -168.0);
	EXPECT_EQ(Flags[1].Z, 340.0);
	EXPECT_EQ(Flags[1].Y, 305.0);
	// rot -1 counts as 3: (340, 168); just below the hill minus 1 stays on the ground.
	EXPECT_EQ(Flags[2].X, 340.0);
	EXPECT_EQ(Flags[2].Z, 168.0);
	EXPECT_EQ(Flags[2].Y, 5.0);
	EXPECT_EQ(Flags[2].Seed - Flags[0].Seed, 5);
	// Start kinds count on across pieces: 1, 2, 1.
	EXPECT_EQ(Flags[0].Kind, 1);
	EXPECT_EQ(Flags[1].Kind, 2);
	EXPECT_EQ(Flags[2].Kind, 1);
}

TEST(DecorFlags, AnchorTilesAndSortOrder)
{
	struct FCase
	{
		double X, Z;
		int32 TileX, TileRow;
	};
	const FCase Cases[] = { { 2048, 0, 1, 29 }, { 2048.4, 0, 1, 29 }, { 2047.6, 0, 1, 29 }, { 2049, 100, 2, 29 }, { 0, 2048, -1, 27 },
		{ 100, 2047.5, 0, 27 }, { 100, 2100, 0, 27 }, { 100, 3071, 0, 27 }, { -1, -1, -1, 30 } };
	for (const FCase& Case : Cases)
	{
		int32 TileX = 0, TileRow = 0;
		DecorAnchorTile(Case.X, Case.Z, TileX, TileRow);
		EXPECT_EQ(TileX, Case.TileX) << Case.X << "," << Case.Z;
		EXPECT_EQ(TileRow, Case.TileRow) << Case.X << "," << Case.Z;
	}
	// Pieces are taken by tile, row by row from the far edge: the piece of
	// row 26 comes before the one of row 27, whatever the file order.
	const char* Track = R"({"instances":[{"mesh":"G1:fini","p":[100,0,2100]},{"mesh":"G1:fini","p":[100,0,3100]}]})";
	const TArray<FYelkDecorFlag> Flags = BuildDecorFlags(*Parse(Track), nullptr, nullptr);
	ASSERT_EQ(Flags.Num(), 16);
	EXPECT_GT(Flags[0].Z, 2700.0);
	EXPECT_LT(Flags[8].Z, 2500.0);
}

TEST(DecorFlags, DamagedEntriesAreSkippedWithOneWarningEach)
{
	const char* Decor = R"({"G1:fini":{"place":[
		{"type":"decor","kind":"flag","pos":[1,2,3]},
		{"type":"decor","kind":"flag","pos":[1,2]},
		{"type":"decor","kind":"flag","pos":[1,"x",3]},
		{"type":"decor","kind":"flag","pos":[1e300,0,0]},
		{"type":"decor","kind":"banner","pos":[1,2,3]},
		{"type":"tree","kind":"flag","pos":[1,2,3]},
		{"type":"DECOR","kind":"PENNANT","pos":[4,5,6,7]}]}})";
	const char* Track = R"({"instances":[{"mesh":"G1:fini","p":[0,0,0]},{"mesh":"G1:fini","p":[1e400,0,0]},
		{"mesh":"G1:fini","p":[0,0]},{"mesh":"other","p":[0,0,0]},7]})";
	FWarnings Warnings;
	const TArray<FYelkDecorFlag> Flags = BuildDecorFlags(*Parse(Track), Parse(Decor).Get(), nullptr);
	ASSERT_EQ(Flags.Num(), 2);
	EXPECT_FALSE(Flags[0].bPennant);
	EXPECT_TRUE(Flags[1].bPennant);
	EXPECT_EQ(Flags[1].X, 4.0);
	// Four damaged decor entries (short, not a number, far out, a kind no flag)
	// and one instance whose place is out of range; an entry of another type
	// and a short "p" are not decor and pass silently.
	EXPECT_EQ(Warnings.Lines.Num(), 5);

	// A decor file with no decor entries gives no placements at all.
	EXPECT_EQ(BuildDecorFlags(*Parse(FinishTrack), Parse("{}").Get(), nullptr).Num(), 0);
}

TEST(DecorFlags, SeedsGiveThePhaseAndPattern)
{
	for (const int32 Seed : { 0, 1, 7, 977, -5, 2147483647 })
	{
		double Phase = -1.0;
		int32 Pattern = -1;
		DecorFlagVariation(Seed, Phase, Pattern);
		EXPECT_GE(Phase, 0.0);
		EXPECT_LT(Phase, 6.2832);
		EXPECT_GE(Pattern, 0);
		EXPECT_LE(Pattern, 7);
	}
	// The hash in 32-bit unsigned arithmetic, with wrap-around, for seed 0.
	uint32 H = 13u;
	H ^= H >> 16;
	H *= 73244475u;
	H ^= H >> 16;
	H = H * 318085119u + 1013904223u;
	double Phase = 0.0;
	int32 Pattern = 0;
	DecorFlagVariation(0, Phase, Pattern);
	EXPECT_DOUBLE_EQ(Phase, double(H) * 1.4621764421463013e-9);
	EXPECT_EQ(Pattern, int32((H * 1664525u + 1013904223u) >> 29));
}

TEST(DecorFlags, ClothPointsWaveFromAFixedHoist)
{
	FYelkFlagFrame Frame;
	Frame.X = 100.0;
	Frame.Y = 20.0;
	Frame.Z = -50.0;
	Frame.Length = 66.0;
	Frame.Phase = 0.0;
	struct FCase
	{
		double S, Drop, T;
		FVector Game;
	};
	const double W0 = 7.0 * std::sin(7.5) + 2.0 * std::sin(13.0);          // s = 1, t = 0
	const double W1 = 7.0 * std::sin(7.5 - 6.0) + 2.0 * std::sin(13.0 - 9.0); // s = 1, t = 1
	const FCase Cases[] = {
		// At the pole the cloth stands still at every time.
		{ 0.0, 0.0, 0.0, FVector(100, 180, -50) },
		{ 0.0, 10.0, 3.7, FVector(100, 170, -50) },
		// The free end: along the wind by the length, sagging by 6, swung sideways.
		{ 1.0, 0.0, 0.0, FVector(100 + 52.8 - 0.6 * W0, 174, -50 + 39.6 + 0.8 * W0) },
		{ 1.0, 42.0, 1.0, FVector(100 + 52.8 - 0.6 * W1, 132, -50 + 39.6 + 0.8 * W1) },
	};
	for (const FCase& Case : Cases)
	{
		Frame.Time = Case.T;
		const FVector P = FlagClothPoint(Frame, Case.S, Case.Drop, 0.0);
		const FVector Want = UYelkCoreLibrary::GameToUE(Case.Game);
		EXPECT_NEAR(P.X, Want.X, 1e-9);
		EXPECT_NEAR(P.Y, Want.Y, 1e-9);
		EXPECT_NEAR(P.Z, Want.Z, 1e-9);
	}
}

TEST(DecorFlags, ClothStylesAndDetailLevels)
{
	// Find seeds of a chequer flag and of a plain pattern.
	int32 ChequerSeed = -1, PlainSeed = -1;
	for (int32 Seed = 0; Seed < 1000 && (ChequerSeed < 0 || PlainSeed < 0); ++Seed)
	{
		double Phase;
		int32 Pattern;
		DecorFlagVariation(Seed, Phase, Pattern);
		(Pattern == 2 ? ChequerSeed : PlainSeed) = (Pattern == 2 ? (ChequerSeed < 0 ? Seed : ChequerSeed) : (PlainSeed < 0 ? Seed : PlainSeed));
	}
	ASSERT_GE(ChequerSeed, 0);
	ASSERT_GE(PlainSeed, 0);
	struct FCase
	{
		const char* Name;
		FYelkDecorFlag Flag;
		double Distance;
		bool bLow;
		int32 Vertices;   // -1: more than the cloth alone (text)
	};
	const FCase Cases[] = {
		{ "patterned near", { 0, 0, 0, PlainSeed, false, 0 }, 100, false, 8 * 4 * 6 },
		{ "patterned far", { 0, 0, 0, PlainSeed, false, 0 }, 3000, false, 4 * 2 * 6 },
		{ "patterned at quality 0 beyond half the distance", { 0, 0, 0, PlainSeed, false, 0 }, 1300, true, 4 * 2 * 6 },
		{ "pennant near", { 0, 0, 0, PlainSeed, true, 2 }, 100, false, 8 * 6 },
		{ "pennant far", { 0, 0, 0, PlainSeed, true, 1 }, 2600, false, 4 * 6 },
		{ "tricolour near", { 0, 0, 0, 3, false, 1 }, 100, false, (6 * 3 + 6 * 2) * 6 },
		{ "tricolour far", { 0, 0, 0, 3, false, 1 }, 2600, false, (2 * 3 + 2 * 2) * 6 },
		{ "brand far", { 0, 0, 0, 3, false, 2 }, 6100, false, 4 * 6 },
		{ "brand near", { 0, 0, 0, 3, false, 2 }, 5900, false, -1 },
	};
	for (const FCase& Case : Cases)
	{
		FYelkMeshBuffers B;
		AppendFlagCloth(B, Case.Flag, 0.5, Case.Distance, Case.bLow);
		if (Case.Vertices >= 0)
		{
			EXPECT_EQ(B.Vertices.Num(), Case.Vertices) << Case.Name;
		}
		else
		{
			EXPECT_GT(B.Vertices.Num(), 12 * 6) << Case.Name;
		}
		EXPECT_EQ(B.Normals.Num(), B.Vertices.Num());
	}

	auto Colours = [](const FYelkDecorFlag& Flag, double Distance) {
		FYelkMeshBuffers B;
		AppendFlagCloth(B, Flag, 0.0, Distance, false);
		TSet<uint32> Set;
		for (const FLinearColor& C : B.Colors)
		{
			const FColor Q = C.QuantizeRound();
			Set.Add((uint32(Q.R) << 16) | (uint32(Q.G) << 8) | Q.B);
		}
		return Set;
	};
	// The chequer shows black and white near but plain white far (every far cell index is even).
	EXPECT_EQ(Colours({ 0, 0, 0, ChequerSeed, false, 0 }, 100).Num(), 2);
	EXPECT_EQ(Colours({ 0, 0, 0, ChequerSeed, false, 0 }, 3000).Num(), 1);
	// The tricolour: white, blue and red; the brand flag: white cloth and dark ink.
	EXPECT_EQ(Colours({ 0, 0, 0, 3, false, 1 }, 100).Num(), 3);
	EXPECT_EQ(Colours({ 0, 0, 0, 3, false, 2 }, 100).Num(), 2);

	// The brand is drawn on both faces, the same quads on each.
	FYelkMeshBuffers Brand;
	AppendFlagCloth(Brand, { 0, 0, 0, 3, false, 2 }, 0.0, 100, false);
	EXPECT_EQ((Brand.Vertices.Num() - 12 * 6) % 12, 0);
}
