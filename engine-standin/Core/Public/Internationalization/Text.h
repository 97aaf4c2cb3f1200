// FText: display text. The stand-in has one culture and no translation
// tables: a text is its string.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "UObject/NameTypes.h"

// Holds one FString that no member edits in place, so ToUpper, ToLower and Format hand back new
// texts. The factories and the macros below end in the private constructor; plain strings enter
// through them.
class FText
{
public:
	FText() = default;

	static FText FromString(const FString& String) { return FText(String); }
	static FText FromString(FString&& String) { return FText(std::move(String)); }
	static FText FromName(const FName& Name) { return FText(Name.ToString()); }
	static FText AsCultureInvariant(const FString& String) { return FText(String); }
	static const FText& GetEmpty()
	{
		// Built on the first call and kept until exit, so the returned reference stays valid.
		static const FText Empty;
		return Empty;
	}
	// "{0}", "{1}" ... replaced by the arguments in order.
	static FText Format(const FText& Pattern, const TArray<FText>& Arguments);
	template <typename... ArgTypes>
	static FText Format(const FText& Pattern, const ArgTypes&... Arguments)
	{
		// The TArray argument selects the non-template overload, so this does not recurse; FString
		// arguments also work, as the private constructor is reachable here.
		return Format(Pattern, TArray<FText>{ FText(Arguments)... });
	}

	const FString& ToString() const { return String; }
	bool IsEmpty() const { return String.IsEmpty(); }
	bool IsEmptyOrWhitespace() const { return String.TrimStartAndEnd().IsEmpty(); }
	bool EqualTo(const FText& Other) const { return String.Equals(Other.String, ESearchCase::CaseSensitive); }
	bool IdenticalTo(const FText& Other) const { return EqualTo(Other); }
	FText ToUpper() const { return FText(String.ToUpper()); }
	FText ToLower() const { return FText(String.ToLower()); }

private:
	explicit FText(FString InString) : String(std::move(InString)) {}
	FString String;
};

// Namespace and Key are dropped: entries with different keys but the same Text compare equal.
#define NSLOCTEXT(Namespace, Key, Text) FText::FromString(FString(TEXT(Text)))
#define LOCTEXT(Key, Text) FText::FromString(FString(TEXT(Text)))
#define INVTEXT(Text) FText::AsCultureInvariant(FString(TEXT(Text)))
