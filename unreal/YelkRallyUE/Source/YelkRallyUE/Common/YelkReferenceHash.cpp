/*
 * Takes the last hash entry through JSON's double and a range check to 32 bits.
 */
#include "Common/YelkReferenceHash.h"

#include <cmath>

bool YelkReferenceEndHash(const FJsonObject& Reference, uint32& OutHash)
{
	const TArray<TSharedPtr<FJsonValue>>* Hashes = nullptr;
	if (!Reference.TryGetArrayField(TEXT("hash"), Hashes) || Hashes == nullptr || Hashes->Num() == 0 || !Hashes->Last().IsValid())
	{
		return false;
	}
	double Value = 0.0;
	if (!Hashes->Last()->TryGetNumber(Value))
	{
		return false;
	}
	// 2^63 is the first double beyond the int64 range.
	constexpr double Limit = 9223372036854775808.0;
	if (!std::isfinite(Value) || Value >= Limit || Value < -Limit)
	{
		return false;
	}
	// Going through uint64 wraps modulo 2^32: 4294967301 becomes 5 and -1 becomes 0xFFFFFFFF.
	OutHash = static_cast<uint32>(static_cast<uint64>(static_cast<int64>(Value)));
	return true;
}
