/*
 * Builds and drives the debug tools' list window in Slate. Construct stores the actor, has
 * BuildDebugPanelContent fill Rows through AddSection and AddRow, then makes a widget for each
 * row. Row clicks and keys meet in the same calls: Selected names the current row, while StepRow
 * and ActivateRow run the functions stored in it. Values, status and the selection's brush are
 * bound to lambdas, so they follow the state without a rebuild. Tick keeps GYelkPanelPosition
 * within the screen, and the frame's padding reads its place from there.
 */
#include "Debug/YelkDebugPanel.h"

#include "Input/YelkPageKeys.h"
#include "Debug/YelkDebugActor.h"
#include "Debug/YelkDebugDragBar.h"
#include "Debug/YelkDebugPalette.h"
#include "Framework/Application/SlateApplication.h"
#include "Input/YelkInputConfig.h"
#include "Loc/YelkLoc.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/Layout/SScrollBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/Text/STextBlock.h"

namespace
{
	constexpr float PanelWidth = 640.0f;
	constexpr float ListMaxHeight = 430.0f;
	// At least this much of the panel stays on the screen.
	constexpr double KeepVisibleX = 120.0;
	constexpr double KeepVisibleY = 40.0;
	// The start place: in from the viewport's right edge, below the timer's
	// top.
	constexpr double StartMarginX = 36.0;
	constexpr double StartTop = 56.0;
	// Rows that cannot be used are drawn at this opacity, texts and brush alike.
	constexpr float DimmedRowOpacity = 0.45f;

	// Content may be a fixed text or a bound lambda; a bound one is read again as Slate updates,
	// which is how the values and messages stay current.
	TSharedRef<STextBlock> Text(TAttribute<FText> Content, const TCHAR* Typeface, float Size, const FLinearColor& Colour)
	{
		return SNew(STextBlock).Text(Content).Font(FYelkDebugPalette::Font(Typeface, Size)).ColorAndOpacity(FSlateColor(Colour));
	}

	const FButtonStyle& NoBorder() { return FCoreStyle::Get().GetWidgetStyle<FButtonStyle>(TEXT("NoBorder")); }
}

SYelkDebugPanel::~SYelkDebugPanel() = default;

void SYelkDebugPanel::Construct(const FArguments& InArgs)
{
	// The brushes below are handed over by address, so they must come from this shared palette; a
	// local copy would leave the widgets with dangling pointers.
	const FYelkDebugPalette& P = FYelkDebugPalette::Get();
	// Set before the content is built, because BuildDebugPanelContent takes its owner from
	// GetActor().
	Actor = InArgs._Actor;
	Rows.Reset();
	BuildDebugPanelContent(*this);

	List = SNew(SScrollBox);
	for (int32 I = 0; I < Rows.Num(); ++I)
	{
		const TSharedRef<SWidget> Row = MakeRowWidget(I);
		// Kept in the row so that MoveSelection can scroll to it later.
		Rows[I].Widget = Row;
		List->AddSlot()[Row];
	}

	// The lambdas capture this weak copy, so the widgets neither keep the actor alive nor touch it
	// after it is gone.
	const TWeakObjectPtr<AYelkDebugActor> WeakActor = Actor;
	// Formatted once here: a key bound anew while the panel is open shows only after the next
	// Construct.
	const FString Hint = FYelkLoc::Format(
		TEXT("debug.hint"), {GetKeyDisplayName(FYelkInputConfig::Get().Bindings[int32(EYelkAction::DebugPanel)].Key1)});
	// Only the panel's parts take the mouse; the rest of the screen stays
	// the game's.
	SetVisibility(EVisibility::SelfHitTestInvisible);
	ChildSlot[SNew(SBox)
			.HAlign(HAlign_Left)
			.VAlign(VAlign_Top)
			.Visibility(EVisibility::SelfHitTestInvisible)
			.Padding_Lambda([]() {
				// A negative X means that no place has been chosen yet, and Tick resolves it;
				// until then the padding must not go below zero.
				return FMargin(float(FMath::Max(GYelkPanelPosition.X, 0.0)), float(FMath::Max(GYelkPanelPosition.Y, 0.0)), 0.0f, 0.0f);
			})[SAssignNew(Frame, SBox)
				.WidthOverride(PanelWidth)[SNew(SBorder)
					.BorderImage(&P.PanelBrush)
					.Padding(FMargin(0.0f))[SNew(SVerticalBox)
						+ SVerticalBox::Slot().AutoHeight()[SNew(SYelkDragBar)[SNew(SHorizontalBox)
							+ SHorizontalBox::Slot().FillWidth(1.0f).VAlign(VAlign_Center)[Text(
								FText::FromString(FYelkLoc::Text(TEXT("debug.title"))), TEXT("Black"), 13.0f, P.TitleColour)]
							+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(FMargin(8.0f, 0.0f))[Text(
								FText::FromString(Hint), TEXT("Regular"), 8.0f, P.MutedColour)]
							+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[SNew(SButton)
								.ButtonStyle(&NoBorder())
								.IsFocusable(false)
								.OnClicked_Lambda([WeakActor]() {
									if (AYelkDebugActor* A = WeakActor.Get())
									{
										A->ClosePanel();
									}
									return FReply::Handled();
								})[SNew(SBorder)
									.BorderImage(&P.ButtonBrush)
									.Padding(FMargin(9.0f, 2.0f, 9.0f, 2.0f))[Text(
										FText::FromString(TEXT("X")), TEXT("Bold"), 10.0f, P.TextColour)]]]]]
						+ SVerticalBox::Slot().AutoHeight().Padding(FMargin(8.0f, 8.0f, 8.0f, 2.0f))[Text(
							TAttribute<FText>::CreateLambda([WeakActor]() {
								AYelkDebugActor* A = WeakActor.Get();
								return FText::FromString(A != nullptr ? A->GetStatusText() : FString());
							}),
							TEXT("Regular"), 9.0f, P.TextColour)]
						+ SVerticalBox::Slot().AutoHeight()[SNew(SBox).MaxDesiredHeight(ListMaxHeight)[List.ToSharedRef()]]
						+ SVerticalBox::Slot().AutoHeight().Padding(FMargin(8.0f, 6.0f, 8.0f, 2.0f))[Text(
							TAttribute<FText>::CreateLambda([WeakActor]() {
								AYelkDebugActor* A = WeakActor.Get();
								return FText::FromString(A != nullptr ? A->GetMessage() : FString());
							}),
							TEXT("Regular"), 9.0f, P.AccentColour)]]]]];
	// Selected starts at -1, so this step tries row 0 first. That is a section header, so the
	// selection lands on the first usable row after it.
	MoveSelection(+1);
}

