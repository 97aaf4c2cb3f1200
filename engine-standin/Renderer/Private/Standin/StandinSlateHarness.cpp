/*
 * Drives a widget tree through the Slate application: it installs the tree as the root, feeds it
 * made-up mouse, touch and key events, and reads back or paints what was drawn. The application is
 * shared state, so nested harnesses must end in the reverse order of their creation for the
 * earlier root and size to come back. Questions about a widget's painting or place are answered
 * from the last frame, so run one before asking.
 */
#include "Standin/StandinSlateHarness.h"

#include "Framework/Application/SlateApplication.h"
#include "Standin/StandinSlatePainter.h"
#include "Widgets/SWidget.h"

namespace
{
	// A finger's number indexes TouchPositions, so the touch methods test it first and report an
	// event with another number as not handled.
	bool IsFinger(int32 Finger) { return Finger >= 0 && Finger < 10; }
}

// The application's root and size are read before they are replaced, for the destructor to put
// back.
FYelkSlateHarness::FYelkSlateHarness(const TSharedRef<SWidget>& InRoot, int32 InWidth, int32 InHeight)
	: Root(InRoot), Width(FMath::Clamp(InWidth, 1, 16384)), Height(FMath::Clamp(InHeight, 1, 16384))
{
	FSlateApplication& Slate = FSlateApplication::Get();
	PreviousRoot = Slate.GetStandinRootWidget();
	PreviousSize = Slate.GetStandinViewportSize();
	Slate.SetStandinRootWidget(Root);
	Slate.SetStandinViewportSize(FVector2D(Width, Height));
	for (FVector2D& Position : TouchPositions)
	{
		Position = FVector2D::ZeroVector;
	}
}

// Keyboard focus is cleared while this tree is still the root, before the earlier one returns.
FYelkSlateHarness::~FYelkSlateHarness()
{
	FSlateApplication& Slate = FSlateApplication::Get();
	Slate.ClearKeyboardFocus(EFocusCause::Cleared);
	Slate.SetStandinRootWidget(PreviousRoot);
	Slate.SetStandinViewportSize(PreviousSize);
}

void FYelkSlateHarness::Resize(int32 InWidth, int32 InHeight)
{
	Width = FMath::Clamp(InWidth, 1, 16384);
	Height = FMath::Clamp(InHeight, 1, 16384);
	FSlateApplication::Get().SetStandinViewportSize(FVector2D(Width, Height));
}

void FYelkSlateHarness::Frame(float DeltaTime)
{
	FSlateApplication::Get().Tick(DeltaTime);
}

void FYelkSlateHarness::Frames(int32 Count, float DeltaTime)
{
	for (int32 Index = 0; Index < Count; ++Index)
	{
		Frame(DeltaTime);
	}
}

bool FYelkSlateHarness::WasPainted(const TSharedPtr<SWidget>& Widget) const
{
	return Widget.IsValid() && Widget->WasPaintedLastFrame();
}

// A widget that is null or was not painted in the last frame gives a default rectangle, not a
// stale one.
FSlateRect FYelkSlateHarness::GetRect(const TSharedPtr<SWidget>& Widget) const
{
	if (!WasPainted(Widget))
	{
		return FSlateRect();
	}
	return Widget->GetCachedGeometry().GetLayoutBoundingRect();
}

const TArray<FSlateDrawElement>& FYelkSlateHarness::GetDrawElements() const
{
	return FSlateApplication::Get().GetStandinDrawElements().GetElements();
}

// Matches the whole text with its case. The pointers lead into the application's own element list,
// so use them before running another frame.
TArray<const FSlateDrawElement*> FYelkSlateHarness::FindTexts(const FString& Text) const
{
	TArray<const FSlateDrawElement*> Found;
	for (const FSlateDrawElement& Element : GetDrawElements())
	{
		if (Element.Kind == EYelkDrawElementKind::Text && Element.Text.Equals(Text, ESearchCase::CaseSensitive))
		{
			Found.Add(&Element);
		}
	}
	return Found;
}

FYelkStandinImage FYelkSlateHarness::Render(const FColor& Background) const
{
	FYelkStandinImage Image = YelkMakeStandinImage(Width, Height, Background);
	YelkPaintSlateElements(FSlateApplication::Get().GetStandinDrawElements(), Image);
	return Image;
}

bool FYelkSlateHarness::WritePng(const FString& Path, FString* OutError) const
{
	return YelkWriteStandinPng(Path, Render(), OutError);
}

