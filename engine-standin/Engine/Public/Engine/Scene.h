// Post-process settings: each value counts only where its override flag is set.
// The stand-in's renderer records them and applies none.
#pragma once

#include "CoreMinimal.h"
#include "Math/Color.h"
#include "Math/Vector2D.h"

// Plain data for a view's post-processing: a settings struct pairs values with override flags and
// carries a list of weighted objects. Nothing here links a flag to its value, so code that changes
// a value must also set the flag itself.
class UObject;

enum EAutoExposureMethod : uint8
{
	AEM_Histogram,
	AEM_Basic,
	AEM_Manual,
};

namespace EDynamicGlobalIlluminationMethod
{
	// The namespace keeps None, Lumen and ScreenSpace apart from the same unscoped names in
	// EReflectionMethod.
	enum Type : uint8
	{
		None,
		Lumen,
		ScreenSpace,
	};
}

namespace EReflectionMethod
{
	enum Type : uint8
	{
		None,
		Lumen,
		ScreenSpace,
	};
}

struct FWeightedBlendable
{
	float Weight = 1.0f;
	// A plain pointer, null by default; this struct neither deletes the object nor keeps it alive.
	UObject* Object = nullptr;

	FWeightedBlendable() = default;
	FWeightedBlendable(float InWeight, UObject* InObject) : Weight(InWeight), Object(InObject) {}
};

struct FWeightedBlendables
{
	TArray<FWeightedBlendable> Array;
};

struct FPostProcessSettings
{
	// With every flag false, a default-made struct overrides nothing, whatever the values below
	// hold. Setting BloomIntensity to 0 counts only once bOverride_BloomIntensity is true too.
	bool bOverride_MotionBlurAmount = false;
	bool bOverride_MotionBlurMax = false;
	bool bOverride_AutoExposureMethod = false;
	bool bOverride_AutoExposureBias = false;
	bool bOverride_AutoExposureMinBrightness = false;
	bool bOverride_AutoExposureMaxBrightness = false;
	bool bOverride_AutoExposureApplyPhysicalCameraExposure = false;
	bool bOverride_BloomIntensity = false;
	bool bOverride_LensFlareIntensity = false;
	bool bOverride_LensFlareBokehSize = false;
	bool bOverride_VignetteIntensity = false;
	bool bOverride_DynamicGlobalIlluminationMethod = false;
	bool bOverride_ReflectionMethod = false;
	bool bOverride_SceneColorTint = false;
	bool bOverride_ColorSaturation = false;

	float MotionBlurAmount = 0.5f;
	float MotionBlurMax = 5.0f;
	EAutoExposureMethod AutoExposureMethod = AEM_Histogram;
	float AutoExposureBias = 1.0f;
	float AutoExposureMinBrightness = 0.03f;
	float AutoExposureMaxBrightness = 8.0f;
	bool AutoExposureApplyPhysicalCameraExposure = true;
	float BloomIntensity = 0.675f;
	float LensFlareIntensity = 1.0f;
	float LensFlareBokehSize = 3.0f;
	float VignetteIntensity = 0.4f;
	EDynamicGlobalIlluminationMethod::Type DynamicGlobalIlluminationMethod = EDynamicGlobalIlluminationMethod::Lumen;
	EReflectionMethod::Type ReflectionMethod = EReflectionMethod::Lumen;
	FLinearColor SceneColorTint = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	FVector4 ColorSaturation = FVector4(1.0, 1.0, 1.0, 1.0);
	// Unlike the values above, this list has no override flag; it starts empty.
	FWeightedBlendables WeightedBlendables;
};
