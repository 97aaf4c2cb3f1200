/*
 * Reads a game-data file whole through YelkReadWholeFile and, for LoadJsonObjectFromFile, parses
 * the text into a JSON object. A missing file returns quietly, while the other read failures set a
 * reason that is logged and handed out. The JSON loader folds read and parse failures alike into a
 * null pointer.
 */
#include "GameData/YelkJsonFile.h"

#include "Logging/LogMacros.h"
#include "Misc/FileHelper.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Settings/YelkIniText.h"

#include <string>

DEFINE_LOG_CATEGORY_STATIC(LogYelkGameData, Log, All);

bool YelkReadGameDataFile(const FString& Path, FString& OutText, int64 MaxBytes, FString* OutProblem)
{
	std::string Bytes;
	FString Problem;
	switch (YelkReadWholeFile(Path, Bytes, MaxBytes))
	{
	case EYelkFileRead::Read:
		// The size is cast to int32, so MaxBytes has to stay within that range; the largest cap in
		// the header is 8 MiB.
		FFileHelper::BufferToString(OutText, reinterpret_cast<const uint8*>(Bytes.data()), static_cast<int32>(Bytes.size()));
		return true;
	case EYelkFileRead::Missing:
		// Leaves OutProblem as it was, unlike the cases below.
		return false;
	case EYelkFileRead::NotRegular:
		Problem = TEXT("not a regular file");
		break;
	case EYelkFileRead::TooLarge:
		Problem = TEXT("larger than the ") + YelkSizeText(MaxBytes) + TEXT(" a game-data file of its kind may hold");
		break;
	case EYelkFileRead::Unreadable:
		Problem = TEXT("cannot be read");
		break;
	}
	UE_LOG(LogYelkGameData, Warning, TEXT("%s: %s; not read"), *Path, *Problem);
	if (OutProblem != nullptr)
	{
		*OutProblem = Problem;
	}
	return false;
}

TSharedPtr<FJsonObject> LoadJsonObjectFromFile(const FString& Path, int64 MaxBytes)
{
	FString Text;
	if (!YelkReadGameDataFile(Path, Text, MaxBytes))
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
