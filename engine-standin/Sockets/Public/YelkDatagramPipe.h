// FYelkDatagramPipe (stand-in only): an impaired network between the UDP
// sockets of this process, for tests. While it is installed, every datagram
// that a socket sends is held and leaves later, or never, or twice:
//
//   loss         the datagram is dropped (LossPercent)
//   duplication  a second copy follows it (DuplicatePercent)
//   reordering   it is held ReorderDelayMs longer, so later ones overtake it
//                (ReorderPercent)
//   delay        every datagram is held DelayMs plus up to JitterMs
//
// Time is FPlatformTime::Seconds (which tests drive by hand through its
// injected source); the choices come from a generator seeded with Seed, so
// the same traffic at the same times is impaired the same way. Held
// datagrams leave, in the order of their times (ties in sending order), when
// any socket sends, receives or asks for pending data, or on Pump.
#pragma once

#include "CoreMinimal.h"

struct FYelkPipeConditions
{
	double LossPercent = 0.0;
	double DuplicatePercent = 0.0;
	double ReorderPercent = 0.0;
	double DelayMs = 0.0;
	double JitterMs = 0.0;
	double ReorderDelayMs = 40.0;
	uint32 Seed = 1;
};

struct FYelkPipeStats
{
	int64 Sent = 0;       // datagrams handed to the pipe
	int64 Lost = 0;
	int64 Duplicated = 0;
	int64 Reordered = 0;
	int64 Delivered = 0;  // copies that left the pipe
};

class FYelkDatagramPipe
{
public:
	// Starts (or restarts with new conditions and fresh counters) the pipe.
	static void Install(const FYelkPipeConditions& Conditions);
	// Ends it; datagrams still held are dropped.
	static void Uninstall();
	static bool IsInstalled();
	// Sends every held datagram whose time has come.
	static void Pump();
	static FYelkPipeStats GetStats();
	static int32 NumHeld();
};
