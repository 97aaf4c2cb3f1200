/*
 * Drives a widget tree: each tick sizes and paints it from the root, and input events are routed
 * to its widgets in between. Keys go to the focused widget and its parents; pointer events go to
 * the captor, or else to the topmost painted widget under the point and its parents. The replies
 * that come back may set the capture or move the focus. Hit testing, navigation and tool tips rely
 * on the widgets recorded in Painted and on their cached geometry, so they reflect the last tick
 * and not changes made since.
 */
#include "Framework/Application/SlateApplication.h"

#include "Framework/Application/IInputProcessor.h"
#include "GenericPlatform/GenericApplication.h"
#include "Brushes/SlateRoundedBoxBrush.h"
#include "HAL/PlatformTime.h"
#include "Standin/StandinFonts.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Layout/SScrollBox.h"
#include "Widgets/SWidget.h"

namespace
{
	// Bounds how deep OnFocusReceived may pass the focus on, so two widgets that hand it to each
	// other do not recurse forever.
	constexpr int32 MaxFocusRedirects = 8;

	enum class ENavigation : uint8
	{
		None,
		Up,
		Down,
		Left,
		Right,
		Next,
		Previous,
	};

	ENavigation GetNavigation(const FKeyEvent& Event)
	{
		const FKey& Key = Event.GetKey();
		if (Key == EKeys::Up || Key == EKeys::Gamepad_DPad_Up)
		{
			return ENavigation::Up;
		}
		if (Key == EKeys::Down || Key == EKeys::Gamepad_DPad_Down)
		{
			return ENavigation::Down;
		}
		if (Key == EKeys::Left || Key == EKeys::Gamepad_DPad_Left)
		{
			return ENavigation::Left;
		}
		if (Key == EKeys::Right || Key == EKeys::Gamepad_DPad_Right)
		{
			return ENavigation::Right;
		}
		if (Key == EKeys::Tab)
		{
			return Event.IsShiftDown() ? ENavigation::Previous : ENavigation::Next;
		}
		return ENavigation::None;
	}

	FVector2D Centre(const FGeometry& Geometry) { return Geometry.GetAbsolutePosition() + Geometry.GetLocalSize() * 0.5; }

	// A widget reached by navigation comes into view in every scroll box
	// around it.
	void ScrollIntoView(const TSharedRef<SWidget>& Widget)
	{
		for (TSharedPtr<SWidget> Parent = Widget->GetParentWidget(); Parent.IsValid(); Parent = Parent->GetParentWidget())
		{
			if (SScrollBox* Scroll = dynamic_cast<SScrollBox*>(Parent.Get()))
			{
				// The box only stores the request and acts on it after a later paint, so no layout
				// is forced from the input handler.
				Scroll->ScrollDescendantIntoView(Widget, true, EDescendantScrollDestination::IntoView, 0.0f);
			}
		}
	}
}

FSlateApplication::FSlateApplication()
{
	CurrentBaseApplication = this;
}

FSlateApplication& FSlateApplication::Get()
{
	// Built on the first call and then shared by all callers.
	static FSlateApplication Application;
	return Application;
}

TSharedPtr<GenericApplication> FSlateApplication::GetPlatformApplication() const
{
	return GenericApplication::GetStandinPlatformApplication();
}

void FSlateApplication::SetStandinRootWidget(const TSharedPtr<SWidget>& InRoot)
{
	Root = InRoot;
}

