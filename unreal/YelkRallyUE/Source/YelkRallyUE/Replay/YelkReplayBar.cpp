/*
 * Builds the replay bar once from rows of buttons and labels and lets bound lambdas keep it
 * current. A click passes through MakeReplayButton to an action on the replay control, which is
 * looked up through a weak pointer at that moment; most actions merely set a target, flag or speed
 * that the control's tick carries out later. Highlights, labels and visibility travel the other
 * way, read from the control or its pawn's camera rig while the bar is shown. The control being
 * gone is therefore a normal state here, in which clicks do nothing and the lambdas give neutral
 * results.
 */
#include "Replay/YelkReplayBar.h"

#include "Camera/YelkCameraRig.h"
#include "Hud/YelkHUD.h"
#include "Input/Reply.h"
#include "Loc/YelkLoc.h"
#include "Pawn/YelkCarPawn.h"
#include "Replay/YelkGlyph.h"
#include "Replay/YelkReplayControl.h"
#include "Replay/YelkReplaySelection.h"
#include "Replay/YelkReplayStyle.h"
#include "Replay/YelkReplayToast.h"
#include "Replay/YelkSeekBar.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SOverlay.h"
#include "Widgets/Text/STextBlock.h"
#include "YelkSimulation.h"

namespace
{
	constexpr float BarWidth = 980.0f;
	// The camera mode of the view from the driver's seat.
	constexpr int32 CockpitCameraMode = 1;
	// One click of the camera buttons: yaw and pitch in radians, zoom as the
	// logarithm of the factor.
	constexpr double CameraTurnStep = 0.12;
	constexpr double CameraZoomStep = 0.15;

	using FWeakControl = TWeakObjectPtr<UYelkReplayControl>;

	// Null when the control, its pawn or a camera of the rig's class is missing. It is looked up
	// on each call, so a camera that is replaced later is picked up.
	UYelkCameraRig* RigOf(const FWeakControl& Control)
	{
		const UYelkReplayControl* Shown = Control.Get();
		const AYelkCarPawn* Pawn = Shown != nullptr ? Shown->GetCarPawn() : nullptr;
		return Pawn != nullptr ? Cast<UYelkCameraRig>(Pawn->Camera) : nullptr;
	}

	// A button that runs Action on the control while it exists, with its tool tip.
	TSharedRef<SWidget> ControlButton(const FWeakControl& Control, const TSharedRef<SWidget>& Content, const FString& ToolTip,
		TFunction<void(UYelkReplayControl&)> Action, TFunction<bool()> IsActive = nullptr)
	{
		// The weak control is captured by value, because the button can still be clicked after
		// this function has returned and after the control has gone.
		return MakeReplayButton(
			Content,
			[Control, Action]() {
				if (UYelkReplayControl* Target = Control.Get())
				{
					Action(*Target);
				}
			},
			MoveTemp(IsActive), ToolTip);
	}

	FString Tip(const TCHAR* Key) { return FYelkLoc::Text(Key); }

