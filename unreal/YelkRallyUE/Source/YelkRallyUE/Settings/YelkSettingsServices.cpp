// The ghost-clearing options action; the replay list is the replay area's
// (Replay/YelkReplayList.cpp).
#include "Settings/YelkSettingsServices.h"

#include "HAL/FileManager.h"
#include "Misc/Paths.h"

int32 GYelkGhostGeneration = 0;

void DeleteAllGhosts()
{
	const FString Folder = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Ghosts"));
	TArray<FString> Names;
	IFileManager::Get().FindFiles(Names, *FPaths::Combine(Folder, TEXT("*.GHO")), true, false);
	for (const FString& Name : Names)
	{
		// A file that is already gone is no error; read-only files go too.
		IFileManager::Get().Delete(*FPaths::Combine(Folder, Name), false, true, true);
	}
	++GYelkGhostGeneration;
}