void FSlateApplication::Tick(float DeltaTime)
{
	LastDeltaTime = DeltaTime;
	CurrentTime += DeltaTime;
	++PaintFrame;
	// The draw list and Painted start empty even when there is no root, so nothing of the previous
	// frame can be drawn, hit or navigated to.
	DrawElements = FSlateWindowElementList(ViewportSize);
	Painted.Reset();
	bChildrenHitTestable = true;
	if (!Root.IsValid())
	{
		return;
	}
	// The prepass sizes every widget; the paint pass then arranges, ticks
	// and paints them from the root down at the viewport's size.
	Root->SlatePrepass(1.0f);
	const FGeometry WindowGeometry(FVector2D::ZeroVector, ViewportSize);
	const FPaintArgs Args(CurrentTime, DeltaTime);
	Root->Paint(Args, WindowGeometry, WindowGeometry.GetLayoutBoundingRect(), DrawElements, 0, FWidgetStyle(), true);
	// Comes last, since it needs to know which widgets were painted and which layer is the
	// highest.
	PaintToolTip();
}

void FSlateApplication::PaintToolTip()
{
	bToolTipShown = false;
	TSharedPtr<SWidget> Owner;
	// Hovered runs from the root to the innermost widget, so the walk starts at the back and the
	// innermost tool tip wins. A widget no longer painted cannot own one.
	for (int32 Index = Hovered.Num() - 1; Index >= 0 && !Owner.IsValid(); --Index)
	{
		const TSharedPtr<SWidget> Widget = Hovered[Index].Pin();
		Owner = Widget.IsValid() && Widget->HasToolTip() && Widget->WasPaintedLastFrame() ? Widget : nullptr;
	}
	// The delay starts anew when the owner changes, but moving about within the same owner does
	// not restart it.
	if (Owner != ToolTipOwner.Pin())
	{
		ToolTipOwner = Owner;
		ToolTipSince = CurrentTime;
	}
	if (!Owner.IsValid() || CurrentTime - ToolTipSince < ToolTipDelay)
	{
		return;
	}
	const FString Text = Owner->GetToolTipText().ToString();
	if (Text.IsEmpty())
	{
		return;
	}
	static const FSlateRoundedBoxBrush Background(FLinearColor(0.01f, 0.01f, 0.012f, 0.94f), 4.0f, FLinearColor(0.25f, 0.25f, 0.27f, 1.0f), 1.0f);
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 9.0f);
	const FVector2D TextSize(YelkStandinFonts::MeasureWidth(Text, Font), YelkStandinFonts::GetMetrics(Font).LineHeight);
	const FVector2D Padding(8.0, 4.0);
	const FVector2D Size = TextSize + Padding * 2.0;
	// Below and right of the pointer's tip, moved back inside the window.
	FVector2D Position = CursorPosition + FVector2D(12.0, 18.0);
	// A window 1920 wide and a tip of 200 with the pointer at 1800 give 1812, moved back to 1720.
	// Taking the maximum last makes a tip wider than the window start at 0.
	Position.X = FMath::Max(0.0, FMath::Min(Position.X, ViewportSize.X - Size.X));
	Position.Y = FMath::Max(0.0, FMath::Min(Position.Y, ViewportSize.Y - Size.Y));
	// Layers above every element drawn so far put the tip on top of the whole tree.
	int32 Top = 0;
	for (const FSlateDrawElement& Element : DrawElements.GetElements())
	{
		Top = FMath::Max(Top, Element.Layer);
	}
	FSlateDrawElement::MakeBox(DrawElements, static_cast<uint32>(Top + 1), FPaintGeometry(Position, Size), &Background);
	FSlateDrawElement::MakeText(DrawElements, static_cast<uint32>(Top + 2), FPaintGeometry(Position + Padding, TextSize), Text, Font, ESlateDrawEffect::None,
		FLinearColor(0.9f, 0.9f, 0.9f, 1.0f));
	bToolTipShown = true;
}

