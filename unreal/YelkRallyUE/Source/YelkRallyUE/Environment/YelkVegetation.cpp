/*
 * Builds a track's vegetation and keeps it in step with the settings and the viewer. Build starts
 * with Release, records the settings it read, places the site if there is none yet, then makes the
 * trees, the two far tuft layers and at last the near tiles. Tick polls the settings, calls Build
 * again on a change and otherwise calls UpdateNear. BuildFarTufts has to run before the near fill,
 * because it chooses the near counts, distance, mesh and materials. Distances are kept in game
 * units and multiplied by 5 where they reach the engine; a game point (x, y, z) becomes (5x, −5z,
 * 5y).
 */
#include "Environment/YelkVegetation.h"

#include "Camera/CameraActor.h"
#include "Camera/CameraComponent.h"
#include "Car/YelkCarPreview.h"
#include "Components/HierarchicalInstancedStaticMeshComponent.h"
#include "Components/SceneComponent.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "Environment/YelkVegAssets.h"
#include "GameData/YelkJsonFile.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformTime.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Math/Matrix.h"
#include "Misc/CString.h"
#include "Misc/CommandLine.h"
#include "Misc/FileHelper.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"
#include "Common/YelkRaceSwitches.h"
#include "Track/YelkMeshLibrary.h"
#include "Track/YelkTrackFile.h"

#include <cmath>

namespace
{
	// By vegetation level 0 … 3.
	constexpr int32 GrassPerLevel[4] = { 0, 450, 1000, 2000 };
	constexpr int32 FlowersPerLevel[4] = { 0, 90, 260, 600 };
	// Game units, like NearDistance and FarDistance; the factors below scale them by quality.
	constexpr double BaseDistance[4] = { 0.0, 1150.0, 1800.0, 3600.0 };
	// By quality 0 … 3.
	constexpr double TreeLodFactor[4] = { 1.0, 1.5, 2.0, 3.0 };
	// In tiles: the factor is multiplied by 5120, one 1024-unit tile in engine units, so quality 0
	// culls trees at 61440.
	constexpr double TreeCullFactor[4] = { 12.0, 22.0, 22.0, 22.0 };
	constexpr double NearDistanceFactor[4] = { 1.0, 1.0, 1.25, 1.5 };
	// The screen-size distances of tree LODs 1, 2 and 3.
	constexpr double LodDistance[3] = { 1.5, 5.0, 9.0 };

	// Sixteen tiles in game units: the cap on both distances and the outer end of the last far
	// layer.
	constexpr double TrackExtent = 16384.0;
	const FLinearColor BaseGrassColor(0.2256f, 0.496f, 0.18f, 1.0f);

	// One far layer: fewer but larger tufts than near the viewer. The divisors reduce the near
	// count per tile. The four salts differ so that layers and kinds do not repeat one scatter,
	// and none may be 0, which would select the default salt.
	struct FFarTier
	{
		float TuftScale;
		double GrassDivisor;
		int32 GrassSalt;
		double FlowerDivisor;
		int32 FlowerSalt;
		// The outermost layer starts its outer fade at 0.8 of its end distance instead of 0.6.
		bool bOutermost;
	};
	constexpr FFarTier FarTiers[2] = {
		{ 2.3f, 7.0, 4002, 2.5, 4003, false },
		{ 4.5f, 40.0, 4004, 14.0, 4005, true },
	};

	// Thins the grass by the site's horizon: 1000 tufts per tile become 350 for horizon 0, 600 for
	// 3, and stay 1000 for the others.
	double GrassSceneryFactor(int32 Horizon) { return Horizon == 0 ? 0.35 : Horizon == 3 ? 0.6 : 1.0; }
	double FlowerSceneryFactor(int32 Horizon) { return Horizon == 0 ? 0.3 : Horizon == 3 ? 0.5 : 1.0; }

