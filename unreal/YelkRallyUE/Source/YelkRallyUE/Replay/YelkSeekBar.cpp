/*
 * Draws the replay's time line and turns pointer positions on it into seeks. Painting reads the
 * length, the frame reached and the seek target afresh from the control, so the widget keeps no
 * position of its own. A press sets bDragging and captures the mouse, moves seek while the flag is
 * set, and a release clears it. Touch events are passed on to the same three mouse handlers.
 */
#include "Replay/YelkSeekBar.h"

#include "Input/YelkMouseInput.h"
#include "Input/Events.h"
#include "Input/Reply.h"
#include "InputCoreTypes.h"
#include "Rendering/DrawElements.h"
#include "Replay/YelkReplayControl.h"
#include "Replay/YelkReplayStyle.h"
#include "YelkSimulation.h"
#include "Pawn/YelkCarPawn.h"

namespace
{
	constexpr double TrackHeight = 8.0;
	constexpr double PlayheadWidth = 6.0;
	constexpr double MarkerWidth = 2.0;
}

int32 SYelkSeekBar::FrameAt(double X, double Width, int32 Length)
{
	// The clamp keeps a drag that has left the bar within frames 0 to Length, and the minimum
	// width of 1 avoids a division by zero. Example: X 150 of Width 600 with Length 1000 gives
	// 0.25, so frame 250.
	const double Fraction = FMath::Clamp(X / FMath::Max(Width, 1.0), 0.0, 1.0);
	return static_cast<int32>(FMath::FloorToDouble(Length * Fraction + 0.5));
}

int32 SYelkSeekBar::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
	FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const FYelkReplayStyle& Style = GetReplayStyle();
	const FVector2D Size = AllottedGeometry.GetLocalSize();
	const double W = Size.X;
	const double H = Size.Y;
	const double TrackTop = (H - TrackHeight) / 2.0;
	FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(FVector2D(0.0, TrackTop), FVector2D(W, TrackHeight)),
		&Style.SeekTrack);
	const UYelkReplayControl* Shown = Control.Get();
	const AYelkCarPawn* Pawn = Shown != nullptr ? Shown->GetCarPawn() : nullptr;
	const int32 Length = Shown != nullptr ? Shown->GetLength() : 0;
	if (Pawn == nullptr || Pawn->Sim == nullptr || Length <= 0)
	{
		// The same top layer is returned with and without a replay, so the layers above do not
		// shift when one appears.
		return LayerId + 3;
	}
	// The played part and the playhead show the frame reached; a running
	// seek adds a marker at its target.
	const double PerFrame = W / Length;
	const double Played = Pawn->Sim->GetReplayFrame() * PerFrame;
	if (Played > 1.0)
	{
		FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 1,
			AllottedGeometry.ToPaintGeometry(FVector2D(0.0, TrackTop), FVector2D(Played, TrackHeight)), &Style.SeekPlayed);
	}
	// Centred on the frame reached by taking off half the width, then held inside the bar. With W
	// 600 and Played 600 the left edge is 594, not 597.
	FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 2,
		AllottedGeometry.ToPaintGeometry(FVector2D(FMath::Max(0.0, FMath::Min(Played - 3.0, W - PlayheadWidth)), 2.0), FVector2D(PlayheadWidth, H - 4.0)),
		&Style.White, ESlateDrawEffect::None, Style.Title);
	if (Shown->SeekTarget >= 0)
	{
		FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 2,
			AllottedGeometry.ToPaintGeometry(FVector2D(FMath::Max(0.0, FMath::Min(Shown->SeekTarget * PerFrame - 1.0, W - MarkerWidth)), 0.0),
				FVector2D(MarkerWidth, H)),
			&Style.White, ESlateDrawEffect::None, Style.Accent);
	}
	return LayerId + 3;
}

void SYelkSeekBar::SeekFromPointer(const FGeometry& MyGeometry, const FPointerEvent& Event) const
{
	// The control is held weakly and may be gone by now; that reads as length 0 and ends without a
	// seek.
	UYelkReplayControl* Target = Control.Get();
	const int32 Length = Target != nullptr ? Target->GetLength() : 0;
	if (Length <= 0)
	{
		return;
	}
	const FVector2D Local = MyGeometry.AbsoluteToLocal(Event.GetScreenSpacePosition());
	Target->SeekTo(FrameAt(Local.X, MyGeometry.GetLocalSize().X, Length));
}

FReply SYelkSeekBar::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (!IsPrimaryButton(MouseEvent) && !MouseEvent.IsTouchEvent())
	{
		return FReply::Unhandled();
	}
	bDragging = true;
	SeekFromPointer(MyGeometry, MouseEvent);
	// Capture keeps moves and the release coming here when the pointer leaves the bar; without it
	// bDragging could stay set.
	return FReply::Handled().CaptureMouse(SharedThis(this));
}

FReply SYelkSeekBar::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (!bDragging)
	{
		return FReply::Unhandled();
	}
	SeekFromPointer(MyGeometry, MouseEvent);
	return FReply::Handled();
}

FReply SYelkSeekBar::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (!bDragging)
	{
		return FReply::Unhandled();
	}
	bDragging = false;
	return FReply::Handled().ReleaseMouseCapture();
}

FReply SYelkSeekBar::OnTouchStarted(const FGeometry& MyGeometry, const FPointerEvent& InTouchEvent)
{
	return OnMouseButtonDown(MyGeometry, InTouchEvent);
}

FReply SYelkSeekBar::OnTouchMoved(const FGeometry& MyGeometry, const FPointerEvent& InTouchEvent)
{
	return OnMouseMove(MyGeometry, InTouchEvent);
}

FReply SYelkSeekBar::OnTouchEnded(const FGeometry& MyGeometry, const FPointerEvent& InTouchEvent)
{
	return OnMouseButtonUp(MyGeometry, InTouchEvent);
}
