// FJsonSerializer: JSON text to a value tree and back.
#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonWriter.h"

class FJsonSerializer
{
public:
	// False (with the reason in the reader) unless the text is one JSON value
	// of the asked kind.
	static bool Deserialize(const TSharedRef<TJsonReader<TCHAR>>& Reader, TSharedPtr<FJsonObject>& OutObject);
	static bool Deserialize(const TSharedRef<TJsonReader<TCHAR>>& Reader, TArray<TSharedPtr<FJsonValue>>& OutArray);
	static bool Deserialize(const TSharedRef<TJsonReader<TCHAR>>& Reader, TSharedPtr<FJsonValue>& OutValue);

	static bool Serialize(const TSharedRef<FJsonObject>& Object, const TSharedRef<FYelkJsonWriterBase>& Writer, bool bCloseWriter = true);
	static bool Serialize(const TSharedPtr<FJsonObject>& Object, const TSharedRef<FYelkJsonWriterBase>& Writer, bool bCloseWriter = true);
	static bool Serialize(const TArray<TSharedPtr<FJsonValue>>& Array, const TSharedRef<FYelkJsonWriterBase>& Writer, bool bCloseWriter = true);
	static bool Serialize(const TSharedPtr<FJsonValue>& Value, const FString& Identifier, const TSharedRef<FYelkJsonWriterBase>& Writer, bool bCloseWriter = true);
};
