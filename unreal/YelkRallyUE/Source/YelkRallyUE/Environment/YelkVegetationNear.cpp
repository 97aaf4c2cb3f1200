// Near vegetation: full-density grass and flowers on the tiles around the
// viewer, one plain instanced component per tile and kind, taken from a pool
// of released components before any new one is made.
#include "Environment/YelkVegetation.h"

#include "Camera/PlayerCameraManager.h"
#include "Components/InstancedStaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "Environment/YelkVegAssets.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Materials/MaterialInstanceDynamic.h"

#include <algorithm>
#include <cmath>

namespace
{
	// Beyond the fill distance by this much a tile is emptied again, so a
	// viewer at the border does not fill and empty it every frame.
	constexpr double ReleaseMargin = 300.0;
	constexpr int32 FillsPerTick = 3;

	// The distance from the viewer to the tile's square.
	double TileDistance(const FYelkVegCell& Cell, double VX, double VZ)
	{
		const double A = FMath::Max(0.0, std::fabs(Cell.CenterX - VX) - YelkVeg::HalfTile);
		const double B = FMath::Max(0.0, std::fabs(Cell.CenterZ - VZ) - YelkVeg::HalfTile);
		return std::sqrt(A * A + B * B);
	}

	// A tile index of a viewer coordinate, clamped far outside the grid first.
	int32 ViewerTile(double V)
	{
		return static_cast<int32>(std::floor(FMath::Clamp(V, -1e7, 1e7) / YelkVeg::TileSize));
	}
}

bool AYelkVegetation::ViewerPosition(double& OutX, double& OutZ) const
{
	APlayerController* Controller = GetWorld()->GetFirstPlayerController();
	if (Controller == nullptr)
	{
		return false;
	}
	FVector Location = FVector::ZeroVector;
	if (Controller->PlayerCameraManager != nullptr)
	{
		Location = Controller->PlayerCameraManager->GetCameraLocation();
	}
	else
	{
		const APawn* Pawn = Controller->GetPawn();
		if (Pawn == nullptr)
		{
			return false;
		}
		if (Pawn->GetRootComponent() != nullptr)
		{
			Location = Pawn->GetRootComponent()->GetComponentLocation();
		}
	}
	OutX = 0.2 * Location.X;
	OutZ = -0.2 * Location.Y;
	return std::isfinite(OutX) && std::isfinite(OutZ);
}

void AYelkVegetation::UpdateNear(bool bUnlimited)
{
	// What a fill needs.
	if (!Site.IsValid() || TuftMesh == nullptr || NearGrassMid == nullptr || NearFlowerMid == nullptr || !(NearDistance > 0.0) ||
		(GrassPerTile < 1 && FlowersPerTile < 1) || GetWorld() == nullptr)
	{
		return;
	}
	double VX = 0.0;
	double VZ = 0.0;
	if (!ViewerPosition(VX, VZ))
	{
		return;
	}
	const int32 ViewColumn = ViewerTile(VX);
	const int32 ViewRow = YelkVeg::GridSize - 1 - ViewerTile(VZ);
	const int32 Radius = 1 - static_cast<int32>(std::floor(-NearDistance / YelkVeg::TileSize));

	// Release the tiles left behind: cleared, hidden, back to the pool.
	Released.Reset();
	for (const auto& Pair : NearCells)
	{
		if (TileDistance(Site->Cells[Pair.Key], VX, VZ) > NearDistance + ReleaseMargin)
		{
			Released.Add(Pair.Key);
		}
	}
	for (const int32 CellIndex : Released)
	{
		for (UInstancedStaticMeshComponent* Component : NearCells[CellIndex])
		{
			Component->ClearInstances();
			Component->SetVisibility(false, true);
			FreeComps.Push(Component);
		}
		NearCells.Remove(CellIndex);
	}

	// Candidates: unfilled growing tiles within the near distance, nearest first.
	Candidates.Reset();
	for (int32 Row = ViewRow - Radius; Row <= ViewRow + Radius; ++Row)
	{
		for (int32 Column = ViewColumn - Radius; Column <= ViewColumn + Radius; ++Column)
		{
			if (Row < 0 || Row >= YelkVeg::GridSize || Column < 0 || Column >= YelkVeg::GridSize)
			{
				continue;
			}
			const int32 CellIndex = Row * YelkVeg::GridSize + Column;
			const FYelkVegCell& Cell = Site->Cells[CellIndex];
			if (Cell.Class == FYelkVegCell::ClassNone || NearCells.Contains(CellIndex))
			{
				continue;
			}
			const double Distance = TileDistance(Cell, VX, VZ);
			if (Distance < NearDistance)
			{
				Candidates.Add(FCandidate{ Distance, CellIndex });
			}
		}
	}
	// Ties go by cell index, so the fill order is the same on every run.
	std::sort(Candidates.begin(), Candidates.end(), [](const FCandidate& A, const FCandidate& B) {
		return A.Distance != B.Distance ? A.Distance < B.Distance : A.CellIndex < B.CellIndex;
	});

	// Fill the nearest, grass then flowers, each tile in one go.
	const int32 Fills = bUnlimited ? Candidates.Num() : FMath::Min(Candidates.Num(), FillsPerTick);
	for (int32 K = 0; K < Fills; ++K)
	{
		const int32 CellIndex = Candidates[K].CellIndex;
		NearCells.Add(CellIndex, TArray<UInstancedStaticMeshComponent*>());
		const FYelkVegCell& Cell = Site->Cells[CellIndex];
		if (GrassPerTile > 0)
		{
			FillNearKind(Cell, CellIndex, false);
		}
		if (FlowersPerTile > 0)
		{
			FillNearKind(Cell, CellIndex, true);
		}
	}
}

