// YelkSettings.ini and the command-line overrides of the settings store.
//
// The file: UTF-8 without byte-order mark, CR LF after every line, a comment
// line, the section [Yelk], nine fixed keys, then one "key=value" line per
// enabled row that holds a value (not `language`), values with at least one
// decimal digit.
#include "Common/YelkSwitches.h"
#include "Settings/YelkSettings.h"

#include "Settings/YelkIniText.h"
#include "Settings/YelkPresets.h"

#include "Misc/Paths.h"

#include <cmath>

namespace
{
	const TCHAR* const FileComment =
		TEXT("; Yelk Rally UE – nastavení (okno Options); smazáním souboru se vrátí výchozí hodnoty");

	// Track and car ids become parts of file names (data/tracks/<id>.TRK,
	// car_<id>.json): any text is taken, but one that would climb out of
	// its folder or name another (a separator, a drive colon, "." or "..",
	// a control character) is not.
	bool IsFileNamePart(const FString& Id)
	{
		if (Id == TEXT(".") || Id == TEXT(".."))
		{
			return false;
		}
		for (TCHAR C : Id)
		{
			if (C == '/' || C == '\\' || C == ':' || C < 0x20 || C == 0x7F)
			{
				return false;
			}
		}
		return true;
	}

	// The leading decimal number of a value, 0 when there is none. The reader
	// takes no infinite number (1e999, hundreds of digits), which would pass
	// a Toggle row unchanged into the core's options.
	double LeadingNumberOrZero(const FString& Value)
	{
		double Number = 0.0;
		return YelkLeadingNumber(Value, Number) ? Number : 0.0;
	}

	int32 LeadingIntegerOrZero(const FString& Value)
	{
		int32 Integer = 0;
		return YelkLeadingInteger(Value, Integer) ? Integer : 0;
	}

	// A value written into one line of the file: line breaks would start new lines.
	FString OneLine(const FString& Value)
	{
		FString Result;
		for (TCHAR C : Value)
		{
			if (C != '\r' && C != '\n')
			{
				Result.AppendChar(C);
			}
		}
		return Result;
	}

	bool HoldsValue(const FYelkOptionDef& Row)
	{
		return Row.Kind != EYelkOptionKind::Action && Row.Kind != EYelkOptionKind::Info;
	}

	// What the file or an override may store in a row: a Number is clamped
	// (Snap: also put on its step grid), a Choice becomes one of its values.
	double FitToRow(const FYelkOptionDef& Row, double V, bool bSnap)
	{
		switch (Row.Kind)
		{
		case EYelkOptionKind::Number:
			if (bSnap)
			{
				V = std::floor(V / Row.Step + 0.5) * Row.Step;
			}
			return FMath::Clamp(V, Row.Min, Row.Max);
		case EYelkOptionKind::Choice:
			if (Row.ValueNumbers.Num() > 0)
			{
				for (double Number : Row.ValueNumbers)
				{
					if (std::fabs(Number - V) <= 1e-8)
					{
						return Number;
					}
				}
				return Row.ValueNumbers[0];
			}
			return static_cast<double>(Row.ValueIndex(V));
		default:
			return V;
		}
	}
}

