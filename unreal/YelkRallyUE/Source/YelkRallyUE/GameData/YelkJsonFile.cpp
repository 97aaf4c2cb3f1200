#include "GameData/YelkJsonFile.h"

#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Settings/YelkIniText.h"

namespace
{
	constexpr int64 MaxJsonBytes = int64(64) << 20;
}

TSharedPtr<FJsonObject> LoadJsonObjectFromFile(const FString& Path)
{
	FString Text;
	if (!YelkReadTextFile(Path, Text, MaxJsonBytes))
	{
		return nullptr;
	}
	TSharedPtr<FJsonObject> Object;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object) || !Object.IsValid())
	{
		return nullptr;
	}
	return Object;
}
