// USceneCaptureComponent2D: a camera that renders the scene into a render
// target.
//
// Stand-in: CaptureScene renders at once with the software renderer from the
// component's world transform and field of view into TextureTarget (nothing
// without a target). With PRM_UseShowOnlyList only the listed components
// (and the components of the listed actors) are drawn. Capturing every frame
// or on movement is recorded but not done: the game captures on demand.
#pragma once

#include "Components/SceneComponent.h"
#include "Engine/Scene.h"
#include "Engine/ShowFlags.h"
#include "UObject/WeakObjectPtr.h"

#include "SceneCaptureComponent2D.generated.h"

class AActor;
class UPrimitiveComponent;
class UTextureRenderTarget2D;

enum class ESceneCapturePrimitiveRenderMode : uint8
{
	PRM_LegacySceneCapture,
	PRM_RenderScenePrimitives,
	PRM_UseShowOnlyList,
};

enum ESceneCaptureSource : uint8
{
	SCS_SceneColorHDR,
	SCS_SceneColorHDRNoAlpha,
	SCS_FinalColorLDR,
	SCS_SceneColorSceneDepth,
	SCS_SceneDepth,
	SCS_FinalColorHDR,
};

UCLASS()
class USceneCaptureComponent2D : public USceneComponent
{
	GENERATED_BODY()

public:
	// Horizontal field of view, degrees.
	float FOVAngle = 90.0f;
	UTextureRenderTarget2D* TextureTarget = nullptr;
	ESceneCaptureSource CaptureSource = SCS_SceneColorHDR;
	ESceneCapturePrimitiveRenderMode PrimitiveRenderMode = ESceneCapturePrimitiveRenderMode::PRM_RenderScenePrimitives;
	bool bCaptureEveryFrame = true;
	bool bCaptureOnMovement = true;
	bool bAlwaysPersistRenderingState = false;
	FEngineShowFlags ShowFlags;
	FPostProcessSettings PostProcessSettings;
	float PostProcessBlendWeight = 1.0f;

	TArray<TWeakObjectPtr<UPrimitiveComponent>> ShowOnlyComponents;
	TArray<TWeakObjectPtr<AActor>> ShowOnlyActors;
	TArray<TWeakObjectPtr<UPrimitiveComponent>> HiddenComponents;

	void ShowOnlyComponent(UPrimitiveComponent* InComponent);
	void ShowOnlyActorComponents(AActor* InActor, bool bIncludeFromChildActors = false);
	void RemoveShowOnlyComponent(UPrimitiveComponent* InComponent);
	void ClearShowOnlyComponents();
	void HideComponent(UPrimitiveComponent* InComponent);

	void CaptureScene();
	// Stand-in: how many captures drew.
	int32 GetStandinCaptureCount() const { return Captures; }

private:
	int32 Captures = 0;
};
