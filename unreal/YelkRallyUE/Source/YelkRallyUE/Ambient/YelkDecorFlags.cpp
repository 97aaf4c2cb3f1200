/*
 * Places the track's decor flags and pennants and waves their cloth. LoadDecor reads the files and
 * BuildDecorFlags turns them into DecorFlags; BuildPoles then writes the poles once into section 0
 * of FlagMesh, and UpdateFlags rebuilds the cloth in section 1 through AppendFlagCloth. They have
 * to run in that order, as the later two return at once on an empty list. Positions stay in game
 * units until FlagClothPoint or GameToUE converts them.
 */
#include "Ambient/YelkDecorFlags.h"

#include "Ambient/YelkAmbient.h"
#include "Ambient/YelkAmbientKit.h"
#include "Ambient/YelkStrokeFont.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "GameData/YelkJsonFile.h"
#include "Misc/Paths.h"
#include "ProceduralMeshComponent.h"
#include "Track/YelkGameMaterials.h"
#include "Track/YelkMeshLibrary.h"
#include "YelkCoreLibrary.h"

#include <algorithm>
#include <cmath>

DEFINE_LOG_CATEGORY_STATIC(LogYelkAmbient, Log, All);

namespace
{
	// Horizontal unit vectors at right angles to each other (-0.48 + 0.48 = 0). Turn both
	// together, or the cloth is sheared.
	const FVector Wind(0.8, 0.0, 0.6);
	const FVector WindSide(-0.6, 0.0, 0.8);
	// Coordinates beyond this are no track's: a damaged entry, not a place.
	constexpr double MaxDecorCoordinate = 1.0e7;

	bool SameName(const FString& A, const TCHAR* B) { return A.Equals(B, ESearchCase::IgnoreCase); }

	// Three finite numbers of a JSON array, within the bound; false otherwise.
	bool ReadPoint(const TArray<TSharedPtr<FJsonValue>>& Array, double (&Out)[3])
	{
		if (Array.Num() < 3)
		{
			return false;
		}
		for (int32 I = 0; I < 3; ++I)
		{
			if (!Array[I].IsValid() || Array[I]->Type != EJson::Number)
			{
				return false;
			}
			Out[I] = Array[I]->AsNumber();
			// On failure Out may already hold the earlier numbers, so callers drop it. The bound
			// also keeps the later casts to tile numbers well inside int32.
			if (!std::isfinite(Out[I]) || std::fabs(Out[I]) > MaxDecorCoordinate)
			{
				return false;
			}
		}
		return true;
	}

	using FPlacements = TMap<FString, TArray<FYelkDecorPlacement>>;

	void DefaultFinishDecor(FPlacements& Out)
	{
		TArray<FYelkDecorPlacement>& List = Out.Add(TEXT("G1:FINI"));
		for (const double X : { -168.0, 168.0 })
		{
			for (const double Z : { -340.0, -170.0, 170.0, 340.0 })
			{
				// Along each side flags and pennants alternate, beginning with a flag at -340. The
				// list order matters: the index enters the seed and the order feeds the
				// alternation of start flags.
				List.Add(FYelkDecorPlacement{ Z == -170.0 || Z == 340.0, X, 0.0, Z });
			}
		}
	}

	void ReadDecorPlacements(const FJsonObject& File, FPlacements& Out)
	{
		for (const auto& [Key, Value] : File.Values)
		{
			const TSharedPtr<FJsonObject>* Entry = nullptr;
			const TArray<TSharedPtr<FJsonValue>>* Place = nullptr;
			if (!Key.Contains(TEXT(":")) || !Value.IsValid() || !Value->TryGetObject(Entry) || !(*Entry)->TryGetArrayField(TEXT("place"), Place))
			{
				continue;
			}
			for (const TSharedPtr<FJsonValue>& Item : *Place)
			{
				const TSharedPtr<FJsonObject>* Object = nullptr;
				FString Type, Kind;
				if (!Item.IsValid() || !Item->TryGetObject(Object) || !(*Object)->TryGetStringField(TEXT("type"), Type) || !SameName(Type, TEXT("decor")))
				{
					continue;
				}
				(*Object)->TryGetStringField(TEXT("kind"), Kind);
				const TArray<TSharedPtr<FJsonValue>>* Pos = nullptr;
				double P[3];
				if (!(SameName(Kind, TEXT("flag")) || SameName(Kind, TEXT("pennant"))) || !(*Object)->TryGetArrayField(TEXT("pos"), Pos) || !ReadPoint(*Pos, P))
				{
					UE_LOG(LogYelkAmbient, Warning, TEXT("carmodfix.json: decor entry of %s skipped: no flag or pennant with three finite numbers in \"pos\""), *Key);
					continue;
				}
				Out.FindOrAdd(Key.ToUpper()).Add(FYelkDecorPlacement{ SameName(Kind, TEXT("pennant")), P[0], P[1], P[2] });
			}
		}
	}