	// The clamp keeps the result a valid index into the four-entry tables; a setting of 7 reads as
	// 3.
	int32 ReadLevel() { return FMath::Clamp(GetVegCVar(TEXT("yelk.Vegetation"), 2), 0, 3); }
	// Reduced to 0 or 1, so a change from 1 to 2 does not count as a difference and causes no
	// rebuild.
	int32 ReadFlowers() { return GetVegCVar(TEXT("yelk.Flowers"), 1) != 0 ? 1 : 0; }
	int32 ReadQuality() { return FMath::Clamp(GetVegCVar(TEXT("yelk.Quality"), 3), 0, 3); }

	// Counts and distances are bounded by the tables, so these stay in range.
	int32 RoundHalfUp(double V) { return static_cast<int32>(std::floor(V + 0.5)); }
}

AYelkVegetation::AYelkVegetation()
{
	PrimaryActorTick.bCanEverTick = true;
	Root = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	// Static components can only be attached below a static parent.
	Root->SetMobility(EComponentMobility::Static);
	RootComponent = Root;
}

// Returns null with Error set when the mesh library or the track file cannot be loaded. The
// car-mod tables have built-in defaults, so a missing table file does not stop the placement.
TSharedPtr<FYelkVegSite> AYelkVegetation::PlaceVegetation(const FString& InTrackName, FString& Error)
{
	TSharedPtr<const FYelkMeshLibrary> Library = GetMeshLibrary(Error);
	if (!Library.IsValid())
	{
		return nullptr;
	}
	const FString Path = YelkTrackFile::PathFor(Library->Folder, InTrackName);
	const TSharedPtr<FJsonObject> File = LoadJsonObjectFromFile(Path);
	if (!File.IsValid())
	{
		Error = FString(TEXT("nelze načíst ")) + Path;
		return nullptr;
	}
	FYelkCarModFix Fix;
	LoadCarModFix(Fix);
	return BuildVegSite(*Library, *File, Fix);
}

// A, B, C and D are game units and become engine units here. Row also picks the shade: the near
// layer passes 0, the far layers 1.
UMaterialInstanceDynamic* AYelkVegetation::MakeVegMid(UMaterialInterface* Material, float Row, double A, double B, double C, double D)
{
	UMaterialInstanceDynamic* Mid = UMaterialInstanceDynamic::Create(Material, this);
	Mid->SetScalarParameterValue(TEXT("Row"), Row);
	// The second row of a layer is a shade darker, alpha included.
	const float Shade = Row > 0.5f ? 0.88f : 1.0f;
	Mid->SetVectorParameterValue(TEXT("GrassColor"),
		FLinearColor(BaseGrassColor.R * Shade, BaseGrassColor.G * Shade, BaseGrassColor.B * Shade, BaseGrassColor.A * Shade));
	Mid->SetVectorParameterValue(TEXT("Fade"), FLinearColor(float(5.0 * A), float(5.0 * B), float(5.0 * C), float(5.0 * D)));
	Mid->SetScalarParameterValue(TEXT("Wind"), 15.0f);
	// Mids is a reflected property, so this entry keeps the material from being garbage collected
	// until Release.
	Mids.Add(Mid);
	return Mid;
}

void AYelkVegetation::BeginPlay()
{
	Super::BeginPlay();
	ApplyVegSwitches();
	// Read once; it gates both the measuring in Tick and the file written in EndPlay.
	bVegStat = FParse::Param(FCommandLine::Get(), TEXT("YelkVegStat"));
	StartViewCamera();
	SpawnStageCars(GetWorld());
	Build();
}

void AYelkVegetation::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (bVegStat)
	{
		WriteStatistics();
	}
	Release();
	Super::EndPlay(EndPlayReason);
}

