// The input's part of a level start.
#include "Input/YelkInputLevelStart.h"

#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "Input/YelkInputConfig.h"
#include "Input/YelkTouchPad.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"

void InitInputForWorld(UWorld* World)
{
	FYelkInputConfig& Config = FYelkInputConfig::Get();
	// The saved bindings are read once per process, over the defaults; a
	// missing or unreadable file leaves the defaults.
	if (!Config.bFileReadForWorld)
	{
		Config.bFileReadForWorld = true;
		Config.SetDefaultKeys();
		Config.LoadFile();
	}
	// A tap the last race did not step any more belongs to that race.
	Config.ForgetTaps();
	if (World == nullptr || !World->IsGameWorld() || GEngine == nullptr || GEngine->GameViewport == nullptr || !FSlateApplication::IsInitialized())
	{
		return;
	}
	if (FParse::Param(FCommandLine::Get(), TEXT("YelkTouch")) || Config.Touch == 1)
	{
		ShowTouchPad(World, true);
	}
}
