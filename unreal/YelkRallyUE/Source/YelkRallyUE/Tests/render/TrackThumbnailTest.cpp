// The selector's picture of every sample track, made on the workers and
// written as PNG files: green ground, the road highlighted light grey with a
// darker rim, the start and finish marked by a white disc, and the same
// pixels as a render of the same pieces on the test's own thread.
#include "RenderFixture.h"

#include "Dom/JsonObject.h"
#include "Engine/Texture2D.h"
#include "Standin/StandinTasks.h"
#include "YelkCoreLibrary.h"
#include "GameData/YelkJsonFile.h"
#include "Track/YelkTrackLayout.h"
#include "Track/YelkTrackThumbs.h"

#include <cstring>

using namespace RenderTest;

namespace
{
	bool IsHighlight(const FColor& C)
	{
		return FMath::Abs(C.R - 217) <= 12 && FMath::Abs(C.G - 212) <= 12 && FMath::Abs(C.B - 199) <= 12;
	}

	TArray<FString> SampleTracks()
	{
		TArray<FString> Tracks;
		TSharedPtr<FJsonObject> Manifest = LoadJsonObjectFromFile(UYelkCoreLibrary::GeneratedDataDir() / TEXT("manifest.json"));
		if (Manifest.IsValid())
		{
			Manifest->TryGetStringArrayField(TEXT("tracks"), Tracks);
		}
		return Tracks;
	}

	FYelkStandinImage FromBgra(const TArray<FColor>& Pixels)
	{
		FYelkStandinImage Image;
		Image.Width = FYelkTrackThumbs::Size;
		Image.Height = FYelkTrackThumbs::Size;
		Image.Pixels = Pixels;
		return Image;
	}
}

class TrackThumbnail : public RenderTestBase
{
};

TEST_F(TrackThumbnail, EverySampleTrackGetsItsPictureWithRoadAndFinish)
{
	const TArray<FString> Tracks = SampleTracks();
	ASSERT_GE(Tracks.Num(), 4);
	FYelkTrackThumbs& Thumbs = FYelkTrackThumbs::Get();
	TArray<const FSlateBrush*> Brushes;
	for (const FString& Track : Tracks)
	{
		Brushes.Add(Thumbs.GetBrush(Track));
	}
	// Frames until every render has come back.
	for (int32 Frame = 0; Frame < 10 * Tracks.Num() && (Thumbs.GetNumPending() > 0 || Thumbs.GetInFlight() > 0); ++Frame)
	{
		Thumbs.Tick();
		YelkWaitForStandinTasks();
	}
	Thumbs.Tick();

	for (int32 Index = 0; Index < Tracks.Num(); ++Index)
	{
		const FString& Track = Tracks[Index];
		SCOPED_TRACE(Track.ToUtf8());
		const FSlateBrush* Brush = Brushes[Index];
		EXPECT_EQ(Brush->ImageSize, FVector2D(384.0, 384.0));
		UTexture2D* Texture = Cast<UTexture2D>(Brush->GetResourceObject());
		ASSERT_NE(Texture, nullptr);
		EXPECT_EQ(Brush->DrawAs, ESlateBrushDrawType::Image);
		EXPECT_EQ(Texture->GetPixelFormat(), PF_B8G8R8A8);
		EXPECT_TRUE(Texture->SRGB);
		EXPECT_EQ(Texture->AddressX, TA_Clamp);
		const TArray<uint8>& Bytes = Texture->GetPlatformData()->Mips[0].BulkData.GetStandinBytes();
		ASSERT_EQ(Bytes.Num(), 384 * 384 * 4);
		TArray<FColor> Pixels;
		Pixels.SetNum(384 * 384);
		std::memcpy(Pixels.GetData(), Bytes.GetData(), Bytes.Num());
		const FYelkStandinImage Image = FromBgra(Pixels);
		YelkWriteStandinPng(OutputPath(FString::Printf(TEXT("thumb_%s.png"), *Track)), Image);
		RecordHash(FString::Printf(TEXT("thumb_%s"), *Track), YelkHashStandinImage(Image));

		// The same pieces rendered here give the same picture.
		TArray<FYelkThumbJob> Jobs;
		ASSERT_TRUE(Thumbs.MakeJobs(Track, Jobs));
		TArray<FColor> Again;
		FYelkTrackThumbs::RenderOnWorker(Jobs, Again);
		EXPECT_TRUE(Again == Pixels) << "a render on the test's thread differs from the worker's";

		// Road highlighted (the sample tracks use a corner of the 30 tiles),
		// green ground around it.
		EXPECT_GT(Share(Image, 0, 0, 384, 384, &IsHighlight), 0.002);
		EXPECT_GT(Share(Image, 0, 0, 384, 384, &IsGrassGreen), 0.5);
		// The finish disc: white at the start piece, as the layout (and the
		// mini-map) place it.
		TSharedPtr<const FYelkTrackLayout> Layout = GetTrackLayout(Track);
		ASSERT_TRUE(Layout.IsValid());
		ASSERT_TRUE(Layout->bHasFinish);
		const int32 CX = int32(Layout->FinishLocation.X * 0.0025);
		const int32 CY = int32((153600.0 + Layout->FinishLocation.Y) * 0.0025);
		const FColor Centre = Image.At(CX, CY);
		EXPECT_GE(FMath::Min(Centre.R, FMath::Min(Centre.G, Centre.B)), 240) << Centre.ToString().ToUtf8();
		const FColor Ring = Image.At(FMath::Min(CX + 5, 383), CY);
		EXPECT_LE(FMath::Max(Ring.R, FMath::Max(Ring.G, Ring.B)), 80) << Ring.ToString().ToUtf8();
	}
}