void AYelkVegetation::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	// The console variables, twice a second: a change rebuilds at once.
	CheckTimer += DeltaSeconds;
	if (CheckTimer > 0.5f)
	{
		CheckTimer = 0.0f;
		if (ReadLevel() != BuiltVegetation || ReadFlowers() != BuiltFlowers || ReadQuality() != BuiltQuality)
		{
			Build();
			// TicksSinceBuild stays 0 on this path, so the next five ticks still fill near tiles
			// without the limit.
			return;
		}
	}
	// The debug camera holds the view.
	if (ViewCam != nullptr && GetWorld() != nullptr)
	{
		// StartViewCamera only spawns the camera. The view is claimed here and checked on each
		// tick, so it is taken back when something else changes the view target.
		APlayerController* Controller = GetWorld()->GetFirstPlayerController();
		if (Controller != nullptr && Controller->GetViewTarget() != ViewCam)
		{
			Controller->SetViewTarget(ViewCam);
		}
	}
	// The first five ticks after a build (counter 0 to 4) fill without a limit; later ticks add
	// new tiles gradually.
	UpdateNear(TicksSinceBuild < 5);
	++TicksSinceBuild;
	// Frame times from the fourth second on.
	if (bVegStat)
	{
		// A tick that rebuilds has returned above and adds neither time nor a frame.
		StatTime += DeltaSeconds;
		if (StatTime > 3.0)
		{
			++StatFrames;
			StatSum += DeltaSeconds;
			StatMax = FMath::Max(StatMax, static_cast<double>(DeltaSeconds));
		}
	}
}

// Site, ViewCam and the statistics are left alone, so a rebuild can go on using them.
void AYelkVegetation::Release()
{
	for (UInstancedStaticMeshComponent* Component : Comps)
	{
		if (IsValid(Component))
		{
			Component->DestroyComponent();
		}
	}
	for (UInstancedStaticMeshComponent* Component : NearComps)
	{
		if (IsValid(Component))
		{
			Component->DestroyComponent();
		}
	}
	Comps.Empty();
	NearComps.Empty();
	// FreeComps is only emptied, not destroyed: a pooled component must also be listed in
	// NearComps to be destroyed above.
	FreeComps.Empty();
	NearCells.Empty();
	Mids.Empty();
	TreeMeshes.Empty();
	TuftMesh = nullptr;
	NearGrassMid = nullptr;
	NearFlowerMid = nullptr;
}

void AYelkVegetation::Build()
{
	const uint64 Started = FPlatformTime::Cycles64();
	Release();
	// Recorded before the early returns below. Otherwise Tick would see a difference at level 0 or
	// after a failed placement and rebuild every half second.
	BuiltVegetation = ReadLevel();
	BuiltFlowers = ReadFlowers();
	BuiltQuality = ReadQuality();
	GrassPerTile = 0;
	FlowersPerTile = 0;
	NearDistance = 0.0;
	FarDistance = 0.0;
	TicksSinceBuild = 0;
	StatText = FString::Printf(TEXT("YelkVeg %s: Vegetation %d, Flowers %d, Quality %d"), *TrackName, BuiltVegetation, BuiltFlowers, BuiltQuality);

	const FYelkVegAssets& Assets = GetVegAssets();
	if (BuiltVegetation == 0 || (!Assets.bTreesOk && !Assets.bGrassOk))
	{
		return;
	}
	// The site is placed once per actor; rebuilds reuse it.
	if (!Site.IsValid())
	{
		FString Error;
		// A failure leaves Site empty, so the next Build tries the placement again.
		Site = PlaceVegetation(TrackName, Error);
		if (!Site.IsValid())
		{
			return;
		}
	}

	int32 Trees = 0;
	int32 Bushes = 0;
	if (Assets.bTreesOk)
	{
		BuildTrees(Trees, Bushes);
	}
	int32 FarTufts = 0;
	if (Assets.bGrassOk)
	{
		FarTufts = BuildFarTufts();
	}
	// Taken before the near fill, so the reported build time covers the site, the trees and the
	// far layers only.
	const double Milliseconds = FPlatformTime::ToMilliseconds64(FPlatformTime::Cycles64() - Started);
	StatText += FString::Printf(TEXT(": scenérie %d, stromů %d, keřů %d, vzdálených trsů %d, tráva %d / dílec do %.0f j., květin %d / dílec, stavba %.0f ms"),
		Site->Horizon, Trees, Bushes, FarTufts, GrassPerTile, NearDistance, FlowersPerTile, Milliseconds);
	UpdateNear(true);
}

