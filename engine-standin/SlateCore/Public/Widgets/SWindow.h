// SWindow: a top-level window of the user interface, over the platform's
// window (FGenericWindow) that places it on the desktop.
//
// Stand-in: only the game's window exists, and only while the desktop window
// layer has it open (UGameViewportClient::GetWindow); its content is the
// user-interface layer's window content, not a child of this widget.
#pragma once

#include "CoreMinimal.h"
#include "GenericPlatform/GenericWindow.h"
#include "Math/Vector2D.h"
#include "Templates/SharedPointer.h"

class SWindow
{
public:
	explicit SWindow(const TSharedRef<FGenericWindow>& InNativeWindow) : NativeWindow(InNativeWindow) {}

	TSharedPtr<FGenericWindow> GetNativeWindow() const { return NativeWindow; }

	// The window's top-left corner to a desktop position (whole pixels).
	void MoveWindowTo(FVector2D NewPosition)
	{
		NativeWindow->MoveWindowTo(static_cast<int32>(NewPosition.X), static_cast<int32>(NewPosition.Y));
	}
	void SetWindowMode(EWindowMode::Type InNewWindowMode) { NativeWindow->SetWindowMode(InNewWindowMode); }
	EWindowMode::Type GetWindowMode() const { return NativeWindow->GetWindowMode(); }

private:
	TSharedRef<FGenericWindow> NativeWindow;
};
