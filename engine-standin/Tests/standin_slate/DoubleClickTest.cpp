// Double clicks by the platform's rule: a second press of the same button
// soon enough and near enough to the first arrives as a double click, and a
// widget that does not take it sees a plain press.
#include "SlateTestWidgets.h"

#include "HAL/PlatformTime.h"

namespace
{
	class DoubleClickTest : public SlateTest
	{
	protected:
		void SetUp() override
		{
			FPlatformTime::SetSecondsSource([this] { return Now; });
		}
		void TearDown() override
		{
			FPlatformTime::SetSecondsSource(nullptr);
			SlateTest::TearDown();
		}

		bool Press(const FVector2D& At, const FKey& Button = EKeys::LeftMouseButton)
		{
			return FSlateApplication::Get().ProcessMouseButtonDownEvent(FPointerEvent(At, At, Button));
		}
		bool Release(const FVector2D& At, const FKey& Button = EKeys::LeftMouseButton)
		{
			return FSlateApplication::Get().ProcessMouseButtonUpEvent(FPointerEvent(At, At, Button));
		}

		double Now = 100.0;
	};
}

TEST_F(DoubleClickTest, ASecondPressSoonAndNearIsADoubleClick)
{
	const struct
	{
		double Delay;
		FVector2D Second;
		bool bRightButton;
		bool bDouble;
	} Cases[] = {
		{ 0.2, FVector2D(50.0, 50.0), false, true },
		{ 0.5, FVector2D(52.0, 48.0), false, true },   // at the edges of both limits
		{ 0.51, FVector2D(50.0, 50.0), false, false }, // too late
		{ 0.2, FVector2D(53.0, 50.0), false, false },  // too far
		{ 0.2, FVector2D(50.0, 47.0), false, false },
		{ 0.2, FVector2D(50.0, 50.0), true, false }, // another button
	};
	for (const auto& Case : Cases)
	{
		TSharedRef<STestBlock> Block = SNew(STestBlock).Size(FVector2D(100.0, 100.0));
		FYelkSlateHarness Harness(Block, 100, 100);
		Harness.Frame();
		Press(FVector2D(50.0, 50.0));
		Release(FVector2D(50.0, 50.0));
		Now += Case.Delay;
		const FKey Second = Case.bRightButton ? EKeys::RightMouseButton : EKeys::LeftMouseButton;
		Press(Case.Second, Second);
		Release(Case.Second, Second);
		const TArray<FString> Expected = Case.bDouble ? TArray<FString>{ TEXT("down"), TEXT("up"), TEXT("double"), TEXT("up") }
													  : TArray<FString>{ TEXT("down"), TEXT("up"), TEXT("down"), TEXT("up") };
		EXPECT_EQ(Block->Events, Expected) << Case.Delay << " s, at " << Case.Second.X << "," << Case.Second.Y;
		YelkResetStandin();
	}
}

TEST_F(DoubleClickTest, ATripleClickIsADoubleClickAndAFreshPressAndUnhandledDoubleClicksPress)
{
	TSharedRef<STestBlock> Block = SNew(STestBlock).Size(FVector2D(100.0, 100.0));
	FYelkSlateHarness Harness(Block, 100, 100);
	Harness.Frame();
	for (int32 Press = 0; Press < 3; ++Press)
	{
		this->Press(FVector2D(10.0, 10.0));
		Release(FVector2D(10.0, 10.0));
		Now += 0.1;
	}
	EXPECT_EQ(Block->Events, (TArray<FString>{ TEXT("down"), TEXT("up"), TEXT("double"), TEXT("up"), TEXT("down"), TEXT("up") }));

	// A widget that leaves the double click alone gets the press it would
	// have had without the rule.
	Block->Events.Reset();
	Block->bHandleDoubleClick = false;
	Now += 5.0;
	Press(FVector2D(10.0, 10.0));
	Release(FVector2D(10.0, 10.0));
	Now += 0.1;
	EXPECT_TRUE(Press(FVector2D(10.0, 10.0)));
	EXPECT_EQ(Block->Events, (TArray<FString>{ TEXT("down"), TEXT("up"), TEXT("double"), TEXT("down") }));
	EXPECT_TRUE(FSlateApplication::Get().DoesWidgetHaveMouseCapture(Block)) << "and the press's reply is carried out";

	// Fingers never make double clicks.
	Block->Events.Reset();
	Release(FVector2D(10.0, 10.0));
	Now += 5.0;
	Harness.TouchStart(0, FVector2D(10.0, 10.0));
	Harness.TouchEnd(0, FVector2D(10.0, 10.0));
	Harness.TouchStart(0, FVector2D(10.0, 10.0));
	EXPECT_FALSE(Block->Events.Contains(TEXT("double")));
}