bool FSlateApplication::SetKeyboardFocus(const TSharedPtr<SWidget>& OptionalWidgetToFocus, EFocusCause ReasonFocusIsChanging)
{
	if (!OptionalWidgetToFocus.IsValid())
	{
		// A null widget clears the focus, yet the result is false because nothing received it.
		ClearKeyboardFocus(ReasonFocusIsChanging);
		return false;
	}
	// A refused widget leaves the present focus as it is, and no handler is called.
	if (!OptionalWidgetToFocus->SupportsKeyboardFocus() || !OptionalWidgetToFocus->IsEnabledWithAncestors())
	{
		return false;
	}
	const TSharedPtr<SWidget> Old = FocusedWidget.Pin();
	// Focusing the focused widget again is a success without any events.
	if (Old == OptionalWidgetToFocus)
	{
		return true;
	}
	// The new owner is recorded before the old one is told, so a handler that looks up the focus
	// during OnFocusLost finds the new state.
	FocusedWidget = OptionalWidgetToFocus;
	if (Old.IsValid())
	{
		Old->OnFocusLost(FFocusEvent(ReasonFocusIsChanging));
	}
	// The receiver may hand the focus on (to a child, say).
	const FReply Reply = OptionalWidgetToFocus->OnFocusReceived(OptionalWidgetToFocus->GetCachedGeometry(), FFocusEvent(ReasonFocusIsChanging));
	const TSharedPtr<SWidget>& Next = Reply.GetUserFocusRecepient();
	// A redirect goes through this same method, so the first receiver gets its OnFocusLost in
	// turn. A widget naming itself is not a redirect.
	if (Reply.IsEventHandled() && Next.IsValid() && Next != OptionalWidgetToFocus && FocusDepth < MaxFocusRedirects)
	{
		++FocusDepth;
		SetKeyboardFocus(Next, Reply.GetFocusCause());
		--FocusDepth;
	}
	return true;
}

bool FSlateApplication::SetUserFocus(uint32 InUserIndex, const TSharedPtr<SWidget>& WidgetToFocus, EFocusCause ReasonFocusIsChanging)
{
	// The user index is ignored: there is one keyboard focus for all users.
	return SetKeyboardFocus(WidgetToFocus, ReasonFocusIsChanging);
}

void FSlateApplication::ClearKeyboardFocus(EFocusCause ReasonFocusIsChanging)
{
	// The old widget is pinned before the reference is dropped and told afterwards, inside this
	// call. SEditableTextBox counts on that when it raises its flag around the call.
	const TSharedPtr<SWidget> Old = FocusedWidget.Pin();
	FocusedWidget.Reset();
	if (Old.IsValid())
	{
		Old->OnFocusLost(FFocusEvent(ReasonFocusIsChanging));
	}
}

TSharedPtr<SWidget> FSlateApplication::GetCaptor(uint32 PointerIndex) const
{
	// Captors are held weakly. When one has been destroyed the result is null, and routing falls
	// back to the widgets under the pointer.
	const TWeakPtr<SWidget>* Found = Captors.Find(PointerIndex);
	return Found != nullptr ? Found->Pin() : TSharedPtr<SWidget>();
}

TSharedPtr<SWidget> FSlateApplication::GetMouseCaptor() const
{
	return GetCaptor(FPointerEvent::CursorPointerIndex);
}

bool FSlateApplication::DoesWidgetHaveMouseCapture(const TSharedPtr<const SWidget>& Widget) const
{
	for (const auto& Entry : Captors)
	{
		if (Widget.IsValid() && Entry.Value.Pin().Get() == Widget.Get())
		{
			return true;
		}
	}
	return false;
}

void FSlateApplication::ProcessReply(const FReply& Reply, SWidget& Handler, uint32 PointerIndex)
{
	// Capture is set before release is looked at, so a reply asking for both ends with none. Focus
	// comes after them because it runs other widgets' handlers, and naming a recipient wins over
	// clearing.
	if (Reply.GetMouseCaptor().IsValid())
	{
		Captors.Add(PointerIndex, Reply.GetMouseCaptor());
	}
	if (Reply.ShouldReleaseMouse())
	{
		Captors.Remove(PointerIndex);
	}
	if (Reply.GetUserFocusRecepient().IsValid())
	{
		SetKeyboardFocus(Reply.GetUserFocusRecepient(), Reply.GetFocusCause());
	}
	else if (Reply.ShouldClearUserFocus())
	{
		ClearKeyboardFocus(Reply.GetFocusCause());
	}
}

