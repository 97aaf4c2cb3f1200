/*
 * Turns a ghost run into its compact file and back, and finds from its samples when grid tiles
 * were first entered. Positions are rounded to 4 units and samples are stored as differences from
 * the one before, so the reader must sum them in file order from the same zero start as the
 * writer. ReadGhostFile fills the header fields and samples but leaves crossings and splits empty
 * until RebuildGhostCrossings runs. The crossing list and its map by tile are filled together by
 * AddGhostCrossing, which expects samples in rising order.
 */
#include "Replay/YelkGhostFile.h"

#include <cmath>

void FYelkGhostRun::Reset()
{
	*this = FYelkGhostRun();
}

// Unsigned arithmetic wraps by definition, which the hash relies on. Passing an earlier result as
// Hash gives the same value as hashing both pieces joined, and GhostFileName uses this.
uint32 GhostFnv1a(const uint8* Data, int32 Size, uint32 Hash)
{
	for (int32 i = 0; i < Size; ++i)
	{
		Hash ^= Data[i];
		Hash *= 16777619u;
	}
	return Hash;
}

uint32 GhostTrackHash(const TArray<uint8>& TrackMap)
{
	if (TrackMap.Num() != 2 * YelkGhostFile::GridTiles * YelkGhostFile::GridTiles)
	{
		return 0;
	}
	return GhostFnv1a(TrackMap.GetData(), TrackMap.Num());
}

FString GhostCarId(const FString& CarId)
{
	FString Out = CarId.Left(4);
	while (Out.Len() < 4)
	{
		Out.AppendChar(TEXT(' '));
	}
	return Out;
}

namespace
{
	// The low bytes of the id's first four characters, as the file and the
	// file name carry them.
	int32 CarIdBytes(const FString& CarId, uint8 (&Out)[4])
	{
		const int32 Count = FMath::Min(CarId.Len(), 4);
		for (int32 i = 0; i < 4; ++i)
		{
			Out[i] = i < Count ? static_cast<uint8>(static_cast<uint32>(CarId[i]) & 0xFFu) : 0;
		}
		return Count;
	}

	// Plain division cuts towards zero, which would put position -1 in tile 0. Stepping down on a
	// negative remainder gives tile -1, so GhostTileKey sees it as off the grid.
	int32 FloorDiv(int64 Value, int64 Divisor)
	{
		int64 Q = Value / Divisor;
		if ((Value % Divisor != 0) && ((Value < 0) != (Divisor < 0)))
		{
			--Q;
		}
		return static_cast<int32>(Q);
	}

	// q = floor(V / 4 + 0.5): halves rounded up.
	int32 Quantise(int32 V)
	{
		// Widened before adding 2, so a value near the int32 limit cannot overflow. Examples: 2
		// gives 1, -2 gives 0 and -3 gives -1.
		return FloorDiv(static_cast<int64>(V) + 2, 4);
	}

	// ((d mod 1024) + 512) mod 1024 - 512 with a non-negative modulo.
	int32 WrapAngleDelta(int64 D)
	{
		// Takes the short way round: from 10 to 1020 the difference 1010 becomes (1010 + 512) mod
		// 1024 - 512 = -14.
		int64 M = D % 1024;
		if (M < 0)
		{
			M += 1024;
		}
		return static_cast<int32>((M + 512) % 1024 - 512);
	}

	void PutU32(TArray<uint8>& Out, uint32 V)
	{
		for (int32 i = 0; i < 4; ++i)
		{
			Out.Add(static_cast<uint8>((V >> (8 * i)) & 0xFFu));
		}
	}

	uint32 GetU32(const uint8* P)
	{
		return static_cast<uint32>(P[0]) | (static_cast<uint32>(P[1]) << 8) | (static_cast<uint32>(P[2]) << 16)
			| (static_cast<uint32>(P[3]) << 24);
	}

	void PutNumber(TArray<uint8>& Out, int32 V)
	{
		// Zigzag puts the sign in the lowest bit so that small negative numbers stay short: -14
		// becomes 27, one byte. 300 becomes 600 and takes two, D8 then 04, the high bit saying
		// that more follows.
		uint32 Zig = (static_cast<uint32>(V) << 1) ^ static_cast<uint32>(V >> 31);
		while (Zig >= 0x80u)
		{
			Out.Add(static_cast<uint8>((Zig & 0x7Fu) | 0x80u));
			Zig >>= 7;
		}
		Out.Add(static_cast<uint8>(Zig));
	}