	void ReadStartSet(const FJsonObject* ObjProps, TSet<FString>& Out)
	{
		// A missing file falls back to the finish piece, but a file that marks no piece with
		// "start" leaves the set empty.
		if (ObjProps == nullptr)
		{
			Out.Add(TEXT("G1:FINI"));
			return;
		}
		for (const auto& [Key, Value] : ObjProps->Values)
		{
			const TSharedPtr<FJsonObject>* Props = nullptr;
			FString Flags;
			if (Value.IsValid() && Value->TryGetObject(Props) && (*Props)->TryGetStringField(TEXT("flags"), Flags) && SameName(Flags, TEXT("start")))
			{
				Out.Add(Key.ToUpper());
			}
		}
	}

	// The palette the cloth patterns index, sRGB channels in [0, 1].
	FLinearColor PaletteColour(int32 Index)
	{
		static const float Rgb[13][3] = { { 0.93f, 0.93f, 0.91f }, { 0.85f, 0.10f, 0.10f }, { 0.98f, 0.82f, 0.10f }, { 0.10f, 0.25f, 0.80f },
			{ 0.08f, 0.55f, 0.20f }, { 0.05f, 0.05f, 0.06f }, { 0.98f, 0.50f, 0.08f }, {}, {}, {}, {}, {}, { 0.55f, 0.20f, 0.65f } };
		auto Byte = [](float V) { return uint8(FMath::Clamp(V, 0.0f, 1.0f) * 255.0f + 0.5f); };
		const float* C = Rgb[FMath::Clamp(Index, 0, 12)];
		return FLinearColor(FColor(Byte(C[0]), Byte(C[1]), Byte(C[2]), 255));
	}

	// One row per pattern number 0 to 7: the first colour is for a flag's upper half or a
	// pennant's pole half, the second for the rest. Row 2 is not read, as AppendFlagCloth draws
	// that style as a checker.
	const int32 Patterns[8][2] = { { 1, 0 }, { 3, 2 }, { 5, 0 }, { 4, 0 }, { 6, 5 }, { 12, 2 }, { 1, 2 }, { 3, 0 } };

	// A cloth quad between s0 and s1 whose top and bottom drop differ per end.
	void AppendClothQuad(FYelkMeshBuffers& B, const FYelkFlagFrame& F, double S0, double S1, double Top0, double Top1, double Bot0,
		double Bot1, const FLinearColor& Colour)
	{
		const FVector A = FlagClothPoint(F, S0, Top0, 0.0);
		const FVector Bq = FlagClothPoint(F, S1, Top1, 0.0);
		const FVector C = FlagClothPoint(F, S1, Bot1, 0.0);
		const FVector D = FlagClothPoint(F, S0, Bot0, 0.0);
		AppendOrientedTriangle(B, A, Bq, C, Colour, FVector::ZeroVector);
		AppendOrientedTriangle(B, A, C, D, Colour, FVector::ZeroVector);
	}

