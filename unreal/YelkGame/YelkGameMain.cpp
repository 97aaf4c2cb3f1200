// yelk_game: the game. It does what the engine's launch code does for the
// game: takes the command line, boots the engine (here the stand-in) with the
// race level, runs the frame loop until the game asks to quit, and shuts down.
//
//   yelk_game YelkTrack=OKRUH YelkCar=ZUBR YelkDrive YelkQuit=30
//
// With a display (DISPLAY or WAYLAND_DISPLAY set) it opens a window at the
// settings' size and window mode, plays the sound on the sound device
// (unless YelkNoAudio), takes the keyboard, mouse, game controllers and
// touch, and paces its frames to the display's refresh rate or the settings'
// frame-rate limit. -nullrhi, or no display, runs it headless as fast as it
// can, at a fixed 60 frames a second of game time; the automation switches
// work either way.
//
// Words with "=" are values (FParse::Value), bare words switches
// (FParse::Param, which looks for "-YelkDrive"; the dash may be left out).
// The data root is YELK_REPO; when it is not set, the repository this program
// was built from. The project folder (and with it Saved/, where yelk_auto.txt,
// replays and settings go) is YELK_PROJECT_DIR, else the current folder.
// The screenshots the game requests are listed on standard output, one
// "screenshot: <file>" line each (after a "window: <width> x <height> at
// (<x>, <y>)" line when it played in a window); the stand-in renders each into a PNG file.
// Sound is rendered in step with the frame clock, so YelkAudioDump=<file>
// records the race's car sound (and YelkAudioTest=<s> plays the audio test
// script into it). YelkHoldKeys=Up@0-12,Left@7-12 holds keys as a person
// would, each from and to the given second of the run's clock (the frames
// since the level booted), so that a scripted drive is the same every run.
//
// Exit status: 0 when the game quit after a race (YelkQuit=, the quit
// command); 1 when the race level did not boot; 2 when it quit (either way) after a start
// that failed (a missing or damaged track, car or layer: the message is on
// standard error and in the automation log).
#include "CoreMinimal.h"
#include "HAL/PlatformMisc.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"
#include "Standin/StandinAudio.h"
#include "Standin/StandinAudioDevice.h"
#include "Standin/StandinFramePacer.h"
#include "Standin/StandinInput.h"
#include "Standin/StandinWindow.h"
#include "GameFramework/GameUserSettings.h"
#include "Standin/StandinLevels.h"
#include "Standin/StandinLoop.h"
#include "YelkStandinContent.h"
#include "YelkStandinEnvironmentContent.h"
#include "UnrealClient.h"
#include "Game/YelkGameMode.h"
#include "YelkGameVegetationContent.h"
#include "YelkRendererCompare.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
	// The engine's frame rate when nothing limits it: 60 frames a second.
	constexpr float FrameSeconds = 1.0f / 60.0f;
	const TCHAR* const RaceLevel = TEXT("YelkRace");

	FString JoinArguments(int Argc, char** Argv)
	{
		FString Line;
		for (int Index = 1; Index < Argc; ++Index)
		{
			FString Argument(Argv[Index]);
			// A bare word is a switch ("YelkDrive" is -YelkDrive), as the
			// engine's launcher reads the words after the map.
			if (!Argument.Contains(TEXT("=")) && !Argument.StartsWith(TEXT("-")) && !Argument.StartsWith(TEXT("/")))
			{
				Argument = TEXT("-") + Argument;
			}
			if (!Line.IsEmpty())
			{
				Line += TEXT(" ");
			}
			// An argument with a blank stays one value, as the engine's shell quoting keeps it.
			Line += Argument.Contains(TEXT(" ")) ? TEXT("\"") + Argument + TEXT("\"") : Argument;
		}
		return Line;
	}

	// The audio device renders the sound generators in step with the game's
	// clock, one block of 512 frames per 512 / rate seconds of frame time, on
	// the game thread: the recording of a run is the same every time.
	class FAudioPacer
	{
	public:
		void Advance(float Seconds)
		{
			Owed += double(Seconds) * double(FYelkStandinAudio::GetOutputRate()) / double(FYelkStandinAudio::FramesPerBlock);
			const int32 Blocks = int32(Owed);
			Owed -= double(Blocks);
			FYelkStandinAudio::RenderBlocks(Blocks);
		}

	private:
		double Owed = 0.0;
	};

	// One key of YelkHoldKeys=, held over [From, To) seconds.
	struct FHeldKey
	{
		FKey Key;
		double From = 0.0;
		double To = 0.0;
		bool bDown = false;
	};

	// "<key>@<from>-<to>" items, comma separated; an item that does not read
	// so, or names no key, is reported and left out.
	TArray<FHeldKey> ReadHeldKeys()
	{
		TArray<FHeldKey> Keys;
		FString Value;
		if (!FParse::Value(FCommandLine::Get(), TEXT("YelkHoldKeys="), Value, false))
		{
			return Keys;
		}
		TArray<FString> Items;
		Value.ParseIntoArray(Items, TEXT(","), true);
		for (const FString& Item : Items)
		{
			FString Name;
			FString Span;
			FString From;
			FString To;
			FHeldKey Held;
			if (Item.Split(TEXT("@"), &Name, &Span) && Span.Split(TEXT("-"), &From, &To) && From.IsNumeric() && To.IsNumeric())
			{
				Held.Key = FKey(*Name);
				Held.From = FCString::Atod(*From);
				Held.To = FCString::Atod(*To);
			}
			if (!Held.Key.IsValid() || !(Held.To > Held.From))
			{
				std::fprintf(stderr, "yelk_game: YelkHoldKeys= item ignored: %s\n", Item.ToUtf8().c_str());
				continue;
			}
			Keys.Add(Held);
		}
		return Keys;
	}

	void HoldKeys(TArray<FHeldKey>& Keys, double Seconds)
	{
		for (FHeldKey& Held : Keys)
		{
			const bool bDown = Seconds >= Held.From && Seconds < Held.To;
			if (bDown != Held.bDown)
			{
				bDown ? FYelkStandinInput::PressKey(Held.Key) : FYelkStandinInput::ReleaseKey(Held.Key);
				Held.bDown = bDown;
			}
		}
	}

	void SetUpFolders()
	{
		if (FPlatformMisc::GetEnvironmentVariable(TEXT("YELK_REPO")).IsEmpty())
		{
			FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), TEXT(YELK_SOURCE_DIR));
		}
		if (FPlatformMisc::GetEnvironmentVariable(TEXT("YELK_PROJECT_DIR")).IsEmpty())
		{
			FPaths::SetProjectDir(FString(std::filesystem::current_path().string()));
		}
	}
}

