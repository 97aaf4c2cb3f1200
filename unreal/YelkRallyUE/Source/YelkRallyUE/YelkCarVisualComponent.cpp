/*
 * Turns a car's JSON description into a stored body name and one scene component per wheel entry,
 * checking each mesh name against the library first.
 */
#include "YelkCarVisualComponent.h"

#include "Components/SceneComponent.h"
#include "GameFramework/Actor.h"
#include "YelkCoreLibrary.h"
#include "YelkMeshLibrary.h"

namespace
{
	// Fewer than three numbers mean the origin.
	FVector ReadVector(const FJsonObject& Object, const TCHAR* Field)
	{
		const TArray<TSharedPtr<FJsonValue>>* Values = nullptr;
		if (!Object.TryGetArrayField(Field, Values) || Values->Num() < 3)
		{
			return FVector::ZeroVector;
		}
		return FVector((*Values)[0]->AsNumber(), (*Values)[1]->AsNumber(), (*Values)[2]->AsNumber());
	}
}

bool UYelkCarVisualComponent::SetupBody(const FYelkMeshLibrary& Library, const FJsonObject& Description, USceneComponent* InBodyMesh)
{
	// Both fields are stored even when the result is false.
	BodyMesh = InBodyMesh;
	BodyName = Description.GetStringField(TEXT("body"));
	return !BodyName.IsEmpty() && Library.HasMesh(BodyName);
}

USceneComponent* UYelkCarVisualComponent::SetupWheels(const FYelkMeshLibrary& Library, const FJsonObject& Entry,
	USceneComponent* Parent, FVector& OutPivot, double& OutRadius, const FString& WheelLookCarId)
{
	// Checked before the outputs are written, so a null result leaves OutPivot and OutRadius as
	// the caller set them.
	if (!Library.HasMesh(Entry.GetStringField(TEXT("mesh"))) || GetOwner() == nullptr)
	{
		return nullptr;
	}
	OutPivot = ReadVector(Entry, TEXT("pivot"));
	OutRadius = Entry.GetNumberField(TEXT("radius"));
	USceneComponent* Wheel = NewObject<USceneComponent>(GetOwner(), FName(TEXT("Wheel_") + Entry.GetStringField(TEXT("name"))));
	Wheel->SetupAttachment(Parent);
	// Only the component's location is converted; OutPivot goes back to the caller in game units.
	Wheel->SetRelativeLocation(UYelkCoreLibrary::GameToUE(OutPivot));
	Wheel->RegisterComponent();
	return Wheel;
}
