/*
 * Turns opponent numbers and race data into the initials, colours and sentences shown to the
 * player. The two overloads that take a simulation fetch the opponent's data and pass it, or null
 * when there is none, to the overloads that choose the text. Those test the possible outcomes in a
 * fixed order, so an earlier case hides the later ones.
 */
#include "Car/YelkOpponentRoster.h"

#include "Car/YelkOpponentCar.h"
#include "Loc/YelkLoc.h"
#include "YelkRaceState.h"
#include "YelkSimulation.h"

#include <cmath>

namespace
{
	constexpr int32 PlayerFinished = 3;

	bool Crashed(int32 State)
	{
		return State == 1 || State == 2;
	}

	double FinishSeconds(int32 Frame)
	{
		// Frames count from 0 and last 0.05 s, so the time is taken at the frame's end: frame 1199
		// gives 60.0 s.
		return (Frame + 1) * 0.05;
	}
}

FString OpponentDriverInitials(int32 Number)
{
	TArray<FString> Parts;
	OpponentDriverName(Number).ParseIntoArray(Parts, TEXT(" "), true);
	FString Out;
	for (const FString& Part : Parts)
	{
		// Empty parts were culled by the parse, so each part has a first character. A number
		// outside the roster gives an empty name, no parts and empty initials.
		Out.AppendChar(Part[0]);
	}
	return Out;
}

FLinearColor OpponentDriverColor(int32 Number)
{
	static const FColor Colors[] = {
		FColor(255, 210, 63, 255),
		FColor(30, 91, 58, 255),
		FColor(58, 110, 214, 255),
		FColor(224, 74, 138, 255),
		FColor(255, 122, 26, 255),
		FColor(214, 40, 40, 255),
	};
	if (Number < 1 || Number > 6)
	{
		return FLinearColor(0.4f, 0.4f, 0.4f, 1.0f);
	}
	// The table holds sRGB bytes, which are converted here to linear values.
	return FLinearColor::FromSRGBColor(Colors[Number - 1]);
}

FString OpponentRaceTime(double Seconds)
{
	const int32 Minutes = static_cast<int32>(std::floor(Seconds / 60.0));
	// The seconds are padded to five characters, so 65.5 gives "1:05.50".
	return FString::Printf(TEXT("%d:%05.2f"), Minutes, Seconds - 60.0 * Minutes);
}

FString OpponentHudText(const FYelkOpponentInfo* Info, int32 PlayerCrash, bool& bGood)
{
	bGood = true;
	if (Info == nullptr)
	{
		return FString();
	}
	const FString Name = OpponentDriverName(Info->OpponentNumber);
	if (Info->bOppFinished)
	{
		// An opponent at the finish is good news only if the player has finished too, whichever of
		// them came first.
		bGood = PlayerCrash == PlayerFinished;
		return FYelkLoc::Format(TEXT("hud.opp.finish"), { Name, OpponentRaceTime(FinishSeconds(Info->OppFinishFrame)) },
			TEXT("{0} finished \u00B7 {1}"));
	}
	if (!Crashed(Info->OppState))
	{
		bGood = Info->bPlayerLeads;
		FString Text = FString::Printf(TEXT("%d/2  "), Info->bPlayerLeads ? 1 : 2) + Name;
		if (Info->bGapValid)
		{
			// The sign is printed for positive gaps as well, so 1.5 shows as "+1.50 s".
			Text += FString::Printf(TEXT("  %+.2f s"), Info->GapSeconds);
		}
		return Text;
	}
	// Reached only for a crashed opponent that has not finished; bGood is still true from the top.
	return FYelkLoc::Format(TEXT("hud.opp.crash"), { Name }, TEXT("{0} crashed"));
}

FString OpponentResultText(const FYelkOpponentInfo* Info, int32 PlayerCrash)
{
	if (Info == nullptr)
	{
		return FString();
	}
	const FString Name = OpponentDriverName(Info->OpponentNumber);
	const bool bPlayerDone = PlayerCrash == PlayerFinished && Info->PlayerFinishFrame >= 0;
	const bool bOppDone = Info->bOppFinished && Info->OppFinishFrame >= 0;
	// Frames are compared only when both have finished; equal frames, such as 1199 and 1199, count
	// as a win for the player.
	if (bPlayerDone && (!bOppDone || Info->PlayerFinishFrame <= Info->OppFinishFrame))
	{
		return FYelkLoc::Format(TEXT("result.opp.win"), { Name }, TEXT("You beat {0}!"));
	}
	if (bOppDone)
	{
		return FYelkLoc::Format(TEXT("result.opp.lose"), { Name, OpponentRaceTime(FinishSeconds(Info->OppFinishFrame)) },
			TEXT("{0} wins \u00B7 {1}"));
	}
	if (Crashed(Info->OppState))
	{
		return FYelkLoc::Format(TEXT("result.opp.crash"), { Name }, TEXT("{0} crashed"));
	}
	return FYelkLoc::Format(TEXT("result.opp.racing"), { Name }, TEXT("{0} is still racing"));
}

FString OpponentHudText(const UYelkSimulation* Sim, int32 PlayerCrash, bool& bGood)
{
	FYelkOpponentInfo Info;
	const bool bHas = Sim != nullptr && Sim->GetOpponentInfo(Info);
	// Info lives on this stack frame, and its address is used only during the call.
	return OpponentHudText(bHas ? &Info : nullptr, PlayerCrash, bGood);
}

FString OpponentResultText(const UYelkSimulation* Sim, int32 PlayerCrash)
{
	FYelkOpponentInfo Info;
	const bool bHas = Sim != nullptr && Sim->GetOpponentInfo(Info);
	return OpponentResultText(bHas ? &Info : nullptr, PlayerCrash);
}
