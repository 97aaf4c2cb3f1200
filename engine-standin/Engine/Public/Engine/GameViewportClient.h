// UGameViewportClient: the game's view on the screen. Headless: it has a size
// (1920 x 1080 unless a test sets another) and draws nothing.
#pragma once

#include "CoreUObject.h"
#include "Math/Vector2D.h"

#include "GameViewportClient.generated.h"

UCLASS()
class UGameViewportClient : public UObject
{
	GENERATED_BODY()

public:
	void GetViewportSize(FVector2D& OutViewportSize) const { OutViewportSize = ViewportSize; }
	// Stand-in: the size the viewport reports.
	void SetStandinViewportSize(const FVector2D& Size) { ViewportSize = Size; }

private:
	FVector2D ViewportSize = FVector2D(1920.0, 1080.0);
};