bool FSlateApplication::RouteAlongPath(const TArray<TSharedRef<SWidget>>& Path, const FPathHandler& Handler, uint32 PointerIndex)
{
	for (const TSharedRef<SWidget>& Widget : Path)
	{
		// The path runs from the innermost widget outwards. The first one to handle the event ends
		// the walk and has its reply applied; requests in unhandled replies are dropped.
		const FReply Reply = Handler(*Widget, Widget->GetCachedGeometry());
		if (Reply.IsEventHandled())
		{
			ProcessReply(Reply, *Widget, PointerIndex);
			return true;
		}
	}
	return false;
}

TArray<TSharedRef<SWidget>> FSlateApplication::GetFocusPath() const
{
	TArray<TSharedRef<SWidget>> Path;
	// The path starts at the focused widget and ends at the root. Its strong references keep the
	// widgets alive while handlers run. Without a focus it is empty, so key events find no widget.
	for (TSharedPtr<SWidget> Widget = FocusedWidget.Pin(); Widget.IsValid(); Widget = Widget->GetParentWidget())
	{
		Path.Add(Widget.ToSharedRef());
	}
	return Path;
}

TArray<TSharedRef<SWidget>> FSlateApplication::LocateWidgetsUnder(const FVector2D& ScreenPosition) const
{
	TArray<TSharedRef<SWidget>> Path;
	// The last painted hit-testable widget under the point is the topmost.
	for (int32 Index = Painted.Num() - 1; Index >= 0; --Index)
	{
		const FYelkPaintedWidget& Entry = Painted[Index];
		// The clip test matters as much as the geometry: a child scrolled out of its box still has
		// a geometry there but must not take the pointer.
		if (!Entry.bHitTestable || !Entry.Geometry.IsUnderLocation(ScreenPosition) || !Entry.ClipRect.ContainsPoint(ScreenPosition))
		{
			continue;
		}
		// Parents are added by their links and not tested themselves, so a parent that is not
		// hit-testable still gets events that bubble up.
		for (TSharedPtr<SWidget> Widget = Entry.Widget.Pin(); Widget.IsValid(); Widget = Widget->GetParentWidget())
		{
			Path.Add(Widget.ToSharedRef());
		}
		break;
	}
	return Path;
}

bool FSlateApplication::RegisterInputPreProcessor(TSharedPtr<IInputProcessor> InputProcessor)
{
	// A processor registered twice would see each key twice. Processors are asked in the order of
	// registration.
	if (!InputProcessor.IsValid() || PreProcessors.Contains(InputProcessor))
	{
		return false;
	}
	PreProcessors.Add(InputProcessor);
	return true;
}

void FSlateApplication::UnregisterInputPreProcessor(TSharedPtr<IInputProcessor> InputProcessor)
{
	PreProcessors.Remove(InputProcessor);
}

bool FSlateApplication::ProcessKeyDownEvent(const FKeyEvent& InKeyEvent)
{
	// A processor may drop itself while handling the key: ask a copy.
	const TArray<TSharedPtr<IInputProcessor>> Processors = PreProcessors;
	for (const TSharedPtr<IInputProcessor>& Processor : Processors)
	{
		if (Processor->HandleKeyDownEvent(*this, InKeyEvent))
		{
			return true;
		}
	}
	// Taken after the processors have run, as they may move the focus. Preview and bubbling then
	// share this one path, even if a handler changes the focus meanwhile.
	TArray<TSharedRef<SWidget>> Path = GetFocusPath();
	// Preview from the root down: a parent may take a key before its children.
	for (int32 Index = Path.Num() - 1; Index >= 0; --Index)
	{
		const FReply Reply = Path[Index]->OnPreviewKeyDown(Path[Index]->GetCachedGeometry(), InKeyEvent);
		if (Reply.IsEventHandled())
		{
			ProcessReply(Reply, *Path[Index], FPointerEvent::CursorPointerIndex);
			return true;
		}
	}
	const bool bHandled = RouteAlongPath(
		Path, [&InKeyEvent](SWidget& Widget, const FGeometry& Geometry) { return Widget.OnKeyDown(Geometry, InKeyEvent); }, FPointerEvent::CursorPointerIndex);
	// Navigation is the last resort, so a widget that wants the arrows or Tab for itself must
	// report them as handled.
	return bHandled || NavigateFocus(InKeyEvent);
}

