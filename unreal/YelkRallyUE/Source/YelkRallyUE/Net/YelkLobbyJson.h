// JSON of the lobby protocol: parsing a received text into one message
// object, serialising an outgoing one, and typed reads of members in which a
// member that is missing or of another kind gives the default.
#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"

namespace YelkLobbyJson
{
	// The object of a message text; null when the text is not one JSON object.
	TSharedPtr<FJsonObject> Parse(const FString& Text);
	// The compact text of a message (members in the order they were set).
	FString Serialize(const TSharedRef<FJsonObject>& Message);

	// A number member truncated toward zero and held within the integer's
	// range; Default when missing or not a number.
	int32 GetInt(const FJsonObject& Object, const TCHAR* Name, int32 Default = 0);
	int64 GetInt64(const FJsonObject& Object, const TCHAR* Name, int64 Default = 0);
	double GetNumber(const FJsonObject& Object, const TCHAR* Name, double Default = 0.0);
	bool GetBool(const FJsonObject& Object, const TCHAR* Name, bool Default = false);
	FString GetString(const FJsonObject& Object, const TCHAR* Name, const FString& Default = FString());
	// Null when missing or not an object / an array.
	const FJsonObject* GetObject(const FJsonObject& Object, const TCHAR* Name);
	const TArray<TSharedPtr<FJsonValue>>* GetArray(const FJsonObject& Object, const TCHAR* Name);
	// The object entries of an array member, other entries skipped.
	TArray<const FJsonObject*> GetObjectEntries(const FJsonObject& Object, const TCHAR* Name);

	// A double held within the range of a 64-bit integer, truncated toward
	// zero (0 for a value that is no number): no out-of-range conversion.
	int64 SaturatingTruncate(double Value);
}
