// The stand-in's software renderer: turns what a world holds into pictures,
// so that screenshots and scene captures become real images.
//
// What it draws: the visible sections of registered primitives (procedural
// meshes) with their vertex colours, as one-sided triangles (a face is seen
// from where its corners run counter-clockwise, as the game winds them),
// with a z-buffer and perspective-correct interpolation. Colours are lit per vertex:
//   ambient  sky lights: intensity × 0.35 × (0.75 + 0.25 × normal.Z), when
//            the view shows sky lighting;
//   direct   directional lights: colour × intensity × 0.1 × max(0, n·l);
//            point and spot lights within their attenuation radius:
//            colour × intensity × 0.1 × (1 − (d/R)²)^E × max(0, n·l), E the
//            falloff exponent (2 with inverse-squared falloff), spot lights
//            faded from the inner to the outer cone;
// only lights whose lighting channels meet the primitive's count; near
// point and spot lights faces are cut until no edge is longer than an eighth
// of the distance to the nearest one. Where nothing is drawn the sky shows:
// with a sky atmosphere a gradient from the horizon's pale blue to the
// zenith's deep blue (a haze below the horizon), otherwise black. The sky and
// the sky light's ambient are scaled by the sky's brightness, which follows
// the atmosphere sun's elevation; that sun is dimmed and warmed through the
// air below 20 degrees. Height fog (the first visible one) blends drawn pixels
// towards its in-scattering colour by the optical depth along the view ray:
// extinction FogDensity / 10000 per unit at the fog's height, falling off by
// FogHeightFalloff / 1000 per unit of height, from StartDistance on, capped
// at FogMaxOpacity. Sprite materials' particles (soft, round, lit) and
// translucent and additive sections are blended over the opaque picture by
// each pixel's alpha. A material's stand-in shader gives its sections'
// colours per vertex, lit or unlit; two-sided materials show back faces.
// Unbound post-process volumes give exposure (2^(0.1 - X) for a fixed
// exposure X), saturation and tint, in that order.
//
// What it leaves out: materials' shading models and per-pixel textures (a
// material draws its vertex colours, its shader's per-vertex colours or its
// sprite look), shadows, reflections, bloom and tone mapping (the linear
// result is encoded to sRGB), blendables, anti-aliasing, and every primitive
// that is not a mesh section (user interface, canvas).
//
// Deterministic: coverage is decided in fixed-point integers, the rest is
// plain IEEE arithmetic in a fixed order, so the same scene gives the same
// pixels on every run and with every compiler. The work is spread over the
// renderer's threads (Standin/StandinThreads.h) so that every pixel still
// sees its writes in the single-threaded order: the pictures do not depend
// on the thread count.
#pragma once

#include "CoreMinimal.h"
#include "Engine/ShowFlags.h"
#include "Math/Color.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"

class AActor;
class UPrimitiveComponent;
class UWorld;
struct FYelkScreenshot;

// A picture: Width × Height sRGB colours, rows from the top.
struct FYelkStandinImage
{
	int32 Width = 0;
	int32 Height = 0;
	TArray<FColor> Pixels;

	const FColor& At(int32 X, int32 Y) const { return Pixels[Y * Width + X]; }
};

struct FYelkStandinView
{
	FVector Location = FVector::ZeroVector;
	FRotator Rotation = FRotator::ZeroRotator;
	// Horizontal field of view in degrees, kept to 1 .. 170.
	float FOV = 90.0f;
	int32 Width = 1280;
	int32 Height = 720;
	// Black bars keep the picture at AspectRatio (width / height).
	bool bConstrainAspectRatio = false;
	float AspectRatio = 1.777778f;
	FEngineShowFlags ShowFlags;
	// A scene capture draws primitives marked visible in captures only and
	// leaves out those hidden in captures; the main view does the opposite.
	bool bSceneCapture = false;
	// The actor the view belongs to: its owner-no-see primitives are left out
	// and only-owner-see primitives of other actors too.
	const AActor* ViewActor = nullptr;
	// When set, only these primitives are drawn.
	bool bUseShowOnlyList = false;
	TArray<const UPrimitiveComponent*> ShowOnly;
	TArray<const UPrimitiveComponent*> Hidden;
};

// Renders the view of the world; false (an empty image) for a size below 1
// or above 16384 on a side. With OutViewDepth, also each pixel's depth along
// the view's axis of the nearest surface drawn there (0 where none is, the
// sky and the black bars), row by row as the image's pixels.
bool YelkRenderStandinView(const UWorld* World, const FYelkStandinView& View, FYelkStandinImage& OutImage,
	TArray<double>* OutViewDepth = nullptr);
// The first player's view (its camera manager's), at the given size; false
// without a player controller.
bool YelkMakePlayerView(const UWorld* World, int32 Width, int32 Height, FYelkStandinView& OutView);

// An 8-bit RGB PNG of the image, written through libpng (folders made on the
// way); false with the reason.
bool YelkWriteStandinPng(const FString& Path, const FYelkStandinImage& Image, FString* OutError = nullptr);
// The largest side a PNG is ever decoded at.
inline constexpr int32 YelkMaxStandinPngSide = 16384;
// A PNG file read back (any bit depth and colour type libpng expands to 8-bit
// RGBA). The size in its header is checked before anything is decoded: a
// picture wider or taller than MaxSide (at most YelkMaxStandinPngSide) is
// refused with the reason in OutError.
bool YelkReadStandinPng(const FString& Path, FYelkStandinImage& OutImage, FString* OutError = nullptr,
	int32 MaxSide = YelkMaxStandinPngSide);
// The same from the bytes of a PNG file in memory.
bool YelkDecodeStandinPng(const TArray<uint8>& Bytes, FYelkStandinImage& OutImage, FString* OutError = nullptr,
	int32 MaxSide = YelkMaxStandinPngSide);
// 32-bit FNV-1a of the width, height and the R, G, B bytes of every pixel.
uint32 YelkHashStandinImage(const FYelkStandinImage& Image);

// What the first player sees at the size: the view (the sky alone without a
// player), and with bShowUI the HUD's canvas and the Slate interface of the
// frame over it. Screenshots and the window show this.
bool YelkRenderStandinFrame(const UWorld* World, int32 Width, int32 Height, bool bShowUI, FYelkStandinImage& OutImage);

// A taken screenshot request: the first player's view at the game
// viewport's size, written where the request names (relative names inside
// FPaths::ScreenShotDir()); the outcome is noted on the shot.
bool YelkWriteStandinScreenshot(const UWorld* World, FYelkScreenshot& Shot);
