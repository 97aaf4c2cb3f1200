/*
 * Declares the command-line switches in one table and reads them only through it. A reader first
 * asks Declared, which finds the entry by name and checks that it is a flag or a value as the
 * reader expects; only then does FParse search the given command line, or the process's own when
 * none is given. An undeclared name is logged and counts as absent, so a new switch needs its
 * table entry before it can be read here. Ranges are kept in the table but applied only by
 * IsInYelkSwitchRange and YelkSwitchValueInRange.
 */
#include "Common/YelkSwitches.h"

#include "Logging/LogMacros.h"
#include "Misc/CString.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"

// The category is local to its translation unit. YelkRaceSwitches.cpp defines one under the same
// name, so the two files have to be compiled as separate units.
DEFINE_LOG_CATEGORY_STATIC(LogYelkSwitches, Log, All);

namespace
{
	// Each row gives the name, the type, the lower and upper bound and a description. The name is
	// the exact text searched for: a value switch ends in "=", a flag does not, which lets
	// YelkGhostDemo and YelkGhostDemo= stand as two switches. A limit mentioned only in the
	// description is not enforced here: YelkCam= has the bounds 1 and 7, while YelkVol= speaks of
	// 0 to 1 but has 0.0 for both numbers. The array is built during static initialisation, so
	// lookups belong after that.
	const TArray<FYelkSwitchDef> Switches = {
		{ TEXT("YelkTrack="), EYelkSwitchType::Text, 0.0, 0.0, TEXT("the track to race (its id, e.g. OKRUH)") },
		{ TEXT("YelkCar="), EYelkSwitchType::Text, 0.0, 0.0, TEXT("the car to race (its id); brings YelkTrack=, YelkGear= and YelkSim with it") },
		{ TEXT("YelkGear="), EYelkSwitchType::Text, 0.0, 0.0, TEXT("\"manual\" for the manual gearbox, anything else automatic") },
		{ TEXT("YelkSim"), EYelkSwitchType::Flag, 0.0, 0.0, TEXT("the simulation model instead of the arcade one (with YelkCar=)") },
		{ TEXT("YelkOpp="), EYelkSwitchType::Integer, 0.0, 0.0, TEXT("the opponent number, 0 for none; alone it races the default car") },
		{ TEXT("YelkOppCar="), EYelkSwitchType::Text, 0.0, 0.0, TEXT("the opponent's car id (four letters)") },
		{ TEXT("YelkOpts="), EYelkSwitchType::List, 0.0, 0.0, TEXT("core options as key:value items set into the race options") },
		{ TEXT("YelkWheels="), EYelkSwitchType::Text, 0.0, 0.0, TEXT("the wheel look, design and finish") },
		{ TEXT("YelkCarVisual="), EYelkSwitchType::Text, 0.0, 0.0, TEXT("the car look the race shows") },
		{ TEXT("YelkTrailer="), EYelkSwitchType::Number, 0.0, 0.0, TEXT("the trailer load in kg") },
		{ TEXT("YelkTrailerReplay"), EYelkSwitchType::Flag, 0.0, 0.0, TEXT("the trailer check replays its race") },
		{ TEXT("YelkStageCars="), EYelkSwitchType::List, 0.0, 0.0, TEXT("display cars stood in the world: car, paint, position and heading") },
		{ TEXT("YelkReplay"), EYelkSwitchType::Flag, 0.0, 0.0, TEXT("the reference-replay run: no settings are saved") },
		{ TEXT("YelkReplayFile="), EYelkSwitchType::Text, 0.0, 0.0, TEXT("a replay to load and play (a name in the replay folders or a path)") },
		{ TEXT("YelkReplayName="), EYelkSwitchType::Text, 0.0, 0.0, TEXT("the name the race's replay is saved under") },
		{ TEXT("YelkReplayDemo"), EYelkSwitchType::Flag, 0.0, 0.0, TEXT("the replay controls play their demonstration") },
		{ TEXT("YelkReplayFlow"), EYelkSwitchType::Flag, 0.0, 0.0, TEXT("the replay controls run their flow check") },
		{ TEXT("YelkReplaySpeed="), EYelkSwitchType::Number, 0.0, 0.0, TEXT("the replay speed nearest this factor") },
		{ TEXT("YelkCamAt="), EYelkSwitchType::List, 0.0, 0.0, TEXT("replay camera changes, a list of times") },
		{ TEXT("YelkShots="), EYelkSwitchType::List, 0.0, 0.0, TEXT("screenshot times in seconds") },
		{ TEXT("YelkShotUI"), EYelkSwitchType::Flag, 0.0, 0.0, TEXT("screenshots keep the menus and the HUD") },
		{ TEXT("YelkQuit="), EYelkSwitchType::Number, 0.0, 0.0, TEXT("seconds after which the game quits") },
		{ TEXT("YelkDrive"), EYelkSwitchType::Flag, 0.0, 0.0, TEXT("the autopilot drives the car") },
		{ TEXT("YelkRewindAt="), EYelkSwitchType::List, 0.0, 0.0, TEXT("rewind times in seconds") },
		{ TEXT("YelkHoldKeys="), EYelkSwitchType::List, 0.0, 0.0, TEXT("keys held over spans of seconds: Key@from-to items") },
		{ TEXT("YelkScreen="), EYelkSwitchType::Text, 0.0, 0.0, TEXT("a front-end screen staged unattended (flow, options:N, credits, ...)") },
		{ TEXT("YelkSelSim="), EYelkSwitchType::List, 0.0, 0.0, TEXT("keys the selector run presses") },
		{ TEXT("YelkSelCur="), EYelkSwitchType::Text, 0.0, 0.0, TEXT("the id the selector run starts on") },
		{ TEXT("YelkLangSim="), EYelkSwitchType::List, 0.0, 0.0, TEXT("keys the language page run presses") },
		{ TEXT("YelkSysLang="), EYelkSwitchType::Text, 0.0, 0.0, TEXT("the system language tag the language page assumes") },
		{ TEXT("YelkLang="), EYelkSwitchType::Text, 0.0, 0.0, TEXT("the language of the texts (its code)") },
		{ TEXT("YelkDumpLang"), EYelkSwitchType::Flag, 0.0, 0.0, TEXT("the language tables are written out") },
		{ TEXT("YelkControlsCapture"), EYelkSwitchType::Flag, 0.0, 0.0, TEXT("the controls page opens capturing a key") },
		{ TEXT("YelkTouch"), EYelkSwitchType::Flag, 0.0, 0.0, TEXT("the touch pad is shown") },
		{ TEXT("YelkHud="), EYelkSwitchType::Integer, 0.0, 0.0, TEXT("0 hides the HUD") },
		{ TEXT("YelkDash="), EYelkSwitchType::Integer, 0.0, 0.0, TEXT("1 shows the dashboard, 0 hides it") },
		{ TEXT("YelkMap"), EYelkSwitchType::Flag, 0.0, 0.0, TEXT("the HUD shows the track map") },
		{ TEXT("YelkDebugHud"), EYelkSwitchType::Flag, 0.0, 0.0, TEXT("the HUD shows its debug lines") },
		{ TEXT("YelkCam="), EYelkSwitchType::Integer, 1.0, 7.0, TEXT("the camera mode, 1 to 7") },
		{ TEXT("YelkFollowOpp"), EYelkSwitchType::Flag, 0.0, 0.0, TEXT("the camera follows the opponent") },
		{ TEXT("YelkQuality="), EYelkSwitchType::Integer, 0.0, 2147483647.0, TEXT("the graphics quality preset, 0 to 3; a negative value asks for nothing") },
		{ TEXT("YelkSet="), EYelkSwitchType::List, 0.0, 0.0, TEXT("options set for this run: name:value items") },
		{ TEXT("YelkSaveTest"), EYelkSwitchType::Flag, 0.0, 0.0, TEXT("the settings are saved once, for the save check") },
		{ TEXT("YelkRain="), EYelkSwitchType::Number, 0.0, 0.0, TEXT("the rain, a fraction up to 1, above it a percentage") },
		{ TEXT("YelkSnow="), EYelkSwitchType::Number, 0.0, 0.0, TEXT("the snow, a fraction up to 1, above it a percentage") },
		{ TEXT("YelkClouds="), EYelkSwitchType::Integer, 0.0, 0.0, TEXT("clouds: 0 off, 1 flat, 2 volumetric") },
		{ TEXT("YelkTime="), EYelkSwitchType::Text, 0.0, 0.0, TEXT("the time of day: sunrise, noon, afternoon, sunset, night") },
		{ TEXT("YelkClock="), EYelkSwitchType::Text, 0.0, 0.0, TEXT("the clock time of day (hours:minutes)") },
		{ TEXT("YelkDate="), EYelkSwitchType::Text, 0.0, 0.0, TEXT("the calendar date (year-month-day)") },
		{ TEXT("YelkLat="), EYelkSwitchType::Number, -90.0, 90.0, TEXT("the latitude in degrees") },
		{ TEXT("YelkLon="), EYelkSwitchType::Number, -180.0, 180.0, TEXT("the longitude in degrees") },
		{ TEXT("YelkTz="), EYelkSwitchType::Number, -14.0, 14.0, TEXT("the time zone in hours") },
		{ TEXT("YelkHorizon="), EYelkSwitchType::Integer, 0.0, 0.0, TEXT("the horizon kind, 0 to 4") },
		{ TEXT("YelkAmbient="), EYelkSwitchType::Integer, 0.0, 0.0, TEXT("the ambient life level; a negative value counts as absent") },
		{ TEXT("YelkAmbientDemo"), EYelkSwitchType::Flag, 0.0, 0.0, TEXT("the ambient life plays its demonstration") },
		{ TEXT("YelkVeg="), EYelkSwitchType::Integer, 0.0, 0.0, TEXT("the vegetation level") },
		{ TEXT("YelkFlowers="), EYelkSwitchType::Integer, 0.0, 0.0, TEXT("the flowers level") },
		{ TEXT("YelkVegStat"), EYelkSwitchType::Flag, 0.0, 0.0, TEXT("the vegetation logs its statistics") },
		{ TEXT("YelkVegView="), EYelkSwitchType::List, 0.0, 0.0, TEXT("a vegetation view camera: its place and heading") },
		{ TEXT("YelkRoadOld"), EYelkSwitchType::Flag, 0.0, 0.0, TEXT("the road paint at its old offset") },
		{ TEXT("YelkRoadPerf"), EYelkSwitchType::Flag, 0.0, 0.0, TEXT("the track actor times its road") },
		{ TEXT("YelkRoadCam="), EYelkSwitchType::List, 0.0, 0.0, TEXT("a road view camera: at least five numbers") },
		{ TEXT("YelkBrake="), EYelkSwitchType::Number, 0.0, 0.0, TEXT("the brake light value shown") },
		{ TEXT("YelkFxLog"), EYelkSwitchType::Flag, 0.0, 0.0, TEXT("the car effects log what they spawn") },
		{ TEXT("YelkFxDemo="), EYelkSwitchType::Number, 0.0, 0.0, TEXT("the car effects demonstration starts after these seconds") },
		{ TEXT("YelkDmgLog"), EYelkSwitchType::Flag, 0.0, 0.0, TEXT("the damage model logs its hits") },
		{ TEXT("YelkDmgDemo="), EYelkSwitchType::Number, 0.0, 0.0, TEXT("the damage demonstration starts after these seconds") },
		{ TEXT("YelkDmgView="), EYelkSwitchType::List, 0.0, 0.0, TEXT("a damage view camera: angle, distance, height") },
		{ TEXT("YelkGhostDemo"), EYelkSwitchType::Flag, 0.0, 0.0, TEXT("the ghost car plays its demonstration") },
		{ TEXT("YelkGhostDemo="), EYelkSwitchType::Integer, 0.0, 0.0, TEXT("the ghost demonstration's delay, at least 1") },
		{ TEXT("YelkCompareRenderers="), EYelkSwitchType::Number, 0.0, 0.0,
			TEXT("after these seconds the window's frame is compared with the software renderer's") },
		{ TEXT("YelkNoAudio"), EYelkSwitchType::Flag, 0.0, 0.0, TEXT("the race is silent") },
		{ TEXT("YelkVol="), EYelkSwitchType::Number, 0.0, 0.0, TEXT("the master volume, 0 to 1") },
		{ TEXT("YelkAudioDump="), EYelkSwitchType::Text, 0.0, 0.0, TEXT("records the audio into this .wav inside Saved") },
		{ TEXT("YelkAudioTest="), EYelkSwitchType::Number, 0.0, 0.0, TEXT("the audio test script starts at this second") },
		{ TEXT("YelkDebugCG"), EYelkSwitchType::Flag, 0.0, 0.0, TEXT("the debug view shows the centre of gravity") },
		{ TEXT("YelkDebugPanel"), EYelkSwitchType::Flag, 0.0, 0.0, TEXT("the debug panel opens at the start") },
		{ TEXT("YelkDebugCopy="), EYelkSwitchType::Text, 0.0, 0.0, TEXT("the debug report is copied to this file") },
		{ TEXT("YelkPhysView="), EYelkSwitchType::Number, 0.0, 0.0, TEXT("the physics view mode") },
		{ TEXT("YelkCarPaint="), EYelkSwitchType::Number, 0.0, 0.0, TEXT("the car paint number") },
		{ TEXT("YelkGravity="), EYelkSwitchType::Number, 0.0, 0.0, TEXT("the gravity, above 0") },
		{ TEXT("YelkConnect="), EYelkSwitchType::Text, 0.0, 0.0, TEXT("the server address the network automation joins") },
		{ TEXT("YelkNetName="), EYelkSwitchType::Text, 0.0, 0.0, TEXT("the player name online") },
		{ TEXT("YelkNetPassword="), EYelkSwitchType::Text, 0.0, 0.0, TEXT("the server password") },
		{ TEXT("YelkNetPasswordFile="), EYelkSwitchType::Text, 0.0, 0.0, TEXT("a file holding the server password") },
		{ TEXT("YelkNetIdentity="), EYelkSwitchType::Text, 0.0, 0.0, TEXT("the identity file in the YelkNet folder") },
		{ TEXT("YelkNetLobby="), EYelkSwitchType::Text, 0.0, 0.0, TEXT("the lobby the automation enters") },
		{ TEXT("YelkNetStart"), EYelkSwitchType::Flag, 0.0, 0.0, TEXT("the automation starts the online race") },
		{ TEXT("YelkNetShots="), EYelkSwitchType::List, 0.0, 0.0, TEXT("online screenshot times in seconds") },
		{ TEXT("YelkNetQuit="), EYelkSwitchType::Number, 0.0, 0.0, TEXT("seconds after which the online automation quits") },
		{ TEXT("YelkNetDrive="), EYelkSwitchType::Text, 0.0, 0.0, TEXT("a drive script the online automation plays") },
		{ TEXT("YelkNetDriveDelay="), EYelkSwitchType::Number, 0.0, 0.0, TEXT("seconds after the release before the drive script starts") },
		{ TEXT("windowed"), EYelkSwitchType::Flag, 0.0, 0.0, TEXT("the engine's window mode: the saved display is not applied") },
		{ TEXT("fullscreen"), EYelkSwitchType::Flag, 0.0, 0.0, TEXT("the engine's full screen: the saved display is not applied") },
		{ TEXT("ResX="), EYelkSwitchType::Integer, 0.0, 0.0, TEXT("the engine's window width: the saved display is not applied") },
	};

