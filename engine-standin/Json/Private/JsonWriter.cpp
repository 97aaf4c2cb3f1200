/*
 * Builds JSON text piece by piece into Out, either compact or indented. Every value first passes
 * BeforeValue, which uses the stack of open containers to place commas and line breaks. A member's
 * name takes that step on behalf of its value, and bPendingIdentifier tells the value to skip it.
 * Starts and ends must therefore pair up, and each name must be followed by one value.
 */
#include "Serialization/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

FString FYelkJsonWriterBase::FormatNumber(double Value)
{
	// JSON has no notation for infinity or NaN.
	if (!std::isfinite(Value))
	{
		return FString(TEXT("null"));
	}
	char Buffer[64];
	// Whole numbers below 1e15 are printed plainly; to_chars picks the shortest form and would
	// turn 100000 into 1e+05.
	if (Value == std::floor(Value) && std::fabs(Value) < 1e15)
	{
		std::snprintf(Buffer, sizeof(Buffer), "%.0f", Value);
		return FString(Buffer);
	}
	// Gives the shortest text that reads back as the same double. One byte is held back because
	// to_chars adds no terminator.
	const auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer) - 1, Value);
	*Result.ptr = 0;
	return FString(Buffer);
}

FString FYelkJsonWriterBase::Quote(const FString& Text)
{
	FString Out(TEXT("\""));
	for (TCHAR C : Text)
	{
		switch (C)
		{
		case '"': Out += TEXT("\\\""); break;
		case '\\': Out += TEXT("\\\\"); break;
		case '\n': Out += TEXT("\\n"); break;
		case '\r': Out += TEXT("\\r"); break;
		case '\t': Out += TEXT("\\t"); break;
		case '\b': Out += TEXT("\\b"); break;
		case '\f': Out += TEXT("\\f"); break;
		default:
			if (C < 0x20)
			{
				Out += FString::Printf(TEXT("\\u%04x"), static_cast<uint32>(C));
			}
			else
			{
				Out.AppendChar(C);
			}
		}
	}
	Out.AppendChar('"');
	return Out;
}

void FYelkJsonWriterBase::NewLine()
{
	if (!bPretty)
	{
		return;
	}
	*Out += TEXT("\r\n");
	for (int32 I = 0; I < Indent; ++I)
	{
		Out->AppendChar('\t');
	}
}

void FYelkJsonWriterBase::BeforeValue()
{
	if (bPendingIdentifier)
	{
		bPendingIdentifier = false;
		return;
	}
	// In {"a":1,"b":2} the name "a" finds Count 0 and adds no comma, while "b" finds 1 and adds
	// one. Outside any container nothing is written.
	if (!Stack.IsEmpty())
	{
		FLevel& Level = Stack.Last();
		if (Level.Count > 0)
		{
			Out->AppendChar(',');
		}
		++Level.Count;
		NewLine();
	}
}

void FYelkJsonWriterBase::WriteIdentifierPrefix(const FString& Identifier)
{
	BeforeValue();
	*Out += Quote(Identifier);
	*Out += bPretty ? TEXT(": ") : TEXT(":");
	bPendingIdentifier = true;
}

void FYelkJsonWriterBase::WriteObjectStart()
{
	// Must run before the new level is pushed, since the comma and indent belong to the parent.
	BeforeValue();
	Out->AppendChar('{');
	Stack.Add(FLevel{ true, 0 });
	++Indent;
}

void FYelkJsonWriterBase::WriteObjectStart(const FString& Identifier)
{
	WriteIdentifierPrefix(Identifier);
	WriteObjectStart();
}

void FYelkJsonWriterBase::WriteObjectEnd()
{
	if (Stack.IsEmpty())
	{
		return;
	}
	const FLevel Level = Stack.Pop();
	// Lowered before the line break, so the closing bracket lines up with its container's parent
	// level. An empty container stays on one line as {} or [].
	--Indent;
	if (Level.Count > 0)
	{
		NewLine();
	}
	Out->AppendChar(Level.bObject ? '}' : ']');
}

void FYelkJsonWriterBase::WriteArrayStart()
{
	BeforeValue();
	Out->AppendChar('[');
	Stack.Add(FLevel{ false, 0 });
	++Indent;
}

void FYelkJsonWriterBase::WriteArrayStart(const FString& Identifier)
{
	WriteIdentifierPrefix(Identifier);
	WriteArrayStart();
}

void FYelkJsonWriterBase::WriteArrayEnd()
{
	// The popped level knows which bracket it needs, so one method closes both kinds.
	WriteObjectEnd();
}

void FYelkJsonWriterBase::WriteNull()
{
	BeforeValue();
	*Out += TEXT("null");
}

void FYelkJsonWriterBase::WriteNull(const FString& Identifier)
{
	WriteIdentifierPrefix(Identifier);
	WriteNull();
}

void FYelkJsonWriterBase::WriteValue(const FString& Value)
{
	BeforeValue();
	*Out += Quote(Value);
}

void FYelkJsonWriterBase::WriteValue(double Value)
{
	BeforeValue();
	*Out += FormatNumber(Value);
}

void FYelkJsonWriterBase::WriteValue(int64 Value)
{
	// Printed as an integer and not through double, which would lose digits beyond 2^53.
	BeforeValue();
	*Out += FString::Printf(TEXT("%lld"), Value);
}

void FYelkJsonWriterBase::WriteValue(bool Value)
{
	BeforeValue();
	*Out += Value ? TEXT("true") : TEXT("false");
}

void FYelkJsonWriterBase::WriteValue(const FString& Identifier, const FString& Value)
{
	WriteIdentifierPrefix(Identifier);
	WriteValue(Value);
}

void FYelkJsonWriterBase::WriteValue(const FString& Identifier, double Value)
{
	WriteIdentifierPrefix(Identifier);
	WriteValue(Value);
}

void FYelkJsonWriterBase::WriteValue(const FString& Identifier, int64 Value)
{
	WriteIdentifierPrefix(Identifier);
	WriteValue(Value);
}

void FYelkJsonWriterBase::WriteValue(const FString& Identifier, bool Value)
{
	WriteIdentifierPrefix(Identifier);
	WriteValue(Value);
}

// The text goes in unquoted and unchecked, so the caller must pass one complete JSON value.
void FYelkJsonWriterBase::WriteRawJSONValue(const FString& Value)
{
	BeforeValue();
	*Out += Value;
}
