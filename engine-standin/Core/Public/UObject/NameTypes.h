// FName: a name compared without regard to ASCII case. It keeps the spelling
// it was made with.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"

enum EName { NAME_None = 0 };

class FName
{
public:
	FName() = default;
	// NAME_None is the only enumerator, so the argument is ignored and the name stays empty.
	FName(EName) {}
	FName(const TCHAR* Name) : Text(Name) { Normalise(); }
	FName(const ANSICHAR* Name) : Text(Name) { Normalise(); }
	explicit FName(const FString& Name) : Text(Name) { Normalise(); }

	// The empty name prints as "None", whatever case it was written in: FName("none") reads back
	// as "None".
	FString ToString() const { return IsNone() ? FString(TEXT("None")) : Text; }
	void ToString(FString& Out) const { Out = ToString(); }
	bool IsNone() const { return Text.IsEmpty(); }
	// True for the empty name as well; use IsNone to test for that.
	bool IsValid() const { return true; }
	bool IsEqual(const FName& Other) const { return Text.Equals(Other.Text, ESearchCase::IgnoreCase); }
	int32 Compare(const FName& Other) const { return Text.Compare(Other.Text, ESearchCase::IgnoreCase); }
	bool LexicalLess(const FName& Other) const { return Compare(Other) < 0; }
	// Same alphabetical order as LexicalLess, so sorting with either gives the same result.
	bool FastLess(const FName& Other) const { return Compare(Other) < 0; }

	friend bool operator==(const FName& A, const FName& B) { return A.IsEqual(B); }
	friend bool operator!=(const FName& A, const FName& B) { return !A.IsEqual(B); }
	friend bool operator==(const FName& A, EName) { return A.IsNone(); }
	friend bool operator!=(const FName& A, EName) { return !A.IsNone(); }
	friend bool operator<(const FName& A, const FName& B) { return A.Compare(B) < 0; }
	// Hashes the text without regard to case, as operator== compares it; equal names must land in
	// the same bucket.
	friend uint32 GetTypeHash(const FName& Name) { return GetTypeHash(Name.Text); }

private:
	// Empty for the none name. It does not hold "None" in any case after construction, which is
	// why IsNone need only test for emptiness.
	FString Text;

	// "None" is the empty name, as in the engine.
	void Normalise()
	{
		if (Text.Equals(TEXT("None"), ESearchCase::IgnoreCase))
		{
			Text.Empty();
		}
	}
};

inline FString LexToString(const FName& Name) { return Name.ToString(); }
