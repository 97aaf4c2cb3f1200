/*
 * Keeps the lists of what a scene capture shows or hides, and draws that view into its render
 * target on demand. The list methods only record pointers; CaptureScene reads the lists together
 * with the component's place and settings, so a change shows at the next capture.
 */
#include "Components/SceneCaptureComponent2D.h"

#include "Components/PrimitiveComponent.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Engine/World.h"
#include "Standin/StandinRenderer.h"

void USceneCaptureComponent2D::ShowOnlyComponent(UPrimitiveComponent* InComponent)
{
	if (InComponent != nullptr)
	{
		ShowOnlyComponents.AddUnique(InComponent);
	}
}

// Records the components the actor has at this moment; an actor in ShowOnlyActors has its
// components looked up anew at each capture instead.
void USceneCaptureComponent2D::ShowOnlyActorComponents(AActor* InActor, bool bIncludeFromChildActors)
{
	(void)bIncludeFromChildActors;
	if (InActor == nullptr)
	{
		return;
	}
	TArray<UPrimitiveComponent*> Primitives;
	InActor->GetComponents(Primitives);
	for (UPrimitiveComponent* Primitive : Primitives)
	{
		ShowOnlyComponent(Primitive);
	}
}

void USceneCaptureComponent2D::RemoveShowOnlyComponent(UPrimitiveComponent* InComponent)
{
	ShowOnlyComponents.Remove(InComponent);
}

void USceneCaptureComponent2D::ClearShowOnlyComponents()
{
	ShowOnlyComponents.Empty();
	ShowOnlyActors.Empty();
}

void USceneCaptureComponent2D::HideComponent(UPrimitiveComponent* InComponent)
{
	if (InComponent != nullptr)
	{
		HiddenComponents.AddUnique(InComponent);
	}
}

void USceneCaptureComponent2D::CaptureScene()
{
	if (TextureTarget == nullptr || TextureTarget->SizeX < 1 || TextureTarget->SizeY < 1)
	{
		return;
	}
	FYelkStandinView View;
	View.Location = GetComponentLocation();
	View.Rotation = GetComponentRotation();
	View.FOV = FOVAngle;
	View.Width = TextureTarget->SizeX;
	View.Height = TextureTarget->SizeY;
	View.ShowFlags = ShowFlags;
	View.bSceneCapture = true;
	View.ViewActor = GetOwner();
	View.bUseShowOnlyList = PrimitiveRenderMode == ESceneCapturePrimitiveRenderMode::PRM_UseShowOnlyList;
	// The lists hold weak pointers, so a component or actor destroyed since it was listed is
	// skipped here.
	for (const TWeakObjectPtr<UPrimitiveComponent>& Shown : ShowOnlyComponents)
	{
		if (UPrimitiveComponent* Primitive = Shown.Get())
		{
			View.ShowOnly.Add(Primitive);
		}
	}
	for (const TWeakObjectPtr<AActor>& Shown : ShowOnlyActors)
	{
		if (AActor* Actor = Shown.Get())
		{
			TArray<UPrimitiveComponent*> Primitives;
			Actor->GetComponents(Primitives);
			for (UPrimitiveComponent* Primitive : Primitives)
			{
				View.ShowOnly.Add(Primitive);
			}
		}
	}
	for (const TWeakObjectPtr<UPrimitiveComponent>& Hidden : HiddenComponents)
	{
		if (UPrimitiveComponent* Primitive = Hidden.Get())
		{
			View.Hidden.Add(Primitive);
		}
	}
	FYelkStandinImage Image;
	// When the rendering fails, the target keeps its earlier pixels and the capture is not
	// counted.
	if (YelkRenderStandinView(GetWorld(), View, Image))
	{
		// The pixels are moved, not copied; Image is not read again.
		TextureTarget->GetStandinPixelsForWrite() = MoveTemp(Image.Pixels);
		TextureTarget->NoteStandinCapture();
		++Captures;
	}
}
