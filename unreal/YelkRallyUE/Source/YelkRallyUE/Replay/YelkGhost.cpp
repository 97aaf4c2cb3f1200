#include "Replay/YelkGhost.h"

#include "Pawn/YelkCarPawn.h"

UYelkGhost* CreateGhost(AYelkCarPawn* Pawn)
{
	if (Pawn == nullptr)
	{
		return nullptr;
	}
	UYelkGhost* Ghost = NewObject<UYelkGhost>(Pawn, TEXT("YelkGhost"));
	Ghost->RegisterComponent();
	return Ghost;
}
