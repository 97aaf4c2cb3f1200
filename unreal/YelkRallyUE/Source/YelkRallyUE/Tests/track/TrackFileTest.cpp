// The track file's grid size: whatever a damaged file asks for, the game
// draws at most the classic 30 x 30 tiles, so a "tiles" of 256 x 256 no
// longer asks for a ground mesh of 65,536 tiles.
#include "Track/YelkTrackFile.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

#include <gtest/gtest.h>

TEST(TrackFile, TilesAreKeptToTheGridTheGameDraws)
{
	struct FCase
	{
		const char* Json;
		bool bRead;
		int32 X;
		int32 Z;
	};
	const FCase Cases[] = {
		{ R"({"tiles":[3,2]})", true, 3, 2 },
		{ R"({"tiles":[30,30]})", true, 30, 30 },
		{ R"({"tiles":[256,256]})", true, 30, 30 },
		{ R"({"tiles":[31,1e308]})", true, 30, 30 },
		{ R"({"tiles":[-5,0]})", true, 1, 1 },
		{ R"({"tiles":[7]})", false, 0, 0 },
	};
	for (const FCase& Case : Cases)
	{
		TSharedPtr<FJsonObject> Track;
		ASSERT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(FString(Case.Json)), Track)) << Case.Json;
		int32 X = 0;
		int32 Z = 0;
		EXPECT_EQ(YelkTrackFile::ReadTiles(*Track, 2, X, Z), Case.bRead) << Case.Json;
		EXPECT_EQ(X, Case.X) << Case.Json;
		EXPECT_EQ(Z, Case.Z) << Case.Json;
	}
}
