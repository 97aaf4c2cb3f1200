// The flow's parts that need no level: the end-of-race watch, the menu
// camera and the field-of-view scale, the version label, and the credits
// splash's clock, skip and logos.
#include "../Common/YelkProcessReset.h"
#include "Engine/Texture2D.h"
#include "Fonts/FontMeasure.h"
#include "Flow/YelkCredits.h"
#include "Flow/YelkEarlyAccess.h"
#include "Flow/Testing/YelkEarlyAccessForTests.h"
#include "Flow/YelkFovModifier.h"
#include "Common/YelkFlowState.h"
#include "Flow/YelkMenuCamera.h"
#include "Flow/YelkRaceEndWatch.h"
#include "HAL/PlatformMisc.h"
#include "Misc/Paths.h"
#include "Standin/StandinSlateHarness.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace
{
	// Polls every 0.25 s with Crash held for Seconds, then cleared for a while.
	int32 RaceEndPagesFor(float Seconds)
	{
		// Each step hands the watch exactly one poll's worth of time. A quarter second is exact in
		// binary, so no rounding shifts the number of polls.
		FYelkRaceEndWatch Watch;
		int32 Pages = 0;
		// The extra 2 s give eight polls with the crash cleared, which would catch a page that
		// opened late.
		for (float T = 0.0f; T < Seconds + 2.0f; T += 0.25f)
		{
			// The due check comes first and takes the time in; Poll is not called when it says no.
			if (Watch.IsPollDue(0.25f) && Watch.Poll(T < Seconds, false))
			{
				++Pages;
			}
		}
		return Pages;
	}
}

TEST(FlowParts, TheRaceEndPageWaitsForACrashOfTwoAndAHalfSeconds)
{
	// The tenth crashed poll in a row opens the page. 2.25 s gives nine polls and no page, 2.5 s
	// gives ten and one page, and 5 s gives twenty and two, as the count begins anew after a page.
	EXPECT_EQ(RaceEndPagesFor(2.25f), 0) << "a crash that clears after 2.4 s opens nothing";
	EXPECT_EQ(RaceEndPagesFor(2.5f), 1);
	EXPECT_EQ(RaceEndPagesFor(5.0f), 2) << "the count starts again after the page";

	FYelkRaceEndWatch Watch;
	// Forty polls are 10 s of crash, four times the wait that would otherwise open the page.
	for (int32 Poll = 0; Poll < 40; ++Poll)
	{
		ASSERT_TRUE(Watch.IsPollDue(0.25f));
		EXPECT_FALSE(Watch.Poll(true, true)) << "a replay being watched never ends the race";
	}
	// Short frames gather until a poll is due.
	FYelkRaceEndWatch Short;
	// The sums are 0.1, 0.2 and 0.3 s, so the third frame is the first to pass the 0.25 s between
	// polls.
	EXPECT_FALSE(Short.IsPollDue(0.1f));
	EXPECT_FALSE(Short.IsPollDue(0.1f));
	EXPECT_TRUE(Short.IsPollDue(0.1f));
}

TEST(FlowParts, TheMenuCameraCirclesTheCarAndStaysInFrontOfWalls)
{
	const FVector Car(1000.0, -2000.0, 300.0);
	// After 10 s the orbit stands at 70 degrees: the camera at 270 degrees.
	const FYelkMenuCameraPose Pose = MakeMenuCameraPose(70.0f, true, Car);
	// At 270 degrees the whole distance of 1250 lies along Y: -2000 - 1250 = -3250, with X left at
	// the car's. The look-at height comes to 22.5, below the car's own 300, and the wall trace
	// starts 180 above the car.
	EXPECT_NEAR(Pose.Position.X, 1000.0, 1e-6);
	EXPECT_NEAR(Pose.Position.Y, -3250.0, 1e-6);
	EXPECT_NEAR(Pose.LookAt.Z, 300.0 + 60.0 - 337.5, 1e-9);
	EXPECT_EQ(Pose.TraceStart, FVector(1000.0, -2000.0, 480.0));

	// With the second argument false the car's position plays no part: the camera circles a fixed
	// point at a fixed height, far enough out to look over the track.
	const FYelkMenuCameraPose Track = MakeMenuCameraPose(0.0f, false, Car);
	EXPECT_NEAR(Track.Position.Z, 46080.0, 1e-9);
	EXPECT_NEAR(FVector::Dist2D(Track.Position, FVector(76800.0, -76800.0, 0.0)), 84480.0, 1e-6);
	EXPECT_EQ(Track.LookAt, FVector(76800.0, -76800.0, 0.0));

	struct FCase
	{
		double Wall;
		double Camera;
	};
	// The camera stops 80 short of the wall for the distances from 200 to 600. At 10 that would
	// give -70, behind the start of the trace, so half the distance is used instead.
	for (const FCase Case : { FCase{ 600.0, 520.0 }, FCase{ 330.0, 250.0 }, FCase{ 300.0, 220.0 }, FCase{ 200.0, 120.0 }, FCase{ 10.0, 5.0 } })
	{
		SCOPED_TRACE(Case.Wall);
		EXPECT_DOUBLE_EQ(MenuCameraDistanceBeforeWall(Case.Wall), Case.Camera);
		EXPECT_LT(MenuCameraDistanceBeforeWall(Case.Wall), Case.Wall) << "never behind the wall";
	}
}