	TSharedRef<SWidget> TransportRow(const FWeakControl& Control)
	{
		const FYelkReplayStyle& Style = GetReplayStyle();
		auto Glyph = [](EYelkGlyph G) -> TSharedRef<SWidget> { return MakeGlyph(G); };
		// The glyph shows what a click will do: Pause while the replay runs, Play while it is
		// paused or the control is gone.
		const TSharedRef<SWidget> PlayGlyph = SNew(SYelkGlyph).Glyph(TAttribute<EYelkGlyph>::CreateLambda([Control]() {
			const UYelkReplayControl* Shown = Control.Get();
			return Shown != nullptr && !Shown->bPaused ? EYelkGlyph::Pause : EYelkGlyph::Play;
		}));
		auto bPlaying = [Control]() {
			const UYelkReplayControl* Shown = Control.Get();
			return Shown != nullptr && !Shown->bPaused;
		};
		TSharedRef<SHorizontalBox> Row = SNew(SHorizontalBox);
		// Captures the local Row by reference, which is fine only because Add is used up before
		// the function returns. The lambdas stored in widgets must capture by value instead.
		auto Add = [&Row](const TSharedRef<SWidget>& Widget, const FMargin& Margin = FMargin(2.0f, 0.0f, 2.0f, 0.0f)) {
			Row->AddSlot().AutoWidth().Padding(Margin)[Widget];
		};
		Add(ControlButton(Control, Glyph(EYelkGlyph::Start), Tip(TEXT("replay.bar.start")), [](UYelkReplayControl& C) { C.SeekTo(0); }));
		// Counts from the shown frame, which is the target while a seek is pending. Two quick
		// clicks at frame 300 therefore aim at 300 - 2 * ReplayJumpFrames, even if the first seek
		// has not finished. SeekTo clamps the result, so no test for the ends is needed here.
		Add(ControlButton(Control, Glyph(EYelkGlyph::Back), Tip(TEXT("replay.bar.back5")), [](UYelkReplayControl& C) { C.SeekTo(C.GetShownFrame() - ReplayJumpFrames); }));
		Add(ControlButton(Control, Glyph(EYelkGlyph::StepBack), Tip(TEXT("replay.bar.stepback")), [](UYelkReplayControl& C) { C.StepFrame(-1); }));
		Add(ControlButton(Control, PlayGlyph, Tip(TEXT("replay.bar.play")), [](UYelkReplayControl& C) { C.TogglePlay(); }, bPlaying));
		Add(ControlButton(Control, Glyph(EYelkGlyph::StepForward), Tip(TEXT("replay.bar.stepfwd")), [](UYelkReplayControl& C) { C.StepFrame(+1); }));
		Add(ControlButton(Control, Glyph(EYelkGlyph::Forward), Tip(TEXT("replay.bar.fwd5")), [](UYelkReplayControl& C) { C.SeekTo(C.GetShownFrame() + ReplayJumpFrames); }));
		Add(ControlButton(Control, Glyph(EYelkGlyph::End), Tip(TEXT("replay.bar.end")), [](UYelkReplayControl& C) { C.SeekToEnd(); }));
		Add(ControlButton(Control, MakeBoldLabel(TEXT("−")), Tip(TEXT("replay.bar.slower")), [](UYelkReplayControl& C) { C.SlowDown(); }), FMargin(14.0f, 0.0f, 2.0f, 0.0f));
		// The minimum width keeps the faster button from shifting when the label changes, for
		// example from "2×" to "1/8×", as long as the text fits in it.
		Row->AddSlot().AutoWidth().VAlign(VAlign_Center).Padding(FMargin(4.0f, 0.0f, 4.0f, 0.0f))[SNew(SBox).MinDesiredWidth(46.0f).HAlign(
			HAlign_Center)[MakeReplayText(TAttribute<FText>::CreateLambda([Control]() { return FText::FromString(GetSpeedLabel(Control.Get())); }),
			12.0f, Style.Accent, TEXT("Bold"))]];
		Add(ControlButton(Control, MakeBoldLabel(TEXT("+")), Tip(TEXT("replay.bar.faster")), [](UYelkReplayControl& C) { C.SpeedUp(); }));
		// Takes all the width that is left, so the time sits at the right edge and its changing
		// length moves none of the buttons.
		Row->AddSlot().FillWidth(1.0f).HAlign(HAlign_Right).VAlign(VAlign_Center).Padding(FMargin(12.0f, 0.0f, 4.0f, 0.0f))[MakeReplayText(
			TAttribute<FText>::CreateLambda([Control]() { return FText::FromString(GetTimeLabel(Control.Get())); }), 13.0f, Style.Text, TEXT("Bold"))];
		return Row;
	}

