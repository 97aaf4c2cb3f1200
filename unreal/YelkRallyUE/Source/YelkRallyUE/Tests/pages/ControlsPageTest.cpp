// The controls page on the user-interface layer, driven as a person drives
// it: clicks, drags, keys and sticks, with the file on disk and the picture
// checked by what they show.
#include "PageWidgetsFixture.h"

#include "Standin/StandinInput.h"
#include "Widgets/Input/SSlider.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SOverlay.h"
#include "Pages/YelkBar.h"
#include "Pages/YelkControls.h"
#include "Pages/YelkControlsStyle.h"

namespace
{
	// Makes a page whose close delegate adds one to Closed. The lambda keeps the bare pointer, so
	// the counter must outlive the page; with null, closing is simply not counted.
	TSharedRef<SYelkControlsPage> MakePage(int32* Closed = nullptr)
	{
		return MakeControlsPage(nullptr, FSimpleDelegate::CreateLambda([Closed]() {
			if (Closed != nullptr)
			{
				++*Closed;
			}
		}));
	}

	FVector2D Centre(const FSlateRect& Rect) { return Rect.GetTopLeft() + Rect.GetSize() * 0.5; }
}

TEST_F(PageWidgetsTest, DraggingTheDeadZoneSliderStoresThirtyPercentAndWritesOnceItRests)
{
	TSharedRef<SYelkControlsPage> Page = MakePage();
	FYelkSlateHarness Harness(Page, 1920, 1080);
	Harness.Frame();
	const TSharedPtr<SWidget> Slider = Page->GetSettingControl(TEXT("controls.dead_zone"));
	const FSlateRect Track = Harness.GetRect(Slider);
	// An empty track would put every mouse position below on the same point, and the drag would
	// mean nothing.
	ASSERT_FALSE(Track.IsEmpty());

	// Pressed in the middle and dragged to the right end over five frames.
	Harness.MouseDown(Centre(Track));
	for (int32 Step = 1; Step <= 5; ++Step)
	{
		// Each step is a tenth of the track's width: from the middle at 50 %, five steps reach 100
		// %.
		Harness.MouseMove(FVector2D(Centre(Track).X + Step * Track.GetSize().X * 0.1, Centre(Track).Y));
		Harness.Frame(0.05f);
	}
	// Released 50 units beyond the track. The value has to stay at its upper end, 0.3.
	Harness.MouseUp(FVector2D(Track.Right + 50.0f, Centre(Track).Y));
	EXPECT_NEAR(FYelkInputConfig::Get().DeadZone, 0.3f, 1e-6f);
	// A frame of no length repaints the value text without adding to the rest time that is counted
	// below.
	Harness.Frame(0.0f);
	EXPECT_EQ(Harness.FindTexts(FYelkControlsModel::FormatPercent(0.3f)).Num(), 1) << "the value text";
	EXPECT_EQ(FYelkControlsModel::FormatPercent(0.3f), FString(TEXT("30 %")));
	EXPECT_FALSE(IniWritten()) << "nothing is written during the drag";

	// The last move was 0.05 s ago: 0.35 s of rest is not enough, 0.45 s is.
	Harness.Frames(3, 0.1f);
	EXPECT_FALSE(IniWritten());
	Harness.Frame(0.1f);
	ASSERT_TRUE(IniWritten());
	// Loaded into a separate object, because the shared configuration would show 0.3 even if
	// nothing had reached the disk.
	FYelkInputConfig Loaded;
	ASSERT_TRUE(Loaded.LoadFile());
	EXPECT_NEAR(Loaded.DeadZone, 0.3f, 1e-6f);
}