	// One number at Pos; false when the data ends before its last byte.
	// Groups beyond 32 bits are read past and dropped.
	bool GetNumber(const TArray<uint8>& Bytes, int32& Pos, int32& Out)
	{
		uint32 Zig = 0;
		int32 Shift = 0;
		while (Pos < Bytes.Num())
		{
			const uint8 Byte = Bytes[Pos++];
			// Shifting a 32-bit value by 32 or more is undefined, so later groups only move Pos on
			// to the end of the number.
			if (Shift < 32)
			{
				Zig |= static_cast<uint32>(Byte & 0x7Fu) << Shift;
			}
			Shift += 7;
			if ((Byte & 0x80u) == 0)
			{
				// Undoes the zigzag: an odd value flips all bits after halving, so 27 gives 13 and
				// then -14.
				Out = static_cast<int32>((Zig >> 1) ^ (0u - (Zig & 1u)));
				return true;
			}
		}
		return false;
	}

	// A boundary crossing fraction along one axis, 1 when the tile index stays.
	double AxisCrossing(int32 Old, int32 New)
	{
		const int32 OldTile = FloorDiv(Old, YelkGhostFile::TileUnits);
		const int32 NewTile = FloorDiv(New, YelkGhostFile::TileUnits);
		if (OldTile == NewTile || Old == New)
		{
			return 1.0;
		}
		// Going up, the edge crossed is the start of the next tile; going down, it is the start of
		// the old one. From 65000 to 66000 the fraction is (65536 - 65000) / 1000 = 0.536.
		const double Boundary = static_cast<double>(NewTile > OldTile ? static_cast<int64>(OldTile) + 1 : OldTile)
			* YelkGhostFile::TileUnits;
		const double F = (Boundary - Old) / (static_cast<double>(New) - Old);
		return FMath::Clamp(F, 0.0, 1.0);
	}
}

FString GhostFileName(uint32 TrackHash, const FString& CarId)
{
	uint8 Id[4];
	const int32 Count = CarIdBytes(CarId, Id);
	// Only the characters present are hashed, not the zero fill, so an id padded with spaces and
	// the same id unpadded give different names.
	return FString::Printf(TEXT("%08X.GHO"), GhostFnv1a(Id, Count, TrackHash));
}

int32 GhostTileKey(const FYelkGhostSample& Sample)
{
	const int32 Tx = FloorDiv(Sample.X, YelkGhostFile::TileUnits);
	const int32 Tz = FloorDiv(Sample.Z, YelkGhostFile::TileUnits);
	if (Tx < 0 || Tx >= YelkGhostFile::GridTiles || Tz < 0 || Tz >= YelkGhostFile::GridTiles)
	{
		return -1;
	}
	// 32 exceeds the 30 rows, so no two tiles share a key: tile (2, 5) gives 64 + 24 = 88, and the
	// largest key is 957.
	return Tx * 32 + 29 - Tz;
}

int32 AddGhostCrossing(FYelkGhostRun& Run, int32 Index)
{
	if (!Run.Samples.IsValidIndex(Index))
	{
		return -1;
	}
	const FYelkGhostSample& New = Run.Samples[Index];
	const int32 Key = GhostTileKey(New);
	if (Key < 0 || Run.CrossingByTile.Contains(Key))
	{
		return -1;
	}
	double Step = 0.0;
	if (Index >= 1)
	{
		const FYelkGhostSample& Old = Run.Samples[Index - 1];
		if (GhostTileKey(Old) == Key)
		{
			return -1;
		}
		// An axis that stays in its tile answers 1 and leaves the choice to the other. With
		// fraction 0.536 at Index 10 the step is 9.536.
		const double C = FMath::Min(AxisCrossing(Old.X, New.X), AxisCrossing(Old.Z, New.Z));
		Step = (Index - 1) + C;
	}
	Run.Crossings.Add(FYelkGhostCrossing{Key, Step});
	Run.CrossingByTile.Add(Key, Step);
	return Key;
}

void RebuildGhostCrossings(FYelkGhostRun& Run)
{
	// The old entries must go first, because AddGhostCrossing turns down a tile that is already in
	// the map.
	Run.Crossings.Reset();
	Run.CrossingByTile.Reset();
	Run.Splits.Reset();
	for (int32 i = 0; i < Run.Samples.Num(); ++i)
	{
		AddGhostCrossing(Run, i);
	}
	// Indices 2, 5, 8 and so on: the third, sixth and ninth crossings. Fewer than three give no
	// splits.
	for (int32 i = 2; i < Run.Crossings.Num(); i += 3)
	{
		Run.Splits.Add(Run.Crossings[i].Tile);
	}
}

