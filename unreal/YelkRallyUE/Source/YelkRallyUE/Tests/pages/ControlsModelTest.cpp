/*
 * Checks the model behind the controls page with time moved by hand through Tick. Slider changes
 * go into Config at once but reach the file only after a rest or on leaving, while touch mode
 * steps and confirmed defaults are written immediately. The last test stands apart and checks the
 * arithmetic of the bar fill.
 */
#include "PagesFixture.h"
#include "Pages/YelkBarFill.h"

#include <gtest/gtest.h>

TEST_F(PagesTest, SliderIsStoredClampedAndWrittenOnceAfterItRests)
{
	// A drag of several frames, past the right end.
	for (const float Value : { 0.12f, 0.2f, 0.28f, 0.35f })
	{
		// The last value, 0.35, lies past the right end and is stored as 0.3.
		Model.OnSliderChanged(Config.DeadZone, Value, 0.0f, 0.3f);
		Model.Tick(0.1f);
	}
	EXPECT_FLOAT_EQ(Config.DeadZone, 0.3f);
	EXPECT_EQ(FYelkControlsModel::FormatPercent(Config.DeadZone), TEXT("30 %"));
	EXPECT_FALSE(IniWritten());

	// 0.4 s of rest is not yet more than 0.4 s.
	Model.Tick(0.1f);
	Model.Tick(0.1f);
	Model.Tick(0.1f);
	EXPECT_FALSE(IniWritten());
	// The last tick of the drag already counted as rest: 0.1 + 3 x 0.1 = 0.4 s before this tick,
	// 0.5 s after it.
	Model.Tick(0.1f);
	ASSERT_TRUE(IniWritten());
	EXPECT_FALSE(Model.bDirty);
	EXPECT_FLOAT_EQ(ReadBack().DeadZone, 0.3f);

	// With bDirty cleared, more rest must not write the file a second time.
	ForgetIni();
	Model.Tick(1.0f);
	EXPECT_FALSE(IniWritten());
}

TEST_F(PagesTest, LeavingSoonAfterASliderChangeWritesAtOnce)
{
	Model.OnSliderChanged(Config.Sensitivity, 1.55f, 0.5f, 2.0f);
	Model.Tick(0.1f);
	EXPECT_FALSE(IniWritten());
	Model.OnLeave();
	EXPECT_TRUE(IniWritten());
	EXPECT_FLOAT_EQ(ReadBack().Sensitivity, 1.55f);

	// Nothing unsaved: leaving writes nothing.
	ForgetIni();
	Model.OnLeave();
	EXPECT_FALSE(IniWritten());
}

TEST_F(PagesTest, ValueTexts)
{
	// 0.125 is exactly 12.5 % and rounds up to 13.
	const struct
	{
		float Value;
		const TCHAR* Text;
	} Percents[] = { { 0.1f, TEXT("10 %") }, { 1.0f, TEXT("100 %") }, { 0.55f, TEXT("55 %") }, { 0.125f, TEXT("13 %") }, { 0.0f, TEXT("0 %") } };
	for (const auto& Case : Percents)
	{
		EXPECT_EQ(FYelkControlsModel::FormatPercent(Case.Value), Case.Text) << Case.Value;
	}
	const FString Linear = FYelkLoc::Text(TEXT("controls.curve_linear"));
	EXPECT_EQ(FYelkControlsModel::FormatCurve(1.0f), Linear);
	// At one decimal 1.04 would read as 1.0, so it is shown as linear too.
	EXPECT_EQ(FYelkControlsModel::FormatCurve(1.04f), Linear);
	EXPECT_EQ(FYelkControlsModel::FormatCurve(1.1f), TEXT("x^1.1"));
	EXPECT_EQ(FYelkControlsModel::FormatCurve(3.0f), TEXT("x^3.0"));
}

