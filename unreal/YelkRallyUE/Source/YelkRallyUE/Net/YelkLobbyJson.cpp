/*
 * Each getter goes through FindTyped, which finds a member by name and accepts it only when its
 * stored JSON type is the one asked for; otherwise the caller's default, or null, comes back. The
 * integer getters pass the double through SaturatingTruncate before narrowing it. GetObject,
 * GetArray and GetObjectEntries return pointers into the parsed object, not copies, so the object
 * from Parse must outlive them.
 */
#include "Net/YelkLobbyJson.h"
#include "Serialization/JsonSerializer.h"

#include <cmath>

namespace
{
	// The type must match exactly and nothing is converted: a string "5" is not found as a number,
	// and a JSON null counts as missing. The pointer is borrowed from Object.
	const FJsonValue* FindTyped(const FJsonObject& Object, const TCHAR* Name, EJson Type)
	{
		const TSharedPtr<FJsonValue>* Value = Object.Values.Find(FString(Name));
		return Value && Value->IsValid() && (*Value)->Type == Type ? Value->Get() : nullptr;
	}
}

namespace YelkLobbyJson
{
	TSharedPtr<FJsonObject> Parse(const FString& Text)
	{
		TSharedPtr<FJsonObject> Object;
		if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object) || !Object.IsValid())
		{
			return nullptr;
		}
		return Object;
	}

	FString Serialize(const TSharedRef<FJsonObject>& Message)
	{
		FString Text;
		const TSharedRef<TJsonWriter<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>> Writer =
			TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Text);
		FJsonSerializer::Serialize(Message, Writer);
		return Text;
	}

	int64 SaturatingTruncate(double Value)
	{
		// NaN compares false with both limits below and would reach the cast, whose result is then
		// undefined.
		if (std::isnan(Value))
		{
			return 0;
		}
		// 2^63 is the first double beyond the range.
		if (Value >= 9223372036854775808.0)
		{
			return MAX_int64;
		}
		if (Value <= -9223372036854775808.0)
		{
			return MIN_int64;
		}
		return static_cast<int64>(Value);
	}

	int64 GetInt64(const FJsonObject& Object, const TCHAR* Name, int64 Default)
	{
		const FJsonValue* Value = FindTyped(Object, Name, EJson::Number);
		return Value ? SaturatingTruncate(Value->AsNumber()) : Default;
	}

	int32 GetInt(const FJsonObject& Object, const TCHAR* Name, int32 Default)
	{
		const FJsonValue* Value = FindTyped(Object, Name, EJson::Number);
		if (!Value)
		{
			return Default;
		}
		// Clamped while still 64 bits wide, so 3000000000 becomes 2147483647 instead of wrapping
		// to a negative number.
		return static_cast<int32>(FMath::Clamp<int64>(SaturatingTruncate(Value->AsNumber()), MIN_int32, MAX_int32));
	}

	double GetNumber(const FJsonObject& Object, const TCHAR* Name, double Default)
	{
		const FJsonValue* Value = FindTyped(Object, Name, EJson::Number);
		return Value ? Value->AsNumber() : Default;
	}

	bool GetBool(const FJsonObject& Object, const TCHAR* Name, bool Default)
	{
		const FJsonValue* Value = FindTyped(Object, Name, EJson::Boolean);
		return Value ? Value->AsBool() : Default;
	}

	FString GetString(const FJsonObject& Object, const TCHAR* Name, const FString& Default)
	{
		const FJsonValue* Value = FindTyped(Object, Name, EJson::String);
		return Value ? Value->AsString() : Default;
	}

	const FJsonObject* GetObject(const FJsonObject& Object, const TCHAR* Name)
	{
		const FJsonValue* Value = FindTyped(Object, Name, EJson::Object);
		return Value && Value->AsObject().IsValid() ? Value->AsObject().Get() : nullptr;
	}

	const TArray<TSharedPtr<FJsonValue>>* GetArray(const FJsonObject& Object, const TCHAR* Name)
	{
		const FJsonValue* Value = FindTyped(Object, Name, EJson::Array);
		return Value ? &Value->AsArray() : nullptr;
	}

	TArray<const FJsonObject*> GetObjectEntries(const FJsonObject& Object, const TCHAR* Name)
	{
		TArray<const FJsonObject*> Entries;
		if (const TArray<TSharedPtr<FJsonValue>>* Items = GetArray(Object, Name))
		{
			for (const TSharedPtr<FJsonValue>& Item : *Items)
			{
				// Tests for null first, since the entry's type is read through the pointer.
				// Skipping entries means an index here need not match the index in the JSON array.
				if (Item.IsValid() && Item->Type == EJson::Object && Item->AsObject().IsValid())
				{
					Entries.Add(Item->AsObject().Get());
				}
			}
		}
		return Entries;
	}
}