int main(int Argc, char** Argv)
{
	FCommandLine::Set(*JoinArguments(Argc, Argv));
	SetUpFolders();
	YelkRegisterVegetationContent();
	YelkRegisterStandinLevel(FYelkStandinLevel{ RaceLevel, AYelkGameMode::StaticClass(), {} });
	YelkRegisterStandinWeatherMaterials();
	YelkRegisterStandinEnvironmentMaterials();
	YelkRegisterStandinClothMaterial();
	YelkRegisterStandinEffectMaterials();
	YelkRegisterStandinHudTextures();

	// The window opens before the first level start, so that the settings
	// list the desktop's monitors and place the window on the one they name
	// when they apply the display.
	FString WindowError;
	const bool bWindow = FYelkStandinWindow::IsDisplayWanted() && FYelkStandinWindow::Open(&WindowError);
	if (!bWindow && !WindowError.IsEmpty())
	{
		std::fprintf(stderr, "yelk_game: no window (%s); running without one\n", WindowError.ToUtf8().c_str());
	}
	FYelkStandinLoop Loop;
	if (!Loop.Boot(RaceLevel))
	{
		std::fprintf(stderr, "yelk_game: the race level did not start\n");
		return 1;
	}
	FAudioPacer Audio;
	TArray<FHeldKey> HeldKeys = ReadHeldKeys();
	HoldKeys(HeldKeys, 0.0);
	if (!bWindow)
	{
		int64 Frames = 0;
		while (Loop.Tick(FrameSeconds))
		{
			Audio.Advance(FrameSeconds);
			HoldKeys(HeldKeys, double(++Frames) * double(FrameSeconds));
		}
	}
	else
	{
		// The window as the desktop has it once the first level applied the
		// display settings: its size in pixels and its top-left corner.
		FYelkStandinWindow::FollowSettings();
		FYelkStandinWindow::PumpEvents();
		const FIntPoint Size = FYelkStandinWindow::GetWindowSize();
		const FIntPoint Position = FYelkStandinWindow::GetWindowPosition();
		std::printf("window: %d x %d at (%d, %d)\n", Size.X, Size.Y, Position.X, Position.Y);
		std::printf("renderer: %s\n", FYelkStandinWindow::GetRendererName().ToUtf8().c_str());
		std::fflush(stdout);
		const double CompareSeconds = YelkRendererCompareSeconds();
		FString AudioError;
		if (!FParse::Param(FCommandLine::Get(), TEXT("YelkNoAudio")) && !FYelkStandinAudioDevice::Open(&AudioError))
		{
			std::fprintf(stderr, "yelk_game: %s; the race is silent\n", AudioError.ToUtf8().c_str());
		}
		FYelkStandinFramePacer Pacer(FYelkStandinWindow::GetRefreshRate());
		// Paced frames vary in length, so held keys follow the clock the
		// frames have added up to.
		double Clock = 0.0;
		while (true)
		{
			// The settings' frame-rate limit, else the display's rate.
			const UGameUserSettings* User = UGameUserSettings::GetGameUserSettings();
			const float Limit = User != nullptr ? User->GetFrameRateLimit() : 0.0f;
			Pacer.SetRate(Limit > 0.0f ? int32(Limit) : FYelkStandinWindow::GetRefreshRate());
			FYelkStandinWindow::PumpEvents();
			const float Seconds = Pacer.BeginFrame();
			if (!Loop.Tick(Seconds))
			{
				break;
			}
			Audio.Advance(Seconds);
			Clock += double(Seconds);
			HoldKeys(HeldKeys, Clock);
			FYelkStandinWindow::Present(Loop.GetWorld());
			if (CompareSeconds >= 0.0 && Clock >= CompareSeconds)
			{
				if (!YelkCompareWindowWithSoftware(Loop.GetWorld()))
				{
					FPlatformMisc::RequestExitWithStatus(false, 1);
				}
				break;
			}
			Pacer.EndFrame();
		}
		FYelkStandinAudioDevice::Close();
	}
	for (const FYelkScreenshot& Shot : FScreenshotRequest::GetStandinScreenshots())
	{
		std::printf("screenshot: %s\n", Shot.Filename.ToUtf8().c_str());
	}
	Loop.Shutdown();
	FYelkStandinWindow::Close();
	// The game asks for a status of its own when it quits after a failed start.
	return FPlatformMisc::GetRequestedExitCode();
}