TEST_F(PageWidgetsTest, CapturingAKeyHeldByAnotherActionWarnsThenTakesItOverOnTheSecondPress)
{
	// The page edits this same shared object, so the reference shows its changes without asking
	// again.
	FYelkInputConfig& Config = FYelkInputConfig::Get();
	// Read from the configuration, so the test does not depend on which key Brake has by default.
	const FKey BrakeKey = Config.Keys(EYelkAction::Brake).Key1;
	ASSERT_TRUE(BrakeKey.IsValid());
	TSharedRef<SYelkControlsPage> Page = MakePage();
	FYelkSlateHarness Harness(Page, 1920, 1080);
	Harness.Frame();
	const TSharedPtr<SWidget> Cell = Page->GetCell(static_cast<int32>(EYelkAction::Throttle), 0);

	// A click on Throttle's first key opens the capture panel over the page.
	ASSERT_TRUE(Harness.ClickWidget(Cell));
	Harness.Frame();
	EXPECT_TRUE(Page->GetCapture().IsCapturing());
	EXPECT_EQ(Harness.FindTexts(TEXT("…")).Num(), 1) << "the captured cell";
	EXPECT_EQ(Harness.FindTexts(Page->GetPromptText().ToString()).Num(), 1) << "the prompt";
	// This click is aimed at Map's cell but must not reach it. If it did, the running capture
	// would jump from Throttle to Map.
	Harness.ClickWidget(Page->GetCell(static_cast<int32>(EYelkAction::Map), 0));
	EXPECT_EQ(Page->GetCapture().CaptureAction, static_cast<int32>(EYelkAction::Throttle)) << "the panel covers the cells";

	// Brake's key: a warning, nothing written.
	Harness.PressKey(BrakeKey);
	Harness.Frame();
	EXPECT_TRUE(Page->GetCapture().IsCapturing());
	EXPECT_FALSE(Page->GetCapture().CaptureMessage.IsEmpty());
	EXPECT_EQ(Harness.FindTexts(Page->GetCapture().CaptureMessage).Num(), 1) << "the conflict message shows";
	EXPECT_FALSE(IniWritten());
	// A held key's repeats neither bind nor refuse; its release goes nowhere.
	Harness.KeyDown(BrakeKey, false, true);
	EXPECT_TRUE(Page->GetCapture().IsCapturing());

	// Again: taken over, written, and the focus is back on the cell.
	Harness.PressKey(BrakeKey);
	Harness.Frame();
	EXPECT_FALSE(Page->GetCapture().IsCapturing());
	EXPECT_EQ(Config.Keys(EYelkAction::Throttle).Key1, BrakeKey);
	EXPECT_FALSE(Config.Keys(EYelkAction::Brake).Key1.IsValid());
	// With the focus back on the cell, a user without a mouse can go on from where the capture
	// began.
	EXPECT_TRUE(Cell->HasKeyboardFocus());
	EXPECT_FALSE(Page->GetModel().Notice.IsEmpty());
	EXPECT_NEAR(Page->GetModel().NoticeTime, FYelkBindingCapture::TakenNoticeSeconds, 0.02f) << "less the frame since";
	ASSERT_TRUE(IniWritten());
	FYelkInputConfig Loaded;
	ASSERT_TRUE(Loaded.LoadFile());
	EXPECT_EQ(Loaded.Keys(EYelkAction::Throttle).Key1, BrakeKey);
	EXPECT_FALSE(Loaded.Keys(EYelkAction::Brake).Key1.IsValid());
}

TEST_F(PageWidgetsTest, TheCaptureTakesSticksBeyondSixTenthsAndEscapeCancelsIt)
{
	FYelkInputConfig& Config = FYelkInputConfig::Get();
	TSharedRef<SYelkControlsPage> Page = MakePage();
	FYelkSlateHarness Harness(Page, 1920, 1080);
	Harness.Frame();
	// The pad cell of Throttle; a stick at 0.6 does nothing, at -0.7 binds.
	ASSERT_TRUE(Harness.ClickWidget(Page->GetCell(static_cast<int32>(EYelkAction::Throttle), 2)));
	// The event counts as handled although 0.6 is not beyond the limit, and its value is still
	// recorded for the input bars.
	EXPECT_TRUE(Harness.Analog(EKeys::Gamepad_RightY, 0.6f));
	EXPECT_TRUE(Page->GetCapture().IsCapturing());
	EXPECT_FLOAT_EQ(Config.AnalogFallback.FindRef(EKeys::Gamepad_RightY), 0.6f) << "recorded for the bars";
	Harness.Analog(EKeys::Gamepad_RightY, -0.7f);
	// The binding happens inside the event itself; no frame has run since the stick moved.
	EXPECT_FALSE(Page->GetCapture().IsCapturing());
	EXPECT_EQ(Config.Keys(EYelkAction::Throttle).Pad, EKeys::Gamepad_RightY);

	// Escape cancels in every slot and is never bound; idle, it leaves the page.
	int32 Closed = 0;
	TSharedRef<SYelkControlsPage> Second = MakePage(&Closed);
	FYelkSlateHarness Other(Second, 1280, 720);
	Other.Frame();
	// Escape has two meanings here: it ends a running capture, and on an idle page it closes the
	// page. The capture must use the key up, or one press would do both.
	for (int32 Slot = 0; Slot < 3; ++Slot)
	{
		ASSERT_TRUE(Other.ClickWidget(Second->GetCell(static_cast<int32>(EYelkAction::Brake), Slot)));
		Other.PressKey(EKeys::Escape);
		EXPECT_FALSE(Second->GetCapture().IsCapturing()) << Slot;
		EXPECT_EQ(Closed, 0) << "a cancel does not close the page";
	}
	// No capture is running now, so the same key reaches the close delegate, exactly once.
	Other.PressKey(EKeys::Escape);
	EXPECT_EQ(Closed, 1);
}

