#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "EngineLogs.h"
#include "Misc/Paths.h"
#include "Framework/Application/SlateApplication.h"
#include "Standin/StandinCanvasPainter.h"
#include "Standin/StandinRenderer.h"
#include "Standin/StandinSlatePainter.h"
#include "Standin/StandinTextRenderPainter.h"
#include "UnrealClient.h"

namespace
{
	constexpr int32 FallbackWidth = 1920;
	constexpr int32 FallbackHeight = 1080;
}

bool YelkRenderStandinFrame(const UWorld* World, int32 Width, int32 Height, bool bShowUI, FYelkStandinImage& OutImage)
{
	FYelkStandinView View;
	if (!YelkMakePlayerView(World, Width, Height, View))
	{
		// No player: a picture of nothing but the sky, as a viewport without
		// a view shows.
		View.Width = Width;
		View.Height = Height;
	}
	TArray<double> ViewDepth;
	const bool bRendered = YelkRenderStandinView(World, View, OutImage, &ViewDepth);
	// Texts placed in the world belong to the scene, beneath the interface,
	// and hidden by what stands in front of them.
	if (bRendered)
	{
		YelkPaintTextRenders(World, View, OutImage, &ViewDepth);
	}
	// The user interface of this frame lies over the scene when asked for:
	// the HUD's canvas first, the Slate widgets over it.
	if (bRendered && bShowUI)
	{
		YelkPaintPlayerHud(World, OutImage);
		YelkPaintSlateElements(FSlateApplication::Get().GetStandinDrawElements(), OutImage);
	}
	return bRendered;
}

bool YelkWriteStandinScreenshot(const UWorld* World, FYelkScreenshot& Shot)
{
	int32 Width = FallbackWidth;
	int32 Height = FallbackHeight;
	if (GEngine != nullptr && GEngine->GameViewport != nullptr)
	{
		FVector2D Size;
		GEngine->GameViewport->GetViewportSize(Size);
		Width = static_cast<int32>(FMath::Clamp(Size.X, 1.0, 16384.0));
		Height = static_cast<int32>(FMath::Clamp(Size.Y, 1.0, 16384.0));
	}
	Shot.WrittenPath = FPaths::IsRelative(Shot.Filename) ? FPaths::Combine(FPaths::ScreenShotDir(), Shot.Filename) : Shot.Filename;
	FYelkStandinImage Image;
	const bool bRendered = YelkRenderStandinFrame(World, Width, Height, Shot.bShowUI, Image);
	if (!bRendered || !YelkWriteStandinPng(Shot.WrittenPath, Image, &Shot.Error))
	{
		UE_LOG(LogEngine, Warning, TEXT("Screenshot %s: %s"), *Shot.WrittenPath, *Shot.Error);
		return false;
	}
	Shot.bWritten = true;
	return true;
}
