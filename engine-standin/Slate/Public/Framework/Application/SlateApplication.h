// FSlateApplication: the user-interface layer of the headless window (the
// game viewport, or a test's widget tree).
//
// Each frame Tick lays the window's root widget out at the viewport's size:
// the prepass caches desired sizes, the paint pass arranges, ticks and paints
// every visible widget into the frame's draw-element list and records, in
// paint order, the widgets the pointer can hit.
//
// Events:
//   keys, typed characters and analog values go along the focus path (the root down to the
//     widget with keyboard focus): OnPreviewKeyDown from the root down, then
//     OnKeyDown from the focused widget up, until one handles it; an
//     unhandled arrow, directional-pad or Tab key moves the focus to the
//     nearest focusable widget that way (Tab: the next in paint order) and
//     scrolls it into view in the scroll boxes around it;
//   pointer events go to the widget that captured the pointer, else to the
//     topmost hit widget and then its ancestors until one handles them;
//     hover follows the mouse; a press that sets no focus itself gives it to
//     the deepest focusable widget under the pointer;
//   a second press of the same mouse button within the platform's
//     double-click time (0.5 s) and inside its double-click box (2 pixels
//     each way from the first press) is a double click instead of a press:
//     OnMouseButtonDoubleClick at the pointer, and when nobody handles it a
//     press as usual; the press after a double click starts a new pair;
//   touches go to OnTouchStarted, OnTouchMoved and OnTouchEnded, and when
//     nobody handles one, to the mouse handlers as a touch-made pointer event.
// The replies' capture, release and focus requests are carried out.
//
// Tool tips: once the pointer has stayed on a widget with a tool tip (the
// deepest such widget under it) for ToolTipDelay seconds of frame time, each
// frame paints the text in a small dark box below and right of the pointer,
// kept inside the window, above everything else; a press hides it until the
// delay has passed again.
//
// Stand-in: one window and one user. The events are called by the frame
// loop from the injected input (Standin/StandinInput.h) and by tests.
#pragma once

#include "Application/SlateApplicationBase.h"
#include "CoreMinimal.h"
#include "Input/Events.h"
#include "Input/Reply.h"
#include "Rendering/DrawElements.h"

class GenericApplication;
class SWidget;

class FSlateApplication : public FSlateApplicationBase
{
public:
	// The application, made on first use.
	static FSlateApplication& Get();
	static bool IsInitialized() { return FSlateApplicationBase::IsInitialized(); }

	TSharedPtr<GenericApplication> GetPlatformApplication() const;

	// Stand-in: the window's content and size.
	void SetStandinRootWidget(const TSharedPtr<SWidget>& InRoot);
	TSharedPtr<SWidget> GetStandinRootWidget() const { return Root; }
	void SetStandinViewportSize(const FVector2D& InSize) { ViewportSize = InSize; }
	const FVector2D& GetStandinViewportSize() const { return ViewportSize; }
	// Whether the application is the one the person uses (true unless a
	// test says otherwise); game-pad input meant for another program is
	// ignored by pages that read it.
	bool IsActive() const { return bActive; }
	void SetStandinActive(bool bInActive) { bActive = bInActive; }

	// One frame: layout, ticks and paint.
	void Tick(float DeltaTime);
	double GetCurrentTime() const { return CurrentTime; }
	float GetDeltaTime() const { return LastDeltaTime; }
	// Stand-in: what the last frame drew.
	const FSlateWindowElementList& GetStandinDrawElements() const { return DrawElements; }

	// Focus (one user: user focus is keyboard focus).
	bool SetKeyboardFocus(const TSharedPtr<SWidget>& OptionalWidgetToFocus, EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly);
	bool SetUserFocus(uint32 InUserIndex, const TSharedPtr<SWidget>& WidgetToFocus, EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly);
	void ClearKeyboardFocus(EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly);
	// Stand-in: the game viewport is the window itself, so a window with no
	// focused widget hands its keys to the game.
	void SetAllUserFocusToGameViewport(EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly)
	{
		ClearKeyboardFocus(ReasonFocusIsChanging);
	}
	TSharedPtr<SWidget> GetUserFocusedWidget(uint32 UserIndex) const { return GetKeyboardFocusedWidget(); }

	// Pointer capture (the mouse is FPointerEvent::CursorPointerIndex).
	TSharedPtr<SWidget> GetMouseCaptor() const;
	bool HasAnyMouseCaptor() const { return GetMouseCaptor().IsValid(); }
	bool DoesWidgetHaveMouseCapture(const TSharedPtr<const SWidget>& Widget) const;
	const FVector2D& GetCursorPos() const { return CursorPosition; }