TEST(FlowParts, TheFieldOfViewScaleIsClampedAndHeldToItsRange)
{
	EXPECT_FLOAT_EQ(UYelkFovModifier::ClampScale(2.0f), 1.5f);
	EXPECT_FLOAT_EQ(UYelkFovModifier::ClampScale(0.1f), 0.5f);
	// The product is held between 10 and 160: 120 * 1.5 = 180 becomes 160, and 15 * 0.5 = 7.5
	// becomes 10. Scale 1 has to skip that limit, or a view of 170 would be cut to 160.
	EXPECT_FLOAT_EQ(UYelkFovModifier::ScaleFieldOfView(90.0f, 1.5f), 135.0f);
	EXPECT_FLOAT_EQ(UYelkFovModifier::ScaleFieldOfView(120.0f, 1.5f), 160.0f);
	EXPECT_FLOAT_EQ(UYelkFovModifier::ScaleFieldOfView(15.0f, 0.5f), 10.0f);
	EXPECT_FLOAT_EQ(UYelkFovModifier::ScaleFieldOfView(170.0f, 1.0f), 170.0f) << "scale 1 leaves the view untouched";
}

TEST(FlowParts, TheVersionComesFromTheDataIndexOrTheProject)
{
	struct FCase
	{
		const TCHAR* Line;
		const TCHAR* Version;
	};
	// The version is the third word of the first line. Spaces and tabs both separate words and the
	// leading word matches in any case, but a different leading word or a missing third one gives
	// an empty text.
	const FCase Cases[] = {
		{ TEXT("YELKDATA 1 0.7.2\n12\tdata/x"), TEXT("v0.7.2") },
		{ TEXT("  yelkdata\t1   0.7.2  "), TEXT("v0.7.2") },
		{ TEXT("YELKDATA 1"), TEXT("") },
		{ TEXT("INDEX 1 0.7.2"), TEXT("") },
		{ TEXT(""), TEXT("") },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VersionFromIndexLine(Case.Line), FString(Case.Version)) << FString(Case.Line).ToUtf8();
	}

	// mkdtemp writes the chosen name back into its argument, so this has to be an array and not a
	// pointer to a literal.
	char Pattern[] = "/tmp/yelk_version_XXXXXX";
	const std::string Root = mkdtemp(Pattern);
	auto Write = [&Root](const std::string& Relative, const std::string& Text) {
		const std::filesystem::path Path = std::filesystem::path(Root) / Relative;
		std::filesystem::create_directories(Path.parent_path());
		std::ofstream(Path, std::ios::binary) << Text;
	};
	// An empty project folder and an empty data root variable keep the machine's own data from
	// deciding the result.
	FPaths::SetProjectDir(FString(Root.c_str()));
	FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), TEXT(""));
	// The version text is worked out once and then kept, so a reset has to come before each read
	// that should see a changed file. Leaving one out after the index is written shows the old
	// text staying.
	ResetVersionTextForTests();
	EXPECT_EQ(GetVersionText(), TEXT("v0.0.0 dev")) << "no index, no project version";
	Write("Config/DefaultGame.ini", "[/Script/EngineSettings.GeneralProjectSettings]\nProjectVersion=2.1\n");
	ResetVersionTextForTests();
	EXPECT_EQ(GetVersionText(), TEXT("v2.1 dev"));
	Write("Content/YelkData/yelkdata.index", "YELKDATA 1 0.9.0\n");
	EXPECT_EQ(GetVersionText(), TEXT("v2.1 dev")) << "kept for the process";
	ResetVersionTextForTests();
	EXPECT_EQ(GetVersionText(), TEXT("v0.9.0")) << "the content folder's index when the data root has none";
	// Drops the kept text and the temporary folder's path, so a later test does not work with a
	// folder that is gone.
	ResetVersionTextForTests();
	FPaths::SetProjectDir(FString());
	std::filesystem::remove_all(Root);
}

