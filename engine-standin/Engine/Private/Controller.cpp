/*
 * Keeps controller and pawn linked one to one, releasing old links on both sides before making a
 * new one.
 */
#include "GameFramework/Controller.h"

#include "GameFramework/Pawn.h"

void AController::Possess(APawn* InPawn)
{
	if (InPawn == nullptr || InPawn == Pawn)
	{
		return;
	}
	if (InPawn->Controller != nullptr && InPawn->Controller != this)
	{
		InPawn->Controller->UnPossess();
	}
	if (Pawn != nullptr)
	{
		UnPossess();
	}
	OnPossess(InPawn);
}

void AController::UnPossess()
{
	if (Pawn != nullptr)
	{
		OnUnPossess();
	}
}

void AController::OnPossess(APawn* InPawn)
{
	Pawn = InPawn;
	InPawn->PossessedBy(this);
}

void AController::OnUnPossess()
{
	APawn* Old = Pawn;
	// Cleared before the pawn is told, so an UnPossess call made from UnPossessed finds nothing to
	// release.
	Pawn = nullptr;
	Old->UnPossessed();
}

void AController::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	UnPossess();
	Super::EndPlay(EndPlayReason);
}
