// The character of each car's engine: one row per car id, read by the engine
// voice when the car changes. Rows 1 to 11 are keyed by the classic cars of
// the simulation core's car table in ascending order of their ids; the
// fallback for an unknown id is row 3.
#pragma once

#include "CoreMinimal.h"

struct EngineProfile
{
	const TCHAR* CarId;
	int32 Cylinders;       // 1..12
	int32 FiringOrder[12]; // cylinder numbers from 1; the first Cylinders used
	int32 BankLayout;      // 0 one bank, 1 upper half on bank 2, 2 even cylinders on bank 2
	int32 Pipes;           // 1 or 2
	float PipeLength1;     // m
	float PipeLength2;     // m; 0 with one pipe
	float Tone;
	bool bTurbo;
	float Roughness;
};

namespace YelkEngineProfiles
{
	inline constexpr int32 Count = 13;
	inline constexpr int32 DefaultRow = 2; // row 3, counted from 0
}

const EngineProfile& GetEngineProfile(int32 Row);
// Row 3 unless a row's car id equals CarId, ignoring case.
const EngineProfile& FindEngineProfile(const FString& CarId);
