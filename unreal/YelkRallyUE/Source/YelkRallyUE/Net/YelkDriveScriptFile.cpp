// Reading a drive script from the data root (the parsing is in
// YelkNetDriver.cpp, which needs no file and no data root).
#include "Net/YelkNetDriver.h"

#include "Common/YelkDataName.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "YelkCoreLibrary.h"

namespace
{
	// The committed scripts are a few kilobytes.
	constexpr int64 MaxScriptBytes = 1 << 20;
}

bool YelkLoadDriveScript(const FString& Name, TArray<uint8>& OutInputs, FString& OutError)
{
	OutInputs.Reset();
	if (!YelkIsSafeDataName(Name))
	{
		OutError = TEXT("\"") + Name + TEXT("\" is no script name");
		return false;
	}
	const FString Path = FPaths::Combine(UYelkCoreLibrary::RepoDir(), TEXT("data/replays"), Name + TEXT(".script"));
	const int64 Size = IFileManager::Get().FileSize(*Path);
	if (Size < 0)
	{
		OutError = TEXT("chybí ") + Path;
		return false;
	}
	if (Size > MaxScriptBytes)
	{
		OutError = FString::Printf(TEXT("%s: %lld bajtů, víc než %lld"), *Path, static_cast<long long>(Size),
			static_cast<long long>(MaxScriptBytes));
		return false;
	}
	FString Text;
	if (!FFileHelper::LoadFileToString(Text, *Path))
	{
		OutError = TEXT("nejde přečíst ") + Path;
		return false;
	}
	FString Error;
	if (!YelkParseDriveScript(Text, OutInputs, Error))
	{
		OutError = Path + TEXT(": ") + Error;
		return false;
	}
	return true;
}
