// FYelkSlateHarness: a widget tree in the headless window for tests: it
// becomes the window's content at a given size (the previous content comes
// back when the harness goes), frames lay it out, tick and paint it, events
// arrive as from a person (clicks, touches, keys, analog values), and the
// arranged geometry, the draw elements and a picture can be read back.
//
// Stand-in only.
#pragma once

#include "CoreMinimal.h"
#include "InputCoreTypes.h"
#include "Layout/Geometry.h"
#include "Math/Color.h"
#include "Rendering/DrawElements.h"
#include "Standin/StandinRenderer.h"

class SWidget;

class FYelkSlateHarness
{
public:
	FYelkSlateHarness(const TSharedRef<SWidget>& InRoot, int32 InWidth, int32 InHeight);
	~FYelkSlateHarness();
	FYelkSlateHarness(const FYelkSlateHarness&) = delete;
	FYelkSlateHarness& operator=(const FYelkSlateHarness&) = delete;

	void Resize(int32 InWidth, int32 InHeight);
	int32 GetWidth() const { return Width; }
	int32 GetHeight() const { return Height; }

	// Frames of DeltaTime seconds: layout, ticks and paint.
	void Frame(float DeltaTime = 1.0f / 60.0f);
	void Frames(int32 Count, float DeltaTime = 1.0f / 60.0f);

	// Where a widget was painted in the last frame (absolute rectangle);
	// empty when it was not painted.
	FSlateRect GetRect(const TSharedPtr<SWidget>& Widget) const;
	bool WasPainted(const TSharedPtr<SWidget>& Widget) const;
	const TArray<FSlateDrawElement>& GetDrawElements() const;
	// The text elements of the last frame whose text is Text.
	TArray<const FSlateDrawElement*> FindTexts(const FString& Text) const;

	// The last frame painted over a plain background, and as a PNG file.
	FYelkStandinImage Render(const FColor& Background = FColor(0, 0, 0, 255)) const;
	bool WritePng(const FString& Path, FString* OutError = nullptr) const;

	// Pointer events (absolute positions); true when a widget handled them.
	bool MouseDown(const FVector2D& Position);
	bool MouseUp(const FVector2D& Position);
	bool MouseMove(const FVector2D& Position);
	// Wheel notches at a place (up positive).
	bool MouseWheel(const FVector2D& Position, float Notches);
	// Press and release at one place.
	bool Click(const FVector2D& Position);
	// A click on the centre of a widget painted in the last frame.
	bool ClickWidget(const TSharedPtr<SWidget>& Widget);
	bool TouchStart(int32 Finger, const FVector2D& Position);
	bool TouchMove(int32 Finger, const FVector2D& Position);
	bool TouchEnd(int32 Finger, const FVector2D& Position);

	// Key events to the focus path; PressKey is a down and an up.
	bool KeyDown(const FKey& Key, bool bShift = false, bool bRepeat = false);
	bool KeyUp(const FKey& Key);
	bool PressKey(const FKey& Key, bool bShift = false);
	// Characters typed into the focus path, one event per UTF-16 code unit;
	// true when a widget took any.
	bool TypeText(const FString& Text);
	bool Analog(const FKey& Key, float Value);

private:
	TSharedRef<SWidget> Root;
	TSharedPtr<SWidget> PreviousRoot;
	FVector2D PreviousSize;
	int32 Width;
	int32 Height;
	FVector2D MousePosition = FVector2D::ZeroVector;
	FVector2D TouchPositions[10];
};