	TSharedRef<SWidget> CameraRow(const FWeakControl& Control)
	{
		TSharedRef<SHorizontalBox> Row = SNew(SHorizontalBox);
		auto Add = [&Row](const TSharedRef<SWidget>& Widget, float Left = 2.0f) {
			Row->AddSlot().AutoWidth().Padding(FMargin(Left, 0.0f, 2.0f, 0.0f))[Widget];
		};
		// Modes 1 to 6 are labelled like their function keys, F1 to F6, and mode 7 has a text of
		// its own. Each pair of lambdas copies Mode; a reference would refer to a loop variable
		// that no longer exists when the button is clicked.
		for (int32 Mode = 1; Mode <= 7; ++Mode)
		{
			const FString Label = Mode <= 6 ? FString::Printf(TEXT("F%d"), Mode) : FYelkLoc::Text(TEXT("replay.bar.free"));
			Add(ControlButton(Control, MakeBoldLabel(Label), UYelkCameraRig::GetCameraModeName(Mode), [Mode](UYelkReplayControl& C) { C.SetCameraMode(Mode); },
				[Control, Mode]() {
					const UYelkCameraRig* Rig = RigOf(Control);
					return Rig != nullptr && Rig->GetMode() == Mode;
				}));
		}
		auto bCanFollow = [Control]() {
			const UYelkCameraRig* Rig = RigOf(Control);
			return Rig != nullptr && Rig->CanFollowOpponent();
		};
		// The box collapses while there is no opponent to follow, so the buttons after it close
		// up. The binding makes it appear by itself once the rig reports that following is
		// possible.
		Row->AddSlot().AutoWidth().Padding(FMargin(10.0f, 0.0f, 2.0f, 0.0f))[SNew(SBox).Visibility_Lambda([bCanFollow]() {
			return bCanFollow() ? EVisibility::Visible : EVisibility::Collapsed;
		})[ControlButton(Control, MakeBoldLabel(FYelkLoc::Text(TEXT("replay.bar.follow"))), Tip(TEXT("replay.bar.follow_tip")), [](UYelkReplayControl& C) { C.ToggleFollowOpponent(); },
			[Control, bCanFollow]() {
				const UYelkCameraRig* Rig = RigOf(Control);
				// Tests both the wish and the possibility, the same pair that ToggleFollowOpponent
				// tests, so the highlight agrees with what the next click will switch.
				return Rig != nullptr && Rig->bFollowOpponent && bCanFollow();
			})]];
		// One click turns by 0.12 rad, about 6.9 degrees. The control adds the steps up on the
		// rig, so several clicks before the rig takes them are not lost.
		Add(ControlButton(Control, MakeBoldLabel(TEXT("←")), Tip(TEXT("replay.bar.cam_adjust")), [](UYelkReplayControl& C) { C.NudgeCamera(-CameraTurnStep, 0.0, 0.0); }), 10.0f);
		Add(ControlButton(Control, MakeBoldLabel(TEXT("↑")), Tip(TEXT("replay.bar.cam_adjust")), [](UYelkReplayControl& C) { C.NudgeCamera(0.0, CameraTurnStep, 0.0); }));
		Add(ControlButton(Control, MakeBoldLabel(TEXT("↓")), Tip(TEXT("replay.bar.cam_adjust")), [](UYelkReplayControl& C) { C.NudgeCamera(0.0, -CameraTurnStep, 0.0); }));
		Add(ControlButton(Control, MakeBoldLabel(TEXT("→")), Tip(TEXT("replay.bar.cam_adjust")), [](UYelkReplayControl& C) { C.NudgeCamera(CameraTurnStep, 0.0, 0.0); }));
		// Zooming in is the negative step: a logarithm of -0.15 is a factor of about 0.86, and the
		// +0.15 of zooming out is about 1.16. One click each way cancels out.
		Add(ControlButton(Control, MakeBoldLabel(TEXT("+")), Tip(TEXT("replay.bar.zoom_in")), [](UYelkReplayControl& C) { C.NudgeCamera(0.0, 0.0, -CameraZoomStep); }), 6.0f);
		Add(ControlButton(Control, MakeBoldLabel(TEXT("−")), Tip(TEXT("replay.bar.zoom_out")), [](UYelkReplayControl& C) { C.NudgeCamera(0.0, 0.0, CameraZoomStep); }));
		// An empty box that fills the free width and pushes the save and menu buttons to the right
		// edge.
		Row->AddSlot().FillWidth(1.0f)[SNew(SBox)];
		Add(ControlButton(Control, MakeBoldLabel(FYelkLoc::Text(TEXT("replay.bar.save"))), Tip(TEXT("replay.bar.save_tip")), [](UYelkReplayControl& C) { SaveCurrentReplay(&C); }));
		// Raises a flag instead of opening the page inside the click handler; the control's tick
		// takes the flag up while in replay mode.
		Add(ControlButton(Control, MakeBoldLabel(FYelkLoc::Text(TEXT("replay.bar.menu"))), Tip(TEXT("replay.bar.menu_tip")), [](UYelkReplayControl& C) { C.bMenuRequested = true; }));
		return Row;
	}
}

