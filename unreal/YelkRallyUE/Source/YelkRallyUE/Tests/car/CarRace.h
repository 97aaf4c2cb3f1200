// Helpers of the car tests that race: a person's keys, the committed lap
// scripts, and where a world point lands in the player's view.
#pragma once

#include "../pawn/PawnFixture.h"
#include "Math/Matrix.h"
#include "ProceduralMeshComponent.h"
#include "Standin/StandinRenderer.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace CarRace
{
	inline void HoldKey(const TCHAR* Name, bool bHeld)
	{
		bHeld ? FYelkStandinInput::PressKey(FKey(Name)) : FYelkStandinInput::ReleaseKey(FKey(Name));
	}

	struct FScriptFrame
	{
		bool bThrottle = false;
		bool bBrake = false;
		bool bLeft = false;
		bool bRight = false;
		bool bUp = false;
		bool bDown = false;
	};

	// "a-b action" and "a action" lines of a lap script; "frames n" its length.
	inline std::vector<FScriptFrame> ReadScript(const std::string& Path, int32& OutFrames)
	{
		std::vector<FScriptFrame> Frames(4000);
		std::ifstream In(Path);
		std::string Line;
		OutFrames = 0;
		while (std::getline(In, Line))
		{
			if (Line.empty() || Line[0] == '#')
			{
				continue;
			}
			std::istringstream Words(Line);
			std::string Range;
			std::string Action;
			Words >> Range >> Action;
			if (Range == "frames")
			{
				OutFrames = std::stoi(Action);
				continue;
			}
			const size_t Dash = Range.find('-');
			const int32 First = std::stoi(Range.substr(0, Dash));
			const int32 Last = Dash == std::string::npos ? First : std::stoi(Range.substr(Dash + 1));
			for (int32 Frame = First; Frame <= Last && Frame < 4000; ++Frame)
			{
				FScriptFrame& Flags = Frames[Frame];
				Flags.bThrottle |= Action == "throttle";
				Flags.bBrake |= Action == "brake";
				Flags.bLeft |= Action == "left";
				Flags.bRight |= Action == "right";
				Flags.bUp |= Action == "up";
				Flags.bDown |= Action == "down";
			}
		}
		return Frames;
	}

	// The keys of the script's frame, bound as the default bindings have them.
	inline void HoldScriptKeys(const FScriptFrame& Keys)
	{
		HoldKey(TEXT("Up"), Keys.bThrottle);
		HoldKey(TEXT("Down"), Keys.bBrake);
		HoldKey(TEXT("Left"), Keys.bLeft);
		HoldKey(TEXT("Right"), Keys.bRight);
		HoldKey(TEXT("A"), Keys.bUp);
		HoldKey(TEXT("Z"), Keys.bDown);
	}

	// Where a world point lands in the view, in pixels; false behind the eye.
	inline bool Project(const FYelkStandinView& View, const FVector& Point, FVector2D& OutPixel)
	{
		const FRotationMatrix Axes(View.Rotation);
		const FVector Eye = Point - View.Location;
		const double Forward = Eye | Axes.GetScaledAxis(EAxis::X);
		if (Forward <= 1.0)
		{
			return false;
		}
		const double TanX = std::tan(FMath::DegreesToRadians(double(View.FOV)) * 0.5);
		const double TanY = TanX * View.Height / View.Width;
		const double NX = (Eye | Axes.GetScaledAxis(EAxis::Y)) / (Forward * TanX);
		const double NY = (Eye | Axes.GetScaledAxis(EAxis::Z)) / (Forward * TanY);
		OutPixel = FVector2D((NX + 1.0) * 0.5 * View.Width, (1.0 - NY) * 0.5 * View.Height);
		return true;
	}
}
