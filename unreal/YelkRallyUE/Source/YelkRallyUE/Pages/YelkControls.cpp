// The controls page's events, capture and tick; its widgets are built in
// YelkControlsWidgets.cpp.
#include "Pages/YelkControls.h"

#include "Input/YelkPageKeys.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Widgets/SOverlay.h"
#include "Pages/YelkControlsStyle.h"
#include "Loc/YelkLoc.h"
#include "Input/YelkTouchPad.h"

namespace
{
	// Cells are looked up by action and slot; axis cells (slot 3) by axis.
	int32 CellId(int32 Action, int32 Slot) { return Slot == FYelkBindingCapture::AxisSlot ? 1000 + Action : Action * 3 + Slot; }

	FText Loc(const TCHAR* Key) { return FText::FromString(FYelkLoc::Text(Key)); }
}

// Capture keeps a reference to Model, so Model must stay declared before it in the class: members
// are built in that order.
SYelkControlsPage::SYelkControlsPage() : Model(FYelkInputConfig::Get()), Capture(Model) {}

// Writes a slider change whose delay has not yet run out. The fallback analog values live in the
// config, not in the page, so they are emptied here, or the last stick position would stay there
// after the page is gone.
SYelkControlsPage::~SYelkControlsPage()
{
	FYelkInputConfig& Config = Model.GetConfig();
	Model.SaveIfDirty();
	Config.AnalogFallback.Empty();
	FocusHold.Release();
}

TSharedRef<SYelkControlsPage> MakeControlsPage(UWorld* World, const FSimpleDelegate& OnClose)
{
	return SNew(SYelkControlsPage, World, OnClose);
}

void SYelkControlsPage::Construct(const FArguments& InArgs, UWorld* InWorld, const FSimpleDelegate& InOnClose)
{
	// Held weakly, so the page does not keep the world alive; each use has to cope with null.
	World = InWorld;
	OnClose = InOnClose;
	// Held until the destructor releases it.
	FocusHold.Take(EYelkFocusKind::Page);
	// Automation opens the page straight into the capture of Throttle's first key.
	if (FParse::Param(FCommandLine::Get(), TEXT("YelkControlsCapture")))
	{
		// Goes to the capture directly and not through StartCapture, so no earlier focus is
		// remembered, and none is restored when this capture ends.
		Capture.Start(static_cast<int32>(EYelkAction::Throttle), 0);
	}
	// Two layers: the page, and the capture panel over it.
	ChildSlot[SNew(SOverlay) + SOverlay::Slot()[BuildMainLayer()] + SOverlay::Slot()[BuildCapturePanel()]];
}

void SYelkControlsPage::Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime)
{
	// The live values for the bars.
	UWorld* PageWorld = World.Get();
	// With the world gone the preview is still asked for, with a null player controller.
	Preview = Model.GetConfig().GetInputPreview(PageWorld != nullptr ? PageWorld->GetFirstPlayerController() : nullptr);
	// The delayed save and the count-downs.
	Model.Tick(InDeltaTime);
}

FReply SYelkControlsPage::OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent)
{
	// Idle, the focus goes on to the table; capturing, the page keeps it so
	// its preview handler sees every key.
	if (!Capture.IsCapturing() && FirstCell.IsValid())
	{
		return FReply::Handled().SetUserFocus(FirstCell.ToSharedRef(), EFocusCause::SetDirectly);
	}
	// Also the way out when there is no first cell yet: the page then keeps the focus itself.
	return FReply::Handled();
}

FReply SYelkControlsPage::OnPreviewKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	// Preview events travel from the outermost widget inwards, so the page sees a key before the
	// focused button does. Idle, it lets the key through; otherwise Enter or the arrow keys could
	// never work the table.
	if (!Capture.IsCapturing())
	{
		return FReply::Unhandled();
	}
	// Repeats of a held key are swallowed without binding or refusing.
	if (!InKeyEvent.IsRepeat())
	{
		HandleCaptureKey(GetCapturedKey(InKeyEvent));
	}
	// Handled even when the capture refused the key, so that a key pressed during the wait neither
	// clicks nor navigates.
	return FReply::Handled();
}

