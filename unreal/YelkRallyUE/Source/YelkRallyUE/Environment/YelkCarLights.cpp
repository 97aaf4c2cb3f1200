// The car lights: two head lights and two tail lights that the environment
// puts on the player's car pawn and switches on at night.
#include "Environment/YelkEnvironment.h"

#include "Components/PointLightComponent.h"
#include "Components/SpotLightComponent.h"
#include "Engine/World.h"
#include "Environment/YelkLighting.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Car/YelkCarView.h"
#include "ProceduralMeshComponent.h"
#include "YelkSimulation.h"

namespace
{
	// The body's bounds in its own space: the box around every section's
	// vertices (centre and half extent); false for a body with no vertex.
	bool LocalBox(const UProceduralMeshComponent& Body, FVector& OutCentre, FVector& OutHalf)
	{
		bool bAny = false;
		FVector Low(0.0);
		FVector High(0.0);
		for (int32 Index = 0; Index < Body.GetNumSections(); ++Index)
		{
			const FProcMeshSection* Section = Body.GetProcMeshSection(Index);
			if (Section == nullptr)
			{
				continue;
			}
			for (const FProcMeshVertex& Vertex : Section->ProcVertexBuffer)
			{
				const FVector& P = Vertex.Position;
				if (!bAny)
				{
					Low = P;
					High = P;
					bAny = true;
					continue;
				}
				Low = FVector(FMath::Min(Low.X, P.X), FMath::Min(Low.Y, P.Y), FMath::Min(Low.Z, P.Z));
				High = FVector(FMath::Max(High.X, P.X), FMath::Max(High.Y, P.Y), FMath::Max(High.Z, P.Z));
			}
		}
		OutCentre = (Low + High) * 0.5;
		OutHalf = (High - Low) * 0.5;
		return bAny;
	}
}

void AYelkEnvironment::AttachCarLights()
{
	UWorld* World = GetWorld();
	APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
	APawn* CarPawn = Player ? Player->GetPawn() : nullptr;
	const IYelkCarView* Pawn = YelkCarViewOf(CarPawn);
	if (Pawn == nullptr || Pawn->GetCarSim() == nullptr || Pawn->GetCarBody() == nullptr || CarPawn->GetRootComponent() == nullptr)
	{
		return;
	}
	// Set before the size test, so a body still being built is retried next tick.
	LitPawn = CarPawn;
	// The car's front lies towards -Sign along the body's local Y axis.
	const double Sign = static_cast<double>(Pawn->GetCarSim()->ModelForwardSign);
	FVector O;
	FVector H;
	if (!LocalBox(*Pawn->GetCarBody(), O, H) || H.Y < 50.0)
	{
		LitPawn = nullptr;
		return;
	}
	const double Lateral = FMath::Min(0.75 * H.X, 55.0);
	const double HeadY = O.Y - Sign * (H.Y + 9.0);
	const double HeadZ = O.Z - H.Z + 0.75 * 2.0 * H.Z;
	const double TailY = O.Y + Sign * (H.Y + 15.0);
	const double TailZ = O.Z - H.Z + 0.45 * 2.0 * H.Z;
	USceneComponent* Root = CarPawn->GetRootComponent();
	for (const double Side : { -1.0, 1.0 })
	{
		USpotLightComponent* Head = NewObject<USpotLightComponent>(CarPawn);
		Head->SetupAttachment(Root);
		Head->SetMobility(EComponentMobility::Movable);
		// Forward and slightly down.
		Head->SetRelativeLocationAndRotation(FVector(Side * Lateral, HeadY, HeadZ), FVector(0.0, -Sign, -0.05).Rotation());
		Head->SetIntensityUnits(ELightUnits::Unitless);
		Head->bUseInverseSquaredFalloff = false;
		Head->SetLightFalloffExponent(2.5f);
		Head->SetInnerConeAngle(16.0f);
		Head->SetOuterConeAngle(38.0f);
		Head->SetAttenuationRadius(14000.0f);
		Head->SetSourceRadius(6.0f);
		Head->SetLightColor(FLinearColor(1.0f, 0.94f, 0.82f, 1.0f), true);
		Head->SetCastShadows(true);
		Head->RegisterComponent();
		HeadLights.Add(Head);

		UPointLightComponent* Tail = NewObject<UPointLightComponent>(CarPawn);
		Tail->SetupAttachment(Root);
		Tail->SetMobility(EComponentMobility::Movable);
		Tail->SetRelativeLocation(FVector(Side * Lateral, TailY, TailZ));
		Tail->SetIntensityUnits(ELightUnits::Candelas);
		Tail->SetAttenuationRadius(450.0f);
		Tail->SetSourceRadius(4.0f);
		Tail->SetLightColor(FLinearColor(1.0f, 0.05f, 0.03f, 1.0f), true);
		Tail->SetCastShadows(false);
		Tail->RegisterComponent();
		TailLights.Add(Tail);
	}
	UpdateCarLights();
}

void AYelkEnvironment::UpdateCarLights()
{
	const bool bOn = YelkCarLightsOn(NightFactor);
	for (USpotLightComponent* Head : HeadLights)
	{
		if (Head != nullptr)
		{
			Head->SetVisibility(bOn, true);
			Head->SetIntensity(5.0f);
			Head->SetCastShadows(Quality == 3);
		}
	}
	for (UPointLightComponent* Tail : TailLights)
	{
		if (Tail != nullptr)
		{
			Tail->SetVisibility(bOn, true);
			Tail->SetIntensity(0.45f);
		}
	}
}
