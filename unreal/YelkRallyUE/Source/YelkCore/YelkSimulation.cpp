// UYelkSimulation: construction, destruction and the holder of the session.
#include "YelkSimulation.h"
#include "YelkCarIds.h"
#include "YelkSessionHolder.h"

UYelkSimulation::UYelkSimulation()
	: OppCar(YelkDefaultOpponentCarId())
{
}

// The holder's type is complete here, so the owning pointer can free it.
UYelkSimulation::~UYelkSimulation() = default;

void UYelkSimulation::BeginDestroy()
{
	// The session frees the core's world, memory image, recordings and keyframes.
	Holder.Reset();
	UObject::BeginDestroy();
}

FYelkSessionHolder& UYelkSimulation::EnsureHolder()
{
	if (!Holder)
	{
		Holder = MakeUnique<FYelkSessionHolder>();
	}
	return *Holder;
}

bool UYelkSimulation::IsRunning() const
{
	return Holder && Holder->bRunning;
}

void UYelkSimulation::UpdateSubSteps()
{
	// At least 1, with no upper bound here: the session clamps every step to 1 .. 64.
	SubSteps = Holder->Settings.substeps_per_frame();
}

void UYelkSimulation::SavePreviousRecords()
{
	PreviousPose = BuildPlayerPose();
	FYelkTrailerState Trailer;
	GetTrailerState(Trailer);
	PreviousTrailer = Trailer;
	PreviousOpponentPose = BuildOpponentPose();
}