	// The brand on both faces of a style-11 flag, 0.35 off the cloth, each
	// face mirrored along the flag so that it reads the right way.
	void AppendFlagText(FYelkMeshBuffers& B, const FYelkFlagFrame& F, double H)
	{
		static const FString Brand(YELK_BRAND_TEXT);
		const double L = F.Length;
		const double Wt = MeasureStrokeText(Brand);
		// The smaller scale wins: the text may take 84 percent of the length, and the scale may
		// not exceed 7/60 of the height. On a cloth of 63 by 42 that limit is 4.9, which texts up
		// to 10.8 units wide reach.
		const double K = FMath::Min(0.84 * L / Wt, H * 0.11666666666666665);
		const double Xo = (L - K * Wt) / 2.0;
		const double Yo = (H - 6.0 * K) / 2.0 + 0.6 * K;
		const FLinearColor Ink = YelkAmbientHex(0x0D0D0F);
		ForEachStrokeQuad(Brand, 0.475f, [&](const FYelkStrokeQuad& Q) {
			for (const int32 Face : { 0, 1 })
			{
				auto Map = [&](const FVector2D& G) {
					const double Fx = Xo + K * G.X;
					const double Drop = Yo + K * G.Y;
					return Face == 0 ? FlagClothPoint(F, 1.0 - Fx / L, Drop, 0.35) : FlagClothPoint(F, Fx / L, Drop, -0.35);
				};
				const FVector C1 = Map(Q.C1), C2 = Map(Q.C2), C3 = Map(Q.C3), C4 = Map(Q.C4);
				AppendOrientedTriangle(B, C1, C2, C3, Ink, FVector::ZeroVector);
				AppendOrientedTriangle(B, C1, C3, C4, Ink, FVector::ZeroVector);
			}
		});
	}
}

void DecorAnchorTile(double X, double Z, int32& OutTileX, int32& OutTileRow)
{
	const int64 N = int64(std::floor(X + 0.5));
	const int64 M = int64(std::floor(Z + 0.5));
	// N and M are rounded, so a coordinate within half a unit of an edge counts as on it. X 2048
	// gives tile 1; Z 2048 gives tile 2, hence row 29 - 2 = 27, as rows count down while Z grows.
	const int64 TileX = N % 1024 == 0 ? N / 1024 - 1 : int64(std::floor(X / 1024.0));
	const int64 TileZ = M % 1024 == 0 ? M / 1024 : int64(std::floor(Z / 1024.0));
	OutTileX = int32(TileX);
	OutTileRow = int32(29 - TileZ);
}

void DecorFlagVariation(int32 Seed, double& OutPhase, int32& OutPattern)
{
	// The result must depend on the seed alone: AppendFlagCloth calls this at each rebuild, and
	// other state would make the colours flicker. The first draw is scaled to the phase; the
	// second, divided by 2^29, leaves its top three bits as the pattern.
	uint32 H = uint32(Seed) * 7919u + 13u;
	H ^= H >> 16;
	H *= 73244475u;
	H ^= H >> 16;
	H = H * 318085119u + 1013904223u;
	OutPhase = double(H) * 1.4621764421463013e-9;
	const uint32 P = H * 1664525u + 1013904223u;
	OutPattern = FMath::Clamp(int32(double(P) * (1.0 / 536870912.0)), 0, 7);
}

