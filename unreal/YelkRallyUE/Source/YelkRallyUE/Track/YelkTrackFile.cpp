/*
 * Reads the parts of a track file that its users share and turns damaged values into usable ones
 * before they reach a loop bound or an integer. The functions keep no state and work on an already
 * parsed JSON object, so loading and parsing stay with the caller. Positions are returned in game
 * units; mapping them to engine axes is left to the caller as well.
 */
#include "Track/YelkTrackFile.h"

#include "Misc/Paths.h"

#include <cmath>

namespace
{
	constexpr double DefaultTile = 1024.0;
	// The game draws the classic 30 x 30 grid; a larger count in a damaged
	// file would only cost memory and time.
	constexpr int32 MaxTiles = 30;
}

namespace YelkTrackFile
{
	FString PathFor(const FString& Folder, const FString& Track)
	{
		return FPaths::Combine(Folder, FString::Printf(TEXT("track_%s.json"), *Track));
	}

	int32 TruncateToInt(double Value)
	{
		// This test comes first because clamping does not make NaN convertible. Infinities give 0
		// too, while 2.9 gives 2 and -2.9 gives -2.
		if (!std::isfinite(Value))
		{
			return 0;
		}
		return static_cast<int32>(FMath::Clamp(Value, -1.0e6, 1.0e6));
	}

	TArray<FYelkTrackInstance> ReadInstances(const FJsonObject& Track)
	{
		TArray<FYelkTrackInstance> Instances;
		const TArray<TSharedPtr<FJsonValue>>* Entries = nullptr;
		if (!Track.TryGetArrayField(TEXT("instances"), Entries) || Entries == nullptr)
		{
			return Instances;
		}
		for (const TSharedPtr<FJsonValue>& Entry : *Entries)
		{
			const TSharedPtr<FJsonObject>* Object = nullptr;
			if (!Entry.IsValid() || !Entry->TryGetObject(Object) || Object == nullptr || !Object->IsValid())
			{
				continue;
			}
			const TArray<TSharedPtr<FJsonValue>>* P = nullptr;
			double XYZ[3] = { 0.0, 0.0, 0.0 };
			bool bPosition = (*Object)->TryGetArrayField(TEXT("p"), P) && P != nullptr && P->Num() >= 3;
			for (int32 Axis = 0; bPosition && Axis < 3; ++Axis)
			{
				// The first bad number ends the loop and drops the entry. Numbers after the third
				// are never looked at.
				bPosition = (*P)[Axis].IsValid() && (*P)[Axis]->TryGetNumber(XYZ[Axis]) && std::isfinite(XYZ[Axis]);
			}
			if (!bPosition)
			{
				continue;
			}
			FYelkTrackInstance Instance;
			(*Object)->TryGetStringField(TEXT("kind"), Instance.Kind);
			(*Object)->TryGetStringField(TEXT("mesh"), Instance.Mesh);
			double Rot = 0.0;
			if ((*Object)->TryGetNumberField(TEXT("rot"), Rot))
			{
				// A missing "rot" leaves 0 turns. The count is not reduced to 0 .. 3 here;
				// YelkMeshData::Turn masks it.
				Instance.QuarterTurns = TruncateToInt(Rot);
			}
			Instance.Position = FVector(XYZ[0], XYZ[1], XYZ[2]);
			Instances.Add(Instance);
		}
		return Instances;
	}

	bool ReadTiles(const FJsonObject& Track, int32 Wanted, int32& OutX, int32& OutZ)
	{
		const TArray<TSharedPtr<FJsonValue>>* Tiles = nullptr;
		if (!Track.TryGetArrayField(TEXT("tiles"), Tiles) || Tiles == nullptr || Tiles->Num() < Wanted)
		{
			return false;
		}
		int32 Values[2] = { 30, 30 };
		for (int32 Index = 0; Index < FMath::Min(Wanted, 2); ++Index)
		{
			double Number = 0.0;
			if ((*Tiles)[Index].IsValid())
			{
				(*Tiles)[Index]->TryGetNumber(Number);
			}
			// With two counts wanted, [20, 50] gives 20 and 30. An entry that is no number stays 0
			// and is raised to 1. With one wanted, the second output is 30.
			Values[Index] = FMath::Clamp(TruncateToInt(Number), 1, MaxTiles);
		}
		OutX = Values[0];
		OutZ = Values[1];
		return true;
	}

	double ReadTileSize(const FJsonObject& Track)
	{
		double Tile = DefaultTile;
		// The size ends up as a divisor through the layout's world size, so zero and negative
		// values must not pass.
		if (!Track.TryGetNumberField(TEXT("tile"), Tile) || !std::isfinite(Tile) || Tile <= 0.0 || Tile >= 1.0e6)
		{
			return DefaultTile;
		}
		return Tile;
	}

	bool IsKind(const FYelkTrackInstance& Instance, const TCHAR* Kind)
	{
		return Instance.Kind.Equals(Kind, ESearchCase::IgnoreCase);
	}

	bool IsFinish(const FString& MeshName)
	{
		return MeshName.EndsWith(TEXT(":fini"), ESearchCase::IgnoreCase);
	}
}