	// The declaration of Name as Type reads it; null, with the fault in the
	// log, when Name is not declared so.
	const FYelkSwitchDef* Declared(const TCHAR* Name, bool bFlag)
	{
		const FYelkSwitchDef* Def = FindYelkSwitch(Name);
		// Both sides are booleans: for YelkQuit= asked as a flag, the type is Number, so false
		// differs from true and the request is refused. Only this split is checked, so an Integer
		// switch such as YelkCam= may still be read as text or as a float.
		if (Def == nullptr || (Def->Type == EYelkSwitchType::Flag) != bFlag)
		{
			UE_LOG(LogYelkSwitches, Error, TEXT("%s is no declared %s switch; read as absent"), Name, bFlag ? TEXT("flag") : TEXT("value"));
			return nullptr;
		}
		return Def;
	}

	// Null selects the process's command line; a non-null text is used as it is, even an empty
	// one, in which no switch is found.
	const TCHAR* Source(const TCHAR* CommandLine)
	{
		return CommandLine != nullptr ? CommandLine : FCommandLine::Get();
	}

	// The shared body of the int32, float and double readers: the type of Out picks the
	// FParse::Value overload. The declaration is tested first, so for an undeclared name the
	// command line is not searched and Out keeps its value.
	template <typename T>
	bool ReadNumber(const TCHAR* Name, T& Out, const TCHAR* CommandLine)
	{
		return Declared(Name, false) != nullptr && FParse::Value(Source(CommandLine), Name, Out);
	}
}