TArray<FYelkDecorFlag> BuildDecorFlags(const FJsonObject& Track, const FJsonObject* CarModFix, const FJsonObject* ObjProps)
{
	TArray<FYelkDecorFlag> Flags;
	double Hill = 450.0;
	Track.TryGetNumberField(TEXT("hill"), Hill);
	if (!std::isfinite(Hill))
	{
		Hill = 450.0;
	}
	FPlacements Placements;
	// The built-in decor stands in for a missing file only; a file that yields no placement leaves
	// the track without flags.
	if (CarModFix != nullptr)
	{
		ReadDecorPlacements(*CarModFix, Placements);
	}
	else
	{
		DefaultFinishDecor(Placements);
	}
	TSet<FString> StartSet;
	ReadStartSet(ObjProps, StartSet);

	TArray<FYelkDecorInstance> Instances;
	const TArray<TSharedPtr<FJsonValue>>* List = nullptr;
	if (Track.TryGetArrayField(TEXT("instances"), List))
	{
		for (int32 Index = 0; Index < List->Num(); ++Index)
		{
			const TSharedPtr<FJsonObject>* Object = nullptr;
			FString Mesh;
			// Only pieces with placements get through. The lookup Placements[Instance.Mesh]
			// further down depends on it, as a TMap's index operator asserts on an unknown key.
			if (!(*List)[Index].IsValid() || !(*List)[Index]->TryGetObject(Object) || !(*Object)->TryGetStringField(TEXT("mesh"), Mesh) || !Placements.Contains(Mesh.ToUpper()))
			{
				continue;
			}
			const TArray<TSharedPtr<FJsonValue>>* P = nullptr;
			double Point[3];
			if (!(*Object)->TryGetArrayField(TEXT("p"), P) || P->Num() < 3)
			{
				continue;
			}
			if (!ReadPoint(*P, Point))
			{
				UE_LOG(LogYelkAmbient, Warning, TEXT("track file: decor instance %d (%s) skipped: its \"p\" is no three finite numbers"), Index, *Mesh);
				continue;
			}
			FYelkDecorInstance Instance;
			Instance.Mesh = Mesh.ToUpper();
			Instance.X = Point[0];
			Instance.Y = Point[1];
			Instance.Z = Point[2];
			DecorAnchorTile(Instance.X, Instance.Z, Instance.TileX, Instance.TileRow);
			Instance.SortKey = Instance.TileRow * 30 + Instance.TileX;
			double Rot = 0.0;
			if ((*Object)->TryGetNumberField(TEXT("rot"), Rot) && std::isfinite(Rot))
			{
				// Only the two low bits count; clamp first so that truncation stays defined.
				Instance.Rot = int32(FMath::Clamp(Rot, -1.0e9, 1.0e9));
			}
			FString Kind;
			Instance.bOverlay = (*Object)->TryGetStringField(TEXT("kind"), Kind) && SameName(Kind, TEXT("ovl"));
			Instances.Add(Instance);
		}
	}
	// The sort has to be stable: pieces with equal keys keep their file order, and the order
	// decides which start flags become kind 1 and which kind 2.
	std::stable_sort(Instances.begin(), Instances.end(), [](const FYelkDecorInstance& A, const FYelkDecorInstance& B) { return A.SortKey < B.SortKey; });

	int32 StartCounter = 0;
	for (const FYelkDecorInstance& Instance : Instances)
	{
		const TArray<FYelkDecorPlacement>& Places = Placements[Instance.Mesh];
		const bool bStartPiece = StartSet.Contains(Instance.Mesh);
		for (int32 I = 0; I < Places.Num(); ++I)
		{
			double Px = Places[I].X;
			double Pz = Places[I].Z;
			// A quarter turn maps (x, z) to (z, -x), so (168, -340) with rot 1 becomes (-340,
			// -168). The mask also handles negative values: -1 counts as three turns.
			for (int32 Turn = 0; Turn < (Instance.Rot & 3); ++Turn)
			{
				const double Old = Px;
				Px = Pz;
				Pz = -Old;
			}
			FYelkDecorFlag Flag;
			Flag.X = Instance.X + Px;
			Flag.Z = Instance.Z + Pz;
			// The piece's own height only picks one of two ground levels: with Hill 450, a piece
			// at 448 is put on 0 and one at 449 on 450.
			Flag.Y = (Instance.Y < Hill - 1.0 ? 0.0 : Hill) + Places[I].Y;
			// Unsigned arithmetic lets negative tile numbers wrap instead of overflowing a signed
			// int. Tile 1, row 27, first place, no overlay gives 31 + 26379 = 26410.
			Flag.Seed = int32(uint32(Instance.TileX) * 31u + uint32(Instance.TileRow) * 977u + uint32(I) * 7u + (Instance.bOverlay ? 5u : 0u));
			Flag.bPennant = Places[I].bPennant;
			if (!Flag.bPennant && bStartPiece)
			{
				// The counter runs on across all pieces of the track, so kinds 1 and 2 alternate
				// from piece to piece too.
				++StartCounter;
				Flag.Kind = (StartCounter % 2 == 1) ? 1 : 2;
			}
			Flags.Add(Flag);
		}
	}
	return Flags;
}

FVector FlagClothPoint(const FYelkFlagFrame& F, double S, double Drop, double Side)
{
	const double W1 = std::sin(13.0 * S - 9.0 * F.Time + 1.7 * F.Phase);
	const double W2 = std::sin(7.5 * S - 6.0 * F.Time + F.Phase);
	// The ripple is scaled by S, so the cloth is fixed at the pole and swings at most 9 units at
	// the free end. Side stays outside that factor, which holds the lettering off the cloth even
	// at the pole.
	const double Wave = (7.0 * W2 + 2.0 * W1) * S + Side;
	const FVector Game(F.X + Wind.X * S * F.Length + WindSide.X * Wave, F.Y + 160.0 - Drop - 6.0 * S * S,
		F.Z + Wind.Z * S * F.Length + WindSide.Z * Wave);
	return UYelkCoreLibrary::GameToUE(Game);
}

