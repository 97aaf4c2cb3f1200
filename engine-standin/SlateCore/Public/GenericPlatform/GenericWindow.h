// FGenericWindow: the platform's window under a Slate window: where it lies
// on the desktop and its mode.
//
// Stand-in: the desktop window layer (Standin/StandinWindow.h) makes the one
// the game has; the base class moves nothing and stays windowed.
#pragma once

#include "CoreMinimal.h"
#include "GenericPlatform/GenericApplication.h"

class FGenericWindow
{
public:
	virtual ~FGenericWindow() = default;

	// The window's top-left corner to a desktop position, in pixels.
	virtual void MoveWindowTo(int32 X, int32 Y) {}
	virtual void SetWindowMode(EWindowMode::Type InNewWindowMode) {}
	virtual EWindowMode::Type GetWindowMode() const { return EWindowMode::Windowed; }
};