bool FSlateApplication::ProcessKeyCharEvent(const FCharacterEvent& InCharacterEvent)
{
	return RouteAlongPath(
		GetFocusPath(), [&InCharacterEvent](SWidget& Widget, const FGeometry& Geometry) { return Widget.OnKeyChar(Geometry, InCharacterEvent); },
		FPointerEvent::CursorPointerIndex);
}

bool FSlateApplication::ProcessKeyUpEvent(const FKeyEvent& InKeyEvent)
{
	return RouteAlongPath(
		GetFocusPath(), [&InKeyEvent](SWidget& Widget, const FGeometry& Geometry) { return Widget.OnKeyUp(Geometry, InKeyEvent); },
		FPointerEvent::CursorPointerIndex);
}

bool FSlateApplication::ProcessAnalogInputEvent(const FAnalogInputEvent& InAnalogInputEvent)
{
	return RouteAlongPath(
		GetFocusPath(),
		[&InAnalogInputEvent](SWidget& Widget, const FGeometry& Geometry) { return Widget.OnAnalogValueChanged(Geometry, InAnalogInputEvent); },
		FPointerEvent::CursorPointerIndex);
}

bool FSlateApplication::NavigateFocus(const FKeyEvent& InKeyEvent)
{
	const ENavigation Direction = GetNavigation(InKeyEvent);
	const TSharedPtr<SWidget> Focused = FocusedWidget.Pin();
	if (Direction == ENavigation::None || !Focused.IsValid())
	{
		return false;
	}
	// The candidates: focusable widgets on screen, in paint order.
	TArray<TSharedRef<SWidget>> Candidates;
	// Stays INDEX_NONE when the focused widget is not among the candidates, for example because it
	// was not painted.
	int32 FocusedIndex = INDEX_NONE;
	for (const FYelkPaintedWidget& Entry : Painted)
	{
		const TSharedPtr<SWidget> Widget = Entry.Widget.Pin();
		if (Widget.IsValid() && Entry.bHitTestable && Widget->SupportsKeyboardFocus())
		{
			if (Widget == Focused)
			{
				FocusedIndex = Candidates.Num();
			}
			Candidates.Add(Widget.ToSharedRef());
		}
	}
	if (Candidates.Num() == 0)
	{
		return false;
	}
	if (Direction == ENavigation::Next || Direction == ENavigation::Previous)
	{
		// Going back is written as a step of count minus one, which keeps the remainder from
		// turning negative: with five candidates, back from 0 is (0 + 4) % 5 = 4. A focused widget
		// that is not listed counts as index 0.
		const int32 Step = Direction == ENavigation::Next ? 1 : Candidates.Num() - 1;
		const int32 Start = FocusedIndex == INDEX_NONE ? 0 : FocusedIndex;
		const TSharedRef<SWidget>& Next = Candidates[(Start + Step) % Candidates.Num()];
		SetKeyboardFocus(Next, EFocusCause::Navigation);
		ScrollIntoView(Next);
		return true;
	}
	// The nearest widget whose centre lies beyond the focused one's edge
	// that way; distance across the direction counts double.
	const FGeometry& From = Focused->GetCachedGeometry();
	const FVector2D FromCentre = Centre(From);
	TSharedPtr<SWidget> Best;
	double BestScore = 0.0;
	for (const TSharedRef<SWidget>& Candidate : Candidates)
	{
		if (Candidate == Focused.ToSharedRef())
		{
			continue;
		}
		const FVector2D To = Centre(Candidate->GetCachedGeometry());
		double Along = 0.0;
		double Across = 0.0;
		switch (Direction)
		{
		case ENavigation::Up:
			Along = From.GetAbsolutePosition().Y - To.Y;
			Across = FMath::Abs(To.X - FromCentre.X);
			break;
		case ENavigation::Down:
			Along = To.Y - (From.GetAbsolutePosition().Y + From.GetLocalSize().Y);
			Across = FMath::Abs(To.X - FromCentre.X);
			break;
		case ENavigation::Left:
			Along = From.GetAbsolutePosition().X - To.X;
			Across = FMath::Abs(To.Y - FromCentre.Y);
			break;
		default:
			Along = To.X - (From.GetAbsolutePosition().X + From.GetLocalSize().X);
			Across = FMath::Abs(To.Y - FromCentre.Y);
			break;
		}
		if (Along <= 0.0)
		{
			continue;
		}
		// Going down, a widget 40 below the edge and 30 to the side scores 100, while one 90
		// straight below scores 90 and is chosen. On a tie the one painted first stays.
		const double Score = Along + 2.0 * Across;
		if (!Best.IsValid() || Score < BestScore)
		{
			Best = Candidate;
			BestScore = Score;
		}
	}
	if (!Best.IsValid())
	{
		// Unlike Tab, the arrows do not wrap around. With nothing that way, the key stays
		// unhandled and the focus stays put.
		return false;
	}
	SetKeyboardFocus(Best, EFocusCause::Navigation);
	ScrollIntoView(Best.ToSharedRef());
	return true;
}