void AppendFlagCloth(FYelkMeshBuffers& B, const FYelkDecorFlag& Flag, double T, double Distance, bool bLowQuality)
{
	const double H = Flag.bPennant ? 30.0 : 42.0;
	double Phase = 0.0;
	int32 Pattern = 0;
	DecorFlagVariation(Flag.Seed, Phase, Pattern);
	// Pennants ignore Kind. For flags, kind 1 becomes style 10, another non-zero kind the lettered
	// style 11, and kind 0 takes the seed's pattern.
	const int32 Style = (!Flag.bPennant && Flag.Kind == 1) ? 10 : (!Flag.bPennant && Flag.Kind != 0) ? 11
																									 : Pattern;
	// The lettered style keeps its detail out to 6000 game units instead of 2500, because the far
	// mesh drops the text.
	const bool bNear = Distance < (Style == 11 ? 6000.0 : 2500.0) * (bLowQuality ? 0.5 : 1.0);
	FYelkFlagFrame F;
	F.X = Flag.X;
	F.Y = Flag.Y;
	F.Z = Flag.Z;
	F.Length = Flag.bPennant ? 80.0 : (Style >= 10 ? 63.0 : 66.0);
	F.Phase = Phase;
	F.Time = T;

	if (Style == 11)
	{
		const int32 N = bNear ? 12 : 4;
		for (int32 I = 0; I < N; ++I)
		{
			AppendClothQuad(B, F, double(I) / N, double(I + 1) / N, 0.0, 0.0, H, H, YelkAmbientHex(0xEDEDE8));
		}
		if (bNear)
		{
			AppendFlagText(B, F, H);
		}
		return;
	}
	if (Style == 10)
	{
		// White over red, a blue triangle at the hoist with its apex at half
		// the length and half the height.
		const int32 N = bNear ? 12 : 4;
		for (int32 I = 0; I < N; ++I)
		{
			const double S0 = double(I) / N;
			const double S1 = double(I + 1) / N;
			// The seams slant until S 0.5 and stay at half height after it. For column 1 of 4 and
			// H 42, white ends at 10.5 and 21 at its two edges, red begins at 31.5 and 21, and
			// blue fills the wedge between. N must be even, so that a column edge falls on the
			// apex.
			const double M0 = FMath::Min(S0, 0.5);
			const double M1 = FMath::Min(S1, 0.5);
			AppendClothQuad(B, F, S0, S1, 0.0, 0.0, M0 * H, M1 * H, YelkAmbientHex(0xEDEDE8));
			if (S0 < 0.5)
			{
				AppendClothQuad(B, F, S0, S1, M0 * H, M1 * H, (1.0 - M0) * H, (1.0 - M1) * H, YelkAmbientHex(0x1A40CC));
			}
			AppendClothQuad(B, F, S0, S1, (1.0 - M0) * H, (1.0 - M1) * H, H, H, YelkAmbientHex(0xD91A1A));
		}
		return;
	}
	const int32 U = bNear ? 8 : 4;
	const int32 R = Flag.bPennant ? 1 : (bNear ? 4 : 2);
	for (int32 Col = 0; Col < U; ++Col)
	{
		const double S0 = double(Col) / U;
		const double S1 = double(Col + 1) / U;
		for (int32 Row = 0; Row < R; ++Row)
		{
			int32 ColourIndex;
			if (Style == 2)
			{
				ColourIndex = ((8 * Col / U + 4 * Row / R) % 2 == 1) ? 5 : 0;
			}
			else
			{
				const bool bFirst = Flag.bPennant ? (2 * Col < U) : (2 * Row < R);
				ColourIndex = Patterns[Style][bFirst ? 0 : 1];
			}
			const FLinearColor Colour = PaletteColour(ColourIndex);
			if (Flag.bPennant)
			{
				// Both edges close in as S grows: with H 30 they meet at drop 15 when S is 1, so
				// the last quad ends in a point.
				AppendClothQuad(B, F, S0, S1, S0 * H / 2.0, S1 * H / 2.0, H - S0 * H / 2.0, H - S1 * H / 2.0, Colour);
			}
			else
			{
				const double Top = Row * H / R;
				const double Bottom = (Row + 1) * H / R;
				AppendClothQuad(B, F, S0, S1, Top, Top, Bottom, Bottom, Colour);
			}
		}
	}
}

