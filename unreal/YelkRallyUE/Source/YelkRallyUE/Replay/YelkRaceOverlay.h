// SYelkRaceOverlay: the full-screen layer over a race that the ghost
// component owns: a blue flash for a third of a second after every rewind,
// the ghost's time-difference message on a dark plate a fifth of the way
// down (fully shown, then fading over its last 0.4 s), and the rewind's
// text below it for 1.6 s. Every value is read from the ghost component
// and its pawn as the frame is painted; with either gone the layer shows
// nothing. It is collapsed while the level shows the menu or a replay is
// loaded, and never takes input.
#pragma once

#include "CoreMinimal.h"
#include "Layout/Visibility.h"
#include "Math/Color.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

class UYelkGhost;

class YELKRALLYUE_API SYelkRaceOverlay : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SYelkRaceOverlay) {}
	SLATE_ARGUMENT(TWeakObjectPtr<UYelkGhost>, Ghost)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	TWeakObjectPtr<UYelkGhost> Ghost;

	// The bound values, at platform time Now (seconds).
	// Seconds since the last rewind; 100 without the ghost or its pawn.
	double RewindAge(double Now) const;
	// The rewind's text ("race.rewind" with its seconds).
	FString RewindText() const;
	// The message's opacity; 0 without the ghost.
	double MessageAlpha(double Now) const;
	FString MessageText() const;
	FLinearColor MessageColour() const;
	// Collapsed in the menu and while a replay is loaded, else shown without taking input.
	EVisibility OverlayVisibility() const;
};

// The z-order of the race overlay on the game viewport.
inline constexpr int32 YelkRaceOverlayZOrder = 80;
