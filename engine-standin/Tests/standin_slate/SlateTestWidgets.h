// Small widgets and helpers for the stand-in Slate tests: a block of a fixed
// size and colour, and a widget that records the events it sees.
#pragma once

#include "Brushes/SlateColorBrush.h"
#include "Framework/Application/SlateApplication.h"
#include "Standin/StandinReset.h"
#include "Standin/StandinSlateHarness.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SLeafWidget.h"
#include "Widgets/SOverlay.h"

#include <gtest/gtest.h>

// A leaf of a fixed desired size that paints one colour.
class STestBlock : public SLeafWidget
{
public:
	// The defaults give a white 10 x 10 block that takes no focus; a test about keys has to ask
	// for Focusable.
	SLATE_BEGIN_ARGS(STestBlock) : _Size(FVector2D(10.0, 10.0)), _Color(FLinearColor::White), _Focusable(false) {}
	SLATE_ARGUMENT(FVector2D, Size)
	SLATE_ARGUMENT(FLinearColor, Color)
	SLATE_ARGUMENT(bool, Focusable)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs)
	{
		Size = InArgs._Size;
		Brush = FSlateColorBrush(InArgs._Color);
		bFocusable = InArgs._Focusable;
	}

	bool SupportsKeyboardFocus() const override { return bFocusable; }

	// What the block saw, in order ("down", "up", "key:Enter", "preview:Enter", ...).
	TArray<FString> Events;
	// These switches change the reply and not the recording: an event is noted first, so one that
	// is left unhandled and goes on to a parent still shows in Events.
	bool bHandleKeys = false;
	bool bHandlePreview = false;
	bool bHandlePointer = true;
	bool bHandleDoubleClick = true;

	// Previews travel from the root down to the focused widget before OnKeyDown travels back up,
	// so handling one here keeps the key from arriving as "key:".
	FReply OnPreviewKeyDown(const FGeometry&, const FKeyEvent& Event) override
	{
		Events.Add(TEXT("preview:") + Event.GetKey().GetFName().ToString());
		return bHandlePreview ? FReply::Handled() : FReply::Unhandled();
	}
	FReply OnKeyDown(const FGeometry&, const FKeyEvent& Event) override
	{
		Events.Add(TEXT("key:") + Event.GetKey().GetFName().ToString());
		return bHandleKeys ? FReply::Handled() : FReply::Unhandled();
	}
	FReply OnKeyUp(const FGeometry&, const FKeyEvent& Event) override
	{
		Events.Add(TEXT("keyup:") + Event.GetKey().GetFName().ToString());
		return FReply::Unhandled();
	}
	FReply OnAnalogValueChanged(const FGeometry&, const FAnalogInputEvent& Event) override
	{
		// Two fixed decimals make the text predictable for comparing: a value of 0.5 is recorded
		// as "=0.50".
		Events.Add(FString::Printf(TEXT("analog:%s=%.2f"), *Event.GetKey().GetFName().ToString(), Event.GetAnalogValue()));
		return FReply::Unhandled();
	}
	FReply OnMouseButtonDown(const FGeometry&, const FPointerEvent& Event) override
	{
		Events.Add(Event.IsTouchEvent() ? TEXT("touchdown") : TEXT("down"));
		// Capturing sends later moves and the release to this block even when the pointer has left
		// it. OnMouseButtonUp gives the capture back under the same switch, so change
		// bHandlePointer between presses, not during one.
		return bHandlePointer ? FReply::Handled().CaptureMouse(AsShared()) : FReply::Unhandled();
	}
	FReply OnMouseButtonDoubleClick(const FGeometry&, const FPointerEvent&) override
	{
		Events.Add(TEXT("double"));
		return bHandleDoubleClick ? FReply::Handled() : FReply::Unhandled();
	}
	FReply OnMouseButtonUp(const FGeometry&, const FPointerEvent&) override
	{
		Events.Add(TEXT("up"));
		return bHandlePointer ? FReply::Handled().ReleaseMouseCapture() : FReply::Unhandled();
	}
	FReply OnMouseMove(const FGeometry&, const FPointerEvent&) override
	{
		Events.Add(TEXT("move"));
		return FReply::Unhandled();
	}
	void OnFocusLost(const FFocusEvent&) override { Events.Add(TEXT("focuslost")); }

protected:
	FVector2D ComputeDesiredSize(float) const override { return Size; }
	int32 OnPaint(const FPaintArgs&, const FGeometry& Geometry, const FSlateRect&, FSlateWindowElementList& Elements, int32 LayerId,
		const FWidgetStyle&, bool) const override
	{
		// The brush goes in by address, which is why it is a member and not a local of this call.
		FSlateDrawElement::MakeBox(Elements, static_cast<uint32>(LayerId), Geometry.ToPaintGeometry(), &Brush);
		// One box needs one layer, so the layer is returned unchanged and the block claims none
		// above its own.
		return LayerId;
	}

private:
	FVector2D Size;
	FSlateColorBrush Brush { FLinearColor::White };
	bool bFocusable = false;
};

// Every test leaves the process as it found it.
class SlateTest : public ::testing::Test
{
protected:
	// Runs after a failed ASSERT too, since that merely leaves the test body, so application state
	// does not leak into the next test.
	void TearDown() override { YelkResetStandin(); }

	// Each edge has its own check, so a failure reports all the wrong edges at once; the tolerance
	// of 0.01 absorbs float rounding in layout.
	static void ExpectRect(const FSlateRect& Rect, float Left, float Top, float Right, float Bottom)
	{
		EXPECT_NEAR(Rect.Left, Left, 0.01f);
		EXPECT_NEAR(Rect.Top, Top, 0.01f);
		EXPECT_NEAR(Rect.Right, Right, 0.01f);
		EXPECT_NEAR(Rect.Bottom, Bottom, 0.01f);
	}
};
