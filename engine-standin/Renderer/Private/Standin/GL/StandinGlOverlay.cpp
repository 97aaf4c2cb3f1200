/*
 * Paints texts, HUD and Slate elements as a pair of pictures that can later be laid over a scene.
 * The same painting is done once over black and once over white; the first is the colour to add,
 * and the difference of the two is the part of the scene that shows through.
 * YelkPaintInterfaceOverlay supplies the painting to YelkPaintOverlay, and YelkLayInterfaceOverlay
 * joins the finished pair with a scene. This way the painters need not keep an opacity of their
 * own.
 */
#include "Standin/StandinGlOverlay.h"

#include "Components/TextRenderComponent.h"
#include "Engine/Canvas.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/HUD.h"
#include "GameFramework/PlayerController.h"
#include "Standin/StandinCanvasPainter.h"
#include "Standin/StandinSlatePainter.h"
#include "Standin/StandinTextRenderPainter.h"
#include "Standin/StandinThreads.h"

#include <algorithm>
#include <memory>

namespace
{
	constexpr int32 PixelsPerRun = 65536;

	// A picture of the size in one colour, in the memory it had when it
	// already has the size (a frame's pictures are made again every frame).
	void Fill(FYelkStandinImage& Picture, int32 Width, int32 Height, const FColor& Colour)
	{
		if (Picture.Width != Width || Picture.Height != Height || Picture.Pixels.Num() != Width * Height)
		{
			Picture = YelkMakeStandinImage(Width, Height, Colour);
			return;
		}
		const int32 Count = Picture.Pixels.Num();
		FColor* const Pixels = Picture.Pixels.GetData();
		// The number of runs is rounded up: 100000 pixels make 2 runs, the second ending at Count
		// instead of at 131072.
		YelkParallelFor((Count + PixelsPerRun - 1) / PixelsPerRun, [&](int32 Run) {
			std::fill(Pixels + Run * PixelsPerRun, Pixels + FMath::Min(Count, (Run + 1) * PixelsPerRun), Colour);
		});
	}
}

// Paint is called twice and has to paint the same things both times, or the difference means
// nothing. A grey of 200 at half opacity comes out as 100 over black and about 228 over white, so
// Ink is 100 and Through is 128.
void YelkPaintOverlay(int32 Width, int32 Height, const TFunction<void(FYelkStandinImage& Picture)>& Paint, FYelkInterfaceOverlay& Out)
{
	Fill(Out.Ink, Width, Height, FColor(0, 0, 0, 255));
	Fill(Out.Through, Width, Height, FColor(255, 255, 255, 255));
	Paint(Out.Ink);
	Paint(Out.Through);
	const int32 Count = Out.Ink.Pixels.Num();
	FColor* const Through = Out.Through.Pixels.GetData();
	const FColor* const Ink = Out.Ink.Pixels.GetData();
	auto Less = [](uint8 White, uint8 Black) { return static_cast<uint8>(White > Black ? White - Black : 0); };
	YelkParallelFor((Count + PixelsPerRun - 1) / PixelsPerRun, [&](int32 Run) {
		const int32 End = FMath::Min(Count, (Run + 1) * PixelsPerRun);
		for (int32 Index = Run * PixelsPerRun; Index < End; ++Index)
		{
			// Over white a channel never comes out darker than over black;
			// were rounding to make it so, nothing shows through.
			FColor& T = Through[Index];
			const FColor& K = Ink[Index];
			T = FColor(Less(T.R, K.R), Less(T.G, K.G), Less(T.B, K.B), 255);
		}
	});
}