const TArray<FYelkSwitchDef>& GetYelkSwitches()
{
	return Switches;
}

// Walks the table and compares whole names without regard to case, so "yelkcam=" finds YelkCam=
// but "YelkCam" without the sign finds nothing. The pointer leads into the table and stays valid
// because the table is never altered; if a name were entered twice, the first row would win.
const FYelkSwitchDef* FindYelkSwitch(const TCHAR* Name)
{
	for (const FYelkSwitchDef& Def : Switches)
	{
		if (FCString::Stricmp(Def.Name, Name) == 0)
		{
			return &Def;
		}
	}
	return nullptr;
}

// Bounds are inclusive: for YelkTz=, 14.0 is in range and 14.5 is not. An undeclared name or one
// without a range gives true, so true says nothing about whether the switch exists. NaN fails the
// comparisons and is outside whatever range there is.
bool IsInYelkSwitchRange(const TCHAR* Name, double Value)
{
	const FYelkSwitchDef* Def = FindYelkSwitch(Name);
	return Def == nullptr || !Def->HasRange() || (Value >= Def->Min && Value <= Def->Max);
}

// FParse::Param wants the name as a whole word behind "-" or "/", so -YelkReplayFile=x does not
// switch on YelkReplay. A name declared as a value returns false here whatever the command line
// holds.
bool YelkSwitch(const TCHAR* Name, const TCHAR* CommandLine)
{
	return Declared(Name, true) != nullptr && FParse::Param(Source(CommandLine), Name);
}

