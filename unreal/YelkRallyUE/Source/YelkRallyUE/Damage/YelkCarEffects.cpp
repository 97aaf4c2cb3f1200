/*
 * Attaches an inert component to a live pawn, which owns it; a null pawn is ignored.
 */
#include "Damage/YelkCarEffects.h"

#include "Components/ActorComponent.h"
#include "GameFramework/Pawn.h"

void CreateCarEffects(APawn* Pawn)
{
	if (Pawn != nullptr)
	{
		NewObject<UActorComponent>(Pawn, TEXT("YelkCarEffects"))->RegisterComponent();
	}
}
