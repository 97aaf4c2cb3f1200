// UGameViewportClient: the game's view on the screen. Headless: it has a size
// (1920 x 1080 unless a test sets another). Widgets added to it lie over the
// game's picture in layers by z-order (higher on top, equal ones in the order
// added); they are the user-interface layer's window content
// (FSlateApplication), laid out and painted every frame, and drawn into
// screenshots that ask for the user interface. Its window is the desktop
// window layer's while that is open.
#pragma once

#include "CoreUObject.h"
#include "Math/Vector2D.h"
#include "Templates/SharedPointer.h"

#include "GameViewportClient.generated.h"

class SOverlay;
class SWidget;
class SWindow;

UCLASS()
class UGameViewportClient : public UObject
{
	GENERATED_BODY()

public:
	void GetViewportSize(FVector2D& OutViewportSize) const { OutViewportSize = ViewportSize; }
	// Stand-in: the size the viewport reports.
	void SetStandinViewportSize(const FVector2D& Size);

	// The game's window on the desktop; none in a headless run.
	TSharedPtr<SWindow> GetWindow() const;
	// Stand-in: the window the desktop window layer opened (null when closed).
	static void SetStandinGameWindow(const TSharedPtr<SWindow>& Window);

	void AddViewportWidgetContent(TSharedRef<SWidget> ViewportContent, const int32 ZOrder = 0);
	void RemoveViewportWidgetContent(TSharedRef<SWidget> ViewportContent);
	void RemoveAllViewportWidgets();
	// Stand-in: the layers' container (made with the first widget added).
	TSharedPtr<SOverlay> GetStandinViewportOverlay() const { return ViewportOverlay; }

	void BeginDestroy() override;

private:
	void EnsureOverlay();

	FVector2D ViewportSize = FVector2D(1920.0, 1080.0);
	TSharedPtr<SOverlay> ViewportOverlay;
};
