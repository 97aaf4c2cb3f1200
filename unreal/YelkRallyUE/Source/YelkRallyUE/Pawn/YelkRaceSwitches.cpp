/*
 * Reads race switches from the command line and edits race options held as JSON text. An edit
 * parses the text into an object, sets fields on it and writes it back in condensed form, so
 * spacing is not kept. Keys must pass YelkIsSafeDataName and values must parse as JSON, and what
 * fails leaves the options as they were.
 */
#include "Pawn/YelkRaceSwitches.h"

#include "GameData/YelkClassicData.h"

#include "Dom/JsonObject.h"
#include "Misc/CString.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Policies/CondensedJsonPrintPolicy.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"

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

// Without bMayHoldCommas the value ends at the first comma, so a caller that expects a list must
// pass true.
bool YelkSwitchValue(const TCHAR* Match, FString& Out, bool bMayHoldCommas)
{
	return FParse::Value(FCommandLine::Get(), Match, Out, !bMayHoldCommas);
}

bool YelkSwitch(const TCHAR* Name)
{
	return FParse::Param(FCommandLine::Get(), Name);
}

// Empty items are dropped and an unreadable one counts as 0: "5,,12.5" gives 5 and 12.5.
TArray<float> YelkReadSecondsList(const FString& Value)
{
	TArray<FString> Items;
	Value.ParseIntoArray(Items, TEXT(","), true);
	TArray<float> Seconds;
	for (const FString& Item : Items)
	{
		Seconds.Add(FCString::Atof(*Item));
	}
	return Seconds;
}

// Items are "key:value" pairs split by commas, so a value cannot hold a comma. With "a:3,b", a
// becomes 3 and "b" lands in OutRejected. A repeated key keeps its last value.
FString YelkSetCoreOptions(const FString& OptionsJson, const FString& Items, TArray<FString>& OutRejected)
{
	TArray<FString> Parts;
	Items.ParseIntoArray(Parts, TEXT(","), true);
	const TSharedPtr<FJsonObject> Options = ParseObject(OptionsJson);
	if (!Options)
	{
		// Without an object to edit, all items are rejected and the text goes back unchanged.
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
	// Checked before anything is written, so on false the caller's text is untouched.
	if (!Options || !Value || !YelkIsSafeDataName(Key))
	{
		return false;
	}
	Options->SetField(Key, Value);
	OptionsJson = Write(Options);
	return true;
}