TEST_F(PageWidgetsTest, DefaultsNeedTwoClicksAndTheTouchButtonCyclesItsModes)
{
	FYelkInputConfig& Config = FYelkInputConfig::Get();
	// Map has a key by default. Emptying it makes the reset visible, since the key becomes valid
	// again only when the defaults are really restored.
	Config.Keys(EYelkAction::Map).Key1 = FKey();
	TSharedRef<SYelkControlsPage> Page = MakePage();
	FYelkSlateHarness Harness(Page, 1920, 1080);
	Harness.Frame();
	const FString Defaults = Page->GetDefaultsText().ToString();
	const TArray<const FSlateDrawElement*> Button = Harness.FindTexts(Defaults);
	ASSERT_EQ(Button.Num(), 1);
	// The place is worked out before the first click, because the label then changes to the
	// confirmation text and can no longer be found by the old one.
	const FVector2D Where = Button[0]->Position + Button[0]->Size * 0.5;

	Harness.Click(Where);
	Harness.Frame();
	EXPECT_EQ(Harness.FindTexts(FYelkLoc::Text(TEXT("controls.defaults_confirm"))).Num(), 1);
	EXPECT_FALSE(Config.Keys(EYelkAction::Map).Key1.IsValid()) << "one click changes nothing else";
	Harness.Click(Where);
	EXPECT_TRUE(Config.Keys(EYelkAction::Map).Key1.IsValid());
	EXPECT_TRUE(IniWritten());

	// Automatic -> on -> off -> automatic, each step written.
	const TSharedPtr<SWidget> Touch = Page->GetSettingControl(TEXT("controls.touch_onscreen"));
	// The mode starts at 0, automatic, so three clicks give 1, 2 and 0 again. The file is
	// forgotten before each one, so every step has to write it anew.
	for (int32 Expected : { 1, 2, 0 })
	{
		ForgetIni();
		ASSERT_TRUE(Harness.ClickWidget(Touch));
		EXPECT_EQ(Config.Touch, Expected);
		EXPECT_TRUE(IniWritten());
		Harness.Frame();
	}
}

TEST_F(PageWidgetsTest, ThePageCountsAsAnOpenPageAndSavesWhenDroppedDirty)
{
	{
		// The page and its harness live only inside this block. Its closing brace destroys them,
		// and the checks after it see what a dropped page leaves behind.
		TSharedRef<SYelkControlsPage> Page = MakePage();
		FYelkSlateHarness Harness(Page, 1920, 1080);
		Harness.Frame();
		EXPECT_EQ(FYelkFocusStack::Get().Num(), 1);
		EXPECT_TRUE(FYelkFocusStack::Get().BlocksGameInput());
		TSharedPtr<SWidget> Slider = Page->GetSettingControl(TEXT("controls.sensitivity"));
		// The click changes the value and marks the model dirty, but no frame follows, so the
		// delayed write has no chance to run before the page goes.
		Harness.Click(Centre(Harness.GetRect(Slider)));
		EXPECT_TRUE(Page->GetModel().bDirty);
		EXPECT_FALSE(IniWritten());
	}
	// A page that stayed on the stack would go on blocking the game's input after it was gone.
	EXPECT_EQ(FYelkFocusStack::Get().Num(), 0);
	EXPECT_TRUE(IniWritten()) << "a page dropped with changes writes them";
}

TEST_F(PageWidgetsTest, TheSwitchOpensThePageInTheCaptureAndThePadLineFollowsThePad)
{
	// The switch has to be set before the page is made; the page then opens with the capture of
	// Throttle's first key already running.
	FCommandLine::Set(TEXT("-YelkControlsCapture"));
	TSharedRef<SYelkControlsPage> Page = MakePage();
	FYelkSlateHarness Harness(Page, 1280, 720);
	Harness.Frame();
	EXPECT_EQ(Page->GetCapture().CaptureAction, static_cast<int32>(EYelkAction::Throttle));
	EXPECT_EQ(Page->GetCapture().CaptureSlot, 0);
	EXPECT_EQ(Harness.FindTexts(Page->GetPromptText().ToString()).Num(), 1) << "the capture panel shows at once";

	const FString None = FYelkLoc::Text(TEXT("controls.pad_none"));
	// Stops here unless there is exactly one match, as the next line takes the first element.
	ASSERT_EQ(Harness.FindTexts(None).Num(), 1);
	EXPECT_TRUE(Harness.FindTexts(None)[0]->Tint.Equals(FYelkControlsStyle::DimColor));
	// The pad is attached while the page is open, and the line must change without the page being
	// built again.
	FYelkStandinInput::SetGamepadAttached(true);
	Harness.Frame();
	EXPECT_EQ(Harness.FindTexts(FYelkLoc::Text(TEXT("controls.pad_connected"))).Num(), 1) << "within a frame";
}

