// SpawnStageCars: the display cars of YelkStageCars=, for screenshots of the
// race world. Each entry is "car,paint,wheels,x,y,z,yaw,pitch,roll": the car
// id, the paint index, the wheel look as "design.finish" ("-" for the car's
// own wheels), the place in game units and the turn in degrees. Entries are
// split by ";"; one with fewer than nine fields is skipped, fields after the
// ninth are ignored, and a number that does not read counts as 0. Only the
// first MaxStageCarEntries entries are read: each car is a full preview with
// its meshes, and a scene for a screenshot needs a handful; the rest are
// named as ignored in one warning.
#include "Car/YelkCarPreview.h"

#include "Components/PointLightComponent.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Components/SpotLightComponent.h"
#include "Engine/World.h"
#include "Logging/LogMacros.h"
#include "YelkCoreLibrary.h"
#include "Settings/YelkIniText.h"
#include "Common/YelkRaceSwitches.h"

#include <cmath>

DEFINE_LOG_CATEGORY_STATIC(LogYelkStageCars, Log, All);

namespace
{
	// A leading number that is finite, else 0: a display car never stands at infinity.
	double FieldNumber(const FString& Field)
	{
		double Number = 0.0;
		return YelkLeadingNumber(Field, Number) && std::isfinite(Number) ? Number : 0.0;
	}

	// Degrees as the engine's single-precision rotator keeps them.
	double FieldDegrees(const FString& Field)
	{
		return static_cast<float>(FieldNumber(Field));
	}

	void SwitchOff(USceneComponent& Component)
	{
		Component.SetVisibility(false, true);
		Component.Deactivate();
	}
}

void SpawnStageCars(UWorld* World)
{
	FString Value;
	if (World == nullptr || !YelkSwitchValue(TEXT("YelkStageCars="), Value, true))
	{
		return;
	}
	TArray<FString> Entries;
	Value.ParseIntoArray(Entries, TEXT(";"), true);
	if (Entries.Num() > MaxStageCarEntries)
	{
		UE_LOG(LogYelkStageCars, Warning, TEXT("YelkStageCars=: %d entries; the %d after the first %d are ignored"), Entries.Num(),
			Entries.Num() - MaxStageCarEntries, MaxStageCarEntries);
		Entries.SetNum(MaxStageCarEntries);
	}
	for (const FString& Entry : Entries)
	{
		TArray<FString> Fields;
		Entry.ParseIntoArray(Fields, TEXT(","), true);
		if (Fields.Num() < 9)
		{
			continue;
		}
		// Where it stands, in engine units and degrees.
		const FVector Location =
			UYelkCoreLibrary::GameToUE(FVector(FieldNumber(Fields[3]), FieldNumber(Fields[4]), FieldNumber(Fields[5])));
		const FRotator Rotation(FieldDegrees(Fields[7]), FieldDegrees(Fields[6]), FieldDegrees(Fields[8]));

		// A copy of the preview that shows its meshes in the world.
		FActorSpawnParameters Parameters;
		Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
		Parameters.ObjectFlags = static_cast<EObjectFlags>(Parameters.ObjectFlags | RF_Transient);
		AYelkCarPreview* Car = World->SpawnActor<AYelkCarPreview>(Location, Rotation, Parameters);
		if (Car == nullptr)
		{
			continue;
		}
		Car->bStageCar = true;
		Car->SetActorLocationAndRotation(Location, Rotation);
		SwitchOff(*Car->KeyLight);
		SwitchOff(*Car->FillLight);
		SwitchOff(*Car->RimLight);
		SwitchOff(*Car->Capture);
		Car->SetupPreviewMesh(Car->Body);

		// Its wheels: "design.finish" on the command line, "-" for none.
		FString WheelLook = Fields[2];
		WheelLook.ReplaceInline(TEXT("."), TEXT(":"));
		if (Fields[2] == TEXT("-"))
		{
			WheelLook.Empty();
		}
		int32 Paint = 0;
		YelkLeadingInteger(Fields[1], Paint);
		Car->BuildPreviewCar(Fields[0].ToUpper(), Paint, WheelLook);
	}
}
