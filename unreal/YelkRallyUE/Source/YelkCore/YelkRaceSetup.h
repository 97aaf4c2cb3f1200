// The race-setup block: 26 bytes at DS:0x9234 of a memory image, copied as
// the header of a classic replay. Bytes 0-3 the player's car id, 5 the
// automatic-gearbox flag (0 manual), 6 the opponent number, 7-10 the
// opponent's car id, 11 a set-up byte, 12 the opponent's gearbox, 13-21 the
// track name; the texts end early at a zero byte. Internal to the bridge.
#pragma once

#include "CoreMinimal.h"

#include "rivlox/memory_map.hpp"
#include "rivlox/replay_file.hpp"

#include <cstdint>
#include <vector>

// Image byte of the block, and the lengths of its texts.
inline constexpr uint32 YelkRaceSetupByte = rivlox::ds_address(rivlox::ds::kRaceSetup);
inline constexpr int32 YelkCarIdChars = rivlox::race_setup::kCarId.kCount;
inline constexpr int32 YelkTrackNameChars = rivlox::race_setup::kTrackName.kCount;

// The race as its setup block names it.
struct FYelkRaceSetup
{
	FString Track;
	FString Car;
	bool bManual = false;
	int32 Opponent = 0;
	FString OppCar; // empty without an opponent
};

// The text at Offset of Bytes: one character per byte, ending at a zero
// byte, at the end of the bytes or after MaxChars characters.
FString YelkSetupText(const uint8* Bytes, size_t Size, size_t Offset, int32 MaxChars);

// The setup of a replay header, and of the block in a start image (fields
// the image does not reach stay empty or zero).
FYelkRaceSetup YelkSetupOfHeader(const uint8* Header, size_t Size);
FYelkRaceSetup YelkSetupOfImage(const std::vector<uint8_t>& Image);

// Writes the player's gearbox into a start image as the track set-up and the
// start of the game state leave it: the gearbox byte (0 manual, 1 automatic)
// of the set-up block and of the block's copy at DS:0x9DC0, and the player
// car record's transmission byte, which the engine and gearbox read. False,
// the image untouched, when the image does not reach those bytes.
bool YelkApplyGearbox(std::vector<uint8_t>& Image, bool bManual);

// Both name the same race: track, car, opponent and its car.
bool YelkSameRace(const FYelkRaceSetup& A, const FYelkRaceSetup& B);
// "OKRUH / ZUBR + soupeř OPP1 v SRNA" or "OKRUH / ZUBR bez soupeře".
FString YelkRaceText(const FYelkRaceSetup& Setup);