bool FSlateApplication::RoutePointer(const FPointerEvent& Event, const FPathHandler& Handler)
{
	const uint32 PointerIndex = Event.GetPointerIndex();
	// While a captor exists it alone gets this pointer's events, wherever the pointer is. An event
	// it leaves unhandled does not go on to its parents.
	if (const TSharedPtr<SWidget> Captor = GetCaptor(PointerIndex))
	{
		const FReply Reply = Handler(*Captor, Captor->GetCachedGeometry());
		ProcessReply(Reply, *Captor, PointerIndex);
		return Reply.IsEventHandled();
	}
	return RouteAlongPath(LocateWidgetsUnder(Event.GetScreenSpacePosition()), Handler, PointerIndex);
}

void FSlateApplication::UpdateHover(const FPointerEvent& MouseEvent)
{
	const TArray<TSharedRef<SWidget>> Under = LocateWidgetsUnder(MouseEvent.GetScreenSpacePosition());
	// Leave events go out before enter events, so a widget taking over the pointer is told after
	// the one losing it.
	for (const TWeakPtr<SWidget>& Was : Hovered)
	{
		const TSharedPtr<SWidget> Widget = Was.Pin();
		if (Widget.IsValid() && !Under.Contains(Widget.ToSharedRef()))
		{
			Widget->SetStandinHovered(false);
			Widget->OnMouseLeave(MouseEvent);
		}
	}
	TArray<TWeakPtr<SWidget>> Now;
	// Walks from the root to the innermost widget, so parents are entered before their children.
	// Hovered keeps this order, and PaintToolTip depends on it.
	for (int32 Index = Under.Num() - 1; Index >= 0; --Index)
	{
		const TSharedRef<SWidget>& Widget = Under[Index];
		if (!Widget->IsHovered())
		{
			// The flag is set before the handler runs, and IsHovered above keeps a widget that
			// stays under the pointer from being entered again on each move.
			Widget->SetStandinHovered(true);
			Widget->OnMouseEnter(Widget->GetCachedGeometry(), MouseEvent);
		}
		Now.Add(Widget);
	}
	Hovered = Now;
}

