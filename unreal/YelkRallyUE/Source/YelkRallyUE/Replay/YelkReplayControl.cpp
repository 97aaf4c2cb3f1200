#include "Replay/YelkReplayControl.h"

#include "Pawn/YelkCarPawn.h"

UYelkReplayControl::UYelkReplayControl()
{
	PrimaryComponentTick.TickGroup = TG_PrePhysics;
}

void CreateReplayControl(AYelkCarPawn* Pawn)
{
	if (Pawn != nullptr)
	{
		NewObject<UYelkReplayControl>(Pawn, TEXT("YelkReplayControl"))->RegisterComponent();
	}
}

float ScaleReplayDeltaTime(AYelkCarPawn* Pawn, float DeltaSeconds)
{
	return DeltaSeconds;
}
