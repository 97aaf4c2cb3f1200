#include "Net/YelkNetDriver.h"

#include <cmath>

namespace
{
	// A classic replay holds at most this many frames.
	constexpr int32 MaxFrames = 0xFFFF;

	constexpr uint8 Throttle = 0x01;
	constexpr uint8 Brake = 0x02;
	constexpr uint8 Right = 0x04;
	constexpr uint8 Left = 0x08;
	constexpr uint8 ShiftUp = 0x10;
	constexpr uint8 ShiftDown = 0x20;
	constexpr uint8 Handbrake = 0x40;

	bool InputBits(const FString& Word, uint8& OutBits)
	{
		struct FName
		{
			const TCHAR* Name;
			uint8 Bits;
		};
		static const FName Names[] = {
			{ TEXT("throttle"), Throttle }, { TEXT("brake"), Brake }, { TEXT("right"), Right },
			{ TEXT("left"), Left }, { TEXT("up"), ShiftUp }, { TEXT("down"), ShiftDown },
			{ TEXT("handbrake"), Handbrake }, { TEXT("none"), 0 },
		};
		for (const FName& Entry : Names)
		{
			if (Word == Entry.Name)
			{
				OutBits = Entry.Bits;
				return true;
			}
		}
		return false;
	}

	// A number of at most five digits; a frame lies below MaxFrames, a
	// script's length reaches it.
	bool FiveDigits(const FString& Word, int32& OutValue)
	{
		if (Word.IsEmpty() || Word.Len() > 5)
		{
			return false;
		}
		int32 Value = 0;
		for (const TCHAR C : Word.View())
		{
			if (C < '0' || C > '9')
			{
				return false;
			}
			Value = Value * 10 + (C - '0');
		}
		OutValue = Value;
		return true;
	}

	bool FrameNumber(const FString& Word, int32& OutFrame) { return FiveDigits(Word, OutFrame) && OutFrame < MaxFrames; }

	TArray<FString> Words(const FString& Line)
	{
		TArray<FString> Out;
		FString Word;
		for (const TCHAR C : Line.View())
		{
			if (C == ' ' || C == '\t' || C == '\r')
			{
				if (!Word.IsEmpty())
				{
					Out.Add(Word);
				}
				Word.Reset();
			}
			else
			{
				Word.AppendChar(C);
			}
		}
		if (!Word.IsEmpty())
		{
			Out.Add(Word);
		}
		return Out;
	}

	// The inputs one line holds in its frames First..Last.
	struct FRange
	{
		int32 First;
		int32 Last;
		uint8 Bits;
	};

	// Every frame's input, the union of the ranges that cover it, in one
	// pass over the ranges and one over the frames: a script of many lines
	// that each name a long range costs its length plus the frames, not
	// their product. Per input bit, the count of ranges holding it changes
	// at a range's first frame and after its last.
	void FillRanges(const TArray<FRange>& Ranges, int32 Frames, TArray<uint8>& OutInputs)
	{
		constexpr int32 BitCount = 7;
		TArray<int32> Changes;
		Changes.SetNumZeroed((Frames + 1) * BitCount);
		for (const FRange& Range : Ranges)
		{
			for (int32 Bit = 0; Bit < BitCount; ++Bit)
			{
				if (Range.Bits & (1u << Bit))
				{
					++Changes[Range.First * BitCount + Bit];
					--Changes[(Range.Last + 1) * BitCount + Bit];
				}
			}
		}
		OutInputs.SetNumZeroed(Frames);
		int32 Held[BitCount] = {};
		for (int32 Frame = 0; Frame < Frames; ++Frame)
		{
			uint8 Bits = 0;
			for (int32 Bit = 0; Bit < BitCount; ++Bit)
			{
				Held[Bit] += Changes[Frame * BitCount + Bit];
				Bits |= Held[Bit] > 0 ? uint8(1u << Bit) : uint8(0);
			}
			OutInputs[Frame] = Bits;
		}
	}
}