void AYelkVegetation::FillNearKind(const FYelkVegCell& Cell, int32 CellIndex, bool bFlower)
{
	ScratchTufts.Reset();
	if (bFlower)
	{
		Cell.ScatterFlowers(FlowersPerTile, 0, ScratchTufts);
	}
	else
	{
		Cell.ScatterGrass(GrassPerTile, 0, ScratchTufts);
	}
	if (ScratchTufts.IsEmpty())
	{
		return;
	}
	ScratchTransforms.Reset();
	ScratchData.Reset();
	for (const FYelkVegScatter& Tuft : ScratchTufts)
	{
		const FYelkScatterInstance Instance = MakeScatterInstance(Tuft, Cell, 1.0f, false, bFlower);
		ScratchTransforms.Add(Instance.Transform);
		ScratchData.Add(Instance.Data0);
		ScratchData.Add(Instance.Data1);
	}

	// A pooled component, or a new one when the pool is empty.
	UMaterialInstanceDynamic* Material = bFlower ? NearFlowerMid : NearGrassMid;
	UInstancedStaticMeshComponent* Component = nullptr;
	if (!FreeComps.IsEmpty())
	{
		Component = FreeComps.Pop(false);
		for (int32 Slot = 0; Slot < TuftMesh->GetStaticMaterials().Num(); ++Slot)
		{
			Component->SetMaterial(Slot, Material);
		}
		Component->SetVisibility(true, true);
	}
	else
	{
		Component = CreateVegComponent(this, TuftMesh, Material, false, TEXT("YelkVegNear"));
		Component->SetMobility(EComponentMobility::Movable);
		Component->SetCastShadow(false);
		Component->SetNumCustomDataFloats(2);
		Component->RegisterComponent();
		NearComps.Add(Component);
	}
	Component->SetCullDistances(0, static_cast<int32>(NearDistance * 5.0));
	Component->SetWorldPositionOffsetDisableDistance(static_cast<int32>(FMath::Min(NearDistance, 2500.0) * 5.0));
	Component->SetWorldLocation(FVector(5.0 * Cell.CenterX, -5.0 * Cell.CenterZ, 0.0));
	Component->AddInstances(ScratchTransforms, false);
	if (Component->PerInstanceSMCustomData.Num() == Component->GetInstanceCount() * 2)
	{
		Component->PerInstanceSMCustomData = ScratchData;
		Component->MarkRenderStateDirty();
	}
	NearCells[CellIndex].Add(Component);
}
