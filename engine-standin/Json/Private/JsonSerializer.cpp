/*
 * Turns JSON text into a tree of values and writes such a tree back as text. Each Deserialize runs
 * FParser over the reader's text through ParseWith, which also leaves the error message in the
 * reader, and then checks that the root has the wanted type. The parser descends recursively with
 * one shared position, and a null value stands for failure all the way up. Each Serialize walks
 * the tree with WriteObject, WriteArray and WriteValue, which call one another and leave commas,
 * quoting and layout to the writer.
 */
#include "Serialization/JsonSerializer.h"

#include <cstdlib>
#include <string>

namespace
{
	// Bounds the recursion, so that deeply nested text fails with an error before it can exhaust
	// the call stack. The root has depth 0, so a value at depth 512 is still read and one at 513
	// is refused.
	constexpr int32 MaxDepth = 512;

	class FParser
	{
	public:
		// Keeps only a view of the characters: the string behind it must stay alive and unchanged
		// while the parser is in use.
		explicit FParser(const FString& InText) : Text(InText.View()) {}

		TSharedPtr<FJsonValue> ParseDocument(FString& OutError)
		{
			SkipBlanks();
			TSharedPtr<FJsonValue> Value = ParseValue(0);
			if (Value.IsValid())
			{
				SkipBlanks();
				if (Pos != Text.size())
				{
					// A complete value followed by more text, such as "{} x", is an error, so the
					// value already built is dropped.
					Fail(TEXT("unexpected text after the value"));
					Value.Reset();
				}
			}
			OutError = Error;
			return Value;
		}

	private:
		std::u16string_view Text;
		size_t Pos = 0;
		FString Error;

		// Only the first error is kept, as it is the one nearest the cause. The position counts
		// UTF-16 units from 0.
		void Fail(const TCHAR* Reason)
		{
			if (Error.IsEmpty())
			{
				Error = FString::Printf(TEXT("%s at character %d"), Reason, static_cast<int32>(Pos));
			}
		}

		void SkipBlanks()
		{
			while (Pos < Text.size() && (Text[Pos] == ' ' || Text[Pos] == '\t' || Text[Pos] == '\n' || Text[Pos] == '\r'))
			{
				++Pos;
			}
		}

		// Moves Pos only on a full match, so ParseValue can try the next word from the same place.
		// What follows the word is not looked at: "truex" matches "true", and the caller then
		// stops at the "x".
		bool Literal(const char* Word)
		{
			size_t I = 0;
			for (; Word[I]; ++I)
			{
				if (Pos + I >= Text.size() || Text[Pos + I] != static_cast<TCHAR>(Word[I]))
				{
					return false;
				}
			}
			Pos += I;
			return true;
		}

		// Expects Pos on the first character of the value, with blanks already skipped; that
		// character alone decides which kind is parsed. On success Pos is just past the value.
		TSharedPtr<FJsonValue> ParseValue(int32 Depth)
		{
			if (Depth > MaxDepth)
			{
				Fail(TEXT("nesting too deep"));
				return nullptr;
			}
			if (Pos >= Text.size())
			{
				Fail(TEXT("unexpected end of text"));
				return nullptr;
			}
			const TCHAR C = Text[Pos];
			if (C == '{')
			{
				return ParseObject(Depth);
			}
			if (C == '[')
			{
				return ParseArray(Depth);
			}
			if (C == '"')
			{
				FString String;
				if (!ParseString(String))
				{
					return nullptr;
				}
				return MakeShared<FJsonValueString>(String);
			}
			if (C == '-' || FChar::IsDigit(C))
			{
				return ParseNumber();
			}
			if (Literal("true"))
			{
				return MakeShared<FJsonValueBoolean>(true);
			}
			if (Literal("false"))
			{
				return MakeShared<FJsonValueBoolean>(false);
			}
			if (Literal("null"))
			{
				return MakeShared<FJsonValueNull>();
			}
			Fail(TEXT("unexpected character"));
			return nullptr;
		}

