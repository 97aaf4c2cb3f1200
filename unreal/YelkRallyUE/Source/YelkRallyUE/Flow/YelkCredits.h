// SYelkCredits: the full-screen title and credits card shown once per
// process before the first menu: the two logos, the title with its
// early-access badge, the author, thanks and the notices. It fades in over
// 0.6 s, holds until 8 s, fades out over 0.5 s and calls OnFinished; any
// key, mouse button or touch starts the fade-out at once. With bHold
// (YelkScreen=credits) it stays until one of them. The widget never removes
// itself: the flow does.
#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

class UTexture2D;
struct FSlateBrush;

// True for "credits" (any case) always; otherwise once per process, for a
// level start without a YelkScreen= value (the first call sets the flag).
YELKRALLYUE_API bool ShouldShowCredits(const FString& ScreenValue);

// A logo's drawn size: Height high, as wide as the texture's aspect gives.
YELKRALLYUE_API FVector2D CreditsLogoSize(int32 TextureWidth, int32 TextureHeight, float Height);

// Keeps a texture from the garbage collector for as long as its brush
// draws it.
struct YELKRALLYUE_API FYelkImageBrushHolder
{
	FYelkImageBrushHolder(UTexture2D* InTexture, const FVector2D& Size);
	~FYelkImageBrushHolder();
	FYelkImageBrushHolder(const FYelkImageBrushHolder&) = delete;
	FYelkImageBrushHolder& operator=(const FYelkImageBrushHolder&) = delete;

	UTexture2D* Texture = nullptr;
	TUniquePtr<FSlateBrush> Brush;
};

class YELKRALLYUE_API SYelkCredits : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SYelkCredits) : _bHold(false) {}
	SLATE_ARGUMENT(bool, bHold)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	// Called once when the fade-out has ended; taken out of the widget then.
	TFunction<void()> OnFinished;

	// The alpha of the whole card: the fade-in times the fade-out.
	float GetAlpha() const;
	float GetElapsed() const { return Elapsed; }
	float GetFadeOut() const { return FadeOut; }
	bool IsFinished() const { return bFinished; }
	// The logo brushes that loaded (product, partner).
	const TArray<TSharedPtr<FYelkImageBrushHolder>>& GetBrushes() const { return Brushes; }
	// Starts the fade-out unless it runs already.
	void Skip();

	void Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime) override;
	FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnTouchStarted(const FGeometry& MyGeometry, const FPointerEvent& InTouchEvent) override;
	bool SupportsKeyboardFocus() const override { return true; }

private:
	TSharedRef<SWidget> MakeLogo(const TCHAR* File, float Height, const TCHAR* Fallback);

	TArray<TSharedPtr<FYelkImageBrushHolder>> Brushes;
	float Elapsed = 0.0f;
	float FadeOut = -1.0f;
	bool bHold = false;
	bool bFinished = false;
};
