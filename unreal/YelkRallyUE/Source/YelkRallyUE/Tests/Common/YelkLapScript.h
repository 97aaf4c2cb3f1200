// The committed input scripts of data/replays as a person's keys: the race
// runner's own reader turns a script into one input byte per frame, and a
// frame's keys are held as the default bindings have them.
#pragma once

#include "race/input_script.hpp"
#include "Standin/StandinInput.h"

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace YelkLapScript
{
	// The script under data/replays, one input byte per frame; empty (and a
	// test failure) when the file is missing or not understood.
	inline std::vector<uint8_t> Read(const std::string& Name)
	{
		const std::string Path = std::string(YELK_SOURCE_DIR) + "/data/replays/" + Name;
		std::ifstream In(Path);
		std::ostringstream Text;
		Text << In.rdbuf();
		std::vector<uint8_t> Inputs;
		std::string Error;
		if (!In || !race::parse_input_script(Text.str(), Inputs, Error))
		{
			ADD_FAILURE() << Path << ": " << (Error.empty() ? "cannot be read" : Error);
			Inputs.clear();
		}
		return Inputs;
	}

	// The input of a frame; none past the script's end.
	inline uint8_t At(const std::vector<uint8_t>& Inputs, int32 Frame)
	{
		return Frame >= 0 && size_t(Frame) < Inputs.size() ? Inputs[size_t(Frame)] : 0;
	}

	inline void HoldKey(const TCHAR* Name, bool bHeld)
	{
		bHeld ? FYelkStandinInput::PressKey(FKey(Name)) : FYelkStandinInput::ReleaseKey(FKey(Name));
	}

	// The keys of one frame's input bits under the default bindings.
	inline void HoldKeys(uint8_t Input)
	{
		HoldKey(TEXT("Up"), (Input & race::kThrottle) != 0);
		HoldKey(TEXT("Down"), (Input & race::kBrake) != 0);
		HoldKey(TEXT("Left"), (Input & race::kLeft) != 0);
		HoldKey(TEXT("Right"), (Input & race::kRight) != 0);
		HoldKey(TEXT("A"), (Input & race::kShiftUp) != 0);
		HoldKey(TEXT("Z"), (Input & race::kShiftDown) != 0);
	}
}
