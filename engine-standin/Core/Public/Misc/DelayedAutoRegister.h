// Work that a static object hands to the engine to run at a given phase of
// engine start-up, once the systems it needs exist.
//
//   static FDelayedAutoRegisterHelper Helper(EDelayedRegisterRunPhase::EndOfEngineInit, [] { ... });
//
// A helper made after its phase has already run runs its work at once.
// Stand-in only: the engine loop of the stand-in (or a test) runs the phases
// with FDelayedAutoRegisterHelper::RunAndClearDelayedAutoRegisterDelegates.
#pragma once

#include "CoreTypes.h"
#include "Templates/Function.h"

enum class EDelayedRegisterRunPhase : uint8
{
	StartOfEnginePreInit = 0,
	FileSystemReady = 1,
	TaskGraphSystemReady = 2,
	StatSystemReady = 3,
	IniSystemReady = 4,
	EarliestPossiblePluginsLoaded = 5,
	ShaderTypesReady = 6,
	PreObjectSystemReady = 7,
	ObjectSystemReady = 8,
	DeviceProfileManagerReady = 9,
	GameThreadReady = 10,
	EndOfEngineInit = 11,
	NumPhases,
};

struct FDelayedAutoRegisterHelper
{
	FDelayedAutoRegisterHelper(EDelayedRegisterRunPhase Phase, TFunction<void()> RegistrationFunction);

	// Runs (in the order they were handed over) and forgets the work of Phase;
	// later helpers of that phase run at once.
	static void RunAndClearDelayedAutoRegisterDelegates(EDelayedRegisterRunPhase Phase);
	// Stand-in only: how much work waits for Phase.
	static int32 NumPending(EDelayedRegisterRunPhase Phase);
};