void AYelkVegetation::BuildTrees(int32& OutTrees, int32& OutBushes)
{
	const FYelkVegAssets& Assets = GetVegAssets();
	UMaterialInstanceDynamic* TreeMid = UMaterialInstanceDynamic::Create(Assets.TreeMaterial.Get(), this);
	TreeMid->SetScalarParameterValue(TEXT("Wind"), BuiltQuality >= 2 ? 28.0f : 0.0f);
	TreeMid->SetScalarParameterValue(TEXT("Specular"), BuiltQuality >= 1 ? 0.15f : 0.0f);
	Mids.Add(TreeMid);

	// The placed items and the random ones, grouped by mesh.
	TArray<FYelkVegItem> Items = Site->Items;
	// Appends to the local copy. Adding to Site->Items itself would pile up another set of random
	// plants with each rebuild.
	Site->AddRandomTrees(YelkVeg::ActorDensityLevel, Items);
	TArray<FTransform> Groups[YelkVeg::NumTreeMeshes];
	for (const FYelkVegItem& Item : Items)
	{
		const FYelkVegInstance Instance = MakeVegInstance(Item);
		if (Instance.MeshIndex < 0)
		{
			continue;
		}
		Groups[Instance.MeshIndex].Add(Instance.Transform);
		// Counted before the mesh check below, so items whose mesh is missing are still in the
		// totals.
		++(Item.Code == YelkVeg::CodeBush ? OutBushes : OutTrees);
	}

	for (int32 Index = 0; Index < YelkVeg::NumTreeMeshes; ++Index)
	{
		UStaticMesh* Mesh = Assets.TreeMeshes[Index].Get();
		if (Mesh == nullptr || Groups[Index].IsEmpty())
		{
			continue;
		}
		TreeMeshes.Add(Mesh);
		// The mesh's LOD screen sizes, set on the game thread before this
		// build's components register, so no drawn frame sees a half-set mesh.
		FStaticMeshRenderData* RenderData = Mesh->GetRenderData();
		// LOD 0 keeps its screen size. A larger quality factor gives a smaller size and so a later
		// switch: for a radius of 1000, LOD 1 gets 1780 / 7680 = 0.232 at quality 0 and 1780 /
		// 23040 = 0.077 at quality 3.
		for (int32 Lod = 1; Lod <= 3 && RenderData != nullptr && Lod < RenderData->ScreenSize.Num(); ++Lod)
		{
			const double Size = Assets.TreeRadius[Index] * 1.78 / (LodDistance[Lod - 1] * 5120.0 * TreeLodFactor[BuiltQuality]);
			RenderData->ScreenSize[Lod].Default = static_cast<float>(FMath::Min(0.95, Size));
		}
		UInstancedStaticMeshComponent* Component = CreateVegComponent(this, Mesh, TreeMid, true, TEXT("YelkTrees"));
		Component->SetCastShadow(BuiltQuality >= 1);
		Component->SetCullDistances(0, static_cast<int32>(TreeCullFactor[BuiltQuality] * 5120.0));
		// The engine takes 0 as never disabling the offset, so 1 is the value that turns the wind
		// movement off at practically any distance.
		Component->SetWorldPositionOffsetDisableDistance(BuiltQuality >= 2 ? 30000 : 1);
		Component->AddInstances(Groups[Index], false);
		Component->RegisterComponent();
		Comps.Add(Component);
	}
}

