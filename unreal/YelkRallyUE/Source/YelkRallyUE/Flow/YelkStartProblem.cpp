#include "Flow/YelkStartProblem.h"

#include "Flow/YelkRaceStart.h"
#include "Common/YelkDataName.h"
#include "Loc/YelkLoc.h"
#include "Misc/Paths.h"
#include "YelkCoreLibrary.h"

namespace
{
	// A path below the data root, as the player sees it, when the file is
	// not there.
	bool LacksRepoFile(const FString& Relative, FString& OutMissing)
	{
		if (FPaths::FileExists(FPaths::Combine(UYelkCoreLibrary::RepoDir(), Relative)))
		{
			return false;
		}
		OutMissing = Relative;
		return true;
	}

	bool LacksGeneratedFile(const FString& Name, FString& OutMissing)
	{
		const FString Path = FPaths::Combine(UYelkCoreLibrary::GeneratedDataDir(), Name);
		if (FPaths::FileExists(Path))
		{
			return false;
		}
		OutMissing = Path;
		return true;
	}
}

FString FindMissingStartFile(const FString& Track, const FString& Car)
{
	// Names become parts of paths: anything but a plain data name is named
	// as it was given, and no file is looked for.
	if (!YelkIsSafeDataName(Track))
	{
		return Track;
	}
	FString Missing;
	if (LacksGeneratedFile(FString::Printf(TEXT("track_%s.json"), *Track), Missing) ||
		LacksRepoFile(TEXT("data/start/DEFAULT.mem"), Missing) || LacksRepoFile(FString::Printf(TEXT("data/tracks/%s.TRK"), *Track), Missing))
	{
		return Missing;
	}
	if (!YelkIsSafeDataName(Car))
	{
		return Car;
	}
	if (LacksRepoFile(FString::Printf(TEXT("data/cars/CAR%s.RES"), *Car), Missing) ||
		LacksGeneratedFile(FString::Printf(TEXT("car_%s.json"), *Car), Missing))
	{
		return Missing;
	}
	return FString();
}

FString DescribeRaceStartProblem(const FString& Track, const FString& Car)
{
	const FString CarName = GetCarDisplayName(Car);
	const FString Missing = FindMissingStartFile(Track, Car);
	if (!Missing.IsEmpty())
	{
		return FYelkLoc::Format(TEXT("menu.nostart.missing"), { Track, CarName, Missing },
			TEXT("Track {0} cannot be raced with {1}: the data set lacks {2}. Rebuild the game data, or pick another car or track."));
	}
	return FYelkLoc::Format(TEXT("menu.nosnapshot"), { Track, CarName, FString::Printf(TEXT("data/start/%s_%s.mem"), *Track, *Car) },
		TEXT("Track {0} cannot be driven with {1} yet: the physics core needs a start snapshot ({2}). Pick another car or track."));
}
