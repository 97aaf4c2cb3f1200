// AYelkCarPreview: the car on the turntable, built from car_<id>.json: the
// body in one section in its paint, the wheels in the wheel look, and the
// camera framed on the body.
#include "Car/YelkCarPreview.h"

#include "Components/SceneComponent.h"
#include "Misc/Paths.h"
#include "ProceduralMeshComponent.h"
#include "Car/YelkCarMeshes.h"
#include "Car/YelkCarPaints.h"
#include "GameData/YelkClassicData.h"
#include "YelkCoreLibrary.h"
#include "Track/YelkGameMaterials.h"
#include "GameData/YelkJsonFile.h"
#include "Track/YelkMeshLibrary.h"

namespace
{
	void CreateSection(UProceduralMeshComponent& Mesh, int32 Section, const FYelkMeshBuffers& Buffers)
	{
		Mesh.CreateMeshSection_LinearColor(Section, Buffers.Vertices, Buffers.Triangles, Buffers.Normals, Buffers.UV0, Buffers.Colors,
			TArray<FProcMeshTangent>(), false, false);
	}

	// Paint, chrome and aluminium rims take the car paint material.
	bool IsPaintClass(int32 Class)
	{
		return Class == 1 || Class == 3 || Class == 9;
	}

	// "design:finish" as a wheel look; false without a ":".
	bool ParseWheelLook(const FString& WheelLook, FYelkWheelChoice& Out)
	{
		int32 Colon = INDEX_NONE;
		if (!WheelLook.FindChar(TEXT(':'), Colon))
		{
			return false;
		}
		Out.Design = WheelLook.Left(Colon);
		Out.Finish = WheelLook.Mid(Colon + 1);
		return true;
	}
}

bool AYelkCarPreview::BuildPreviewCar(const FString& CarId, int32 PaintIndex, const FString& WheelLook)
{
	// Nothing to do for the car shown already.
	if (CarId == ShownCar && PaintIndex == ShownPaint && WheelLook == ShownWheels)
	{
		return bHasCar;
	}
	const bool bSameCar = CarId == ShownCar;
	const bool bSameWheels = bSameCar && WheelLook == ShownWheels;
	ShownCar = CarId;
	ShownPaint = PaintIndex;
	ShownWheels = WheelLook;
	bNeedsCapture = true;
	bHasCar = false;

	// The library and the description.
	FString Error;
	const TSharedPtr<const FYelkMeshLibrary> Library = GetMeshLibrary(Error);
	const TSharedPtr<FJsonObject> Description = Library.IsValid() && YelkIsSafeDataName(CarId)
		? LoadJsonObjectFromFile(FPaths::Combine(Library->Folder, FString::Printf(TEXT("car_%s.json"), *CarId)))
		: nullptr;
	if (!Description.IsValid() || !BuildBody(*Library, *Description))
	{
		ClearCar();
		return false;
	}
	if (!bSameWheels)
	{
		BuildWheels(*Library, *Description, WheelLook);
	}
	if (!bSameCar)
	{
		FrameBody();
	}
	return true;
}

void AYelkCarPreview::ClearCar()
{
	Body->ClearAllMeshSections();
	for (UProceduralMeshComponent* Wheel : Wheels)
	{
		Wheel->ClearAllMeshSections();
	}
}

bool AYelkCarPreview::BuildBody(const FYelkMeshLibrary& Library, const FJsonObject& Description)
{
	FYelkMeshBuffers Buffers;
	if (!AppendLibraryMesh(Library, Description.GetStringField(TEXT("body")), 0, FVector::ZeroVector, Buffers, FVector::ZeroVector,
			nullptr))
	{
		return false;
	}
	// A car without that paint keeps its mesh colours.
	ApplyCarPaint(ShownCar, ShownPaint, Buffers);
	Body->ClearAllMeshSections();
	CreateSection(*Body, 0, Buffers);
	Body->SetMaterial(0, LoadGameMaterial(TEXT("M_YelkCarPaint")));
	bHasCar = true;
	return true;
}

