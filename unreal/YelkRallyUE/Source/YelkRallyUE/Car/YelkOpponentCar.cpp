#include "Car/YelkOpponentCar.h"

#include "Components/SceneComponent.h"
#include "YelkCarIds.h"
#include "YelkSimulation.h"

AYelkOpponentCar::AYelkOpponentCar()
{
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("OppRoot"));
}

bool AYelkOpponentCar::SetupFromSim(UYelkSimulation* InSim, FString& Error)
{
	if (InSim == nullptr || !InSim->HasOpponent())
	{
		Error = TEXT("závod bez soupeře");
		return false;
	}
	Sim = InSim;
	UpdateFromSim(1.0f);
	return true;
}

void AYelkOpponentCar::UpdateFromSim(float Alpha)
{
	if (Sim == nullptr)
	{
		return;
	}
	const FYelkCarPose Current = Sim->GetOpponentPose();
	if (!Current.bValid)
	{
		return;
	}
	const FYelkCarPose& Previous = Sim->PreviousOpponentPose;
	const double Blend = Previous.bValid ? FMath::Clamp(static_cast<double>(Alpha), 0.0, 1.0) : 1.0;
	const FVector Location = Previous.bValid ? Previous.Location + (Current.Location - Previous.Location) * Blend : Current.Location;
	const FQuat Rotation = Previous.bValid ? FQuat::Slerp(Previous.Rotation, Current.Rotation, Blend) : Current.Rotation;
	SetActorLocationAndRotation(Location, Rotation);
}

FString DefaultOpponentCarId()
{
	return YelkDefaultOpponentCarId();
}

FString OpponentDriverName(int32 Index)
{
	static const TCHAR* const Names[] = { TEXT("Bára"), TEXT("Olda"), TEXT("Kuba"), TEXT("Dáša"), TEXT("Vilém"), TEXT("Zora") };
	return Index >= 1 && Index <= 6 ? FString(Names[Index - 1]) : FString();
}
