// The data root's files beside the classic ones: scenery placements, start
// pieces, the sound bank, the credits logos and the index of the data root.
#include "GameDataSet.h"
#include "YelkDataIndex.h"

#include "Misc/FileHelper.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

using namespace GameData;

// Each top-level key is a library piece name, and its "place" list holds what stands on that
// piece. The loop checks the shape of every entry and counts placements by kind. The counters are
// judged only after the loop, so one piece may carry trees alone and another flags alone.
TEST(DataRootFiles, CarModFixPlacesTreesAndDecorOnLibraryPieces)
{
	const TSharedPtr<FJsonObject> Fix = ParseJsonFile(SourceDir() + "/web/carmodfix.json");
	ASSERT_TRUE(Fix);
	const std::set<std::string> Trees = {"oak", "pine", "palm", "cactus", "bush"};
	int TreePlaces = 0, Flags = 0, Pennants = 0;
	for (const auto& Pair : Fix->Values)
	{
		SCOPED_TRACE(Utf8(Pair.Key));
		EXPECT_TRUE(Pair.Key.Contains(TEXT(":"))) << "only names with a colon are read";
		EXPECT_TRUE(HasMesh(Pair.Key));
		const TSharedPtr<FJsonObject>& Entry = Pair.Value->AsObject();
		ASSERT_TRUE(Entry);
		// Objects() returns an empty list when the key is absent, so an entry without "place" is
		// accepted and adds nothing to the counters.
		for (const TSharedPtr<FJsonObject>& Place : Objects(*Entry, TEXT("place")))
		{
			EXPECT_EQ(Numbers(*Place, TEXT("pos")).size(), 3u);
			const std::string Type = Utf8(Place->GetStringField(TEXT("type"))), Kind = Utf8(Place->GetStringField(TEXT("kind")));
			if (Type == "tree")
			{
				EXPECT_TRUE(Trees.count(Kind)) << Kind;
				++TreePlaces;
			}
			else
			{
				EXPECT_EQ(Type, "decor");
				EXPECT_TRUE(Kind == "flag" || Kind == "pennant") << Kind;
				Flags += Kind == "flag", Pennants += Kind == "pennant";
			}
		}
	}
	// Without these totals a file with no placements at all would pass, because the loop would
	// have nothing to check.
	EXPECT_GT(TreePlaces, 0);
	EXPECT_GT(Flags, 0);
	EXPECT_GT(Pennants, 0);
}

TEST(DataRootFiles, ObjPropsMarksTheStartPieceEveryTrackStartsOn)
{
	const TSharedPtr<FJsonObject> Props = ParseJsonFile(SourceDir() + "/data/objprops.json");
	ASSERT_TRUE(Props);
	std::set<std::string> Starts;
	for (const auto& Pair : Props->Values)
	{
		EXPECT_TRUE(HasMesh(Pair.Key)) << Utf8(Pair.Key);
		if (Pair.Value->AsObject() && Pair.Value->AsObject()->GetStringField(TEXT("flags")) == TEXT("start"))
		{
			Starts.insert(Lower(Utf8(Pair.Key)));
		}
	}
	// Comparing whole sets fails both when the start piece is missing and when a second piece is
	// flagged as a start.
	EXPECT_EQ(Starts, std::set<std::string>{"g1:fini"});
	for (const FString& Id : Strings(Generated("manifest.json"), TEXT("tracks")))
	{
		const TSharedPtr<FJsonObject> Track = ParseJsonFile(GeneratedDir() + "/track_" + Utf8(Id) + ".json");
		ASSERT_TRUE(Track);
		int Finishes = 0;
		for (const TSharedPtr<FJsonObject>& I : Objects(*Track, TEXT("instances")))
		{
			const std::string Mesh = Lower(Utf8(I->GetStringField(TEXT("mesh"))));
			// A suffix test: "g1:fini" has 7 characters, so the compare starts at index 2. The
			// length check comes first because size() - 5 would wrap around for a shorter name,
			// and it also turns down a bare ":fini" without a prefix.
			Finishes += Mesh.size() > 5 && Mesh.compare(Mesh.size() - 5, 5, ":fini") == 0;
		}
		EXPECT_EQ(Finishes, 1) << Utf8(Id);
	}
}

