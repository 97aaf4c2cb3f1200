// catalog.json, wheels.json and car_<id>.json: every name resolves, and the
// catalogue's readings of the classic data come out as the data set means.
#include "GameDataSet.h"
#include "Settings/YelkSettings.h"

#include "rivlox/track_check.hpp"
#include "rivlox/track_setup.hpp"

#include <gtest/gtest.h>
#include <set>

using namespace GameData;

namespace
{
	std::vector<TSharedPtr<FJsonObject>> Cars() { return Objects(Generated("catalog.json"), TEXT("cars")); }
	std::vector<TSharedPtr<FJsonObject>> Tracks() { return Objects(Generated("catalog.json"), TEXT("tracks")); }

	bool IsHex6(const FString& S)
	{
		const std::string T = Utf8(S);
		return T.size() == 6 && T.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
	}

	// The car id a start snapshot holds (bytes 223908 .. 223911 up to a zero),
	// or "" when the track has no snapshot with a layer.
	std::string SnapshotCar(const std::string& Name)
	{
		const std::string Stem = SourceDir() + "/data/start/" + Name;
		if (!FileExists(Stem + ".mem") || !FileExists(Stem + ".layer.json"))
		{
			return "";
		}
		const FBytes Mem = ReadBytes(Stem + ".mem");
		std::string Id;
		for (size_t I = 223908; I < 223912 && I < Mem.size() && Mem[I] != 0; ++I)
		{
			Id += char(Mem[I]);
		}
		return Id.empty() ? "?" : Id;
	}
}

TEST(Catalogue, EveryCarHasItsDescriptionWithMeshesTheLibraryHolds)
{
	ASSERT_EQ(Cars().size(), 3u);
	std::set<std::string> Ids;
	for (const TSharedPtr<FJsonObject>& Car : Cars())
	{
		const std::string Id = Utf8(Car->GetStringField(TEXT("id")));
		SCOPED_TRACE(Id);
		Ids.insert(Id);
		EXPECT_EQ(Id.size(), 4u);
		const TSharedPtr<FJsonObject> Desc = ParseJsonFile(GeneratedDir() + "/car_" + Id + ".json");
		ASSERT_TRUE(Desc);
		EXPECT_TRUE(HasMesh(Desc->GetStringField(TEXT("body"))));
		EXPECT_EQ(Utf8(Desc->GetStringField(TEXT("id"))), Id);
		EXPECT_EQ(Numbers(*Desc, TEXT("forward")), (std::vector<double>{0, 0, 1}));
		const std::vector<TSharedPtr<FJsonObject>> Wheels = Objects(*Desc, TEXT("wheels"));
		ASSERT_EQ(Wheels.size(), 4u);
		int Front = 0;
		for (const TSharedPtr<FJsonObject>& W : Wheels)
		{
			EXPECT_TRUE(HasMesh(W->GetStringField(TEXT("mesh"))));
			EXPECT_TRUE(HasMesh(W->GetObjectField(TEXT("hd"))->GetStringField(TEXT("mesh"))));
			EXPECT_EQ(Numbers(*W, TEXT("pivot")).size(), 3u);
			EXPECT_GT(W->GetNumberField(TEXT("radius")), 0);
			Front += W->GetBoolField(TEXT("front"));
		}
		EXPECT_EQ(Front, 2);
		const TArray<TSharedPtr<FJsonValue>>& Box = Desc->GetArrayField(TEXT("bbox"));
		ASSERT_EQ(Box.Num(), 2);
		EXPECT_GT(Box[1]->AsArray()[1]->AsNumber(), Box[0]->AsArray()[1]->AsNumber());
		EXPECT_GT(Car->GetNumberField(TEXT("t060")), 0) << "measured on the core";
		EXPECT_GT(Car->GetNumberField(TEXT("rating")), 0);
	}
	EXPECT_TRUE(Ids.count(Utf8(YelkDefaultCarId()))) << "the car a fresh settings store selects";
}