TArray<uint8> WriteGhostFile(const FYelkGhostRun& Run)
{
	TArray<uint8> Out;
	Out.Reserve(YelkGhostFile::HeaderSize + 8 * Run.Samples.Num());
	for (const char C : {'G', 'H', 'O', '1'})
	{
		Out.Add(static_cast<uint8>(C));
	}
	PutU32(Out, Run.TrackHash);
	uint8 Id[4];
	CarIdBytes(Run.CarId, Id);
	for (const uint8 B : Id)
	{
		Out.Add(B);
	}
	// The order of these four fields must match the offsets 12, 16, 20 and 24 in ReadGhostFile.
	// The count comes from Samples, not from StoredSamples.
	PutU32(Out, Run.FinishStep);
	PutU32(Out, Run.FinishMark);
	PutU32(Out, static_cast<uint32>(Run.Samples.Num()));
	PutU32(Out, Run.SavedMinutes);

	int32 PrevQ[3] = {0, 0, 0};
	int32 PrevA[3] = {0, 0, 0};
	for (const FYelkGhostSample& S : Run.Samples)
	{
		// Differences are taken between rounded values, so rounding errors do not add up along the
		// run: a position is read back as its own rounded value times 4.
		const int32 Q[3] = {Quantise(S.X), Quantise(S.Y), Quantise(S.Z)};
		const int32 A[3] = {S.Yaw, S.Pitch, S.Roll};
		for (int32 k = 0; k < 3; ++k)
		{
			// Quantised positions span 2^30, so their differences fit.
			PutNumber(Out, Q[k] - PrevQ[k]);
			PrevQ[k] = Q[k];
		}
		for (int32 k = 0; k < 3; ++k)
		{
			PutNumber(Out, WrapAngleDelta(static_cast<int64>(A[k]) - PrevA[k]));
			PrevA[k] = A[k];
		}
	}
	return Out;
}

bool ReadGhostFile(const TArray<uint8>& Bytes, FYelkGhostRun& Out, bool bHeaderOnly)
{
	// Needed for more than tidiness: the id is appended character by character below, and a
	// refused file must leave an empty run.
	Out.Reset();
	if (Bytes.Num() < YelkGhostFile::HeaderSize)
	{
		return false;
	}
	const uint8* P = Bytes.GetData();
	if (P[0] != 'G' || P[1] != 'H' || P[2] != 'O' || P[3] != '1')
	{
		return false;
	}
	Out.TrackHash = GetU32(P + 4);
	for (int32 i = 0; i < 4 && P[8 + i] != 0; ++i)
	{
		Out.CarId.AppendChar(static_cast<TCHAR>(P[8 + i]));
	}
	Out.FinishStep = GetU32(P + 12);
	Out.FinishMark = GetU32(P + 16);
	Out.StoredSamples = GetU32(P + 20);
	Out.SavedMinutes = GetU32(P + 24);
	if (bHeaderOnly)
	{
		return true;
	}

	// The smaller value is picked while still unsigned, so a huge count in the header can neither
	// turn negative nor reserve more than MaxSamples.
	const int32 Wanted = static_cast<int32>(FMath::Min<uint32>(Out.StoredSamples, YelkGhostFile::MaxSamples));
	Out.Samples.Reserve(Wanted);
	int32 Pos = YelkGhostFile::HeaderSize;
	// Running sums wrap on 32 bits: a hostile file may add up to anything.
	uint32 SumQ[3] = {0, 0, 0};
	int32 PrevA[3] = {0, 0, 0};
	while (Pos < Bytes.Num() && Out.Samples.Num() < Wanted)
	{
		int32 D[6];
		bool bWhole = true;
		for (int32 k = 0; k < 6 && bWhole; ++k)
		{
			bWhole = GetNumber(Bytes, Pos, D[k]);
		}
		if (!bWhole)
		{
			break; // a sample cut short is not a sample
		}
		FYelkGhostSample S;
		int32* Position[3] = {&S.X, &S.Y, &S.Z};
		for (int32 k = 0; k < 3; ++k)
		{
			SumQ[k] += static_cast<uint32>(D[k]);
			*Position[k] = static_cast<int32>(SumQ[k] * 4u);
		}
		int32* Angle[3] = {&S.Yaw, &S.Pitch, &S.Roll};
		for (int32 k = 0; k < 3; ++k)
		{
			// Summed in 64 bits because a stored difference may be any int32. Angles come back as
			// 0..1023, so a yaw written as -14 is read as 1010.
			int64 A = (static_cast<int64>(PrevA[k]) + D[3 + k]) % 1024;
			if (A < 0)
			{
				A += 1024;
			}
			PrevA[k] = static_cast<int32>(A);
			*Angle[k] = PrevA[k];
		}
		Out.Samples.Add(S);
	}
	// Also true when fewer samples came than the header claims; compare Samples.Num() with
	// StoredSamples to tell.
	return true;
}

bool IsUsableGhostHeader(const FYelkGhostRun& Header)
{
	// Sample i follows step i, so a finish at step 400 needs at least 401 samples. This tests the
	// header's count, not the samples actually read.
	return Header.FinishMark != 0 && Header.StoredSamples <= static_cast<uint32>(YelkGhostFile::MaxSamples)
		&& Header.StoredSamples > Header.FinishStep;
}
