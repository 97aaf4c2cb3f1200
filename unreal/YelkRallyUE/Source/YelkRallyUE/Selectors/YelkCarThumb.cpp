#include "Selectors/YelkCarThumb.h"
#include "Selectors/Testing/YelkCarThumbForTests.h"

#include "Car/YelkCarPaints.h"
#include "Car/YelkCarPreview.h"
#include "Car/YelkWheelChoices.h"
#include "Engine/World.h"
#include "GameData/YelkCatalog.h"
#include "Selectors/YelkCarView.h"

// One preview and the car it shows, owned by the thumbnails that show it.
struct FYelkCarThumbStage
{
	TWeakObjectPtr<AYelkCarPreview> Preview;
	TWeakObjectPtr<UWorld> World;
	FString CarId;
	// The thumbnail that turns the table now (the newest).
	const SYelkCarThumb* Turner = nullptr;

	~FYelkCarThumbStage()
	{
		if (AYelkCarPreview* Shown = Preview.Get())
		{
			Shown->Destroy();
		}
	}
};

namespace
{
	// The stage of the newest thumbnail, for the one that replaces it.
	TWeakPtr<FYelkCarThumbStage> GLastStage;

	// The stage to show the car in the world: the last one when it still
	// shows that car there, else a new preview.
	TSharedPtr<FYelkCarThumbStage> StageFor(UWorld* World, const FString& CarId)
	{
		if (const TSharedPtr<FYelkCarThumbStage> Last = GLastStage.Pin();
			Last.IsValid() && Last->Preview.IsValid() && Last->World.Get() == World && Last->CarId == CarId)
		{
			return Last;
		}
		AYelkCarPreview* Spawned = AYelkCarPreview::SpawnPreview(World, FIntPoint(YelkCarThumbWidth, YelkCarThumbHeight));
		if (Spawned == nullptr)
		{
			return nullptr;
		}
		Spawned->TurntableSpeed = YelkCarThumbTurnSpeed;
		Spawned->CaptureStep = YelkCarThumbStep;
		TSharedPtr<FYelkCarThumbStage> Made = MakeShared<FYelkCarThumbStage>();
		Made->Preview = Spawned;
		Made->World = World;
		Made->CarId = CarId;
		return Made;
	}

	// "design:finish" of the player's look for the car; empty when the
	// catalogue has no wheel designs or the look names none.
	FString ThumbWheelLook(const FString& CarId)
	{
		if (FYelkCatalog::Get().Designs.Num() == 0)
		{
			return FString();
		}
		const FYelkWheelChoice Look = GetWheelChoice(CarId);
		return Look.Design.IsEmpty() ? FString() : Look.Design + TEXT(":") + Look.Finish;
	}
}

void SYelkCarThumb::Construct(const FArguments& InArgs, UWorld* InWorld, const FString& InCarId)
{
	View = SNew(SYelkCarView, TFunction<void(float, float)>());

	Stage = StageFor(InWorld, InCarId);
	AYelkCarPreview* Shown = Stage.IsValid() ? Stage->Preview.Get() : nullptr;
	if (Shown != nullptr)
	{
		GLastStage = Stage;
		Stage->Turner = this;
		Preview = Shown;
		View->SetRenderTarget(Shown->Target);
		const FYelkCarInfo* Car = FYelkCatalog::Get().FindCar(InCarId);
		const int32 Paint = Car != nullptr ? FMath::Max(FMath::Min(GetCarPaintChoice(), Car->Colors.Num() - 1), 0) : 0;
		// The same car, paint and look as the preview shows rebuild nothing
		// and keep its picture.
		View->bHasModel = Shown->BuildPreviewCar(InCarId, Paint, ThumbWheelLook(InCarId));
	}
	if (!View->bHasModel)
	{
		View->Caption = InCarId;
	}
	ChildSlot[View.ToSharedRef()];
}

SYelkCarThumb::~SYelkCarThumb()
{
	if (Stage.IsValid() && Stage->Turner == this)
	{
		Stage->Turner = nullptr;
	}
}

void SYelkCarThumb::Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime)
{
	// A replaced thumbnail still on screen for a frame leaves the turn to
	// its successor.
	AYelkCarPreview* Shown = Preview.Get();
	if (Shown != nullptr && Stage.IsValid() && (Stage->Turner == this || Stage->Turner == nullptr))
	{
		Stage->Turner = this;
		Shown->UpdateView(InDeltaTime);
	}
}

AYelkCarPreview* SYelkCarThumb::GetPreview() const
{
	return Preview.Get();
}

TSharedRef<SYelkCarThumb> MakeCarThumb(UWorld* World, const FString& CarId)
{
	return SNew(SYelkCarThumb, World, CarId);
}

void ResetCarThumbsForTests()
{
	GLastStage.Reset();
}
