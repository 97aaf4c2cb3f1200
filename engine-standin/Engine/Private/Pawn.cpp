/*
 * Keeps the pawn's side of possession: a controller pointer, set by PossessedBy and cleared by
 * UnPossessed, from which the player checks are derived.
 */
#include "GameFramework/Pawn.h"

#include "GameFramework/Controller.h"
#include "GameFramework/PlayerController.h"

APawn::APawn()
{
	PrimaryActorTick.bCanEverTick = true;
}

APlayerController* APawn::GetLocalViewingPlayerController() const
{
	// Null both without a controller and with one that is not a player's.
	return dynamic_cast<APlayerController*>(Controller);
}

bool APawn::IsPlayerControlled() const
{
	return GetLocalViewingPlayerController() != nullptr;
}

void APawn::PossessedBy(AController* NewController)
{
	Controller = NewController;
}

void APawn::UnPossessed()
{
	Controller = nullptr;
}
