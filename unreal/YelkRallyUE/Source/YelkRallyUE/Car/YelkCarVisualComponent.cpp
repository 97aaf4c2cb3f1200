#include "Car/YelkCarVisualComponent.h"

#include "Common/YelkSwitches.h"

#include "GameFramework/Actor.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Materials/MaterialInterface.h"
#include "ProceduralMeshComponent.h"
#include "Car/YelkCarMaterials.h"
#include "Car/YelkCarPaints.h"
#include "YelkCoreLibrary.h"
#include "Track/YelkMeshLibrary.h"
#include "Settings/YelkQuality.h"
#include "YelkSimulation.h"
#include "Car/YelkWheelChoices.h"

namespace
{
	constexpr int32 TailLightClass = 5;
	constexpr float KmhToMetresPerSecond = 0.2777778f;

	// The id whose paint variants apply: "id", else what follows the first
	// ":" of the body's name.
	FString PaintCarId(const FJsonObject& Description, const FString& BodyName)
	{
		FString Id;
		if (Description.TryGetStringField(TEXT("id"), Id))
		{
			return Id;
		}
		int32 Colon = INDEX_NONE;
		return BodyName.FindChar(TEXT(':'), Colon) ? BodyName.Mid(Colon + 1) : FString();
	}
}

UYelkCarVisualComponent::UYelkCarVisualComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
	PrimaryComponentTick.TickGroup = TG_DuringPhysics;
	float Override = -1.0f;
	if (YelkSwitchValue(TEXT("YelkBrake="), Override))
	{
		BrakeOverride = Override;
	}
}

bool UYelkCarVisualComponent::SetupBody(const FYelkMeshLibrary& Library, const FJsonObject& Description,
	UProceduralMeshComponent* InBodyMesh)
{
	if (InBodyMesh == nullptr)
	{
		return false;
	}
	bWebLook = GetQualityLevel() < 1;
	BodyMesh = InBodyMesh;
	BodyName = Description.GetStringField(TEXT("body"));
	ExtraName = Description.GetStringField(TEXT("extra"));
	CarId = PaintCarId(Description, BodyName);
	return BuildBody(Library);
}

bool UYelkCarVisualComponent::ReapplyPaint()
{
	FString Error;
	const TSharedPtr<const FYelkMeshLibrary> Library = GetMeshLibrary(Error);
	if (BodyMesh == nullptr || BodyName.IsEmpty() || !Library.IsValid())
	{
		return false;
	}
	return BuildBody(*Library);
}

bool UYelkCarVisualComponent::BuildBody(const FYelkMeshLibrary& Library)
{
	// The paint variant's triangle colours (none for a car without that variant).
	const int32 Paint = PaintIndex >= 0 ? PaintIndex : GetCarPaintChoice();
	TMap<int32, FLinearColor> TriangleColours;
	const bool bPainted = LoadCarPaints(CarId, Paint, TriangleColours);

	// The body, then the extra mesh without paint; a missing body keeps the old one.
	FYelkSectionMap Sections;
	if (!AppendLibraryMeshScaled(Library, BodyName, 0, FVector::ZeroVector, Sections, true, FVector::OneVector, false,
			bPainted ? &TriangleColours : nullptr))
	{
		return false;
	}
	if (!ExtraName.IsEmpty())
	{
		AppendLibraryMeshScaled(Library, ExtraName, 0, FVector::ZeroVector, Sections, true, FVector::OneVector, false, nullptr);
	}

	// A fresh set of sections; the brake lights are written again.
	BodyMesh->ClearAllMeshSections();
	SectionClasses.Reset();
	++BodyRevision;
	TailMaterials.Reset();
	AppliedBrake = -1.0f;
	CreateSections(BodyMesh, Sections);
	return true;
}

void UYelkCarVisualComponent::CreateSections(UProceduralMeshComponent* Mesh, const FYelkSectionMap& Sections)
{
	if (Mesh == nullptr)
	{
		return;
	}
	TArray<int32> Classes;
	Sections.GetKeys(Classes);
	Classes.Sort();
	int32 SectionIndex = Mesh->GetNumSections();
	for (const int32 Class : Classes)
	{
		const FYelkMeshBuffers& Buffers = Sections.FindChecked(Class);
		if (Buffers.Triangles.IsEmpty())
		{
			continue;
		}
		Mesh->CreateMeshSection_LinearColor(SectionIndex, Buffers.Vertices, Buffers.Triangles, Buffers.Normals, Buffers.UV0,
			Buffers.Colors, TArray<FProcMeshTangent>(), false, false);
		// The class material; a tail light gets its own instance for "Brake".
		UMaterialInterface* Material = bWebLook ? GetCarWebMaterial() : GetCarMaterial(Class);
		if (!bWebLook && Class == TailLightClass)
		{
			UMaterialInstanceDynamic* Tail = UMaterialInstanceDynamic::Create(Material, this);
			TailMaterials.Add(Tail);
			Material = Tail;
		}
		Mesh->SetMaterial(SectionIndex, Material);
		if (Mesh == BodyMesh)
		{
			SectionClasses.Add(Class);
		}
		++SectionIndex;
	}
}

