// The end-of-race watch: the race-end page opens when the telemetry's Crash
// has stayed non-zero over polls that add up to 2.5 s. A poll comes once
// 0.25 s or more of frame time has gathered; a poll that sees Crash at 0, or
// a replay being watched, starts the count again.
#pragma once

#include "CoreMinimal.h"

struct FYelkRaceEndWatch
{
	float CrashPoll = 0.0f; // frame time gathered towards the next poll
	float CrashTime = 0.0f; // how long Crash has stayed non-zero

	// Gathers Dt; false until a poll is due.
	bool IsPollDue(float Dt)
	{
		CrashPoll += Dt;
		return CrashPoll >= 0.25f;
	}
	// The poll; true when the race-end page is to open (the count restarts).
	bool Poll(bool bCrashed, bool bReplayLoaded)
	{
		if (!bReplayLoaded && bCrashed)
		{
			CrashTime += CrashPoll;
			CrashPoll = 0.0f;
			if (CrashTime >= 2.5f)
			{
				CrashTime = 0.0f;
				return true;
			}
			return false;
		}
		CrashTime = 0.0f;
		CrashPoll = 0.0f;
		return false;
	}
};