void YelkPaintInterfaceOverlay(const UWorld* World, const FYelkStandinView& View, bool bShowUI, const TArray<double>* ViewDepth,
	FYelkInterfaceOverlay& Out)
{
	// The HUD draws its canvas once; both pictures paint the same items.
	APlayerController* Player = World != nullptr ? World->GetFirstPlayerController() : nullptr;
	AHUD* Hud = Player != nullptr ? Player->GetHUD() : nullptr;
	UCanvas Canvas;
	const bool bHud = bShowUI && Hud != nullptr && IsValid(Hud) && Hud->bShowHUD;
	if (bHud)
	{
		Canvas.Init(View.Width, View.Height);
		Hud->PostRender(&Canvas);
	}
	// Slate's elements are made ready for painting once, for both pictures
	// (they have one size), as YelkPaintSlateElements makes them for one.
	const TArray<const FSlateDrawElement*> Sorted =
		bShowUI ? FSlateApplication::Get().GetStandinDrawElements().GetSortedElements() : TArray<const FSlateDrawElement*>();
	// Filled inside the first of the two calls, because the list takes a picture when it is made;
	// the second call finds it ready.
	std::unique_ptr<FYelkSlatePaintList> Slate;
	TArray<FYelkPaintRows> SlateRows;
	YelkPaintOverlay(
		View.Width, View.Height,
		[&](FYelkStandinImage& Picture) {
			// The order decides what covers what: texts in the world lie under the HUD, and the
			// HUD under Slate.
			YelkPaintTextRenders(World, View, Picture, ViewDepth);
			if (bHud)
			{
				YelkPaintCanvas(Canvas, Picture);
			}
			if (!bShowUI || Picture.Width <= 0 || Picture.Height <= 0)
			{
				return;
			}
			if (Slate == nullptr)
			{
				Slate = std::make_unique<FYelkSlatePaintList>(Sorted, Picture);
				for (int32 Index = 0; Index < Slate->Num(); ++Index)
				{
					SlateRows.Add(Slate->GetRows(Index));
				}
			}
			YelkPaintJobsInBands(Picture, SlateRows, [&](int32 Job, const FYelkPaintRows& Rows) { Slate->Paint(Job, Picture, Rows); });
		},
		Out);
}

void YelkLayInterfaceOverlay(const FYelkInterfaceOverlay& Overlay, FYelkStandinImage& InOutScene)
{
	// A pair of another size than the scene leaves the scene as it is.
	if (Overlay.Ink.Pixels.Num() != InOutScene.Pixels.Num() || Overlay.Through.Pixels.Num() != InOutScene.Pixels.Num())
	{
		return;
	}
	auto Lay = [](uint8 Ink, uint8 Through, uint8 Scene) {
		// Adding 127 rounds the division to the nearest: Ink 100, Through 128 and Scene 200 give
		// 100 + 25727 / 255 = 200. The sum is held at 255 because the two roundings can push it
		// past a byte.
		const int32 Shown = Ink + (Through * Scene + 127) / 255;
		return static_cast<uint8>(Shown < 255 ? Shown : 255);
	};
	for (int32 Index = 0; Index < InOutScene.Pixels.Num(); ++Index)
	{
		const FColor& K = Overlay.Ink.Pixels[Index];
		const FColor& T = Overlay.Through.Pixels[Index];
		FColor& S = InOutScene.Pixels[Index];
		S = FColor(Lay(K.R, T.R, S.R), Lay(K.G, T.G, S.G), Lay(K.B, T.B, S.B), 255);
	}
}

bool YelkWorldHasTextRenders(const UWorld* World)
{
	if (World == nullptr)
	{
		return false;
	}
	// One text that is registered and visible, on an actor that is not hidden, settles the answer.
	for (const AActor* Actor : World->GetActors())
	{
		if (Actor == nullptr || Actor->IsHidden())
		{
			continue;
		}
		for (const UActorComponent* Component : Actor->GetComponents())
		{
			// The cast gives null for a null component as well as for one of another class, so
			// both are passed over.
			const UTextRenderComponent* Text = dynamic_cast<const UTextRenderComponent*>(Component);
			if (Text != nullptr && Text->IsRegistered() && Text->IsVisible())
			{
				return true;
			}
		}
	}
	return false;
}