		// Depth is that of the object itself, and its members are parsed one deeper. The empty
		// object is handled before the loop because the loop insists on a member name; for the
		// same reason a trailing comma, as in {"a":1,}, is refused.
		TSharedPtr<FJsonValue> ParseObject(int32 Depth)
		{
			++Pos; // {
			TSharedPtr<FJsonObject> Object = MakeShared<FJsonObject>();
			SkipBlanks();
			if (Pos < Text.size() && Text[Pos] == '}')
			{
				++Pos;
				return MakeShared<FJsonValueObject>(Object);
			}
			while (true)
			{
				SkipBlanks();
				if (Pos >= Text.size() || Text[Pos] != '"')
				{
					Fail(TEXT("expected a member name"));
					return nullptr;
				}
				FString Name;
				if (!ParseString(Name))
				{
					return nullptr;
				}
				SkipBlanks();
				if (Pos >= Text.size() || Text[Pos] != ':')
				{
					Fail(TEXT("expected ':'"));
					return nullptr;
				}
				++Pos;
				SkipBlanks();
				TSharedPtr<FJsonValue> Value = ParseValue(Depth + 1);
				if (!Value.IsValid())
				{
					return nullptr;
				}
				Object->Values.Add(Name, Value);
				SkipBlanks();
				if (Pos < Text.size() && Text[Pos] == ',')
				{
					++Pos;
					continue;
				}
				if (Pos < Text.size() && Text[Pos] == '}')
				{
					++Pos;
					return MakeShared<FJsonValueObject>(Object);
				}
				Fail(TEXT("expected ',' or '}'"));
				return nullptr;
			}
		}

		// Works like ParseObject without the names. In "[1,]" the comma leads back to ParseValue,
		// which finds "]" and fails with "unexpected character".
		TSharedPtr<FJsonValue> ParseArray(int32 Depth)
		{
			++Pos; // [
			TArray<TSharedPtr<FJsonValue>> Items;
			SkipBlanks();
			if (Pos < Text.size() && Text[Pos] == ']')
			{
				++Pos;
				return MakeShared<FJsonValueArray>(Items);
			}
			while (true)
			{
				SkipBlanks();
				TSharedPtr<FJsonValue> Value = ParseValue(Depth + 1);
				if (!Value.IsValid())
				{
					return nullptr;
				}
				Items.Add(Value);
				SkipBlanks();
				if (Pos < Text.size() && Text[Pos] == ',')
				{
					++Pos;
					continue;
				}
				if (Pos < Text.size() && Text[Pos] == ']')
				{
					++Pos;
					return MakeShared<FJsonValueArray>(Items);
				}
				Fail(TEXT("expected ',' or ']'"));
				return nullptr;
			}
		}

		// Reads four hex digits of either case, the highest first: "00e9" gives 14 * 16 + 9 = 233.
		// Pos moves only after all four are good, so an error is reported at the first digit.
		bool ReadHex4(uint32& Out)
		{
			if (Pos + 4 > Text.size())
			{
				Fail(TEXT("short \\u escape"));
				return false;
			}
			Out = 0;
			for (int32 I = 0; I < 4; ++I)
			{
				const TCHAR H = Text[Pos + static_cast<size_t>(I)];
				uint32 Digit = 0;
				if (H >= '0' && H <= '9') { Digit = H - '0'; }
				else if (H >= 'a' && H <= 'f') { Digit = H - 'a' + 10; }
				else if (H >= 'A' && H <= 'F') { Digit = H - 'A' + 10; }
				else
				{
					Fail(TEXT("bad \\u escape"));
					return false;
				}
				Out = Out * 16 + Digit;
			}
			Pos += 4;
			return true;
		}

		// Expects Pos on the opening quote and leaves it after the closing one. Out is set only on
		// success.
		bool ParseString(FString& Out)
		{
			++Pos; // opening quote
			std::u16string Result;
			while (true)
			{
				if (Pos >= Text.size())
				{
					Fail(TEXT("unterminated string"));
					return false;
				}
				const TCHAR C = Text[Pos++];
				if (C == '"')
				{
					break;
				}
				if (C != '\\')
				{
					Result.push_back(C);
					continue;
				}
				if (Pos >= Text.size())
				{
					Fail(TEXT("unterminated escape"));
					return false;
				}
				const TCHAR E = Text[Pos++];
				switch (E)
				{
				case '"': Result.push_back('"'); break;
				case '\\': Result.push_back('\\'); break;
				case '/': Result.push_back('/'); break;
				case 'b': Result.push_back('\b'); break;
				case 'f': Result.push_back('\f'); break;
				case 'n': Result.push_back('\n'); break;
				case 'r': Result.push_back('\r'); break;
				case 't': Result.push_back('\t'); break;
				case 'u':
				{
					uint32 Unit = 0;
					if (!ReadHex4(Unit))
					{
						return false;
					}
					// Code units go in as written; a pair written as two escapes
					// becomes the one character it encodes.
					Result.push_back(static_cast<char16_t>(Unit));
					break;
				}
				default:
					// Steps back onto the unknown letter, so that the reported position names it
					// and not the character after it.
					--Pos;
					Fail(TEXT("bad escape"));
					return false;
				}
			}
			Out = FString(std::move(Result));
			return true;
		}

