// TJsonWriter: writes JSON text into an FString, value by value. Numbers that
// are whole and below 1e15 in magnitude are written without a fraction,
// others in the shortest form that reads back to the same double; NaN and
// infinities, which JSON cannot hold, are written as null.
#pragma once

#include "CoreMinimal.h"
#include "Policies/CondensedJsonPrintPolicy.h"
#include "Policies/PrettyJsonPrintPolicy.h"

// The shared machinery of both layouts.
class FYelkJsonWriterBase
{
public:
	explicit FYelkJsonWriterBase(FString* InOut, bool bInPretty, int32 InitialIndent)
		: Out(InOut), bPretty(bInPretty), Indent(InitialIndent) {}

	void WriteObjectStart();
	void WriteObjectStart(const FString& Identifier);
	void WriteObjectEnd();
	void WriteArrayStart();
	void WriteArrayStart(const FString& Identifier);
	void WriteArrayEnd();
	void WriteNull();
	void WriteNull(const FString& Identifier);
	void WriteValue(const FString& Value);
	void WriteValue(const TCHAR* Value) { WriteValue(FString(Value)); }
	void WriteValue(double Value);
	void WriteValue(float Value) { WriteValue(static_cast<double>(Value)); }
	void WriteValue(int32 Value) { WriteValue(static_cast<double>(Value)); }
	void WriteValue(int64 Value);
	void WriteValue(uint32 Value) { WriteValue(static_cast<double>(Value)); }
	void WriteValue(bool Value);
	void WriteValue(const FString& Identifier, const FString& Value);
	void WriteValue(const FString& Identifier, const TCHAR* Value) { WriteValue(Identifier, FString(Value)); }
	void WriteValue(const FString& Identifier, double Value);
	void WriteValue(const FString& Identifier, float Value) { WriteValue(Identifier, static_cast<double>(Value)); }
	void WriteValue(const FString& Identifier, int32 Value) { WriteValue(Identifier, static_cast<double>(Value)); }
	void WriteValue(const FString& Identifier, int64 Value);
	void WriteValue(const FString& Identifier, uint32 Value) { WriteValue(Identifier, static_cast<double>(Value)); }
	void WriteValue(const FString& Identifier, bool Value);
	// A member name followed by nothing yet; the next value belongs to it.
	void WriteIdentifierPrefix(const FString& Identifier);
	void WriteRawJSONValue(const FString& Value);
	bool Close() { return Stack.IsEmpty(); }

	static FString FormatNumber(double Value);
	static FString Quote(const FString& Text);

private:
	FString* Out;
	bool bPretty;
	int32 Indent;
	struct FLevel
	{
		bool bObject = false;
		int32 Count = 0;
	};
	TArray<FLevel> Stack;
	bool bPendingIdentifier = false;

	void BeforeValue();
	void NewLine();
};

template <typename CharType = TCHAR, typename PrintPolicy = TPrettyJsonPrintPolicy<CharType>>
class TJsonWriter : public FYelkJsonWriterBase
{
public:
	TJsonWriter(FString* InOut, int32 InitialIndent) : FYelkJsonWriterBase(InOut, PrintPolicy::bPretty, InitialIndent) {}
};

template <typename CharType = TCHAR, typename PrintPolicy = TPrettyJsonPrintPolicy<CharType>>
class TJsonWriterFactory
{
public:
	static TSharedRef<TJsonWriter<CharType, PrintPolicy>> Create(FString* const Stream, int32 InitialIndentLevel = 0)
	{
		return MakeShared<TJsonWriter<CharType, PrintPolicy>>(Stream, InitialIndentLevel);
	}
};
