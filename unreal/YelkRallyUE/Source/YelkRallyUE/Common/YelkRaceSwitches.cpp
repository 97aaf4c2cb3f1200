#include "Common/YelkRaceSwitches.h"

#include "Common/YelkDataName.h"

#include "Dom/JsonObject.h"
#include "Misc/CString.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Policies/CondensedJsonPrintPolicy.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"

#include <cmath>

DEFINE_LOG_CATEGORY_STATIC(LogYelkSwitches, Log, All);

namespace
{
	TSharedPtr<FJsonObject> ParseObject(const FString& Text)
	{
		TSharedPtr<FJsonObject> Object;
		if (!FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Text), Object))
		{
			return nullptr;
		}
		return Object;
	}

	// One JSON value as an item gives it: parsed inside a one-member object,
	// so that a bare number, flag or text is accepted as the value it is.
	TSharedPtr<FJsonValue> ParseValue(const FString& Text)
	{
		const TSharedPtr<FJsonObject> Holder = ParseObject(TEXT("{\"v\":") + Text + TEXT("}"));
		return Holder ? Holder->TryGetField(TEXT("v")) : nullptr;
	}

	FString Write(const TSharedPtr<FJsonObject>& Object)
	{
		FString Out;
		const TSharedRef<TJsonWriter<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>> Writer =
			TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Out);
		FJsonSerializer::Serialize(Object.ToSharedRef(), Writer);
		return Out;
	}
}

bool YelkSwitchValue(const TCHAR* Match, FString& Out, bool bMayHoldCommas)
{
	return FParse::Value(FCommandLine::Get(), Match, Out, !bMayHoldCommas);
}

bool YelkSwitch(const TCHAR* Name)
{
	return FParse::Param(FCommandLine::Get(), Name);
}

TArray<float> YelkReadSecondsList(const FString& Value)
{
	TArray<FString> Items;
	Value.ParseIntoArray(Items, TEXT(","), true);
	TArray<float> Seconds;
	for (const FString& Item : Items)
	{
		// A time names a screenshot file after its whole seconds: NaN, the
		// infinities and times beyond a million seconds have no such name
		// (the conversion would be undefined), so they are refused.
		const double Time = FCString::Atod(*Item);
		if (!std::isfinite(Time) || std::fabs(Time) > YelkMaxSwitchSeconds)
		{
			UE_LOG(LogYelkSwitches, Warning, TEXT("%s: \"%s\" is no time of at most %.0f seconds; left out"), *Value, *Item,
				YelkMaxSwitchSeconds);
			continue;
		}
		Seconds.Add(static_cast<float>(Time));
	}
	return Seconds;
}

FString YelkSetCoreOptions(const FString& OptionsJson, const FString& Items, TArray<FString>& OutRejected)
{
	TArray<FString> Parts;
	Items.ParseIntoArray(Parts, TEXT(","), true);
	const TSharedPtr<FJsonObject> Options = ParseObject(OptionsJson);
	if (!Options)
	{
		OutRejected.Append(Parts);
		return OptionsJson;
	}
	for (const FString& Part : Parts)
	{
		FString Key;
		FString Text;
		TSharedPtr<FJsonValue> Value;
		if (Part.Split(TEXT(":"), &Key, &Text) && YelkIsSafeDataName(Key))
		{
			Value = ParseValue(Text);
		}
		if (!Value)
		{
			OutRejected.Add(Part);
			continue;
		}
		Options->SetField(Key, Value);
	}
	return Write(Options);
}

bool YelkSetCoreOption(FString& OptionsJson, const FString& Key, const FString& JsonValue)
{
	const TSharedPtr<FJsonObject> Options = ParseObject(OptionsJson);
	const TSharedPtr<FJsonValue> Value = ParseValue(JsonValue);
	if (!Options || !Value || !YelkIsSafeDataName(Key))
	{
		return false;
	}
	Options->SetField(Key, Value);
	OptionsJson = Write(Options);
	return true;
}
