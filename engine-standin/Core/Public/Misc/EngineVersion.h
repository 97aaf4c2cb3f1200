// FEngineVersion: the running engine's version (major, minor, patch, the
// build's changelist and its branch).
//
// Stand-in: a fixed version naming the stand-in's branch.
#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

class FEngineVersion
{
public:
	static const FEngineVersion& Current()
	{
		static const FEngineVersion Version(5, 4, 0, 0, TEXT("YelkStandin"));
		return Version;
	}

	FEngineVersion(uint16 InMajor, uint16 InMinor, uint16 InPatch, uint32 InChangelist, const FString& InBranch)
		: Major(InMajor), Minor(InMinor), Patch(InPatch), Changelist(InChangelist), Branch(InBranch)
	{
	}

	uint16 GetMajor() const { return Major; }
	uint16 GetMinor() const { return Minor; }
	uint16 GetPatch() const { return Patch; }
	uint32 GetChangelist() const { return Changelist; }
	const FString& GetBranch() const { return Branch; }

private:
	uint16 Major, Minor, Patch;
	uint32 Changelist;
	FString Branch;
};