void AYelkCarPreview::BuildWheels(const FYelkMeshLibrary& Library, const FJsonObject& Description, const FString& WheelLook)
{
	FYelkWheelChoice Look;
	const bool bLook = ParseWheelLook(WheelLook, Look);
	const TArray<TSharedPtr<FJsonObject>> Entries = YelkCarJson::Objects(Description, TEXT("wheels"));
	for (int32 Index = 0; Index < Entries.Num(); ++Index)
	{
		const FJsonObject& Entry = *Entries[Index];
		// A component for the wheel, made once and kept.
		if (Wheels.Num() <= Index)
		{
			UProceduralMeshComponent* Made = NewObject<UProceduralMeshComponent>(this);
			Made->SetupAttachment(Turntable);
			Made->RegisterComponent();
			SetupPreviewMesh(Made);
			Wheels.Add(Made);
		}
		UProceduralMeshComponent& Wheel = *Wheels[Index];
		Wheel.ClearAllMeshSections();
		FVector Pivot = FVector::ZeroVector;
		YelkCarJson::Vector3(Entry, TEXT("pivot"), Pivot);

		// The high-detail wheel in the look, one section per class that has triangles.
		FYelkSectionMap Sections;
		const FJsonObject* HighDetail = YelkCarJson::HighDetail(Entry);
		if (HighDetail != nullptr && Library.HasMesh(HighDetail->GetStringField(TEXT("mesh"))) &&
			BuildWheelMesh(Library, *HighDetail, bLook ? &Look : nullptr, Sections))
		{
			YelkCarJson::Vector3(*HighDetail, TEXT("pivot"), Pivot);
			int32 Section = 0;
			for (const auto& Class : Sections)
			{
				if (Class.Value.Triangles.IsEmpty())
				{
					continue;
				}
				CreateSection(Wheel, Section, Class.Value);
				Wheel.SetMaterial(Section, IsPaintClass(Class.Key) ? LoadGameMaterial(TEXT("M_YelkCarPaint")) : GetVertexColorMaterial());
				++Section;
			}
		}
		// Otherwise the wheel's own mesh; a missing one leaves the wheel empty.
		else
		{
			FYelkMeshBuffers Buffers;
			if (AppendLibraryMesh(Library, Entry.GetStringField(TEXT("mesh")), 0, FVector::ZeroVector, Buffers, FVector::ZeroVector,
					nullptr))
			{
				CreateSection(Wheel, 0, Buffers);
				Wheel.SetMaterial(0, GetVertexColorMaterial());
			}
		}
		Wheel.SetRelativeLocation(UYelkCoreLibrary::GameToUE(Pivot));
	}
	// Wheels beyond this car's stay, empty, for a later car.
	for (int32 Index = Entries.Num(); Index < Wheels.Num(); ++Index)
	{
		Wheels[Index]->ClearAllMeshSections();
	}
}

void AYelkCarPreview::FrameBody()
{
	const FProcMeshSection* Section = Body->GetProcMeshSection(0);
	if (Section == nullptr || Section->ProcVertexBuffer.IsEmpty())
	{
		return;
	}
	FVector Low = Section->ProcVertexBuffer[0].Position;
	FVector High = Low;
	for (const FProcMeshVertex& Vertex : Section->ProcVertexBuffer)
	{
		const FVector& P = Vertex.Position;
		Low = FVector(FMath::Min(Low.X, P.X), FMath::Min(Low.Y, P.Y), FMath::Min(Low.Z, P.Z));
		High = FVector(FMath::Max(High.X, P.X), FMath::Max(High.Y, P.Y), FMath::Max(High.Z, P.Z));
	}
	CenterX = (Low.X + High.X) * 0.5;
	CenterY = (Low.Y + High.Y) * 0.5;
	LookHeight = FMath::Max(High.Z, 0.0) / 2.0;
	Radius = static_cast<float>(FMath::Max((High - Low).Size() * 0.5, 100.0));
	Turntable->SetRelativeLocation(FVector(-CenterX, -CenterY, 0.0));
	PlaceCamera();
}
