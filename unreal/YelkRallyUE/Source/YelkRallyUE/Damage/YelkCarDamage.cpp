#include "Damage/YelkCarDamage.h"

#include "Components/ActorComponent.h"
#include "GameFramework/Pawn.h"

void CreateCarDamage(APawn* Pawn)
{
	if (Pawn != nullptr)
	{
		NewObject<UActorComponent>(Pawn, TEXT("YelkCarDamage"))->RegisterComponent();
	}
}