void AYelkAmbient::LoadDecor()
{
	DecorFlags.Empty();
	FString Error;
	const TSharedPtr<const FYelkMeshLibrary> Library = GetMeshLibrary(Error);
	if (!Library.IsValid())
	{
		return;
	}
	const TSharedPtr<FJsonObject> Track =
		LoadJsonObjectFromFile(FPaths::Combine(Library->Folder, FString::Printf(TEXT("track_%s.json"), *TrackName)), YelkMaxTrackFileBytes);
	if (!Track.IsValid())
	{
		return;
	}
	const FString Repo = UYelkCoreLibrary::RepoDir();
	const TSharedPtr<FJsonObject> CarModFix = LoadJsonObjectFromFile(FPaths::Combine(Repo, TEXT("web/carmodfix.json")));
	const TSharedPtr<FJsonObject> ObjProps = LoadJsonObjectFromFile(FPaths::Combine(Repo, TEXT("data/objprops.json")));
	// Only the track file is required; a null for either of the other two selects the fallback in
	// BuildDecorFlags.
	DecorFlags = BuildDecorFlags(*Track, CarModFix.Get(), ObjProps.Get());
}

void AYelkAmbient::BuildPoles()
{
	if (DecorFlags.Num() == 0)
	{
		return;
	}
	FYelkMeshBuffers Buffers;
	const FVector A = UYelkCoreLibrary::GameDirToUE(Wind) * 7.5;
	const FVector B = UYelkCoreLibrary::GameDirToUE(WindSide) * 7.5;
	for (const FYelkDecorFlag& Flag : DecorFlags)
	{
		// One game unit is 5 engine units, so the centre, 82 up, lies at 410, the box's half
		// height, and the pole stands on the foot. Its top at 164 is 4 above the cloth's.
		AppendBox(Buffers, UYelkCoreLibrary::GameToUE(FVector(Flag.X, Flag.Y + 82.0, Flag.Z)), A, B, FVector(0.0, 0.0, 410.0),
			YelkAmbientHex(0x9EA3A8));
	}
	int32 PoleVerts = -1;
	ApplyMeshSection(Buffers, FlagMesh, 0, PoleVerts, GetVertexColorMaterial());
	// Looked up once: the cloth is rebuilt on every tick.
	ClothMaterial = GetClothMaterial();
}

void AYelkAmbient::UpdateFlags(float Dt, const FVector& View)
{
	// Once disabled, one more rebuild at time 0 puts the cloth into its rest pose; then
	// bFlagsFrozen stops the work until the flags are enabled again.
	if (DecorFlags.Num() == 0 || (!bEnabled && bFlagsFrozen))
	{
		return;
	}
	FlagTimer += Dt;
	// Skipping is allowed only while enabled and once a cloth exists, so neither the first build
	// nor the rest pose can be missed. Distance is judged by the first flag alone: 3.6e9 is 60000
	// squared.
	if (bEnabled && FlagClothVerts >= 0)
	{
		const FYelkDecorFlag& First = DecorFlags[0];
		const FVector FirstFoot = UYelkCoreLibrary::GameToUE(FVector(First.X, First.Y, First.Z));
		if ((bLowQuality && FlagTimer < 0.05f) || !FlagMesh->WasRecentlyRendered(0.3f) || FVector::DistSquared(FirstFoot, View) > 3.6e9)
		{
			return;
		}
	}
	FlagTimer = 0.0f;
	// UpdateBirds fills the same buffers, so its last mesh has to be cleared out first.
	FrameBuffers.Vertices.Reset();
	FrameBuffers.Triangles.Reset();
	FrameBuffers.Normals.Reset();
	FrameBuffers.Colors.Reset();
	FrameBuffers.UV0.Reset();
	for (const FYelkDecorFlag& Flag : DecorFlags)
	{
		const FVector Foot = UYelkCoreLibrary::GameToUE(FVector(Flag.X, Flag.Y, Flag.Z));
		AppendFlagCloth(FrameBuffers, Flag, bEnabled ? double(AmbientTime) : 0.0, FVector::Dist(View, Foot) * 0.2, bLowQuality);
	}
	ApplyMeshSection(FrameBuffers, FlagMesh, 1, FlagClothVerts, ClothMaterial != nullptr ? ClothMaterial : GetVertexColorMaterial());
	bFlagsFrozen = !bEnabled;
}