TSharedRef<SWidget> SYelkDebugPanel::MakeArrowButton(int32 Index, int32 Delta)
{
	const FYelkDebugPalette& P = FYelkDebugPalette::Get();
	// The lambda lives in a child of the panel; a shared pointer here would make a cycle that
	// never frees the panel.
	const TWeakPtr<SYelkDebugPanel> Weak = StaticCastSharedRef<SYelkDebugPanel>(AsShared());
	return SNew(SButton)
		.ButtonStyle(&NoBorder())
		.IsFocusable(false)
		.OnClicked_Lambda([Weak, Index, Delta]() {
			if (const TSharedPtr<SYelkDebugPanel> Panel = Weak.Pin())
			{
				// The arrows lie inside the row's own button. The inner button takes the click, so
				// the row is selected here and its ActivateRow does not run as well.
				Panel->Selected = Index;
				Panel->StepRow(Index, Delta);
				Panel->FocusPanel();
			}
			return FReply::Handled();
		})[SNew(SBorder)
			.BorderImage(&P.ButtonBrush)
			.Padding(FMargin(8.0f, 1.0f, 8.0f, 1.0f))[Text(
				FText::FromString(Delta < 0 ? TEXT("<") : TEXT(">")), TEXT("Bold"), 10.0f, P.TextColour)]];
}