TEST(Catalogue, PaintVariantsColourOnlyPaintTrianglesOfTheBody)
{
	for (const TSharedPtr<FJsonObject>& Car : Cars())
	{
		const std::string Id = Utf8(Car->GetStringField(TEXT("id")));
		SCOPED_TRACE(Id);
		const TSharedPtr<FJsonObject> Desc = ParseJsonFile(GeneratedDir() + "/car_" + Id + ".json");
		ASSERT_TRUE(Desc);
		const FMeshArrays& Body = Meshes().at(Lower(Utf8(Desc->GetStringField(TEXT("body")))));
		const FJsonObject& Paints = *Desc->GetObjectField(TEXT("paints"));
		const std::vector<double> Tris = Numbers(Paints, TEXT("tris"));
		ASSERT_FALSE(Tris.empty());
		for (const double T : Tris)
		{
			ASSERT_TRUE(T >= 0 && T < double(Body.Triangles()));
			EXPECT_EQ(Body.M[size_t(T)], 1) << "triangle " << T << " is paint";
		}
		const TArray<TSharedPtr<FJsonValue>>& Cols = Paints.GetArrayField(TEXT("cols"));
		ASSERT_GE(Cols.Num(), 1);
		ASSERT_LE(Cols.Num(), 7) << "the player's paint choice goes up to 7";
		for (const TSharedPtr<FJsonValue>& Variant : Cols)
		{
			ASSERT_EQ(size_t(Variant->AsArray().Num()), Tris.size());
			for (const TSharedPtr<FJsonValue>& Colour : Variant->AsArray())
			{
				EXPECT_TRUE(IsHex6(Colour->AsString()));
			}
		}
		EXPECT_EQ(Strings(*Car, TEXT("colors")).size(), size_t(Cols.Num())) << "one menu colour per paint";
	}
}

TEST(Catalogue, WheelLooksNameMeshesFinishesAndIconsThatExist)
{
	const FJsonObject& Wheels = Generated("wheels.json");
	const std::vector<TSharedPtr<FJsonObject>> Designs = Objects(Wheels, TEXT("designs"));
	const std::vector<TSharedPtr<FJsonObject>> Finishes = Objects(Wheels, TEXT("finishes"));
	ASSERT_FALSE(Designs.empty());
	ASSERT_FALSE(Finishes.empty());
	std::set<std::string> DesignIds, FinishIds;
	for (const TSharedPtr<FJsonObject>& D : Designs)
	{
		DesignIds.insert(Utf8(D->GetStringField(TEXT("id"))));
		EXPECT_TRUE(HasMesh(D->GetObjectField(TEXT("mesh"))->GetStringField(TEXT("r"))));
		EXPECT_TRUE(HasMesh(D->GetObjectField(TEXT("mesh"))->GetStringField(TEXT("s"))));
	}
	for (const TSharedPtr<FJsonObject>& F : Finishes)
	{
		FinishIds.insert(Utf8(F->GetStringField(TEXT("id"))));
		EXPECT_TRUE(IsHex6(F->GetStringField(TEXT("rgb"))));
	}
	EXPECT_TRUE(DesignIds.count("star5") && FinishIds.count("alu")) << "the fallback look exists";
	EXPECT_EQ(Wheels.GetNumberField(TEXT("rimClass")), 9);

	const TSharedPtr<FJsonObject>& Defaults = Wheels.GetObjectField(TEXT("defaults"));
	for (const TSharedPtr<FJsonObject>& Car : Cars())
	{
		const TSharedPtr<FJsonObject>* Look = nullptr;
		ASSERT_TRUE(Defaults->TryGetObjectField(Car->GetStringField(TEXT("id")), Look));
		EXPECT_TRUE(DesignIds.count(Utf8((*Look)->GetStringField(TEXT("design")))));
		EXPECT_TRUE(FinishIds.count(Utf8((*Look)->GetStringField(TEXT("finish")))));
	}

	const TSharedPtr<FJsonObject>& Icons = Wheels.GetObjectField(TEXT("icons"));
	for (const std::string& D : DesignIds)
	{
		for (const std::string& F : FinishIds)
		{
			SCOPED_TRACE(D + ":" + F);
			FBytes Png;
			ASSERT_TRUE(Base64Decode(Utf8(Icons->GetStringField(FString::FromUtf8(D + ":" + F))), Png));
			FPng Picture;
			std::string Why;
			ASSERT_TRUE(DecodeStoredPng(Png, Picture, Why)) << Why;
			EXPECT_EQ(Picture.Width, 38);
			EXPECT_EQ(Picture.Height, 38);
		}
	}
}