		// Checks the grammar by hand first, because strtod alone would also accept forms that JSON
		// forbids, such as hex numbers, "inf" or a leading "+".
		TSharedPtr<FJsonValue> ParseNumber()
		{
			// The JSON number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
			const size_t Start = Pos;
			if (Text[Pos] == '-')
			{
				++Pos;
			}
			// Returns how many digits it passed, so that each part that needs at least one digit
			// can fail on 0, as in "-", "1." or "1e".
			auto Digits = [this]() {
				const size_t First = Pos;
				while (Pos < Text.size() && FChar::IsDigit(Text[Pos]))
				{
					++Pos;
				}
				return Pos - First;
			};
			// A leading zero ends the whole part. "012" therefore reads as 0, and the caller meets
			// the leftover "12" and reports an error.
			if (Pos < Text.size() && Text[Pos] == '0')
			{
				++Pos;
			}
			else if (Digits() == 0)
			{
				Fail(TEXT("bad number"));
				return nullptr;
			}
			if (Pos < Text.size() && Text[Pos] == '.')
			{
				++Pos;
				if (Digits() == 0)
				{
					Fail(TEXT("bad number"));
					return nullptr;
				}
			}
			if (Pos < Text.size() && (Text[Pos] == 'e' || Text[Pos] == 'E'))
			{
				++Pos;
				if (Pos < Text.size() && (Text[Pos] == '+' || Text[Pos] == '-'))
				{
					++Pos;
				}
				if (Digits() == 0)
				{
					Fail(TEXT("bad number"));
					return nullptr;
				}
			}
			// strtod needs a terminated string of plain chars, while Text is an unterminated
			// UTF-16 view. "-12.5e2" is copied over and becomes -1250.
			std::string Narrow;
			for (size_t I = Start; I < Pos; ++I)
			{
				Narrow.push_back(static_cast<char>(Text[I]));
			}
			return MakeShared<FJsonValueNumber>(std::strtod(Narrow.c_str(), nullptr));
		}
	};

	TSharedPtr<FJsonValue> ParseWith(const TSharedRef<TJsonReader<TCHAR>>& Reader)
	{
		FParser Parser(Reader->GetText());
		FString Error;
		TSharedPtr<FJsonValue> Value = Parser.ParseDocument(Error);
		// Set after success too, when it is empty, so a message from an earlier read does not
		// linger.
		Reader->SetErrorMessage(Error);
		return Value;
	}

	// Declared ahead because WriteObject and WriteArray call it for their children and it calls
	// them for nested containers.
	void WriteValue(const TSharedPtr<FJsonValue>& Value, FYelkJsonWriterBase& Writer, const FString* Identifier);

	void WriteObject(const FJsonObject& Object, FYelkJsonWriterBase& Writer, const FString* Identifier)
	{
		if (Identifier)
		{
			Writer.WriteObjectStart(*Identifier);
		}
		else
		{
			Writer.WriteObjectStart();
		}
		for (const auto& Pair : Object.Values)
		{
			WriteValue(Pair.Value, Writer, &Pair.Key);
		}
		Writer.WriteObjectEnd();
	}

	void WriteArray(const TArray<TSharedPtr<FJsonValue>>& Array, FYelkJsonWriterBase& Writer, const FString* Identifier)
	{
		if (Identifier)
		{
			Writer.WriteArrayStart(*Identifier);
		}
		else
		{
			Writer.WriteArrayStart();
		}
		for (const TSharedPtr<FJsonValue>& Item : Array)
		{
			WriteValue(Item, Writer, nullptr);
		}
		Writer.WriteArrayEnd();
	}