bool FSlateApplication::IsDoubleClick(const FPointerEvent& MouseEvent)
{
	// Uses the platform clock, because CurrentTime advances only in Tick and would give two
	// presses between ticks the same time.
	const double Now = FPlatformTime::Seconds();
	const FVector2D Position = MouseEvent.GetScreenSpacePosition();
	// Same button, soon enough, and within reach on each axis separately. Of three quick presses
	// the second is a double click and the third is a single one that arms the next pair. Touches
	// neither complete a pair nor start one.
	const bool bDouble = bPressArmed && !MouseEvent.IsTouchEvent() && MouseEvent.GetEffectingButton() == ArmedButton &&
						 Now - ArmedTime <= DoubleClickSeconds && FMath::Abs(Position.X - ArmedPosition.X) <= DoubleClickReach &&
						 FMath::Abs(Position.Y - ArmedPosition.Y) <= DoubleClickReach;
	// A double click ends the pair: the press after it starts a new one.
	bPressArmed = !bDouble && !MouseEvent.IsTouchEvent();
	ArmedButton = MouseEvent.GetEffectingButton();
	ArmedTime = Now;
	ArmedPosition = Position;
	return bDouble;
}

bool FSlateApplication::ProcessMouseButtonDownEvent(const FPointerEvent& MouseEvent)
{
	if (IsDoubleClick(MouseEvent))
	{
		return ProcessMouseButtonDoubleClickEvent(MouseEvent);
	}
	return ProcessMousePress(MouseEvent);
}

bool FSlateApplication::ProcessMouseButtonDoubleClickEvent(const FPointerEvent& MouseEvent)
{
	CursorPosition = MouseEvent.GetScreenSpacePosition();
	if (RoutePointer(MouseEvent, [&MouseEvent](SWidget& Widget, const FGeometry& Geometry) { return Widget.OnMouseButtonDoubleClick(Geometry, MouseEvent); }))
	{
		return true;
	}
	// Widgets that know no double click see the second press as a press.
	return ProcessMousePress(MouseEvent);
}

bool FSlateApplication::ProcessMousePress(const FPointerEvent& MouseEvent)
{
	// Touches leave CursorPosition alone, so a finger does not move the point the tool tip is
	// placed from.
	if (!MouseEvent.IsTouchEvent())
	{
		CursorPosition = MouseEvent.GetScreenSpacePosition();
	}
	// A press puts the tool tip away until the pointer rests again.
	ToolTipSince = CurrentTime;
	// Focus and path are noted before any handler runs: the handler may move the focus, and the
	// comparison afterwards tells whether it did.
	const TSharedPtr<SWidget> FocusBefore = FocusedWidget.Pin();
	const TArray<TSharedRef<SWidget>> Under = LocateWidgetsUnder(MouseEvent.GetScreenSpacePosition());
	const bool bHandled = RoutePointer(MouseEvent,
		[&MouseEvent](SWidget& Widget, const FGeometry& Geometry) { return Widget.OnMouseButtonDown(Geometry, MouseEvent); });
	// A press that moved no focus itself focuses what it pressed on.
	if (FocusedWidget.Pin() == FocusBefore)
	{
		// The path is innermost first, so the nearest focusable widget gets the focus. The loop
		// ends there even if SetKeyboardFocus refuses it; its parents are not tried.
		for (const TSharedRef<SWidget>& Widget : Under)
		{
			if (Widget->SupportsKeyboardFocus())
			{
				SetKeyboardFocus(Widget, EFocusCause::Mouse);
				break;
			}
		}
	}
	return bHandled;
}

bool FSlateApplication::ProcessMouseButtonUpEvent(const FPointerEvent& MouseEvent)
{
	if (!MouseEvent.IsTouchEvent())
	{
		CursorPosition = MouseEvent.GetScreenSpacePosition();
	}
	return RoutePointer(MouseEvent, [&MouseEvent](SWidget& Widget, const FGeometry& Geometry) { return Widget.OnMouseButtonUp(Geometry, MouseEvent); });
}