FReply SYelkControlsPage::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	// Not reached while capturing, since OnPreviewKeyDown has then handled the key. Escape
	// therefore cancels the capture first, and only another press leaves the page.
	if (GetPageCommand(InKeyEvent, EYelkPageKeys::ControlsPage) == EYelkPageCommand::Back)
	{
		return OnBackClicked();
	}
	return FReply::Unhandled();
}

FReply SYelkControlsPage::OnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	// Keeps releases during the wait from the widgets around the page.
	return Capture.IsCapturing() ? FReply::Handled() : FReply::Unhandled();
}

FReply SYelkControlsPage::OnAnalogValueChanged(const FGeometry& MyGeometry, const FAnalogInputEvent& InAnalogInputEvent)
{
	// The bars and input queries read these where the player reports 0.
	Model.GetConfig().AnalogFallback.Add(GetCapturedKey(InAnalogInputEvent), InAnalogInputEvent.GetAnalogValue());
	// The value has been recorded by now in either case, so the bars follow the stick during a
	// capture as well.
	if (!Capture.IsCapturing())
	{
		return FReply::Unhandled();
	}
	HandleCaptureAnalog(GetCapturedKey(InAnalogInputEvent), InAnalogInputEvent.GetAnalogValue());
	// Handled below the capture's threshold too, so a stick on its way there does nothing else.
	return FReply::Handled();
}

FReply SYelkControlsPage::StartCapture(int32 Action, int32 Slot)
{
	FSlateApplication& Slate = FSlateApplication::Get();
	// Must be read before the focus moves, or the page would remember itself as the place to
	// return to.
	FocusBeforeCapture = Slate.GetKeyboardFocusedWidget();
	// Must come before SetKeyboardFocus: that call leads to OnFocusReceived, which sends the focus
	// on to the first cell unless a capture is already running.
	Capture.Start(Action, Slot);
	Slate.SetKeyboardFocus(AsShared(), EFocusCause::SetDirectly);
	return FReply::Handled();
}

// Acts only on the step from capturing to idle, so callers pass the state from before their
// change. A refused key or a conflict warning leaves the capture running, and the focus stays on
// the page for the next press.
void SYelkControlsPage::RestoreFocusIfEnded(bool bWasCapturing)
{
	if (!bWasCapturing || Capture.IsCapturing())
	{
		return;
	}
	// The widget is held weakly and may be gone by now; the focus then stays where it is.
	if (const TSharedPtr<SWidget> Previous = FocusBeforeCapture.Pin())
	{
		FSlateApplication::Get().SetKeyboardFocus(Previous, EFocusCause::SetDirectly);
	}
}

void SYelkControlsPage::HandleCaptureKey(const FKey& Key)
{
	// Sampled first, because HandleKey may end the capture and the earlier state could not be told
	// afterwards. The three methods below follow the same pattern.
	const bool bWasCapturing = Capture.IsCapturing();
	Capture.HandleKey(Key);
	RestoreFocusIfEnded(bWasCapturing);
}

void SYelkControlsPage::HandleCaptureAnalog(const FKey& Key, float Value)
{
	const bool bWasCapturing = Capture.IsCapturing();
	Capture.HandleAnalog(Key, Value);
	RestoreFocusIfEnded(bWasCapturing);
}

void SYelkControlsPage::ClearCaptured()
{
	const bool bWasCapturing = Capture.IsCapturing();
	Capture.Clear();
	RestoreFocusIfEnded(bWasCapturing);
}

// Leaves the binding as it was. When idle, the sampled flag is false and the focus is not touched.
void SYelkControlsPage::EndCapture()
{
	const bool bWasCapturing = Capture.IsCapturing();
	Capture.End();
	RestoreFocusIfEnded(bWasCapturing);
}

FText SYelkControlsPage::GetPromptText() const
{
	return FText::FromString(Capture.GetPromptText());
}

FText SYelkControlsPage::GetHelpText() const
{
	return FText::FromString(Capture.GetHelpText());
}

FSlateColor SYelkControlsPage::GetHelpColor() const
{
	// A refusal or conflict text stands out in the accent colour; the standing help line is dim.
	return Capture.CaptureMessage.IsEmpty() ? FYelkControlsStyle::DimColor : FYelkControlsStyle::Accent;
}