TSharedRef<SWidget> MakeReplayButton(
	const TSharedRef<SWidget>& Content, TFunction<void()> OnClicked, TFunction<bool()> IsActive, const FString& ToolTip)
{
	// Brush addresses from this style are handed to Slate and read for as long as the button
	// exists, so the style object must outlive the widgets.
	const FYelkReplayStyle& Style = GetReplayStyle();
	TSharedRef<SButton> Button = SNew(SButton)
									 .ButtonStyle(&FCoreStyle::Get().GetWidgetStyle<FButtonStyle>(TEXT("NoBorder")))
									 .IsFocusable(false)
									 .OnClicked_Lambda([OnClicked]() {
										 OnClicked();
										 return FReply::Handled();
									 });
	// The border is the button's own content, so a shared pointer in its lambda would form a cycle
	// and neither would be freed. The content is set after the button has been made because the
	// lambda needs this pointer.
	const TWeakPtr<SButton> WeakButton = Button;
	Button->SetContent(SNew(SBorder)
			.HAlign(HAlign_Center)
			.VAlign(VAlign_Center)
			.Padding(FMargin(8.0f, 4.0f, 8.0f, 4.0f))
			.BorderImage_Lambda([&Style, WeakButton, IsActive]() -> const FSlateBrush* {
				// The first test is for an empty function, since calling an unset TFunction is an
				// error. An active button keeps its active brush even under the pointer.
				if (IsActive && IsActive())
				{
					return &Style.ButtonActive;
				}
				const TSharedPtr<SButton> Pinned = WeakButton.Pin();
				return Pinned.IsValid() && Pinned->IsHovered() ? &Style.ButtonHover : &Style.Button;
			})[Content]);
	if (!ToolTip.IsEmpty())
	{
		Button->SetToolTipText(FText::FromString(ToolTip));
	}
	return Button;
}

FString GetSpeedLabel(const UYelkReplayControl* Control)
{
	// ReplaySpeedAt clamps the index, so the speed is an entry of the table whatever the index
	// holds.
	const float Speed = Control != nullptr ? ReplaySpeedAt(Control->SpeedIndex) : 1.0f;
	if (Speed >= 1.0f)
	{
		return FString::Printf(TEXT("%g×"), static_cast<double>(Speed));
	}
	// Shows the rounded reciprocal: 0.125 gives 8.0, plus 0.5 is 8.5, and the floor is 8, so the
	// label reads "1/8×". Adding 0.5 first guards against a quotient just below the whole number.
	return FString::Printf(TEXT("1/%d×"), static_cast<int32>(FMath::FloorToDouble(1.0 / Speed + 0.5)));
}

FString GetTimeLabel(const UYelkReplayControl* Control)
{
	const AYelkCarPawn* Pawn = Control != nullptr ? Control->GetCarPawn() : nullptr;
	if (Pawn == nullptr || Pawn->Sim == nullptr)
	{
		return FString();
	}
	// While a seek runs the first time is that of the target, so the label jumps at once and the
	// leading dots tell that the simulation has not got there yet.
	const FString Text = FormatReplayTime(Control->GetShownFrame()) + TEXT(" / ") + FormatReplayTime(Control->GetLength());
	return Control->SeekTarget >= 0 ? TEXT("… ") + Text : Text;
}

FString GetBarHint()
{
	// Asked again through the binding in Construct, so the key hint returns by itself when the
	// toast text becomes empty.
	const FString Toast = GetReplayToast();
	return Toast.IsEmpty() ? FYelkLoc::Text(TEXT("replay.bar.keys")) : Toast;
}

