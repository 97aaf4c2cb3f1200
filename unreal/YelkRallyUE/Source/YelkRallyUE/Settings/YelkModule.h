// The game module's start-up statics and its exit-time work.
//
// At static construction the module registers itself ("YelkRallyUE", the
// primary game module, which also names the project), schedules the car
// audio's volume variables for registration, and registers ten `yelk.*`
// console variables:
//
//   yelk.CarPaint    int   0    player's paint 0..6 (looks only)
//   yelk.PickAny     int   0    selectors may confirm items that cannot be driven yet
//   yelk.Clouds      int   2    0 none, 1 as on the web, 2 volumetric
//   yelk.Flowers     int   1    0 / 1
//   yelk.FovScale    float 1.0  camera field-of-view multiplier
//   yelk.Quality     int   3    quality level 0 (web look) .. 3 (ultra)
//   yelk.Rain        float 0    rain 0..1 (looks only)
//   yelk.Snow        float 0    snow 0..1 (looks only)
//   yelk.Units       int   0    HUD units 0 km/h, 1 mph
//   yelk.Vegetation  int   2    0 off, 1 trees as on the web, 2 denser, 3 max
//
// The settings store overwrites eight of them from its options whenever it
// applies them; the defaults hold only until the store is first used.
//
// At exit the ray-tracing switch prepared by the settings store is written
// into the engine's generated Engine.ini (WriteEngineIniAtExit).
#pragma once

#include "CoreMinimal.h"

#include <string>

// The exit-time Engine.ini text prepared by the settings store: the full path
// of <Saved>/Config/Windows/Engine.ini and the section text to put there.
// Both empty until the store needs them.
struct FYelkEngineIniBuffer
{
	FString Path;
	FString Text;
};

FYelkEngineIniBuffer& GetEngineIniBuffer();

// Writes the buffered section into the file at the buffered path: the file's
// other sections and lines are kept, each key of the buffered section
// replaces the line of that key in the file's section of that name (or is
// added at the section's end; a missing section is appended). The file is
// replaced through a temporary file in its folder; a folder that does not
// exist, or a write that fails, leaves the file as it was. Then both strings
// are released, so a second call does nothing. Runs at process exit.
void WriteEngineIniAtExit();

// Merges the section text Update ("[Section]" then "key=value" lines) into the
// ini text Existing as WriteEngineIniAtExit does; the line ending of new lines
// follows Existing (CR LF when it has none).
std::string MergeIniSection(const std::string& Existing, const std::string& Update);

// The slogan the ambient banner plane trails behind it.
const FString& GetBannerText();

// The car audio's volume variables yelk.Vol.Master, .Engine, .Sfx and .Music:
// registers the missing ones as float variables with the default 1.0.
// Scheduled at static construction for the end of engine start-up.
void RegisterVolumeCVars();

// The colours of the version label and of the early-access banner (sRGB
// "8f877a" and "ffb35c" in linear form, alpha 1).
const FLinearColor& GetVersionLabelColor();
const FLinearColor& GetEarlyAccessColor();
