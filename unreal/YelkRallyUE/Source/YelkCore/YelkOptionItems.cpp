// Setting members of the core options JSON from the command line: parsed,
// changed and written again, so that a value can never break the text.
#include "YelkOptionItems.h"
#include "YelkCoreLibrary.h"
#include "YelkCoreText.h"

#include "rivlox/json.hpp"
#include "rivlox/mode_settings.hpp"

#include <exception>

namespace
{
	// Parses the options text into a JSON tree, overlays the command-line items and serialises the
	// tree again. YelkApplyOptionItems drives this: SetMember edits the root object, WriteJson
	// recurses through nested arrays and objects to append compact text, and Ignore logs each
	// dropped item and records it for the caller.
	void WriteJson(std::string& Text, const rivlox::Json& Value)
	{
		switch (Value.kind)
		{
		case rivlox::Json::Bool:
			Text += Value.boolean ? "true" : "false";
			break;
		case rivlox::Json::Number:
			Text += rivlox::json_format_number(Value.number);
			break;
		case rivlox::Json::String:
			rivlox::json_write_string(Text, Value.text);
			break;
		case rivlox::Json::Array:
			Text += '[';
			for (size_t Index = 0; Index < Value.elements.size(); ++Index)
			{
				Text += Index > 0 ? "," : "";
				WriteJson(Text, Value.elements[Index]);
			}
			Text += ']';
			break;
		case rivlox::Json::Object:
			Text += '{';
			// Walking the key list keeps the members in the order they were added.
			for (size_t Index = 0; Index < Value.keys.size(); ++Index)
			{
				Text += Index > 0 ? "," : "";
				rivlox::json_write_string(Text, Value.keys[Index]);
				Text += ':';
				WriteJson(Text, Value.get(Value.keys[Index]));
			}
			Text += '}';
			break;
		case rivlox::Json::Null:
		default:
			Text += "null";
			break;
		}
	}

	void SetMember(rivlox::Json& Object, const std::string& Key, rivlox::Json Value)
	{
		// WriteJson emits one member per entry in keys, so a present key must not be added twice.
		if (!Object.has(Key))
		{
			Object.keys.push_back(Key);
		}
		Object.members.insert_or_assign(Key, std::move(Value));
	}

	void Ignore(const FString& Item, const FString& Why, TArray<FString>* OutIgnored)
	{
		UE_LOG(LogYelkCore, Warning, TEXT("volby jádra: položka \"%s\" vynechána: %s"), *Item, *Why);
		if (OutIgnored)
		{
			OutIgnored->Add(Item);
		}
	}
}

FString YelkApplyOptionItems(const FString& OptionsJson, const FString& Items, bool bSim, TArray<FString>* OutIgnored)
{
	TArray<FString> Parts;
	// This split precedes any JSON parsing, so a value cannot hold a comma: a:[1,2] becomes a:[1
	// and 2], and both are ignored.
	Items.ParseIntoArray(Parts, TEXT(","), true);

	rivlox::Json Options;
	try
	{
		Options = rivlox::parse_json(YelkToCore(OptionsJson));
	}
	catch (const std::exception&)
	{
		Options = rivlox::Json();
	}
	if (!Options.is_object())
	{
		for (const FString& Part : Parts)
		{
			Ignore(Part, TEXT("volby nejsou objekt JSON"), OutIgnored);
		}
		return OptionsJson;
	}

	for (const FString& Part : Parts)
	{
		FString Key;
		FString Value;
		if (!Part.Split(TEXT(":"), &Key, &Value) || Key.IsEmpty())
		{
			Ignore(Part, TEXT("čekáno klíč:hodnota"), OutIgnored);
			continue;
		}
		try
		{
			// The value is parsed before SetMember runs, so a bad one leaves Options as it was.
			SetMember(Options, YelkToCore(Key), rivlox::parse_json(YelkToCore(Value)));
		}
		catch (const std::exception& Failure)
		{
			Ignore(Part, YelkFromCore(Failure.what()), OutIgnored);
		}
	}
	// Set after the items, so the switch wins over an item such as sim:false.
	if (bSim)
	{
		rivlox::Json True;
		True.kind = rivlox::Json::Bool;
		True.boolean = true;
		SetMember(Options, "sim", std::move(True));
	}

	std::string Text;
	WriteJson(Text, Options);
	return FString::FromUtf8(Text);
}