void SYelkReplayBar::Construct(const FArguments& InArgs)
{
	// The raw pointer from the arguments is stored weakly, so the bar does not keep the control
	// alive.
	Control = InArgs._Control;
	const FWeakControl Weak = Control;
	const FYelkReplayStyle& Style = GetReplayStyle();
	auto bExpanded = [Weak]() {
		const UYelkReplayControl* Shown = Weak.Get();
		return Shown != nullptr && Shown->bBarExpanded;
	};
	// Not simply the opposite of bExpanded: without a control both are false, and neither the bar
	// nor the folded hint is shown.
	auto bFolded = [Weak]() {
		const UYelkReplayControl* Shown = Weak.Get();
		return Shown != nullptr && !Shown->bBarExpanded;
	};

	TSharedRef<SVerticalBox> Rows = SNew(SVerticalBox);
	Rows->AddSlot().AutoHeight().Padding(FMargin(0.0f, 0.0f, 0.0f, 6.0f))
		[SNew(SHorizontalBox)
			+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(FMargin(2.0f, 0.0f, 10.0f, 0.0f))
				  [MakeReplayText(FText::FromString(FYelkLoc::Text(TEXT("replay.bar.title"))), 12.0f, Style.Title, TEXT("Black"))]
			+ SHorizontalBox::Slot().FillWidth(1.0f).VAlign(VAlign_Center)[SNew(SYelkSeekBar).Control(Control.Get())]];
	Rows->AddSlot().AutoHeight().Padding(FMargin(0.0f, 0.0f, 0.0f, 6.0f))[TransportRow(Weak)];
	Rows->AddSlot().AutoHeight()[CameraRow(Weak)];
	Rows->AddSlot().AutoHeight().Padding(FMargin(2.0f, 6.0f, 2.0f, 0.0f))[MakeReplayText(
		TAttribute<FText>::CreateLambda([]() { return FText::FromString(GetBarHint()); }), 9.0f, Style.Muted, TEXT("Regular"))];

	// In the cockpit view the car's gauges sit at the bottom centre, where
	// the bar lies: the bar rises above their panel.
	const TWeakPtr<SYelkReplayBar> Self = StaticCastSharedRef<SYelkReplayBar>(AsShared());
	auto GaugeRoom = [Weak, Self]() {
		const UYelkCameraRig* Rig = RigOf(Weak);
		const TSharedPtr<SYelkReplayBar> Bar = Self.Pin();
		if (Rig == nullptr || Rig->GetMode() != CockpitCameraMode || !Bar.IsValid())
		{
			return FOptionalSize(0.0f);
		}
		// The height comes from the geometry cached when the widget was last laid out, so the room
		// follows a change of viewport size afterwards. The first layout may still see a height of
		// 0.
		return FOptionalSize(static_cast<float>(GetCockpitDashboardHeight(Bar->GetCachedGeometry().GetLocalSize().Y)));
	};

	// The column is aligned to the bottom, so the height of the second box, 0 outside the cockpit
	// view, lifts the bar by that amount. The folded hint is an overlay slot of its own at the
	// left, and it lets clicks through to whatever lies below.
	ChildSlot[SNew(SOverlay)
		+ SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Bottom).Padding(FMargin(16.0f, 0.0f, 16.0f, 16.0f))
			  [SNew(SVerticalBox)
				  + SVerticalBox::Slot().AutoHeight()[SNew(SBox).WidthOverride(BarWidth).Visibility_Lambda([bExpanded]() {
						return bExpanded() ? EVisibility::Visible : EVisibility::Collapsed;
					})[SNew(SBorder).BorderImage(&Style.Panel).Padding(FMargin(12.0f, 8.0f, 12.0f, 8.0f))[Rows]]]
				  + SVerticalBox::Slot().AutoHeight()[SNew(SBox).HeightOverride_Lambda(GaugeRoom)]]
		+ SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Bottom).Padding(FMargin(18.0f, 0.0f, 0.0f, 14.0f))
			  [SNew(SBox).Visibility_Lambda([bFolded]() {
				  return bFolded() ? EVisibility::HitTestInvisible : EVisibility::Collapsed;
			  })[MakeReplayText(FText::FromString(FYelkLoc::Text(TEXT("replay.bar.hidden"))), 11.0f, Style.Muted, TEXT("Bold"))]]];
}