TSharedRef<SWidget> SYelkDebugPanel::MakeRowWidget(int32 Index)
{
	const FYelkDebugPalette& P = FYelkDebugPalette::Get();
	const FYelkDebugRow& Row = Rows[Index];
	// Headers return early as plain text: no button, no hover and no selection brush.
	if (Row.bHeader)
	{
		return SNew(SBox).Padding(FMargin(8.0f, 8.0f, 8.0f, 2.0f))[Text(
			FText::FromString(Row.Label.ToUpper()), TEXT("Bold"), 9.0f, P.AccentColour)];
	}
	const TWeakPtr<SYelkDebugPanel> Weak = StaticCastSharedRef<SYelkDebugPanel>(AsShared());
	const TSharedRef<SHorizontalBox> Line = SNew(SHorizontalBox)
		+ SHorizontalBox::Slot().AutoWidth()[SNew(SBox).WidthOverride(190.0f)[Text(FText::FromString(Row.Label),
			Row.Click && !Row.Step ? TEXT("Bold") : TEXT("Regular"), 10.0f, P.TextColour)]];
	// A row without a Step function gets neither arrows nor a value, even if it has a ValueText.
	if (Row.Step)
	{
		Line->AddSlot().AutoWidth()[MakeArrowButton(Index, -1)];
		Line->AddSlot().AutoWidth()[SNew(SBox).WidthOverride(170.0f).HAlign(HAlign_Center)[Text(
			TAttribute<FText>::CreateLambda([Weak, Index]() {
				const TSharedPtr<SYelkDebugPanel> Panel = Weak.Pin();
				// The row is looked up by index at each read, not captured by reference, since
				// Rows can be cleared or grow and move its elements.
				if (!Panel.IsValid() || Panel->GetActor() == nullptr || !Panel->Rows.IsValidIndex(Index) || !Panel->Rows[Index].ValueText)
				{
					return FText::GetEmpty();
				}
				return FText::FromString(Panel->Rows[Index].ValueText());
			}),
			TEXT("Bold"), 10.0f, FLinearColor::White)]];
		Line->AddSlot().AutoWidth()[MakeArrowButton(Index, +1)];
	}
	const TSharedRef<SVerticalBox> Body = SNew(SVerticalBox) + SVerticalBox::Slot().AutoHeight()[Line];
	if (!Row.Note.IsEmpty())
	{
		Body->AddSlot().AutoHeight().Padding(FMargin(10.0f, 0.0f, 0.0f, 0.0f))[SNew(STextBlock)
				.Text(FText::FromString(Row.Note))
				.Font(FYelkDebugPalette::Font(TEXT("Regular"), 8.0f))
				.ColorAndOpacity(FSlateColor(P.MutedColour))
				.AutoWrapText(true)];
	}
	// A row that cannot be used is drawn faded, its texts with its brush.
	return SNew(SButton)
		.RenderOpacity(Row.bSelectable ? 1.0f : DimmedRowOpacity)
		.ButtonStyle(&NoBorder())
		.IsFocusable(false)
		.OnClicked_Lambda([Weak, Index]() {
			// The pinned pointer holds the panel until the handler ends, even if the row's action
			// lets go of it.
			if (const TSharedPtr<SYelkDebugPanel> Panel = Weak.Pin())
			{
				if (Panel->Rows.IsValidIndex(Index) && Panel->Rows[Index].bSelectable)
				{
					Panel->Selected = Index;
				}
				Panel->ActivateRow(Index);
				// The row buttons cannot take focus, so the panel asks for it itself; otherwise
				// the arrow keys would stay with the game after a click.
				Panel->FocusPanel();
			}
			return FReply::Handled();
		})
		.OnHovered_Lambda([Weak, Index]() {
			// Hovering moves only the selection. The keyboard focus stays where it is, so passing
			// the mouse over the panel does not take keys from the game.
			const TSharedPtr<SYelkDebugPanel> Panel = Weak.Pin();
			if (Panel.IsValid() && Panel->Rows.IsValidIndex(Index) && Panel->Rows[Index].bSelectable)
			{
				Panel->Selected = Index;
			}
		})[SNew(SBorder)
			.Padding(FMargin(8.0f, 3.0f, 8.0f, 3.0f))
			.BorderImage_Lambda([Weak, Index]() -> const FSlateBrush* {
				const TSharedPtr<SYelkDebugPanel> Panel = Weak.Pin();
				const FYelkDebugPalette& Palette = FYelkDebugPalette::Get();
				return Panel.IsValid() && Panel->Selected == Index ? &Palette.SelectedRowBrush : &Palette.RowBrush;
			})[Body]];
}

void SYelkDebugPanel::Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime)
{
	SCompoundWidget::Tick(AllottedGeometry, InCurrentTime, InDeltaTime);
	const FVector2D Screen = AllottedGeometry.GetLocalSize();
	const FVector2D Size = Frame.IsValid() ? Frame->GetDesiredSize() : FVector2D(640.0, 400.0);
	// A reference to the global, so the writes below are what the padding lambda reads and what
	// outlives this widget.
	FVector2D& Pos = GYelkPanelPosition;
	if (GYelkPanelAtStart)
	{
		// Followed at every tick, so a resized window keeps it in the corner.
		Pos.X = FMath::Max(Screen.X - Size.X - StartMarginX, 0.0);
		Pos.Y = StartTop;
	}
	// The start place is never negative, so this centres the panel only when it is not at its
	// start and no place is set.
	if (Pos.X < 0.0)
	{
		Pos.X = FMath::Max((Screen.X - Size.X) * 0.5, 0.0);
		Pos.Y = FMath::Max((Screen.Y - Size.Y) * 0.5, 0.0);
	}
	// On a screen 1920 wide X ends within 0..1800, which leaves 120 units in view. The inner Max
	// keeps the limit at zero on a screen narrower than that.
	Pos.X = FMath::Max(FMath::Min(Pos.X, FMath::Max(Screen.X - KeepVisibleX, 0.0)), 0.0);
	Pos.Y = FMath::Max(FMath::Min(Pos.Y, FMath::Max(Screen.Y - KeepVisibleY, 0.0)), 0.0);
}