TEST_F(PagesTest, TouchModeCyclesAutomaticOnOffAndWritesEveryStep)
{
	const struct
	{
		int32 Mode;
		bool bShow;
		const TCHAR* TextKey;
	} Steps[] = { { 1, true, TEXT("common.on") }, { 2, false, TEXT("common.off") }, { 0, false, TEXT("controls.touch_auto") } };
	EXPECT_EQ(Model.GetTouchModeText(), FYelkLoc::Text(TEXT("controls.touch_auto")));
	for (const auto& Step : Steps)
	{
		// Forgotten before each click, so that the file found afterwards comes from this step.
		ForgetIni();
		EXPECT_EQ(Model.OnTouchModeClicked(), Step.bShow);
		EXPECT_EQ(Config.Touch, Step.Mode);
		EXPECT_EQ(Model.GetTouchModeText(), FYelkLoc::Text(Step.TextKey));
		ASSERT_TRUE(IniWritten());
		EXPECT_EQ(ReadBack().Touch, Step.Mode);
	}
}

TEST_F(PagesTest, DefaultsNeedTwoClicksWithinFourSeconds)
{
	Config.Keys(EYelkAction::Throttle).Key1 = EKeys::T;
	Config.DeadZone = 0.2f;

	Model.OnDefaultsClicked();
	EXPECT_EQ(Model.GetDefaultsText(), FYelkLoc::Text(TEXT("controls.defaults_confirm")));
	EXPECT_EQ(KeyName(Config.Keys(EYelkAction::Throttle).Key1), TEXT("T"));
	EXPECT_FALSE(IniWritten());

	// The arming runs out: the next click arms again.
	Model.Tick(4.1f);
	EXPECT_EQ(Model.GetDefaultsText(), FYelkLoc::Text(TEXT("common.defaults")));
	Model.OnDefaultsClicked();
	EXPECT_EQ(KeyName(Config.Keys(EYelkAction::Throttle).Key1), TEXT("T"));

	// Three seconds after the second arming, so this click falls within the four seconds and
	// confirms.
	Model.Tick(3.0f);
	Model.OnDefaultsClicked();
	EXPECT_EQ(KeyName(Config.Keys(EYelkAction::Throttle).Key1), TEXT("Up"));
	EXPECT_FLOAT_EQ(Config.DeadZone, 0.1f);
	EXPECT_EQ(Model.Notice, FYelkLoc::Text(TEXT("controls.defaults_done")));
	// Compares the whole text with a fresh configuration, so every setting in it is back, not only
	// the two changed above.
	EXPECT_EQ(ReadBack().BuildIniText(), FYelkInputConfig().BuildIniText());

	// The notice goes after its five seconds.
	Model.Tick(4.9f);
	EXPECT_FALSE(Model.Notice.IsEmpty());
	Model.Tick(0.2f);
	EXPECT_TRUE(Model.Notice.IsEmpty());
}

TEST(BarFill, CentredAndPlainBars)
{
	// On a bar of 200 units a centred value has 100 units to each side: -0.5 fills from 50 to 100,
	// and -3 is clamped to the left edge. A plain bar fills 200 x value from the left, and exactly
	// 0.5 units is still not drawn.
	const struct
	{
		float Value;
		bool bCentered;
		float X;
		float Width;
		bool bDraw;
	} Cases[] = {
		{ -0.5f, true, 50.0f, 50.0f, true },    // the left half's inner quarter of 200
		{ 0.5f, true, 100.0f, 50.0f, true },
		{ -3.0f, true, 0.0f, 100.0f, true },
		{ 0.002f, false, 0.0f, 0.4f, false },   // 0.4 units: no fill
		{ 0.0025f, false, 0.0f, 0.5f, false },
		{ 0.003f, false, 0.0f, 0.6f, true },
		{ 1.7f, false, 0.0f, 200.0f, true },
		{ -0.2f, false, 0.0f, 0.0f, false },
	};
	for (const auto& Case : Cases)
	{
		const FYelkBarFill Fill = ComputeBarFill(Case.Value, Case.bCentered, 200.0f);
		EXPECT_NEAR(Fill.X, Case.X, 1e-4f) << Case.Value;
		EXPECT_NEAR(Fill.Width, Case.Width, 1e-4f) << Case.Value;
		// The width is filled in even when nothing is to be drawn, as with 0.4, so a caller has to
		// look at bDraw.
		EXPECT_EQ(Fill.bDraw, Case.bDraw) << Case.Value;
	}
}