EVisibility SYelkControlsPage::GetCaptureVisibility() const
{
	// Collapsed, the panel takes neither room nor clicks, so the table under it can be used.
	return Capture.IsCapturing() ? EVisibility::Visible : EVisibility::Collapsed;
}

FReply SYelkControlsPage::OnTouchModeClicked()
{
	const bool bShow = Model.OnTouchModeClicked();
	// The pad is shown here only for the "on" mode; both "off" and "auto" pass false.
	ShowTouchPad(World.Get(), bShow);
	return FReply::Handled();
}

FReply SYelkControlsPage::OnDefaultsClicked()
{
	Model.OnDefaultsClicked();
	return FReply::Handled();
}

FReply SYelkControlsPage::OnBackClicked()
{
	// Has to run before the close action, after which the page may no longer exist.
	Model.OnLeave();
	// The close action may drop the page: it runs from a copy.
	const FSimpleDelegate Close = OnClose;
	// Touch no member after this call.
	Close.ExecuteIfBound();
	return FReply::Handled();
}

// Returns a reference into the config, so a new binding shows without any refresh of the cell. An
// action out of range is clamped, -1 giving the first row, but Slot is passed on as it is and must
// be 0 to 2 or AxisSlot.
const FKey& SYelkControlsPage::GetCellKey(int32 Action, int32 Slot) const
{
	const FYelkInputConfig& Config = Model.GetConfig();
	if (Slot == FYelkBindingCapture::AxisSlot)
	{
		return Config.AxisKeys[FMath::Clamp(Action, 0, YelkNumAxes - 1)];
	}
	return Config.Bindings[FMath::Clamp(Action, 0, YelkNumActions - 1)].Slot(Slot);
}

FText SYelkControlsPage::GetCellText(int32 Action, int32 Slot) const
{
	// Action and slot must both match, because actions and axes share CaptureAction: 1 may mean
	// action 1 or, with slot 3, axis 1.
	if (Capture.IsCapturing() && Capture.CaptureAction == Action && Capture.CaptureSlot == Slot)
	{
		return FText::FromString(TEXT("…"));
	}
	return FText::FromString(GetKeyDisplayName(GetCellKey(Action, Slot)));
}

FSlateColor SYelkControlsPage::GetCellColor(int32 Action, int32 Slot) const
{
	if (Capture.IsCapturing() && Capture.CaptureAction == Action && Capture.CaptureSlot == Slot)
	{
		return FYelkControlsStyle::Accent;
	}
	// An unbound cell holds an invalid key and is drawn dim.
	return GetCellKey(Action, Slot).IsValid() ? FYelkControlsStyle::TextColor : FYelkControlsStyle::DimColor;
}

FText SYelkControlsPage::GetPadStatusText() const
{
	return Loc(IsGamepadConnected() ? TEXT("controls.pad_connected") : TEXT("controls.pad_none"));
}

FSlateColor SYelkControlsPage::GetPadStatusColor() const
{
	return IsGamepadConnected() ? FYelkControlsStyle::PadConnected : FYelkControlsStyle::DimColor;
}

FText SYelkControlsPage::GetTouchModeText() const
{
	return FText::FromString(Model.GetTouchModeText());
}

FText SYelkControlsPage::GetDefaultsText() const
{
	return FText::FromString(Model.GetDefaultsText());
}

FText SYelkControlsPage::GetNoticeText() const
{
	return FText::FromString(Model.Notice);
}

TSharedPtr<SWidget> SYelkControlsPage::GetCell(int32 Action, int32 Slot) const
{
	// The id joins both numbers: action 2, slot 1 gives 7, and axis 2 gives 1002. An id with no
	// cell returns null.
	const TSharedPtr<SWidget>* Found = Cells.Find(CellId(Action, Slot));
	return Found != nullptr ? *Found : TSharedPtr<SWidget>();
}

TSharedPtr<SWidget> SYelkControlsPage::GetSettingControl(const TCHAR* LabelKey) const
{
	// Looked up by the text key and not by the label shown, so the result does not depend on the
	// language.
	const TSharedPtr<SWidget>* Found = SettingControls.Find(FString(LabelKey));
	return Found != nullptr ? *Found : TSharedPtr<SWidget>();
}
