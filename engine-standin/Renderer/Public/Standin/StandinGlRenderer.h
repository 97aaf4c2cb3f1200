// The stand-in renderer's OpenGL 3.3 back end: the window's frames drawn on
// the graphics card. The software renderer stays the reference: headless
// runs, screenshots and picture hashes never come from here.
//
// What it draws is what the software renderer draws of the same world, from
// the same gathered scene: mesh sections with their vertex colours, lit per
// corner by the sky light and the directional lights (and per pixel by the
// lights at points, where the software renderer cuts faces near them),
// one-sided or two-sided, translucent and additive sections blended over
// the opaque picture with their material's opacity, particles and soft quads
// as camera-facing discs and streaks, then per pixel the height fog, the sky,
// the post-process look and the sRGB encoding. The interface (world texts,
// the HUD canvas, Slate) is painted by the software painters from the same
// paint lists, once on black and once on white, and laid over the scene on
// the card from the two: the white picture less the black one is how much of
// the scene shows through in each channel, the black one what the interface
// adds. Debug lines are drawn last, widened on screen to their width.
//
// Mesh sections upload once and again only when their vertices or indices
// change; instance transforms are kept relative to an anchor near the eye
// that moves in large steps, so still instances upload only when they move.
// Shaders are GLSL files of engine-standin/Renderer/Shaders, compiled when the back
// end starts (a failure names the file and carries the compiler's log).
//
// All calls need the OpenGL 3.3 context current that Init ran in (the
// window's, or Standin/StandinGlOffscreenContext.h's). Stand-in only.
#pragma once

#include "CoreMinimal.h"
#include "Standin/StandinRenderer.h"

#include <memory>

class UWorld;

class FYelkGlRenderer
{
public:
	FYelkGlRenderer();
	~FYelkGlRenderer();
	FYelkGlRenderer(const FYelkGlRenderer&) = delete;
	FYelkGlRenderer& operator=(const FYelkGlRenderer&) = delete;

	// Compiles the shaders and makes the buffers; false with the reason
	// (an OpenGL older than 3.3, a shader's log).
	bool Init(FString* OutError = nullptr);
	// What the card calls itself (GL_RENDERER), once Init ran.
	FString GetDescription() const;

	// The first player's frame (the sky alone without a player) at the size,
	// with the interface over it when bShowUI: into the back end's frame,
	// queued on the card (nothing waits for it).
	bool DrawFrame(const UWorld* World, int32 Width, int32 Height, bool bShowUI);
	// The same from a given view (its size the frame's; false for a size
	// below 1 or above 16384 on a side).
	bool DrawView(const UWorld* World, const FYelkStandinView& View, bool bShowUI);
	// The last frame scaled into the bound window's drawable of the size, at
	// the rectangle (rows from the top), black around it.
	void ShowFrame(int32 OutWidth, int32 OutHeight, int32 X, int32 Y, int32 W, int32 H) const;
	// Waits until the card has drawn everything asked of it: for
	// measurements only, never in the frame loop.
	void WaitForCard() const;
	// The last frame read back from the card (waits for it), rows from the top.
	bool ReadFrame(FYelkStandinImage& OutImage) const;
	// The processor's part of the last frame, which stays on the processor
	// whatever the card: gathering the scene and planning its draws, and
	// painting the interface (seconds of the steady clock).
	struct FFrameCost
	{
		double SceneSeconds = 0.0;
		double InterfaceSeconds = 0.0;
	};
	FFrameCost GetLastFrameCost() const;
	// How many times mesh sections were uploaded since Init: once each when
	// first drawn, again only when their vertices or indices changed.
	int64 GetMeshUploads() const;
	// What ShowFrame shows in the window's drawable, read back.
	bool ReadWindow(int32 OutWidth, int32 OutHeight, int32 X, int32 Y, int32 W, int32 H, FYelkStandinImage& OutImage) const;

	struct FImpl;

private:
	std::unique_ptr<FImpl> Impl;
};

// How far two pictures of the same size lie apart: the mean absolute
// difference per channel (R, G, B, in bytes) and the share of pixels whose
// largest channel difference exceeds the threshold. False when the sizes differ.
struct FYelkImageDifference
{
	double MeanAbsolute[3] = { 0.0, 0.0, 0.0 };
	double ShareOver = 0.0;
};
bool YelkCompareStandinImages(const FYelkStandinImage& A, const FYelkStandinImage& B, int32 Threshold, FYelkImageDifference& Out);