bool FSlateApplication::ProcessMouseMoveEvent(const FPointerEvent& MouseEvent)
{
	if (!MouseEvent.IsTouchEvent())
	{
		CursorPosition = MouseEvent.GetScreenSpacePosition();
		// Hover is updated before the move is routed, so a widget has had its enter event by the
		// time it sees the move.
		UpdateHover(MouseEvent);
	}
	return RoutePointer(MouseEvent, [&MouseEvent](SWidget& Widget, const FGeometry& Geometry) { return Widget.OnMouseMove(Geometry, MouseEvent); });
}

bool FSlateApplication::ProcessMouseWheelOrGestureEvent(const FPointerEvent& InWheelEvent, const FPointerEvent* InGestureEvent)
{
	// The wheel follows the pointer's place and ignores any capture, so a list can scroll under
	// the pointer during a drag elsewhere.
	return RouteAlongPath(LocateWidgetsUnder(InWheelEvent.GetScreenSpacePosition()),
		[&InWheelEvent](SWidget& Widget, const FGeometry& Geometry) { return Widget.OnMouseWheel(Geometry, InWheelEvent); }, InWheelEvent.GetPointerIndex());
}

bool FSlateApplication::ProcessTouchStartedEvent(const FPointerEvent& InTouchEvent)
{
	if (RoutePointer(InTouchEvent, [&InTouchEvent](SWidget& Widget, const FGeometry& Geometry) { return Widget.OnTouchStarted(Geometry, InTouchEvent); }))
	{
		return true;
	}
	// Nobody takes the touch as a touch: it presses like the left button.
	return ProcessMouseButtonDownEvent(InTouchEvent);
}

bool FSlateApplication::ProcessTouchMovedEvent(const FPointerEvent& InTouchEvent)
{
	if (RoutePointer(InTouchEvent, [&InTouchEvent](SWidget& Widget, const FGeometry& Geometry) { return Widget.OnTouchMoved(Geometry, InTouchEvent); }))
	{
		return true;
	}
	// As with the press, a move no widget takes as a touch is offered as a mouse move. The event
	// still counts as a touch, so cursor and hover stay unchanged.
	return ProcessMouseMoveEvent(InTouchEvent);
}

bool FSlateApplication::ProcessTouchEndedEvent(const FPointerEvent& InTouchEvent)
{
	// Routed before the capture is dropped below, so the widget that captured this finger is the
	// one told of its end.
	bool bHandled =
		RoutePointer(InTouchEvent, [&InTouchEvent](SWidget& Widget, const FGeometry& Geometry) { return Widget.OnTouchEnded(Geometry, InTouchEvent); });
	if (!bHandled)
	{
		bHandled = ProcessMouseButtonUpEvent(InTouchEvent);
	}
	// A lifted finger holds nothing any more.
	Captors.Remove(InTouchEvent.GetPointerIndex());
	return bHandled;
}

void FSlateApplication::ResetStandin()
{
	// Drops all state without telling the widgets: there is no OnFocusLost for the focused one and
	// no OnMouseLeave for the hovered ones. Code that relies on those events must clear the focus
	// first.
	PreProcessors.Reset();
	Root.Reset();
	FocusedWidget.Reset();
	Captors.Reset();
	Hovered.Reset();
	Painted.Reset();
	// The fresh draw list is given the same default size as the viewport below; the two must be
	// changed together.
	DrawElements = FSlateWindowElementList(FVector2D(1920.0, 1080.0));
	ViewportSize = FVector2D(1920.0, 1080.0);
	bActive = true;
	CurrentTime = 0.0;
	LastDeltaTime = 0.0f;
	CursorPosition = FVector2D::ZeroVector;
	bPressArmed = false;
	ToolTipOwner.Reset();
	ToolTipSince = 0.0;
	bToolTipShown = false;
	PaintFrame = 0;
	FocusDepth = 0;
}
