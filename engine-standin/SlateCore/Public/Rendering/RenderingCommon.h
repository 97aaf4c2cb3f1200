// Flags a draw element may carry.
#pragma once

#include "CoreMinimal.h"

enum class ESlateDrawEffect : uint8
{
	None = 0,
	NoPixelSnapping = 1 << 0,
	DisabledEffect = 1 << 1,
};

// What a widget paints with besides its own colours: the stand-in keeps no
// inherited foreground or opacity.
class FWidgetStyle
{
public:
	// The stand-in paints every widget fully opaque.
	const FLinearColor& GetColorAndOpacityTint() const { return FLinearColor::White; }
};

// Timing of the paint pass (what Tick receives).
class FPaintArgs
{
public:
	FPaintArgs() = default;
	FPaintArgs(double InCurrentTime, float InDeltaTime) : CurrentTime(InCurrentTime), DeltaTime(InDeltaTime) {}
	double GetCurrentTime() const { return CurrentTime; }
	float GetDeltaTime() const { return DeltaTime; }

private:
	double CurrentTime = 0.0;
	float DeltaTime = 0.0f;
};
