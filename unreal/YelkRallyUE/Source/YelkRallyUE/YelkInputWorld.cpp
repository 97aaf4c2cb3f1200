// The input's part of a level start.
#include "YelkInputConfig.h"

#include "Engine/Engine.h"
#include "Engine/World.h"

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
	if (World == nullptr || !World->IsGameWorld() || GEngine == nullptr || GEngine->GameViewport == nullptr)
	{
		return;
	}
	// The touch pad (with YelkTouch or Touch = 1) and the controls page (with
	// YelkScreen=controls) are shown from here by the user-interface layer.
}
