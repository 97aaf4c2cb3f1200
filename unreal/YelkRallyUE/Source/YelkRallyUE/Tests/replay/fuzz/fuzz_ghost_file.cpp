// Fuzz target of the ghost file: any bytes are read as a ghost file, header
// only and in full. Besides crashes and undefined behaviour it checks the
// reader's limits (never more samples than the header announces or the cap
// allows, whole samples only, angles within a turn, positions on the grid of
// 4 units) and that what was read writes and reads back unchanged.
#include "Replay/YelkGhostFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (Size > (1u << 20))
	{
		return 0;
	}
	TArray<uint8> Bytes;
	Bytes.Append(Data, static_cast<int32>(Size));

	FYelkGhostRun Header;
	const bool bHeader = ReadGhostFile(Bytes, Header, true);
	FYelkGhostRun Run;
	const bool bFull = ReadGhostFile(Bytes, Run, false);
	if (bHeader != bFull || (bFull && Size < 28))
	{
		abort();
	}
	if (!bFull)
	{
		return 0;
	}
	if (Header.TrackHash != Run.TrackHash || Header.FinishStep != Run.FinishStep || !Header.Samples.IsEmpty())
	{
		abort();
	}
	const uint32 Cap = Run.StoredSamples < 24000u ? Run.StoredSamples : 24000u;
	// Every sample takes at least six bytes.
	if (static_cast<uint32>(Run.Samples.Num()) > Cap || static_cast<size_t>(Run.Samples.Num()) * 6 > Size - 28)
	{
		abort();
	}
	for (const FYelkGhostSample& S : Run.Samples)
	{
		if ((S.X & 3) != 0 || (S.Y & 3) != 0 || (S.Z & 3) != 0)
		{
			abort();
		}
		if (S.Yaw < 0 || S.Yaw >= 1024 || S.Pitch < 0 || S.Pitch >= 1024 || S.Roll < 0 || S.Roll >= 1024)
		{
			abort();
		}
	}
	RebuildGhostCrossings(Run);
	if (Run.Crossings.Num() > 900 || Run.CrossingByTile.Num() != Run.Crossings.Num())
	{
		abort();
	}
	(void)IsUsableGhostHeader(Header);

	FYelkGhostRun Again;
	if (!ReadGhostFile(WriteGhostFile(Run), Again, false) || Again.Samples.Num() != Run.Samples.Num())
	{
		abort();
	}
	for (int32 i = 0; i < Run.Samples.Num(); ++i)
	{
		if (!(Again.Samples[i] == Run.Samples[i]))
		{
			abort();
		}
	}
	return 0;
}