UProceduralMeshComponent* UYelkCarVisualComponent::SetupWheels(const FYelkMeshLibrary& Library, const FJsonObject& Entry,
	USceneComponent* Parent, FVector& OutPivot, double& OutRadius, const FString& WheelLookCarId)
{
	if (Parent == nullptr || Parent->GetOwner() == nullptr)
	{
		return nullptr;
	}
	// The wheel's own place and size.
	OutPivot = FVector::ZeroVector;
	YelkCarJson::Vector3(Entry, TEXT("pivot"), OutPivot);
	OutRadius = YelkCarJson::Number(Entry, TEXT("radius"));

	// The high-detail wheel in the car's wheel look, which brings its own place and size.
	FYelkSectionMap Sections;
	bool bBuilt = false;
	const FJsonObject* HighDetail = YelkCarJson::HighDetail(Entry);
	if (HighDetail != nullptr && Library.HasMesh(HighDetail->GetStringField(TEXT("mesh"))))
	{
		FYelkWheelChoice Choice;
		if (!WheelLookCarId.IsEmpty())
		{
			Choice = GetWheelChoice(WheelLookCarId);
		}
		bBuilt = BuildWheelMesh(Library, *HighDetail, WheelLookCarId.IsEmpty() ? nullptr : &Choice, Sections);
		if (bBuilt)
		{
			YelkCarJson::Vector3(*HighDetail, TEXT("pivot"), OutPivot);
			OutRadius = YelkCarJson::Number(*HighDetail, TEXT("radius"));
		}
	}
	// Otherwise the plain wheel with the file's normals, seen from both sides.
	if (!bBuilt)
	{
		Sections.Reset();
		if (!AppendLibraryMeshScaled(Library, Entry.GetStringField(TEXT("mesh")), 0, FVector::ZeroVector, Sections, false,
				FVector::OneVector, true, nullptr))
		{
			return nullptr;
		}
	}

	// The component, placed at the pivot in engine units.
	UProceduralMeshComponent* Wheel =
		NewObject<UProceduralMeshComponent>(Parent->GetOwner(), FName(TEXT("Wheel_") + Entry.GetStringField(TEXT("name"))));
	Wheel->SetupAttachment(Parent);
	Wheel->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	Wheel->RegisterComponent();
	CreateSections(Wheel, Sections);
	Wheel->SetRelativeLocation(UYelkCoreLibrary::GameToUE(OutPivot));
	return Wheel;
}

void UYelkCarVisualComponent::SetBrakeLight(float Level)
{
	BrakeLevel = FMath::Clamp(Level, 0.0f, 1.0f);
	if (FMath::Abs(BrakeLevel - AppliedBrake) <= 0.01f)
	{
		return;
	}
	AppliedBrake = BrakeLevel;
	for (UMaterialInstanceDynamic* Tail : TailMaterials)
	{
		if (Tail != nullptr)
		{
			Tail->SetScalarParameterValue(TEXT("Brake"), BrakeLevel);
		}
	}
}

float UYelkCarVisualComponent::NextBrakeLevel(float Level, bool bHavePrevious, float Previous, float Speed, float DeltaSeconds)
{
	if (!bHavePrevious)
	{
		return Level;
	}
	if (FMath::Abs(Speed - Previous) > 0.0001f)
	{
		// A simulation step changed the speed: lit by a deceleration above
		// 2.5 m/s² over one 0.05 s frame, else fading by 0.34 a step.
		const float Target = (Previous - Speed) * 20.0f > 2.5f && Speed > 0.5f ? 1.0f : 0.0f;
		return FMath::Max(Target, Level - 0.34f);
	}
	// No step: at a standstill the lights go out over half a second.
	return Speed < 0.3f ? FMath::Max(0.0f, Level - 2.0f * DeltaSeconds) : Level;
}

float UYelkCarVisualComponent::ReadSpeed() const
{
	if (bOpponent)
	{
		FYelkOpponentInfo Info;
		return Sim->GetOpponentInfo(Info) ? Info.OppSpeedKmh * KmhToMetresPerSecond : 0.0f;
	}
	return Sim->GetTelemetry().SpeedKmh * KmhToMetresPerSecond;
}

void UYelkCarVisualComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	// A fixed level from the command line.
	if (BrakeOverride >= 0.0f)
	{
		SetBrakeLight(BrakeOverride);
		return;
	}
	if (Sim == nullptr || !Sim->IsRunning() || !(DeltaTime > 0.0f) || TailMaterials.IsEmpty())
	{
		return;
	}
	// The level follows the speed's change since the last tick.
	const float Speed = ReadSpeed();
	const float Level = NextBrakeLevel(BrakeLevel, bHavePrevSpeed, PrevSpeed, Speed, DeltaTime);
	PrevSpeed = Speed;
	bHavePrevSpeed = true;
	SetBrakeLight(Level);
}