// Returns the number of far tufts and sets the values the near layer uses as well.
int32 AYelkVegetation::BuildFarTufts()
{
	const FYelkVegAssets& Assets = GetVegAssets();
	GrassPerTile = RoundHalfUp(GrassPerLevel[BuiltVegetation] * GrassSceneryFactor(Site->Horizon));
	FlowersPerTile = BuiltFlowers != 0 ? RoundHalfUp(FlowersPerLevel[BuiltVegetation] * FlowerSceneryFactor(Site->Horizon)) : 0;
	NearDistance = FMath::Min(BaseDistance[BuiltVegetation] * NearDistanceFactor[BuiltQuality], TrackExtent);
	// With these tables the second term wins, as the near factor is at most 1.5. Level 2 at
	// quality 3 gives near 1800 × 1.5 = 2700 and far max(5400, 6300) = 6300.
	FarDistance = FMath::Min(FMath::Max(2.0 * NearDistance, 3.5 * BaseDistance[BuiltVegetation]), TrackExtent);

	TuftMesh = Assets.TuftMesh.Get();
	// The pair −2, −1 lies below any real distance, so the near layer has no inner fade band.
	NearGrassMid = MakeVegMid(Assets.GrassMaterial.Get(), 0.0f, 0.6 * NearDistance, NearDistance, -2.0, -1.0);
	NearFlowerMid = MakeVegMid(Assets.FlowerMaterial.Get(), 0.0f, 0.6 * NearDistance, NearDistance, -2.0, -1.0);

	int32 Count = 0;
	const double Bounds[2][2] = { { NearDistance, FarDistance }, { FarDistance, TrackExtent } };
	TArray<FYelkVegScatter> Tufts;
	TArray<FTransform> Transforms;
	TArray<float> Data;
	for (int32 Tier = 0; Tier < 2; ++Tier)
	{
		const FFarTier& T = FarTiers[Tier];
		const double From = Bounds[Tier][0];
		const double To = Bounds[Tier][1];
		if (!(From < TrackExtent))
		{
			continue;
		}
		for (const bool bFlower : { false, true })
		{
			const int32 PerTile = bFlower ? FlowersPerTile : GrassPerTile;
			if (PerTile == 0)
			{
				continue;
			}
			// At least one tuft per tile. For 1000 grass tufts the layers get 1000 / 7 → 143 and
			// 1000 / 40 = 25.
			const int32 TileCount = FMath::Max(1, RoundHalfUp(PerTile / (bFlower ? T.FlowerDivisor : T.GrassDivisor)));
			// Flowers grow less than grass and stop at 1.7: the layers get 1.61 and 1.7, where
			// grass gets 2.3 and 4.5.
			const float Factor = bFlower ? FMath::Min(0.7f * T.TuftScale, 1.7f) : T.TuftScale;
			const int32 Salt = bFlower ? T.FlowerSalt : T.GrassSalt;
			Transforms.Reset();
			Data.Reset();
			for (const FYelkVegCell& Cell : Site->Cells)
			{
				if (Cell.Class == FYelkVegCell::ClassNone)
				{
					continue;
				}
				Tufts.Reset();
				if (bFlower)
				{
					Cell.ScatterFlowers(TileCount, Salt, Tufts);
				}
				else
				{
					Cell.ScatterGrass(TileCount, Salt, Tufts);
				}
				for (const FYelkVegScatter& Tuft : Tufts)
				{
					const FYelkScatterInstance Instance = MakeScatterInstance(Tuft, Cell, Factor, true, bFlower);
					Transforms.Add(Instance.Transform);
					// Two floats per tuft in the order of Transforms: tuft i owns Data[2i] and
					// Data[2i + 1].
					Data.Add(Instance.Data0);
					Data.Add(Instance.Data1);
				}
			}
			if (Transforms.IsEmpty())
			{
				continue;
			}
			// Neighbouring layers share one blend band. A layer from 2700 to 6300 passes 3780,
			// 6300, 1620, 2700; the last two are the near layer's first pair, and the first two
			// are the next layer's last pair.
			UMaterialInstanceDynamic* Mid = MakeVegMid(bFlower ? Assets.FlowerMaterial.Get() : Assets.GrassMaterial.Get(), 1.0f,
				To * (T.bOutermost ? 0.8 : 0.6), To, 0.6 * From, From);
			UHierarchicalInstancedStaticMeshComponent* Component =
				static_cast<UHierarchicalInstancedStaticMeshComponent*>(CreateVegComponent(this, TuftMesh, Mid, true, TEXT("YelkVegFar")));
			Component->SetCastShadow(false);
			// Stops the instance changes from starting tree builds of their own; the forced
			// synchronous build below does it once, after the instances and their data are in.
			Component->bAutoRebuildTreeOnInstanceChanges = false;
			Component->SetNumCustomDataFloats(2);
			Component->SetCullDistances(static_cast<int32>(From * 2.7), static_cast<int32>(To * 5.0));
			Component->SetWorldPositionOffsetDisableDistance(1);
			Component->AddInstances(Transforms, false);
			Component->PerInstanceSMCustomData = Data;
			Component->MarkRenderStateDirty();
			Component->BuildTreeIfOutdated(false, true);
			Component->RegisterComponent();
			Comps.Add(Component);
			Count += Transforms.Num();
		}
	}
	return Count;
}