TEST_F(PageWidgetsTest, BarsFillFromTheirMiddleOrLeftAndTheCentredOneShowsItsCentreLine)
{
	struct FCase
	{
		float Value;
		bool bCentered;
		double FillLeft, FillWidth; // FillWidth 0: no fill drawn
	};
	// The bar is 200 units wide. A centred one has 100 units for each side, so -0.5 fills from 50
	// to 100; a plain one has all 200, so 0.25 fills 50 from the left.
	const FCase Cases[] = {
		{ -0.5f, true, 50.0, 50.0 }, // the left half's inner quarter
		{ 1.5f, true, 100.0, 100.0 }, // clamped to 1
		{ 0.002f, false, 0.0, 0.0 }, // 0.4 units: not drawn
		{ 0.25f, false, 0.0, 50.0 },
	};
	for (const FCase& Case : Cases)
	{
		// The box is fixed at 200 x 10 and held in the top left corner. Stretched over the 300 x
		// 50 root or centred in it, the painted positions would no longer equal the bar's own
		// coordinates.
		TSharedRef<SOverlay> Root = SNew(SOverlay)
			+ SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)[SNew(SBox).WidthOverride(200.0f).HeightOverride(10.0f)[SNew(SYelkBar)
				.Value(Case.Value)
				.bCentered(Case.bCentered)]];
		FYelkSlateHarness Harness(Root, 300, 50);
		Harness.Frame();
		const TArray<FSlateDrawElement>& Elements = Harness.GetDrawElements();
		ASSERT_GE(Elements.Num(), 1);
		EXPECT_DOUBLE_EQ(Elements[0].Size.X, 200.0) << "the track";
		// One element for the track, one for a visible fill and one for the centre line: a centred
		// bar with a fill has three, a plain bar at 0.002 only the track.
		int32 Expected = 1 + (Case.FillWidth > 0.0 ? 1 : 0) + (Case.bCentered ? 1 : 0);
		ASSERT_EQ(Elements.Num(), Expected) << Case.Value;
		if (Case.FillWidth > 0.0)
		{
			EXPECT_DOUBLE_EQ(Elements[1].Position.X, Case.FillLeft) << Case.Value;
			EXPECT_DOUBLE_EQ(Elements[1].Size.X, Case.FillWidth) << Case.Value;
			// The fill lies one layer above the track, so the track cannot cover it.
			EXPECT_EQ(Elements[1].Layer, Elements[0].Layer + 1);
		}
		if (Case.bCentered)
		{
			// The centre line is painted after the fill, so it is the last element.
			const FSlateDrawElement& Line = Elements.Last();
			EXPECT_DOUBLE_EQ(Line.Position.X, 100.0);
			EXPECT_DOUBLE_EQ(Line.Size.X, 1.0);
			EXPECT_TRUE(Line.Tint.Equals(FLinearColor(1.0f, 1.0f, 1.0f, 0.5f)));
		}
	}
}

TEST_F(PageWidgetsTest, ControlsPageScreenshotsAreTidyAtBothSizesWithTheFocusedCellLit)
{
	struct FSize
	{
		int32 Width, Height;
		const char* Name;
	};
	for (const FSize& Size : { FSize{ 1920, 1080, "game_pages_controls_1080" }, FSize{ 1280, 720, "game_pages_controls_720" } })
	{
		TSharedRef<SYelkControlsPage> Page = MakePage();
		FYelkSlateHarness Harness(Page, Size.Width, Size.Height);
		Harness.Frame();
		// Focus on the page goes on to the first cell, which is lit.
		FSlateApplication::Get().SetKeyboardFocus(Page);
		Harness.Frame();
		const TSharedPtr<SWidget> First = Page->GetFirstCell();
		ASSERT_TRUE(First->HasKeyboardFocus()) << Size.Name;
		// A focused cell is drawn in the tint of the hovered button, so keyboard and pad users see
		// where they are.
		const FLinearColor Lit = FYelkControlsStyle::Get().Button.Hovered.TintColor.GetSpecifiedColor();
		EXPECT_EQ(CountBoxes(Harness, Harness.GetRect(First), Lit), 1) << Size.Name;
		// The neighbouring cell must have no box in that tint; otherwise the count above could
		// come from the normal look of a cell.
		EXPECT_EQ(CountBoxes(Harness, Harness.GetRect(Page->GetCell(0, 1)), Lit), 0) << Size.Name;
		ExpectTidy(Harness, Size.Name);
		KeepPicture(Harness, Size.Name);
	}
}
