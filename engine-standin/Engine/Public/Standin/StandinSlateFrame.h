// The user-interface layer's part of a stand-in frame.
//
// YelkRouteStandinInputToSlate hands the person's input of the frame (the
// injector's, Standin/StandinInput.h) to FSlateApplication as a platform
// would: each key press as a key-down event (a press of a key already held
// before counts as a repeat) and each release as a key-up, with the held
// Shift, Control and Alt keys as modifiers; every analog axis whose value
// changed as an analog event (game-pad axes only while a game pad is
// attached); each finger that touched, moved or lifted as a touch event at
// its place (pointer index = finger). YelkTickStandinSlate then lays out,
// ticks and paints the window.
//
// Stand-in only. The frame loop calls both; YelkResetStandinSlate (in the
// reset) forgets the routed state and resets the application.
#pragma once

#include "CoreMinimal.h"

void YelkRouteStandinInputToSlate();
void YelkTickStandinSlate(float DeltaSeconds);
void YelkResetStandinSlate();
