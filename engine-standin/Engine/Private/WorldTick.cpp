/*
 * Runs one frame of a world: clocks first, then tick functions up to TG_PostPhysics, then timers,
 * then the remaining groups. The schedule is built once per frame, so each function is checked
 * again just before it runs.
 */
#include "Engine/World.h"

#include "EngineLogs.h"
#include "GameFramework/WorldSettings.h"
#include "TickSchedule.h"

void UWorld::Tick(ELevelTick TickType, float DeltaSeconds)
{
	if (bEnded)
	{
		return;
	}
	bTicking = true;
	AddedThisFrame.Reset();
	TickLog.Reset();

	const float Dilation = WorldSettings ? WorldSettings->GetEffectiveTimeDilation() : 1.0f;
	RealTimeSeconds += DeltaSeconds;
	// With DeltaSeconds 0.02 and dilation 0.5, real time gains 0.02 and game time 0.01. A pause
	// stops the game clocks, but functions that still tick get this delta.
	DeltaTimeSeconds = DeltaSeconds * Dilation;
	if (!bPaused)
	{
		TimeSeconds += DeltaTimeSeconds;
		UnpausedTimeSeconds += DeltaTimeSeconds;
	}

	const FYelkTickSchedule Schedule(TickFunctions, bPaused);
	if (Schedule.HadCycle())
	{
		UE_LOG(LogEngine, Warning, TEXT("Tick prerequisites form a cycle; it is broken in registration order"));
	}
	const ELevelTick Type = bPaused ? LEVELTICK_PauseTick : TickType;
	auto RunGroups = [&](ETickingGroup First, ETickingGroup Last) {
		for (int32 Group = First; Group <= Last; ++Group)
		{
			for (FTickFunction* Function : Schedule.GetGroup(static_cast<ETickingGroup>(Group)))
			{
				// A tick earlier in the frame may have switched this one off,
				// unregistered it or registered it only now.
				if (!TickFunctions.Contains(Function) || AddedThisFrame.Contains(Function) || !Function->IsTickFunctionEnabled())
				{
					continue;
				}
				if (bLogTicks)
				{
					TickLog.Add(Function->DiagnosticMessage());
				}
				Function->ExecuteTick(DeltaTimeSeconds, Type);
			}
		}
	};
	RunGroups(TG_PrePhysics, TG_PostPhysics);
	// Timers see the results of the physics groups and stand still during a pause.
	if (!bPaused)
	{
		TimerManager->Tick(DeltaTimeSeconds);
	}
	RunGroups(TG_PostUpdateWork, TG_NewlySpawned);
	bTicking = false;
}