// Whether the splash has been shown is state of the whole process. Resetting on both sides makes
// these tests independent of the order they run in.
class CreditsTest : public ::testing::Test
{
protected:
	void SetUp() override { YelkResetProcessForTests(); }
	void TearDown() override { YelkResetProcessForTests(); }
};

TEST_F(CreditsTest, TheSplashComesOncePerProcessAndAlwaysForItsScreen)
{
	// Asking for another screen does not use up the one ordinary showing: the empty screen asked
	// next still gets its splash. The credits screen ignores that count.
	EXPECT_FALSE(ShouldShowCredits(TEXT("options")));
	EXPECT_TRUE(ShouldShowCredits(TEXT("")));
	EXPECT_FALSE(ShouldShowCredits(TEXT(""))) << "a second menu start shows no splash";
	EXPECT_TRUE(ShouldShowCredits(TEXT("CREDITS")));
	EXPECT_TRUE(ShouldShowCredits(TEXT("credits")));
}

TEST_F(CreditsTest, FadesHoldAndSkip)
{
	int32 Finished = 0;
	TSharedRef<SYelkCredits> Splash = SNew(SYelkCredits);
	Splash->OnFinished = [&Finished]() { ++Finished; };
	FYelkSlateHarness Harness(Splash, 1280, 800);
	Harness.Frame(1.0f);
	// The cap keeps a slow first frame from swallowing the 0.6 s fade-in: one frame of 1 s counts
	// as 0.1 s, which gives an alpha of 1/6.
	EXPECT_FLOAT_EQ(Splash->GetElapsed(), 0.1f) << "a long frame advances the splash by 0.1 s";
	EXPECT_NEAR(Splash->GetAlpha(), 0.1f / 0.6f, 1e-6);
	Splash->Skip();
	Harness.Frame(0.1f);
	// At 0.2 s the fade-in stands at 1/3, and 0.1 s after the skip the 0.5 s fade-out stands at
	// 0.8; their product is about 0.27. Jumping to full alpha before fading would flash.
	EXPECT_NEAR(Splash->GetAlpha(), (0.2f / 0.6f) * (1.0f - 2.0f * 0.1f), 1e-5) << "both fades multiply: no flash";
	// With the frame above this makes 0.6 s since the skip, a frame more than the fade needs, so
	// rounding cannot leave it unfinished.
	for (int32 Frame = 0; Frame < 5; ++Frame)
	{
		Harness.Frame(0.1f);
	}
	EXPECT_TRUE(Splash->IsFinished());
	EXPECT_EQ(Finished, 1);
	EXPECT_FALSE(static_cast<bool>(Splash->OnFinished)) << "the callback is taken out when it runs";
	Harness.Frame(0.1f);
	EXPECT_EQ(Finished, 1);

	// Without a skip it fades out after 8 s.
	TSharedRef<SYelkCredits> Plain = SNew(SYelkCredits);
	FYelkSlateHarness PlainHarness(Plain, 1280, 800);
	for (int32 Frame = 0; Frame < 80; ++Frame)
	{
		PlainHarness.Frame(0.1f);
	}
	// A negative value means that no fade-out has begun. Eighty frames bring the splash to about 8
	// s and the next one starts the fade.
	EXPECT_LT(Plain->GetFadeOut(), 0.0f);
	PlainHarness.Frame(0.1f);
	EXPECT_GE(Plain->GetFadeOut(), 0.0f);

	// Held, it stays for a minute; a click ends it within 0.5 s.
	TSharedRef<SYelkCredits> Held = SNew(SYelkCredits).bHold(true);
	FYelkSlateHarness HeldHarness(Held, 1280, 800);
	for (int32 Frame = 0; Frame < 600; ++Frame)
	{
		HeldHarness.Frame(0.1f);
	}
	EXPECT_FALSE(Held->IsFinished());
	EXPECT_FLOAT_EQ(Held->GetAlpha(), 1.0f);
	HeldHarness.Click(FVector2D(640.0, 400.0));
	for (int32 Frame = 0; Frame < 5; ++Frame)
	{
		HeldHarness.Frame(0.1f);
	}
	EXPECT_TRUE(Held->IsFinished());
}

