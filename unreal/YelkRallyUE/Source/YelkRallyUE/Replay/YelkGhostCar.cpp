/*
 * Makes a shaded copy of the player's car and moves it about as the ghost. SpawnGhostCar has
 * CopyGhostCarMesh gather the body and wheel sections into one buffer, uploads that as section 0
 * of a mesh on a new actor, and hands back the mesh and its material for PlaceGhostCar to drive.
 * GhostShade sets the vertex colours once, during the copy, so the shading turns with the car and
 * does not answer to the scene's lights. After the spawn only the pose, the fade and the hidden
 * flag change.
 */
#include "Replay/YelkGhostCar.h"

#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Materials/MaterialInterface.h"
#include "Pawn/YelkCarPawn.h"
#include "ProceduralMeshComponent.h"
#include "UObject/UObjectGlobals.h"

#include <cmath>

namespace
{
	// Component space to the car root's space: through the world, so that a
	// mesh at any depth under the root lands where it is drawn.
	void CopySections(const UProceduralMeshComponent& Component, const FTransform& Root, FYelkGhostCarMesh& Out)
	{
		const FTransform& ToWorld = Component.GetComponentTransform();
		// The right-hand rotation acts first: out of the component into the world, then back into
		// the root's frame. Scale is left out, so it cannot skew the normals.
		const FQuat Turn = Root.GetRotation().Inverse() * ToWorld.GetRotation();
		for (int32 Index = 0; Index < Component.GetNumSections(); ++Index)
		{
			const FProcMeshSection* Section = Component.GetProcMeshSection(Index);
			if (Section == nullptr || !Section->bSectionVisible || Section->ProcVertexBuffer.Num() == 0)
			{
				continue;
			}
			// A section's indices count from its own first vertex, so they are shifted by what is
			// already in Out: after 100 vertices, corner 2 becomes 102.
			const int32 Base = Out.Vertices.Num();
			for (const FProcMeshVertex& Vertex : Section->ProcVertexBuffer)
			{
				Out.Vertices.Add(Root.InverseTransformPosition(ToWorld.TransformPosition(Vertex.Position)));
				FVector Normal = Turn.RotateVector(Vertex.Normal);
				const double Length2 = Normal.SizeSquared();
				// A normal of almost no length has no direction to divide out, so it is taken as
				// straight up. GhostShade needs unit length.
				if (Length2 < 1e-6)
				{
					Normal = FVector(0.0, 0.0, 1.0);
				}
				else if (Length2 != 1.0)
				{
					Normal /= std::sqrt(Length2);
				}
				Out.Normals.Add(Normal);
				Out.Colours.Add(GhostShade(Normal));
			}
			for (const uint32 Corner : Section->ProcIndexBuffer)
			{
				Out.Triangles.Add(Base + static_cast<int32>(Corner));
			}
		}
	}
}

FLinearColor GhostShade(const FVector& Normal)
{
	// A normal along the light gives D = 1, A = 1.1, H = 0.35 and so about (0.53, 0.79, 1.45, 1);
	// one facing away keeps the base (0.056, 0.14, 0.35, 1).
	const FVector Light = FVector(0.35, 0.25, 0.9).GetSafeNormal();
	const double D = FMath::Max(FVector::DotProduct(Normal, Light), 0.0);
	const double A = 0.75 * D + 0.35;
	const double D2 = D * D;
	const double D4 = D2 * D2;
	const double H = 0.35 * D4 * D4;
	return FLinearColor(static_cast<float>(0.16 * A + H), static_cast<float>(0.4 * A + H), static_cast<float>(A + H), 1.0f);
}

bool CopyGhostCarMesh(const AYelkCarPawn& Pawn, FYelkGhostCarMesh& Out)
{
	// Cleared first, so a refused copy leaves no geometry from an earlier call. Body and root are
	// required, while a null wheel is skipped.
	Out = FYelkGhostCarMesh();
	if (Pawn.Body == nullptr || Pawn.CarRoot == nullptr)
	{
		return false;
	}
	const FTransform Root = Pawn.CarRoot->GetComponentTransform();
	auto Copy = [&](const UProceduralMeshComponent* Component)
	{
		if (Component != nullptr)
		{
			CopySections(*Component, Root, Out);
		}
	};
	Copy(Pawn.Body);
	for (const UProceduralMeshComponent* Wheel : Pawn.WheelMeshes)
	{
		Copy(Wheel);
	}
	return Out.Vertices.Num() > 0 && Out.Triangles.Num() > 0;
}

UProceduralMeshComponent* SpawnGhostCar(AYelkCarPawn& Pawn, UMaterialInstanceDynamic*& OutMaterial)
{
	OutMaterial = nullptr;
	UWorld* World = Pawn.GetWorld();
	UMaterialInterface* Material = LoadObject<UMaterialInterface>(nullptr, YelkGhostMaterialPath, nullptr, LOAD_NoWarn | LOAD_Quiet);
	FYelkGhostCarMesh Copied;
	// The copy is tested last and before the spawn: nothing is copied without a world and
	// material, and a failure leaves no empty actor behind.
	if (World == nullptr || Material == nullptr || !CopyGhostCarMesh(Pawn, Copied))
	{
		return nullptr;
	}
	AActor* Actor = World->SpawnActor<AActor>(FVector::ZeroVector, FRotator::ZeroRotator);
	if (Actor == nullptr)
	{
		return nullptr;
	}
	UProceduralMeshComponent* Mesh = NewObject<UProceduralMeshComponent>(Actor, TEXT("YelkGhostMesh"));
	Actor->SetRootComponent(Mesh);
	Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	Mesh->SetGenerateOverlapEvents(false);
	Mesh->SetCastShadow(false);
	Mesh->SetReceivesDecals(false);
	Mesh->bUseAsyncCooking = false;
	Mesh->RegisterComponent();
	Mesh->CreateMeshSection_LinearColor(0, Copied.Vertices, Copied.Triangles, Copied.Normals, {}, Copied.Colours, {}, false, false);
	OutMaterial = UMaterialInstanceDynamic::Create(Material, Mesh);
	// Without an instance the mesh is still returned and OutMaterial is null, which PlaceGhostCar
	// allows for.
	if (OutMaterial != nullptr)
	{
		OutMaterial->SetScalarParameterValue(TEXT("Fade"), 0.0f);
		Mesh->SetMaterial(0, OutMaterial);
	}
	Actor->SetActorHiddenInGame(true);
	return Mesh;
}

void PlaceGhostCar(UProceduralMeshComponent& Mesh, UMaterialInstanceDynamic* Material, bool bPlaced, const FVector& Location,
	const FQuat& Rotation, double Fade, bool bVisible)
{
	// Without a new pose the ghost keeps its last place and fade; its visibility is still brought
	// up to date below.
	if (bPlaced)
	{
		Mesh.SetWorldLocationAndRotation(Location, Rotation);
		if (Material != nullptr)
		{
			Material->SetScalarParameterValue(TEXT("Fade"), static_cast<float>(Fade));
		}
	}
	AActor* Actor = Mesh.GetOwner();
	// Hidden equal to wanted visible means the state is wrong, so the actor is touched only when
	// it has to flip.
	if (Actor != nullptr && Actor->IsHidden() == bVisible)
	{
		Actor->SetActorHiddenInGame(!bVisible);
	}
}