void AYelkVegetation::StartViewCamera()
{
	FString Value;
	if (!YelkSwitchValue(TEXT("YelkVegView="), Value, true))
	{
		return;
	}
	TArray<FString> Parts;
	// Eye x, y, z, then target x, y, z, in game units with Y up. Empty entries are dropped, so a
	// skipped number shifts the later ones; entries past the sixth are ignored.
	Value.ParseIntoArray(Parts, TEXT(","), true);
	if (Parts.Num() < 6 || GetWorld() == nullptr)
	{
		return;
	}
	double N[6];
	for (int32 K = 0; K < 6; ++K)
	{
		N[K] = FCString::Atod(*Parts[K]);
		if (!std::isfinite(N[K]))
		{
			return;
		}
	}
	// Swaps the up axis and mirrors z: 1024, 200, 512 becomes (5120, −2560, 1000).
	const FVector Eye(5.0 * N[0], -5.0 * N[2], 5.0 * N[1]);
	const FVector Target(5.0 * N[3], -5.0 * N[5], 5.0 * N[4]);
	const FRotator Rotation = FRotationMatrix::MakeFromX(Target - Eye).Rotator();
	ACameraActor* Camera = GetWorld()->SpawnActor<ACameraActor>(Eye, Rotation);
	if (Camera == nullptr)
	{
		return;
	}
	if (Camera->GetCameraComponent() != nullptr)
	{
		// A camera actor constrains its aspect ratio by default, which would add black bars in a
		// window of another shape.
		Camera->GetCameraComponent()->SetConstraintAspectRatio(false);
	}
	ViewCam = Camera;
}

void AYelkVegetation::WriteStatistics() const
{
	// Both averages fall back to 0 when the run ended before measuring began; 600 frames in 10 s
	// give 60 fps and 16.67 ms.
	const double Fps = StatSum > 0.0 ? StatFrames / StatSum : 0.0;
	const double Mean = StatFrames > 0 ? 1000.0 * StatSum / StatFrames : 0.0;
	const FString Text = FString::Printf(TEXT("%s\nměření od 3. s: %d snímků, průměr %.1f fps (%.2f ms), nejdelší snímek %.2f ms\n"), *StatText,
		StatFrames, Fps, Mean, 1000.0 * StatMax);
	FFileHelper::SaveStringToFile(Text, *FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("yelk_veg.txt")), FFileHelper::EEncodingOptions::ForceUTF8);
}