FString GetSettingsFilePath()
{
	return FPaths::ConvertRelativePathToFull(FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Config"), TEXT("YelkSettings.ini")));
}

void FYelkSettings::Load()
{
	Values.Add(TEXT("quality"), 3.0);

	FString Text;
	if (YelkReadTextFile(GetSettingsFilePath(), Text, YelkMaxIniBytes))
	{
		LoadFileText(Text);
	}

	if (GetValue(TEXT("rayTracing")) == 0.0)
	{
		SyncRayTracingToEngineIni(false, false);
	}

	ApplyCommandLine();
}

void FYelkSettings::LoadFileText(const FString& Text)
{
	int32 PhysicsVersion = 0;
	TArray<FString> Lines;
	Text.ParseIntoArrayLines(Lines, true);
	for (const FString& Line : Lines)
	{
		FString Key, Value;
		if (Line.StartsWith(TEXT("[")) || Line.StartsWith(TEXT(";")) || !Line.Split(TEXT("="), &Key, &Value))
		{
			continue;
		}
		Key.TrimStartAndEndInline();
		Value.TrimStartAndEndInline();
		const int32 Integer = LeadingIntegerOrZero(Value);

		// A value that is no number reads as 0.
		if (Key.Equals(TEXT("physVer"), ESearchCase::IgnoreCase))
		{
			PhysicsVersion = Integer;
		}
		else if (Key.Equals(TEXT("track"), ESearchCase::IgnoreCase))
		{
			if (IsFileNamePart(Value))
			{
				TrackName = Value;
			}
		}
		else if (Key.Equals(TEXT("car"), ESearchCase::IgnoreCase))
		{
			if (IsFileNamePart(Value))
			{
				CarId = Value;
			}
		}
		else if (Key.Equals(TEXT("manualGear"), ESearchCase::IgnoreCase))
		{
			bManualGear = Integer != 0;
		}
		else if (Key.Equals(TEXT("opponent"), ESearchCase::IgnoreCase))
		{
			Opponent = FMath::Clamp(Integer, 0, 6);
		}
		else if (Key.Equals(TEXT("oppCar"), ESearchCase::IgnoreCase))
		{
			if (Value.Len() == 4 && IsFileNamePart(Value))
			{
				OppCar = Value;
			}
		}
		else if (Key.Equals(TEXT("quality"), ESearchCase::IgnoreCase))
		{
			Values.Add(TEXT("quality"), static_cast<double>(FMath::Clamp(Integer, 0, 3)));
		}
		else if (Key.Equals(TEXT("language"), ESearchCase::IgnoreCase))
		{
			// The interface language has its own file.
		}
		else if (const FYelkOptionDef* Row = FindOption(FName(Key)); Row && Row->bEnabled)
		{
			// The file is not snapped to the step grid: a hand-edited value stays.
			Values.Add(Row->Key, FitToRow(*Row, LeadingNumberOrZero(Value), false));
		}
	}

	// Files of the first version chose the classic chassis and no body contact.
	if (PhysicsVersion < 1)
	{
		Values.Add(TEXT("ch6"), 0.0);
		Values.Add(TEXT("body"), 1.0);
	}
}

void FYelkSettings::ApplyCommandLine()
{
	FString Text;

	bSaveDisabled = YelkSwitch(TEXT("YelkReplay"));
	for (const TCHAR* Option : { TEXT("YelkShots="), TEXT("YelkQuit="), TEXT("YelkScreen="), TEXT("YelkQuality="),
			 TEXT("YelkRain="), TEXT("YelkSnow=") })
	{
		bSaveDisabled = bSaveDisabled || YelkSwitchValue(Option, Text);
	}

	// Weather: a value of 1 or less is a fraction, a larger one a percentage.
	const TCHAR* const WeatherSwitches[][2] = { { TEXT("YelkRain="), TEXT("rain") }, { TEXT("YelkSnow="), TEXT("snow") } };
	for (const auto& [Switch, Name] : WeatherSwitches)
	{
		double V = 0.0;
		if (YelkSwitchValue(Switch, Text) && YelkLeadingNumber(Text, V))
		{
			if (V <= 1.0)
			{
				V *= 100.0;
			}
			Values.Add(FName(FString(Name).ToLower()), FMath::Clamp(V, 0.0, 100.0));
		}
	}

	int32 Quality = 0;
	if (YelkSwitchValue(TEXT("YelkQuality="), Text) && YelkLeadingInteger(Text, Quality))
	{
		ApplyPresetRows(Quality);
	}

	if (YelkSwitchValue(TEXT("YelkSet="), Text))
	{
		bSaveDisabled = true;
		TArray<FString> Parts;
		Text.ParseIntoArray(Parts, TEXT(","), true);
		for (const FString& Part : Parts)
		{
			FString Key, Value;
			if (!Part.Split(TEXT(":"), &Key, &Value))
			{
				continue;
			}
			// A test's override: any row of the table (disabled, Action and
			// Info rows too) takes the number as it is, neither clamped nor
			// snapped, so a run can set what the menu cannot.
			if (const FYelkOptionDef* Row = FindOption(FName(Key)))
			{
				Values.Add(Row->Key, LeadingNumberOrZero(Value));
			}
		}
	}

	if (YelkSwitch(TEXT("YelkSaveTest")))
	{
		bSaveDisabled = false;
		Save();
		bSaveDisabled = true;
	}
}

void FYelkSettings::Save()
{
	if (bSaveDisabled)
	{
		return;
	}
	FString Text;
	auto Line = [&Text](const FString& Content) {
		Text += Content;
		Text += TEXT("\r\n");
	};
	Line(FileComment);
	Line(TEXT("[Yelk]"));
	Line(TEXT("track=") + OneLine(TrackName));
	Line(TEXT("car=") + OneLine(CarId));
	Line(FString::Printf(TEXT("manualGear=%d"), bManualGear ? 1 : 0));
	Line(FString::Printf(TEXT("quality=%d"), IntValue(TEXT("quality"))));
	Line(FString::Printf(TEXT("opponent=%d"), Opponent));
	Line(TEXT("oppCar=") + OneLine(OppCar));
	Line(TEXT("physVer=1"));
	for (const FYelkOptionDef& Row : Options)
	{
		if (Row.bEnabled && HoldsValue(Row) && Row.Key != FName(TEXT("language")))
		{
			Line(Row.Key.ToString() + TEXT("=") + YelkNumberText(GetValue(Row.Key)));
		}
	}

	YelkWriteFileAtomic(GetSettingsFilePath(), Text.ToUtf8(), TEXT("Settings"));
	SyncRayTracingToEngineIni(GetValue(TEXT("rayTracing")) != 0.0, true);
}