FYelkInput FYelkNetDriver::InputAt(int32 Step, bool bFinished) const
{
	FYelkInput Input;
	const int32 Frame = Step - DelaySteps;
	if (bFinished || Frame < 0)
	{
		return Input;
	}
	const uint8 Bits = Frame < Inputs.Num() ? Inputs[Frame] : Throttle;
	Input.bThrottle = (Bits & Throttle) != 0;
	Input.bBrake = (Bits & Brake) != 0;
	Input.bRight = (Bits & Right) != 0;
	Input.bLeft = (Bits & Left) != 0;
	Input.bShiftUp = (Bits & ShiftUp) != 0;
	Input.bShiftDown = (Bits & ShiftDown) != 0;
	Input.bHandbrake = (Bits & Handbrake) != 0;
	return Input;
}

int32 YelkDriveDelaySteps(double Seconds)
{
	constexpr double MaxSteps = 65535.0;
	const double Steps = std::floor(Seconds * 20.0 + 0.5);
	if (!(Steps > 0.0))
	{
		return 0; // below zero, or NaN
	}
	return static_cast<int32>(FMath::Min(Steps, MaxSteps));
}

bool YelkParseDriveScript(const FString& Text, TArray<uint8>& OutInputs, FString& OutError)
{
	OutInputs.Reset();
	TArray<FString> Lines;
	Text.ParseIntoArray(Lines, TEXT("\n"), false);
	int32 Length = -1;     // "frames <n>", when given
	int32 LastNamed = -1;  // the last frame any line names
	int32 LengthLine = 0;
	TArray<FRange> Ranges;
	for (int32 Index = 0; Index < Lines.Num(); ++Index)
	{
		const int32 LineNo = Index + 1;
		FString Line = Lines[Index];
		int32 Hash = INDEX_NONE;
		if (Line.FindChar(TEXT('#'), Hash))
		{
			Line = Line.Left(Hash);
		}
		const TArray<FString> Items = Words(Line);
		if (Items.IsEmpty())
		{
			continue;
		}
		auto Fail = [&](const FString& Reason)
		{
			OutError = FString::Printf(TEXT("line %d: %s"), LineNo, *Reason);
			OutInputs.Reset();
			return false;
		};
		if (Items[0] == TEXT("frames"))
		{
			int32 Frames = 0;
			if (Items.Num() != 2 || !FiveDigits(Items[1], Frames) || Frames < 1 || Frames > MaxFrames)
			{
				return Fail(TEXT("frames takes one number from 1 to 65535"));
			}
			Length = Frames;
			LengthLine = LineNo;
			continue;
		}
		FString FirstText = Items[0];
		FString LastText = Items[0];
		Items[0].Split(TEXT("-"), &FirstText, &LastText);
		int32 First = 0;
		int32 Last = 0;
		if (!FrameNumber(FirstText, First) || !FrameNumber(LastText, Last) || Last < First)
		{
			return Fail(TEXT("\"") + Items[0] + TEXT("\" is no frame or frame range"));
		}
		if (Items.Num() < 2)
		{
			return Fail(TEXT("no input named"));
		}
		uint8 Bits = 0;
		for (int32 Word = 1; Word < Items.Num(); ++Word)
		{
			uint8 One = 0;
			if (!InputBits(Items[Word], One))
			{
				return Fail(TEXT("unknown input \"") + Items[Word] + TEXT("\""));
			}
			Bits |= One;
		}
		Ranges.Add(FRange{ First, Last, Bits });
		LastNamed = FMath::Max(LastNamed, Last);
	}
	if (Length > 0 && LastNamed >= Length)
	{
		OutError = FString::Printf(TEXT("line %d: frame %d lies past the %d frames"), LengthLine, LastNamed, Length);
		return false;
	}
	FillRanges(Ranges, Length > 0 ? Length : LastNamed + 1, OutInputs);
	if (OutInputs.IsEmpty())
	{
		OutError = FString::Printf(TEXT("line %d: the script names no frame"), Lines.Num());
		return false;
	}
	return true;
}
