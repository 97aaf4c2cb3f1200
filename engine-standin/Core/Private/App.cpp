/*
 * Holds a few application-wide values in plain globals, set and read through static FApp methods
 * without locking.
 */
#include "Misc/App.h"

namespace
{
	// Plain arrays and numbers: readable from static construction to exit.
	TCHAR ProjectName[128] = { 0 };
	float VolumeMultiplier = 1.0f;
	double DeltaTime = 1.0 / 30.0;

	FString& GraphicsRHI()
	{
		// Built on first use, so it is ready even when called during other static construction.
		static FString Name;
		return Name;
	}
}

const TCHAR* FApp::GetProjectName()
{
	return ProjectName;
}

void FApp::SetProjectName(const TCHAR* InProjectName)
{
	int32 Index = 0;
	// Stops at 127 to leave room for the terminator; a null name gives an empty one.
	for (; InProjectName && InProjectName[Index] && Index < 127; ++Index)
	{
		ProjectName[Index] = InProjectName[Index];
	}
	ProjectName[Index] = 0;
}

const TCHAR* FApp::GetBuildVersion()
{
	return TEXT("++YelkStandin+Main-CL-0");
}

float FApp::GetVolumeMultiplier()
{
	return VolumeMultiplier;
}

void FApp::SetVolumeMultiplier(float InVolumeMultiplier)
{
	VolumeMultiplier = InVolumeMultiplier;
}

double FApp::GetDeltaTime()
{
	return DeltaTime;
}

void FApp::SetDeltaTime(double Seconds)
{
	DeltaTime = Seconds;
}

FString FApp::GetGraphicsRHI()
{
	return GraphicsRHI().IsEmpty() ? FString(TEXT("Stand-in software renderer")) : GraphicsRHI();
}

void FApp::SetStandinGraphicsRHI(const FString& Name)
{
	GraphicsRHI() = Name;
}