// The sample tables are what a player would see: every entry a named lap in
// a car of the data set, inside the times the catalogue keeps (its limits are
// tested on a table of their own), fastest first.
TEST(Catalogue, BestTimesArePlausibleLapsOfTheSampleCars)
{
	std::set<std::string> CarIds;
	for (const TSharedPtr<FJsonObject>& Car : Cars())
	{
		CarIds.insert(Utf8(Car->GetStringField(TEXT("id"))));
	}
	int Entries = 0;
	for (const TSharedPtr<FJsonObject>& Track : Tracks())
	{
		SCOPED_TRACE(Utf8(Track->GetStringField(TEXT("id"))));
		int Previous = 0;
		for (const TSharedPtr<FJsonObject>& Best : Objects(*Track, TEXT("best")))
		{
			++Entries;
			EXPECT_FALSE(Best->GetStringField(TEXT("name")).IsEmpty());
			EXPECT_TRUE(CarIds.count(Utf8(Best->GetStringField(TEXT("car")))));
			ASSERT_TRUE(Best->HasField(TEXT("t")));
			const int Frames = int(Best->GetNumberField(TEXT("t")));
			// Half a minute to ten minutes a lap, in frames of 0.05 s.
			EXPECT_GE(Frames, 600);
			EXPECT_LE(Frames, 12000);
			EXPECT_GE(Frames, Previous);
			Previous = Frames;
		}
	}
	EXPECT_GT(Entries, 0);
}

// A track is playable from the catalogue when its generated file exists and
// either the default car can start it (its classic files are there) or it has
// a start snapshot with a car; that must be exactly the tracks whose classic
// start accepts a car of the data set.
TEST(Catalogue, TracksAreRaceableExactlyWhereTheClassicStartAcceptsThem)
{
	const FBytes Base = ReadBytes(SourceDir() + "/data/start/DEFAULT.mem");
	const std::string DefaultCar = Utf8(YelkDefaultCarId());
	std::set<std::string> DrivableCars;
	for (const TSharedPtr<FJsonObject>& Track : Tracks())
	{
		const std::string Id = Utf8(Track->GetStringField(TEXT("id")));
		SCOPED_TRACE(Id);
		const bool bHasFile = FileExists(GeneratedDir() + "/track_" + Id + ".json");
		// The files of a start, on a track the data set does not record as
		// failing the track check.
		const bool bFreeCar = Track->GetNumberField(TEXT("startStatus")) == 0 && FileExists(SourceDir() + "/data/tracks/" + Id + ".TRK") &&
			FileExists(SourceDir() + "/data/cars/CAR" + DefaultCar + ".RES");
		const std::string Fixed = SnapshotCar(Id);
		const bool bPlayable = bHasFile && (bFreeCar || !Fixed.empty());

		// The classic start of the track's file with each car of the data set.
		const FBytes Snapshot = ReadBytes(SourceDir() + "/data/start/" + Id + ".mem");
		std::string File = Id;
		if (Snapshot.size() > 223921)
		{
			File.clear();
			for (size_t I = 223908 + 13; I < 223908 + 21 && Snapshot[I] != 0; ++I) File += char(Snapshot[I]);
		}
		bool bAccepted = false;
		int FirstCode = -100;
		for (const TSharedPtr<FJsonObject>& Car : Cars())
		{
			rivlox::TrackSetupInput Input;
			Input.track = ReadBytes(SourceDir() + "/data/tracks/" + File + ".TRK");
			Input.track_name = File;
			Input.car_id = Utf8(Car->GetStringField(TEXT("id")));
			Input.car_res = ReadBytes(SourceDir() + "/data/cars/CAR" + Input.car_id + ".RES");
			rivlox::Image Image;
			const int Code = rivlox::track_setup(Base, Input, Image, nullptr);
			FirstCode = FirstCode == -100 ? Code : FirstCode;
			bAccepted = bAccepted || Code == 0;
		}
		EXPECT_EQ(bPlayable, bAccepted);
		EXPECT_EQ(Track->GetNumberField(TEXT("startStatus")), FirstCode);
		EXPECT_EQ(Utf8(Track->GetStringField(TEXT("startText"))), rivlox::track_status_text(FirstCode));
		if (bPlayable && !Fixed.empty())
		{
			DrivableCars.insert(Fixed);
		}
		for (const TSharedPtr<FJsonObject>& Car : Cars())
		{
			const std::string CarId = Utf8(Car->GetStringField(TEXT("id")));
			if (bPlayable && bFreeCar && FileExists(SourceDir() + "/data/cars/CAR" + CarId + ".RES"))
			{
				DrivableCars.insert(CarId);
			}
		}
	}
	for (const TSharedPtr<FJsonObject>& Car : Cars())
	{
		EXPECT_TRUE(DrivableCars.count(Utf8(Car->GetStringField(TEXT("id"))))) << "every car can be raced somewhere";
	}
}