	// Input processors, asked before any widget (key-down events here).
	bool RegisterInputPreProcessor(TSharedPtr<class IInputProcessor> InputProcessor);
	void UnregisterInputPreProcessor(TSharedPtr<class IInputProcessor> InputProcessor);
	int32 GetStandinInputPreProcessorCount() const { return PreProcessors.Num(); }

	// Events; true when a widget handled the event.
	bool ProcessKeyDownEvent(const FKeyEvent& InKeyEvent);
	bool ProcessKeyUpEvent(const FKeyEvent& InKeyEvent);
	// A typed character along the focus path, from the focused widget up.
	bool ProcessKeyCharEvent(const FCharacterEvent& InCharacterEvent);
	bool ProcessAnalogInputEvent(const FAnalogInputEvent& InAnalogInputEvent);
	bool ProcessMouseButtonDownEvent(const FPointerEvent& MouseEvent);
	// The double click itself, as the platform reports it (down events
	// become one by the rule above).
	bool ProcessMouseButtonDoubleClickEvent(const FPointerEvent& MouseEvent);
	bool ProcessMouseButtonUpEvent(const FPointerEvent& MouseEvent);

	static constexpr double ToolTipDelay = 0.5;
	// The widget whose tool tip the last frame showed, if any.
	TSharedPtr<SWidget> GetStandinToolTipOwner() const { return bToolTipShown ? ToolTipOwner.Pin() : nullptr; }

	static constexpr double DoubleClickSeconds = 0.5;
	static constexpr double DoubleClickReach = 2.0;
	bool ProcessMouseMoveEvent(const FPointerEvent& MouseEvent);
	// The wheel: to the widgets under the cursor, deepest first.
	bool ProcessMouseWheelOrGestureEvent(const FPointerEvent& InWheelEvent, const FPointerEvent* InGestureEvent = nullptr);
	bool ProcessTouchStartedEvent(const FPointerEvent& InTouchEvent);
	bool ProcessTouchMovedEvent(const FPointerEvent& InTouchEvent);
	bool ProcessTouchEndedEvent(const FPointerEvent& InTouchEvent);

	// The hit widget at an absolute position and its ancestors, the hit one
	// first; empty when nothing hit-testable lies there.
	TArray<TSharedRef<SWidget>> LocateWidgetsUnder(const FVector2D& ScreenPosition) const;

	// Stand-in: back to a fresh application (no root, no focus, no capture),
	// between tests.
	void ResetStandin();

private:
	TArray<TSharedPtr<class IInputProcessor>> PreProcessors;
	FSlateApplication();

	using FPathHandler = TFunction<FReply(SWidget& Widget, const FGeometry& Geometry)>;
	// Offers the event to each widget of Path in turn until one handles it;
	// carries out the reply.
	bool RouteAlongPath(const TArray<TSharedRef<SWidget>>& Path, const FPathHandler& Handler, uint32 PointerIndex);
	void ProcessReply(const FReply& Reply, SWidget& Handler, uint32 PointerIndex);
	// The focused widget and its ancestors, the focused one first.
	TArray<TSharedRef<SWidget>> GetFocusPath() const;
	TSharedPtr<SWidget> GetCaptor(uint32 PointerIndex) const;
	bool RoutePointer(const FPointerEvent& Event, const FPathHandler& Handler);
	void UpdateHover(const FPointerEvent& MouseEvent);
	bool NavigateFocus(const FKeyEvent& InKeyEvent);
	// Whether a press completes a double click; notes it as the first of
	// the next pair otherwise.
	bool IsDoubleClick(const FPointerEvent& MouseEvent);
	bool ProcessMousePress(const FPointerEvent& MouseEvent);
	void PaintToolTip();

	TSharedPtr<SWidget> Root;
	FVector2D ViewportSize = FVector2D(1920.0, 1080.0);
	bool bActive = true;
	FSlateWindowElementList DrawElements;
	double CurrentTime = 0.0;
	float LastDeltaTime = 0.0f;
	FVector2D CursorPosition = FVector2D::ZeroVector;
	TWeakPtr<SWidget> ToolTipOwner;
	double ToolTipSince = 0.0;
	bool bToolTipShown = false;
	// The last press that may begin a double click.
	bool bPressArmed = false;
	FKey ArmedButton;
	double ArmedTime = 0.0;
	FVector2D ArmedPosition = FVector2D::ZeroVector;
	TMap<uint32, TWeakPtr<SWidget>> Captors;
	TArray<TWeakPtr<SWidget>> Hovered;
	int32 FocusDepth = 0;
};