bool FYelkSlateHarness::MouseDown(const FVector2D& Position)
{
	// The old position is taken before it is overwritten, as the event carries both and a widget
	// can work out the movement.
	const FVector2D Last = MousePosition;
	MousePosition = Position;
	return FSlateApplication::Get().ProcessMouseButtonDownEvent(FPointerEvent(Position, Last, EKeys::LeftMouseButton));
}

bool FYelkSlateHarness::MouseUp(const FVector2D& Position)
{
	const FVector2D Last = MousePosition;
	MousePosition = Position;
	return FSlateApplication::Get().ProcessMouseButtonUpEvent(FPointerEvent(Position, Last, EKeys::LeftMouseButton));
}

bool FYelkSlateHarness::MouseMove(const FVector2D& Position)
{
	const FVector2D Last = MousePosition;
	MousePosition = Position;
	// No button changes in a move, hence the invalid key.
	return FSlateApplication::Get().ProcessMouseMoveEvent(FPointerEvent(Position, Last, EKeys::Invalid));
}

bool FYelkSlateHarness::MouseWheel(const FVector2D& Position, float Notches)
{
	return FSlateApplication::Get().ProcessMouseWheelOrGestureEvent(FPointerEvent(Position, MousePosition, EKeys::Invalid, Notches));
}

bool FYelkSlateHarness::Click(const FVector2D& Position)
{
	// Both results are stored first: writing the two calls round the || would leave out the
	// release whenever the press was handled.
	const bool bDown = MouseDown(Position);
	const bool bUp = MouseUp(Position);
	return bDown || bUp;
}

// Aims at the middle of the cached geometry, so a widget not painted in the last frame gets no
// events.
bool FYelkSlateHarness::ClickWidget(const TSharedPtr<SWidget>& Widget)
{
	if (!WasPainted(Widget))
	{
		return false;
	}
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	return Click(Geometry.GetAbsolutePosition() + Geometry.GetLocalSize() * 0.5);
}

bool FYelkSlateHarness::TouchStart(int32 Finger, const FVector2D& Position)
{
	if (!IsFinger(Finger))
	{
		return false;
	}
	TouchPositions[Finger] = Position;
	// A new touch has not moved yet, so its position is also passed as the last one.
	return FSlateApplication::Get().ProcessTouchStartedEvent(FPointerEvent(0, static_cast<uint32>(Finger), Position, Position, true));
}

bool FYelkSlateHarness::TouchMove(int32 Finger, const FVector2D& Position)
{
	if (!IsFinger(Finger))
	{
		return false;
	}
	const FVector2D Last = TouchPositions[Finger];
	TouchPositions[Finger] = Position;
	return FSlateApplication::Get().ProcessTouchMovedEvent(FPointerEvent(0, static_cast<uint32>(Finger), Position, Last, true));
}

bool FYelkSlateHarness::TouchEnd(int32 Finger, const FVector2D& Position)
{
	if (!IsFinger(Finger))
	{
		return false;
	}
	const FVector2D Last = TouchPositions[Finger];
	TouchPositions[Finger] = Position;
	return FSlateApplication::Get().ProcessTouchEndedEvent(FPointerEvent(0, static_cast<uint32>(Finger), Position, Last, true));
}

bool FYelkSlateHarness::KeyDown(const FKey& Key, bool bShift, bool bRepeat)
{
	return FSlateApplication::Get().ProcessKeyDownEvent(FKeyEvent(Key, FModifierKeysState(bShift, false, false, false, false, false), 0, bRepeat));
}

bool FYelkSlateHarness::KeyUp(const FKey& Key)
{
	return FSlateApplication::Get().ProcessKeyUpEvent(FKeyEvent(Key, FModifierKeysState(), 0, false));
}

// Sends one character event per string element and goes on after an unhandled one; true when at
// least one was handled, false for an empty text.
bool FYelkSlateHarness::TypeText(const FString& Text)
{
	bool bHandled = false;
	for (int32 Index = 0; Index < Text.Len(); ++Index)
	{
		bHandled |= FSlateApplication::Get().ProcessKeyCharEvent(FCharacterEvent(Text[Index], FModifierKeysState(), 0, false));
	}
	return bHandled;
}

// The release is sent whatever the press returned, but only the press decides the result.
bool FYelkSlateHarness::PressKey(const FKey& Key, bool bShift)
{
	const bool bDown = KeyDown(Key, bShift);
	KeyUp(Key);
	return bDown;
}

bool FYelkSlateHarness::Analog(const FKey& Key, float Value)
{
	return FSlateApplication::Get().ProcessAnalogInputEvent(FAnalogInputEvent(Key, FModifierKeysState(), 0, false, 0, 0, Value));
}