// Read as the car sound's sample bank reads it: the rate after "SFX_RATE =",
// the object from the first "{" after "SFX_DATA =" to the last "}".
TEST(DataRootFiles, SoundBankHoldsEverySampleTheCarSoundUses)
{
	const FBytes Bytes = ReadBytes(SourceDir() + "/web/sfxdata.js");
	const std::string Text(Bytes.begin(), Bytes.end());
	// Lower() changes ASCII letters one byte for one, so offsets found in Folded are also valid in
	// Text. The object itself must be cut from Text, because Base64 is case-sensitive.
	const std::string Folded = Lower(Text);
	const size_t Rate = Folded.find("sfx_rate =");
	ASSERT_NE(Rate, std::string::npos);
	// "sfx_rate =" is 10 characters long, so the number is read from right after the equals sign.
	// atof skips leading blanks and stops at the first character that does not belong to the
	// number; with no number there it gives 0, which fails the check.
	EXPECT_GT(std::atof(Text.substr(Rate + 10, 16).c_str()), 1000.0);
	const size_t Data = Folded.find("sfx_data =");
	ASSERT_NE(Data, std::string::npos);
	const size_t Open = Text.find('{', Data), Close = Text.rfind('}');
	ASSERT_TRUE(Open != std::string::npos && Close != std::string::npos && Open < Close);
	const TSharedPtr<FJsonObject> Samples = ParseJsonText(FString::FromUtf8(Text.substr(Open, Close - Open + 1)));
	ASSERT_TRUE(Samples);
	for (const char* Key : {"squeal", "squeal2", "gravel", "crash1", "crash2", "clank", "land1", "land2"})
	{
		SCOPED_TRACE(Key);
		FString Base64;
		ASSERT_TRUE(Samples->TryGetStringField(FString::FromUtf8(Key), Base64));
		FBytes Pcm;
		ASSERT_TRUE(Base64Decode(Utf8(Base64), Pcm));
		ASSERT_EQ(Pcm.size() % 2, 0u);
		ASSERT_GE(Pcm.size() / 2, 9u) << "the bank takes a sample of 9 or more";
		int Peak = 0;
		for (size_t I = 0; I + 1 < Pcm.size(); I += 2)
		{
			// Samples are 16-bit little-endian. The bytes 0x00 0xC0 join to 0xC000, which as
			// int16_t is -16384 and counts as a peak of 16384. Widening to int before abs()
			// matters because -32768 has no positive counterpart in 16 bits.
			Peak = std::max(Peak, std::abs(int(int16_t(uint16_t(Pcm[I] | (Pcm[I + 1] << 8))))));
		}
		EXPECT_GT(Peak, 16000) << "audible";
		// Full scale in either direction fails: 32767 is not below the limit, and -32768 gives
		// 32768.
		EXPECT_LT(Peak, 32767) << "not clipped";
	}
}

TEST(DataRootFiles, CreditsLogosArePicturesWithSomethingDrawn)
{
	for (const char* File : {"yelk_logo.png", "quorel_logo.png"})
	{
		SCOPED_TRACE(File);
		FPng Picture;
		std::string Why;
		ASSERT_TRUE(DecodeStoredPng(ReadBytes(SourceDir() + "/data/credits/" + File), Picture, Why)) << Why;
		EXPECT_GT(Picture.Width, Picture.Height) << "a wide logo";
		size_t Opaque = 0;
		// Starts at byte 3, the alpha of the first pixel, and steps from pixel to pixel. Only full
		// opacity counts, so soft edges are left out.
		for (size_t I = 3; I < Picture.Rgba.size(); I += 4) Opaque += Picture.Rgba[I] == 255;
		// More than a tenth of the pixels must be opaque: a 200 x 50 picture has 40000 bytes,
		// hence 10000 pixels, and needs over 1000.
		EXPECT_GT(Opaque, Picture.Rgba.size() / 4 / 10);
	}
}

TEST(DataRootFiles, IndexCarriesTheVersionAndListsEveryFileWithItsSize)
{
	FString Text;
	ASSERT_TRUE(FFileHelper::LoadFileToString(Text, *FString::FromUtf8(SourceDir() + "/yelkdata.index")));
	TArray<FYelkDataIndexEntry> Entries;
	ASSERT_TRUE(ReadDataIndex(Text, Entries));
	const std::string First = Utf8(Text).substr(0, Utf8(Text).find('\n'));
	EXPECT_EQ(First, "YELKDATA 1 0.1.0") << "three words: tag, format, data version";
	std::set<std::string> Listed;
	std::string Previous;
	for (const FYelkDataIndexEntry& E : Entries)
	{
		const std::string Path = Utf8(E.Path);
		// The strict comparison also catches a path listed twice. The order is by byte value, so
		// upper-case letters come before lower-case ones.
		EXPECT_LT(Previous, Path) << "sorted";
		Previous = Path;
		Listed.insert(Path);
		std::error_code Ec;
		// With an error code given, file_size() does not throw for a missing file but returns the
		// largest unsigned value. The cast turns that into -1, which then differs from the listed
		// size.
		EXPECT_EQ(int64(std::filesystem::file_size(SourceDir() + "/" + Path, Ec)), E.Size) << Path;
	}
	// The loop above proves that what is listed exists; this one proves the reverse for a chosen
	// set of files, that they are listed.
	for (const char* Path : {"data/start/DEFAULT.mem", "data/start/TEST.mem", "data/start/TEST.layer.json",
			 "data/tracks/OKRUH.TRK", "data/cars/CARZUBR.RES", "data/objprops.json", "data/credits/yelk_logo.png",
			 "lang/en.json", "lang/cs.json", "web/sfxdata.js", "web/carmodfix.json",
			 "unreal/YelkRallyUE/Generated/YelkData/manifest.json", "unreal/YelkRallyUE/Generated/YelkData/meshes.json"})
	{
		EXPECT_TRUE(Listed.count(Path)) << Path;
	}
}
