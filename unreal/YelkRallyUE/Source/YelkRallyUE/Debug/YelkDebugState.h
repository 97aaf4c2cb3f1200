// The debug tools' process-wide state: it outlives the level that every
// race start, restart and return to the menu reopens, so a view mode, a
// gravity override or an open panel chosen in one race holds in the next.
//
// The switches YelkPhysView=, YelkDebugCG, YelkCarPaint=, YelkGravity= and
// YelkDebugPanel are read once per process, by the first car pawn; what
// the panel changes afterwards is never overwritten by them.
//
// Game thread only.
#pragma once

#include "CoreMinimal.h"
#include "UObject/WeakObjectPtr.h"

class AYelkDebugActor;

// Physics view: 0 off, 1 edge lines over the scene, 2 physics only, 3 the
// physics with the car's boxes and live forces.
extern YELKRALLYUE_API int32 GYelkPhysViewMode;
// The centre of gravity and the wheel forces are drawn.
extern YELKRALLYUE_API bool GYelkShowCG;
// The debug panel is open, or opens with the next level.
extern YELKRALLYUE_API bool GYelkPanelOpen;
// Gravity override in m/s²; 0 is the simulation's own gravity.
extern YELKRALLYUE_API double GYelkGravity;
extern YELKRALLYUE_API bool GYelkDebugSwitchesRead;
// The debug actor of the running level.
extern YELKRALLYUE_API TWeakObjectPtr<AYelkDebugActor> GYelkCurrentDebugActor;

// Reads the debug switches of the command line unless they were read.
YELKRALLYUE_API void ReadDebugSwitches();

// The trailer's load in kilograms that the options carry ("trl"): the
// command line's YelkTrailer=, else the saved load, else the panel's choice.
YELKRALLYUE_API double GetDebugTrailerLoadKg();

// An override is in force: the options must be re-applied after a restart.
YELKRALLYUE_API bool NeedsOptionsOverride();

// The options JSON with "grav" set (a gravity override) or removed, and
// "trl" set to the trailer's load or removed. Text that is no JSON object is
// replaced by an object holding only the overrides. Condensed, members in
// their order ("trl" after "grav" when it is new).
YELKRALLYUE_API FString AddGravityToOptions(const FString& OptionsJson);
