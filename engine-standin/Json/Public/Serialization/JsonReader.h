// TJsonReader: holds a JSON text for FJsonSerializer::Deserialize, which
// parses it and leaves the reason of a failure in GetErrorMessage.
//
// The text is strict JSON (RFC 8259): one value, then only white space.
// Strings take the escapes \" \\ \/ \b \f \n \r \t and \uXXXX (surrogate
// pairs as written); numbers are doubles. Nesting deeper than 512 levels is
// refused rather than exhausting the stack.
#pragma once

#include "CoreMinimal.h"

template <typename CharType = TCHAR>
class TJsonReader
{
public:
	explicit TJsonReader(FString InText) : Text(std::move(InText)) {}

	const FString& GetText() const { return Text; }
	const FString& GetErrorMessage() const { return ErrorMessage; }
	void SetErrorMessage(const FString& Message) { ErrorMessage = Message; }

private:
	FString Text;
	FString ErrorMessage;
};

template <typename CharType = TCHAR>
class TJsonReaderFactory
{
public:
	static TSharedRef<TJsonReader<CharType>> Create(const FString& JsonString)
	{
		return MakeShared<TJsonReader<CharType>>(JsonString);
	}
};