	// Identifier is the member name inside an object, and null for an array item or a nameless
	// root.
	void WriteValue(const TSharedPtr<FJsonValue>& Value, FYelkJsonWriterBase& Writer, const FString* Identifier)
	{
		if (Identifier)
		{
			// The name is written once here, which is why the nested calls below pass nullptr;
			// passing it on would write it twice.
			Writer.WriteIdentifierPrefix(*Identifier);
		}
		if (!Value.IsValid())
		{
			// A null pointer in the tree still becomes a value, since a name or comma with nothing
			// after it would break the JSON.
			Writer.WriteNull();
			return;
		}
		switch (Value->Type)
		{
		case EJson::String:
			Writer.WriteValue(Value->AsString());
			break;
		case EJson::Number:
			Writer.WriteValue(Value->AsNumber());
			break;
		case EJson::Boolean:
			Writer.WriteValue(Value->AsBool());
			break;
		case EJson::Array:
			WriteArray(Value->AsArray(), Writer, nullptr);
			break;
		case EJson::Object:
			if (Value->AsObject().IsValid())
			{
				WriteObject(*Value->AsObject(), Writer, nullptr);
			}
			else
			{
				Writer.WriteNull();
			}
			break;
		default:
			Writer.WriteNull();
			break;
		}
	}
}

// OutObject changes only on success. Text that parses but has another root, such as "[1]", gets
// its own message here, because ParseWith saw no error.
bool FJsonSerializer::Deserialize(const TSharedRef<TJsonReader<TCHAR>>& Reader, TSharedPtr<FJsonObject>& OutObject)
{
	const TSharedPtr<FJsonValue> Value = ParseWith(Reader);
	if (!Value.IsValid())
	{
		return false;
	}
	if (Value->Type != EJson::Object)
	{
		Reader->SetErrorMessage(FString(TEXT("the text is not a JSON object")));
		return false;
	}
	OutObject = Value->AsObject();
	return true;
}

bool FJsonSerializer::Deserialize(const TSharedRef<TJsonReader<TCHAR>>& Reader, TArray<TSharedPtr<FJsonValue>>& OutArray)
{
	const TSharedPtr<FJsonValue> Value = ParseWith(Reader);
	if (!Value.IsValid())
	{
		return false;
	}
	if (Value->Type != EJson::Array)
	{
		Reader->SetErrorMessage(FString(TEXT("the text is not a JSON array")));
		return false;
	}
	OutArray = Value->AsArray();
	return true;
}

bool FJsonSerializer::Deserialize(const TSharedRef<TJsonReader<TCHAR>>& Reader, TSharedPtr<FJsonValue>& OutValue)
{
	const TSharedPtr<FJsonValue> Value = ParseWith(Reader);
	if (!Value.IsValid())
	{
		return false;
	}
	OutValue = Value;
	return true;
}

// With bCloseWriter false the writer stays open for more output and the result is true; otherwise
// the result is whatever Close reports.
bool FJsonSerializer::Serialize(const TSharedRef<FJsonObject>& Object, const TSharedRef<FYelkJsonWriterBase>& Writer, bool bCloseWriter)
{
	WriteObject(*Object, *Writer, nullptr);
	return !bCloseWriter || Writer->Close();
}

// A null object fails before anything is written, and the writer is not closed even when
// bCloseWriter is set.
bool FJsonSerializer::Serialize(const TSharedPtr<FJsonObject>& Object, const TSharedRef<FYelkJsonWriterBase>& Writer, bool bCloseWriter)
{
	if (!Object.IsValid())
	{
		return false;
	}
	return Serialize(Object.ToSharedRef(), Writer, bCloseWriter);
}

bool FJsonSerializer::Serialize(const TArray<TSharedPtr<FJsonValue>>& Array, const TSharedRef<FYelkJsonWriterBase>& Writer, bool bCloseWriter)
{
	WriteArray(Array, *Writer, nullptr);
	return !bCloseWriter || Writer->Close();
}

bool FJsonSerializer::Serialize(const TSharedPtr<FJsonValue>& Value, const FString& Identifier, const TSharedRef<FYelkJsonWriterBase>& Writer, bool bCloseWriter)
{
	// An empty identifier means no name at all, so a member whose name is the empty string cannot
	// be written this way.
	WriteValue(Value, *Writer, Identifier.IsEmpty() ? nullptr : &Identifier);
	return !bCloseWriter || Writer->Close();
}
