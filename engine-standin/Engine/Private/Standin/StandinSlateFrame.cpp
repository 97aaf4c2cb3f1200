#include "Standin/StandinSlateFrame.h"

#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Framework/Application/SlateApplication.h"
#include "Standin/StandinInput.h"

namespace
{
	// What the user-interface layer was last told, to send only changes.
	struct FRoutedInput
	{
		TMap<FKey, float> Axes;
		bool bTouching[2] = { false, false };
		FVector2D TouchLocation[2] = { FVector2D::ZeroVector, FVector2D::ZeroVector };
		TSet<FKey> Held;
	};

	FRoutedInput& GetRouted()
	{
		static FRoutedInput Routed;
		return Routed;
	}

	FModifierKeysState GetModifiers(const FYelkInputFrame& Frame)
	{
		const TSet<FKey>& Down = Frame.KeysDown;
		return FModifierKeysState(Down.Contains(EKeys::LeftShift), Down.Contains(EKeys::RightShift), Down.Contains(EKeys::LeftControl),
			Down.Contains(EKeys::RightControl), Down.Contains(EKeys::LeftAlt), Down.Contains(EKeys::RightAlt));
	}

	// Keys that reach the user-interface layer as key events: fingers and
	// mouse buttons come as pointer events instead.
	bool IsRoutedKey(const FKey& Key, const FYelkInputFrame& Frame)
	{
		return !Key.IsTouch() && !Key.IsMouseButton() && (!Key.IsGamepadKey() || Frame.bGamepadAttached);
	}

	void RouteKeys(const FYelkInputFrame& Frame, FRoutedInput& Routed, FSlateApplication& Slate)
	{
		const FModifierKeysState Modifiers = GetModifiers(Frame);
		// Every key event of the frame as it came: the user interface is
		// not the player, who takes one change of a key a frame.
		for (const auto& Press : Frame.KeyDowns)
		{
			if (!IsRoutedKey(Press.Key, Frame))
			{
				continue;
			}
			for (int32 Count = 0; Count < Press.Value; ++Count)
			{
				const bool bRepeat = Count > 0 || Routed.Held.Contains(Press.Key);
				Slate.ProcessKeyDownEvent(FKeyEvent(Press.Key, Modifiers, 0, bRepeat));
			}
		}
		for (const auto& Repeat : Frame.Repeats)
		{
			if (!IsRoutedKey(Repeat.Key, Frame))
			{
				continue;
			}
			for (int32 Count = 0; Count < Repeat.Value; ++Count)
			{
				Slate.ProcessKeyDownEvent(FKeyEvent(Repeat.Key, Modifiers, 0, true));
			}
		}
		for (const auto& Release : Frame.KeyUps)
		{
			if (!IsRoutedKey(Release.Key, Frame))
			{
				continue;
			}
			for (int32 Count = 0; Count < Release.Value; ++Count)
			{
				Slate.ProcessKeyUpEvent(FKeyEvent(Release.Key, Modifiers, 0, false));
			}
		}
		Routed.Held = Frame.KeysDown;
	}

	// Typed text follows the key events of the frame, one character event
	// per UTF-16 code unit, as a text input method delivers it.
	void RouteTyped(const FYelkInputFrame& Frame, FSlateApplication& Slate)
	{
		const FModifierKeysState Modifiers = GetModifiers(Frame);
		for (int32 Index = 0; Index < Frame.Typed.Len(); ++Index)
		{
			Slate.ProcessKeyCharEvent(FCharacterEvent(Frame.Typed[Index], Modifiers, 0, false));
		}
	}

	void RouteAxes(const FYelkInputFrame& Frame, FRoutedInput& Routed, FSlateApplication& Slate)
	{
		for (const auto& Axis : Frame.Axes)
		{
			if (Axis.Key.IsMouseButton() || Axis.Key == EKeys::MouseX || Axis.Key == EKeys::MouseY)
			{
				continue;
			}
			const float Value = Axis.Key.IsGamepadKey() && !Frame.bGamepadAttached ? 0.0f : Axis.Value;
			// An axis never told before was at rest.
			const float* Before = Routed.Axes.Find(Axis.Key);
			if ((Before != nullptr ? *Before : 0.0f) == Value)
			{
				continue;
			}
			Routed.Axes.Add(Axis.Key, Value);
			Slate.ProcessAnalogInputEvent(FAnalogInputEvent(Axis.Key, GetModifiers(Frame), 0, false, 0, 0, Value));
		}
	}

	void RouteTouches(const FYelkInputFrame& Frame, FRoutedInput& Routed, FSlateApplication& Slate)
	{
		for (uint32 Finger = 0; Finger < 2; ++Finger)
		{
			const bool bNow = Frame.bTouching[Finger];
			const bool bBefore = Routed.bTouching[Finger];
			const FVector2D& Location = Frame.TouchLocation[Finger];
			const FVector2D& Last = Routed.TouchLocation[Finger];
			if (bNow && !bBefore)
			{
				Slate.ProcessTouchStartedEvent(FPointerEvent(0, Finger, Location, Location, true));
			}
			else if (bNow && Location != Last)
			{
				Slate.ProcessTouchMovedEvent(FPointerEvent(0, Finger, Location, Last, true));
			}
			else if (!bNow && bBefore)
			{
				Slate.ProcessTouchEndedEvent(FPointerEvent(0, Finger, Last, Last, true));
			}
			Routed.bTouching[Finger] = bNow;
			Routed.TouchLocation[Finger] = bNow ? Location : Last;
		}
	}
}

void YelkRouteStandinInputToSlate()
{
	const FYelkInputFrame& Frame = FYelkStandinInput::GetFrame();
	FSlateApplication& Slate = FSlateApplication::Get();
	FRoutedInput& Routed = GetRouted();
	RouteKeys(Frame, Routed, Slate);
	RouteTyped(Frame, Slate);
	RouteAxes(Frame, Routed, Slate);
	RouteTouches(Frame, Routed, Slate);
}

void YelkTickStandinSlate(float DeltaSeconds)
{
	FSlateApplication::Get().Tick(DeltaSeconds);
}

void YelkResetStandinSlate()
{
	GetRouted() = FRoutedInput();
	FSlateApplication::Get().ResetStandin();
}