TEST_F(CreditsTest, TheCardsLinesHaveTheirFacesAndLetterSpacing)
{
	TSharedRef<SYelkCredits> Splash = SNew(SYelkCredits).bHold(true);
	FYelkSlateHarness Harness(Splash, 1280, 800);
	// One second is past the 0.6 s fade-in, so the lines are read at full strength, and the hold
	// keeps them there.
	Harness.Frames(10, 0.1f);
	const struct
	{
		const TCHAR* Text;
		const TCHAR* Typeface;
		int32 LetterSpacing;
	} Cases[] = {
		{ TEXT("&"), TEXT("Light"), 0 },
		{ TEXT("PRESENTS"), TEXT("Regular"), 400 },
		{ TEXT("YELK RALLY"), TEXT("Bold"), 100 },
		{ TEXT("EARLY ACCESS \u00b7 ALPHA BUILD"), TEXT("Bold"), 300 },
		{ TEXT("with thanks to our families for their patience and to our testers for every lap"), TEXT("Italic"), 0 },
	};
	for (const auto& Case : Cases)
	{
		const TArray<const FSlateDrawElement*> Found = Harness.FindTexts(Case.Text);
		// One match shows that a spaced line is still drawn as one text, not letter by letter. It
		// is asserted, since the checks below read the first element.
		ASSERT_EQ(Found.Num(), 1) << FString(Case.Text).ToUtf8();
		EXPECT_EQ(Found[0]->Font.TypefaceFontName, FName(Case.Typeface)) << FString(Case.Text).ToUtf8();
		EXPECT_EQ(Found[0]->Font.LetterSpacing, Case.LetterSpacing) << FString(Case.Text).ToUtf8();
	}
	// The spaced title is wider than the same words set tight.
	const FSlateDrawElement* Title = Harness.FindTexts(TEXT("YELK RALLY"))[0];
	// A copy of the drawn font with nothing but the spacing changed, so the difference in width
	// comes from the spacing alone.
	FSlateFontInfo Tight = Title->Font;
	Tight.LetterSpacing = 0;
	EXPECT_GT(Title->Size.X, FSlateFontMeasure::Create()->Measure(TEXT("YELK RALLY"), Tight).X + 40.0);
	// The folder is made first, as the picture is written into it and may be the first one there.
	std::filesystem::create_directories(std::filesystem::path(YELK_BINARY_DIR) / "render_out");
	EXPECT_TRUE(Harness.WritePng(FString((std::filesystem::path(YELK_BINARY_DIR) / "render_out" / "flow_credits.png").string().c_str())));
}

TEST_F(CreditsTest, LogosKeepTheirAspectAndTheirTextures)
{
	// The width follows from the height: 64 * 200 / 100 = 128. With the height of 0 taken as 1, 40
	// * 5 / 1 = 200, and no division by zero occurs.
	EXPECT_EQ(CreditsLogoSize(200, 100, 64.0f), FVector2D(128.0, 64.0));
	EXPECT_EQ(CreditsLogoSize(5, 0, 40.0f), FVector2D(200.0, 40.0)) << "a height of 0 counts as 1";

	UTexture2D* Texture = UTexture2D::CreateTransient(4, 2);
	ASSERT_NE(Texture, nullptr);
	{
		// A Slate brush does not keep its texture alive by itself. The holder roots it against
		// garbage collection, and the inner scope ends the holder's life so that the release can
		// be seen.
		FYelkImageBrushHolder Holder(Texture, FVector2D(8.0, 4.0));
		EXPECT_TRUE(Texture->IsRooted());
		EXPECT_EQ(Holder.Brush->GetResourceObject(), Texture);
		EXPECT_EQ(Holder.Brush->DrawAs, ESlateBrushDrawType::Image);
	}
	EXPECT_FALSE(Texture->IsRooted()) << "released with the holder";
}
