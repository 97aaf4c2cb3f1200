/*
 * Gives a pawn a named sound component, attached to the root before it is registered; null does
 * nothing.
 */
#include "YelkCarAudio.h"

#include "Components/SceneComponent.h"
#include "GameFramework/Pawn.h"

void CreateCarAudio(APawn* Pawn)
{
	if (Pawn == nullptr)
	{
		return;
	}
	USceneComponent* Audio = NewObject<USceneComponent>(Pawn, TEXT("CarAudio"));
	Audio->SetupAttachment(Pawn->GetRootComponent());
	Audio->RegisterComponent();
	Audio->Activate();
}
