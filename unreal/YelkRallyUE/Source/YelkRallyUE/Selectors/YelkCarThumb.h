// SYelkCarThumb: the main page's small turning picture of the chosen car, a
// car view over a turntable preview of its own (420 × 270) that turns at
// 0.35 rad/s in the player's paint and wheel look, or the car id as caption
// when there is no world, no preview or no model.
//
// The main page is built anew at every change, and a software capture is
// costly: a new thumbnail of the same car in the same level takes over the
// preview of the one it replaces, with its picture and angle, so a rebuild
// captures nothing unless the paint or wheels changed. The preview shows its
// turn in steps of 7.5 degrees and captures once a step (about 2.7 times a
// second). The last thumbnail of a preview destroys it.
//
// Game thread only.
#pragma once

#include "CoreMinimal.h"
#include "Templates/SharedPointer.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

class AYelkCarPreview;
class SYelkCarView;
class UWorld;
struct FYelkCarThumbStage;

// The thumbnail's turn, radians per second, and the step it shows.
inline constexpr float YelkCarThumbTurnSpeed = 0.35f;
inline constexpr float YelkCarThumbStep = 3.14159265f / 24.0f;
// The render target size the thumbnail asks its preview for.
inline constexpr int32 YelkCarThumbWidth = 420;
inline constexpr int32 YelkCarThumbHeight = 270;

class YELKRALLYUE_API SYelkCarThumb : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SYelkCarThumb) {}
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs, UWorld* InWorld, const FString& InCarId);
	~SYelkCarThumb() override;

	void Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime) override;

	const TSharedPtr<SYelkCarView>& GetView() const { return View; }
	AYelkCarPreview* GetPreview() const;

private:
	TSharedPtr<SYelkCarView> View;
	TWeakObjectPtr<AYelkCarPreview> Preview;
	// Shared with the thumbnail this one replaced, while that one lives.
	TSharedPtr<FYelkCarThumbStage> Stage;
};

// A new thumbnail of the car in the level's world.
YELKRALLYUE_API TSharedRef<SYelkCarThumb> MakeCarThumb(UWorld* World, const FString& CarId);