// The last argument tells FParse whether a comma ends the value. For YelkShots=5,10 the List type
// passes false and Out becomes "5,10"; a Text switch given 5,10 would yield "5". Integer and
// Number switches may be read this way too and arrive as unparsed text.
bool YelkSwitchValue(const TCHAR* Name, FString& Out, const TCHAR* CommandLine)
{
	const FYelkSwitchDef* Def = Declared(Name, false);
	// A list holds commas, so its value runs to the next blank.
	return Def != nullptr && FParse::Value(Source(CommandLine), Name, Out, Def->Type != EYelkSwitchType::List);
}

// Adds no range check: YelkCam=9 is returned as 9. Callers that need the bounds use
// YelkSwitchValueInRange, or test the value with IsInYelkSwitchRange, as float and double callers
// must.
bool YelkSwitchValue(const TCHAR* Name, int32& Out, const TCHAR* CommandLine)
{
	return ReadNumber(Name, Out, CommandLine);
}

bool YelkSwitchValue(const TCHAR* Name, float& Out, const TCHAR* CommandLine)
{
	return ReadNumber(Name, Out, CommandLine);
}

bool YelkSwitchValue(const TCHAR* Name, double& Out, const TCHAR* CommandLine)
{
	return ReadNumber(Name, Out, CommandLine);
}

// Folds three cases into false: the switch is absent, it is not declared as a value, or its number
// is out of range. Out is then untouched, so a caller may put its default there first.
bool YelkSwitchValueInRange(const TCHAR* Name, int32& Out, const TCHAR* CommandLine)
{
	// The plain reader writes its result before the range is known, so it writes to a local.
	// YelkCam=3 passes 1 to 7 and reaches Out; YelkCam=9 stops at the test. YelkQuality= has the
	// largest int32 as its upper bound, so only negative numbers are turned away.
	int32 Value = 0;
	if (!YelkSwitchValue(Name, Value, CommandLine) || !IsInYelkSwitchRange(Name, Value))
	{
		return false;
	}
	Out = Value;
	return true;
}

// Returns the engine's own text rather than a copy; the engine must have set up its command line
// before the call.
const TCHAR* YelkCommandLineText()
{
	return FCommandLine::Get();
}
