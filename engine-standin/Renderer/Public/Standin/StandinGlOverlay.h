// The interface of a frame for a scene drawn on the card: the world's texts,
// the HUD canvas and the Slate interface painted by the software painters on
// a black picture and on a white one. Every painter blends "over" in sRGB
// bytes, which is affine in what lies beneath, so the black picture is what
// the interface adds (Ink) and the white one less the black one how much of
// what lies beneath shows through, per channel (Through):
//   shown = Ink + Through × scene / 255.
#pragma once

#include "CoreMinimal.h"
#include "Standin/StandinRenderer.h"
#include "Templates/Function.h"

class UWorld;

struct FYelkInterfaceOverlay
{
	FYelkStandinImage Ink;
	FYelkStandinImage Through;
};

// The overlay of whatever Paint paints (in a fixed order, the same both
// times) over a picture of the size.
void YelkPaintOverlay(int32 Width, int32 Height, const TFunction<void(FYelkStandinImage& Picture)>& Paint, FYelkInterfaceOverlay& Out);

// A frame's interface. ViewDepth (the scene's depth along the view axis per pixel, 0 where
// nothing is) hides texts behind surfaces, as over the software picture.
void YelkPaintInterfaceOverlay(const UWorld* World, const FYelkStandinView& View, bool bShowUI, const TArray<double>* ViewDepth,
	FYelkInterfaceOverlay& Out);

// The overlay laid over a picture of its size, on the processor.
void YelkLayInterfaceOverlay(const FYelkInterfaceOverlay& Overlay, FYelkStandinImage& InOutScene);

// Whether the world holds a text placed in it that a frame could show.
bool YelkWorldHasTextRenders(const UWorld* World);