FReply SYelkDebugPanel::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	const EYelkPageCommand Command = GetPageCommand(InKeyEvent, EYelkPageKeys::DebugPanel);
	// Pad events can arrive while another window is in front; they are swallowed here so that they
	// change nothing.
	if (IsPadKeyEvent(InKeyEvent) && !FSlateApplication::Get().IsActive())
	{
		return FReply::Handled();
	}
	if (Command == EYelkPageCommand::Up)
	{
		MoveSelection(-1);
		return FReply::Handled();
	}
	if (Command == EYelkPageCommand::Down)
	{
		MoveSelection(+1);
		return FReply::Handled();
	}
	if (Command == EYelkPageCommand::Left)
	{
		StepRow(Selected, -1);
		return FReply::Handled();
	}
	if (Command == EYelkPageCommand::Right)
	{
		StepRow(Selected, +1);
		return FReply::Handled();
	}
	// Held arrows repeat their step; a held Enter acts once.
	if (InKeyEvent.IsRepeat())
	{
		return FReply::Unhandled();
	}
	if (Command == EYelkPageCommand::Accept)
	{
		ActivateRow(Selected);
		return FReply::Handled();
	}
	if (Command == EYelkPageCommand::Back)
	{
		if (AYelkDebugActor* A = Actor.Get())
		{
			A->ClosePanel();
		}
		return FReply::Handled();
	}
	if (Command == EYelkPageCommand::Next)
	{
		// The game takes the keys again; the panel stays open.
		FSlateApplication::Get().SetAllUserFocusToGameViewport();
		return FReply::Handled();
	}
	return FReply::Unhandled();
}

void SYelkDebugPanel::AddSection(const FString& Label)
{
	FYelkDebugRow& Row = Rows.AddDefaulted_GetRef();
	Row.Label = Label;
	Row.bHeader = true;
}

// Adds a row that steps (Step), acts (Click) or only informs (both null, bEnabled false). The
// returned reference is good only until the next row is added, as the array may then move.
FYelkDebugRow& SYelkDebugPanel::AddRow(const FString& Label, TFunction<FString()> ValueText, TFunction<void(int32)> Step,
	TFunction<void()> Click, const FString& Note, bool bEnabled)
{
	FYelkDebugRow& Row = Rows.AddDefaulted_GetRef();
	Row.Label = Label;
	Row.Note = Note;
	Row.ValueText = MoveTemp(ValueText);
	Row.Step = MoveTemp(Step);
	Row.Click = MoveTemp(Click);
	Row.bSelectable = bEnabled;
	return Row;
}

void SYelkDebugPanel::ActivateRow(int32 Index)
{
	// The one gate for clicks and Enter: headers, disabled rows, a bad index such as -1 and a lost
	// actor all end here.
	if (!Rows.IsValidIndex(Index) || !Rows[Index].bSelectable || Actor.Get() == nullptr)
	{
		return;
	}
	// Click wins when a row has both; a row with only Step goes one step forward, so Enter also
	// flips a switch.
	if (Rows[Index].Click)
	{
		Rows[Index].Click();
	}
	else if (Rows[Index].Step)
	{
		Rows[Index].Step(+1);
	}
}

void SYelkDebugPanel::StepRow(int32 Index, int32 Delta)
{
	if (Rows.IsValidIndex(Index) && Rows[Index].bSelectable && Rows[Index].Step && Actor.Get() != nullptr)
	{
		Rows[Index].Step(Delta);
	}
}

void SYelkDebugPanel::MoveSelection(int32 Delta)
{
	const int32 Count = Rows.Num();
	if (Count == 0)
	{
		return;
	}
	int32 Index = Selected;
	for (int32 Tries = 0; Tries < Count; ++Tries)
	{
		// Wraps at both ends: with 5 rows, a step of -1 from row 0 gives (5 + 0 - 1) % 5 = 4. The
		// loop tries each row at most once, so a list without usable rows ends with Selected
		// unchanged.
		Index = ((Count + Index + Delta) % Count + Count) % Count;
		if (Rows[Index].bSelectable)
		{
			Selected = Index;
			break;
		}
	}
	if (Rows.IsValidIndex(Selected) && Rows[Selected].Widget.IsValid() && List.IsValid())
	{
		List->ScrollDescendantIntoView(Rows[Selected].Widget);
	}
}

void SYelkDebugPanel::FocusPanel()
{
	FSlateApplication::Get().SetKeyboardFocus(AsShared(), EFocusCause::SetDirectly);
}

int32 SYelkDebugPanel::FindRow(const FString& Label) const
{
	for (int32 I = 0; I < Rows.Num(); ++I)
	{
		// FString's == ignores case, and headers are searched too, so a section with the same
		// label earlier in the list is found first.
		if (Rows[I].Label == Label)
		{
			return I;
		}
	}
	return INDEX_NONE;
}
