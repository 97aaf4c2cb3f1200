/*
 * Converts a JSON value to the C++ type the caller wants and compares two values in depth. The
 * narrower number reads all go through the double overload of TryGetNumber, and the integer ones
 * then pass ToInteger's range check. The As methods wrap the TryGet ones and give a zero, false or
 * empty result when the conversion fails.
 */
#include "Dom/JsonValue.h"
#include "Dom/JsonObject.h"

#include <cmath>

namespace
{
	// Truncates toward zero; NaN and values outside the target's range are
	// refused rather than converted (that conversion is undefined).
	template <typename IntType>
	bool ToInteger(double Value, IntType& Out, double Min, double Max)
	{
		// The range is tested before the fraction is cut off, so 255.5 is refused for a uint8
		// although it would truncate to 255. NaN fails both comparisons, hence the negated form.
		if (!(Value >= Min && Value <= Max))
		{
			return false; // out of range or NaN
		}
		Out = static_cast<IntType>(Value);
		return true;
	}
}

bool FJsonValue::TryGetNumber(float& OutNumber) const
{
	double Value = 0.0;
	if (!TryGetNumber(Value))
	{
		return false;
	}
	OutNumber = static_cast<float>(Value);
	return true;
}

bool FJsonValue::TryGetNumber(int32& OutNumber) const
{
	double Value = 0.0;
	return TryGetNumber(Value) && ToInteger(Value, OutNumber, -2147483648.0, 2147483647.0);
}

bool FJsonValue::TryGetNumber(uint32& OutNumber) const
{
	double Value = 0.0;
	return TryGetNumber(Value) && ToInteger(Value, OutNumber, 0.0, 4294967295.0);
}

bool FJsonValue::TryGetNumber(int64& OutNumber) const
{
	double Value = 0.0;
	// The upper bound is 2^63 - 1024, the largest double below 2^63. The int64 maximum itself
	// would round up to 2^63 as a double and let an overflowing value through to the cast.
	return TryGetNumber(Value) && ToInteger(Value, OutNumber, -9223372036854775808.0, 9223372036854774784.0);
}

bool FJsonValue::TryGetNumber(uint8& OutNumber) const
{
	double Value = 0.0;
	return TryGetNumber(Value) && ToInteger(Value, OutNumber, 0.0, 255.0);
}

FString FJsonValue::AsString() const
{
	FString Result;
	TryGetString(Result);
	return Result;
}

double FJsonValue::AsNumber() const
{
	double Result = 0.0;
	TryGetNumber(Result);
	return Result;
}

bool FJsonValue::AsBool() const
{
	bool Result = false;
	TryGetBool(Result);
	return Result;
}

const TArray<TSharedPtr<FJsonValue>>& FJsonValue::AsArray() const
{
	// Static because a reference to it is returned.
	static const TArray<TSharedPtr<FJsonValue>> Empty;
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	return TryGetArray(Array) ? *Array : Empty;
}

const TSharedPtr<FJsonObject>& FJsonValue::AsObject() const
{
	static const TSharedPtr<FJsonObject> Empty;
	const TSharedPtr<FJsonObject>* Object = nullptr;
	return TryGetObject(Object) ? *Object : Empty;
}

bool FJsonValue::CompareEqual(const FJsonValue& Lhs, const FJsonValue& Rhs)
{
	// No conversion across types: the number 1 and the string "1" are different.
	if (Lhs.Type != Rhs.Type)
	{
		return false;
	}
	switch (Lhs.Type)
	{
	case EJson::None:
	case EJson::Null:
		return true;
	case EJson::String:
		return Lhs.AsString().Equals(Rhs.AsString(), ESearchCase::CaseSensitive);
	case EJson::Number:
		return Lhs.AsNumber() == Rhs.AsNumber();
	case EJson::Boolean:
		return Lhs.AsBool() == Rhs.AsBool();
	case EJson::Array:
	{
		const auto& A = Lhs.AsArray();
		const auto& B = Rhs.AsArray();
		if (A.Num() != B.Num())
		{
			return false;
		}
		for (int32 I = 0; I < A.Num(); ++I)
		{
			// Two null items match, and a null never matches a value. Validity is compared first
			// so that only valid pointers are followed.
			if (A[I].IsValid() != B[I].IsValid() || (A[I].IsValid() && !CompareEqual(*A[I], *B[I])))
			{
				return false;
			}
		}
		return true;
	}
	case EJson::Object:
	{
		const auto& A = Lhs.AsObject();
		const auto& B = Rhs.AsObject();
		if (!A.IsValid() || !B.IsValid())
		{
			return A.IsValid() == B.IsValid();
		}
		// With equal counts, finding each of one side's names in the other proves that both have
		// the same names, whatever their order.
		if (A->Values.Num() != B->Values.Num())
		{
			return false;
		}
		for (const auto& Pair : A->Values)
		{
			const TSharedPtr<FJsonValue>* Other = B->Values.Find(Pair.Key);
			if (!Other || Pair.Value.IsValid() != Other->IsValid() ||
				(Pair.Value.IsValid() && !CompareEqual(*Pair.Value, **Other)))
			{
				return false;
			}
		}
		return true;
	}
	}
	return false;
}

bool FJsonValueString::TryGetNumber(double& OutNumber) const
{
	return LexTryParseString(OutNumber, *Value);
}

// Every string converts, so a true result does not show that the text was a boolean word.
bool FJsonValueString::TryGetBool(bool& OutBool) const
{
	OutBool = Value.ToBool();
	return true;
}
