/*
 * Turns the paint variants in a car's description into vertex colours on its body mesh, and reads
 * and writes the player's paint choice. ApplyCarPaint calls LoadCarPaints, which asks FindPaints;
 * that answers from one process-wide map and runs ReadPaints on a miss. A null entry in the map
 * stands for a car without usable paints. ForgetCarPaints empties the map, after which the next
 * request reads the file again.
 */
#include "Car/YelkCarPaints.h"

#include "HAL/IConsoleManager.h"
#include "Misc/Paths.h"
#include "GameData/YelkCatalog.h"
#include "GameData/YelkClassicData.h"
#include "YelkCoreLibrary.h"
#include "GameData/YelkHexColor.h"
#include "Settings/YelkIniText.h"
#include "GameData/YelkJsonFile.h"

namespace
{
	// The highest choice the console variable is given. A car may have fewer variants;
	// LoadCarPaints then refuses the number.
	constexpr int32 MaxPaint = 6;

	TMap<FString, TSharedPtr<const FYelkCarPaints>>& Cache()
	{
		// Both statics are set up on the first call, so the forget callback is registered before
		// an entry can be stored.
		static TMap<FString, TSharedPtr<const FYelkCarPaints>> Paints;
		// The paints are read again with a fresh catalogue.
		static const bool bForgotWithCatalog = (FYelkCatalog::ForgetWithCatalog(&ForgetCarPaints), true);
		(void)bForgotWithCatalog;
		return Paints;
	}

	// The car's paints from its description, or none.
	TSharedPtr<const FYelkCarPaints> ReadPaints(const FString& CarId)
	{
		// The id becomes part of a file name, so it is checked before the path is put together.
		if (!YelkIsSafeDataName(CarId))
		{
			return nullptr;
		}
		const TSharedPtr<FJsonObject> Description =
			LoadJsonObjectFromFile(FPaths::Combine(UYelkCoreLibrary::GeneratedDataDir(), TEXT("car_") + CarId + TEXT(".json")));
		const TSharedPtr<FJsonObject>* Paints = nullptr;
		const TArray<TSharedPtr<FJsonValue>>* Tris = nullptr;
		const TArray<TSharedPtr<FJsonValue>>* Cols = nullptr;
		if (!Description || !Description->TryGetObjectField(TEXT("paints"), Paints) || !Paints->IsValid() ||
			!(*Paints)->TryGetArrayField(TEXT("tris"), Tris) || !(*Paints)->TryGetArrayField(TEXT("cols"), Cols))
		{
			return nullptr;
		}
		TSharedPtr<FYelkCarPaints> Made = MakeShared<FYelkCarPaints>();
		for (const TSharedPtr<FJsonValue>& Tri : *Tris)
		{
			// An invalid entry becomes triangle 0 instead of being dropped, so later positions
			// still match the colours of each variant.
			Made->Tris.Add(YelkTruncToInt32(Tri.IsValid() ? Tri->AsNumber() : 0.0));
		}
		for (const TSharedPtr<FJsonValue>& Variant : *Cols)
		{
			const TArray<TSharedPtr<FJsonValue>>* Colours = nullptr;
			if (!Variant.IsValid() || !Variant->TryGetArray(Colours) || Colours->Num() != Made->Tris.Num())
			{
				// One variant that does not fit the triangles spoils them all.
				return nullptr;
			}
			TArray<FLinearColor>& Linear = Made->Cols.AddDefaulted_GetRef();
			for (const TSharedPtr<FJsonValue>& Colour : *Colours)
			{
				Linear.Add(FLinearColor(ParseHexColor(Colour.IsValid() ? Colour->AsString() : FString())));
			}
		}
		return Made;
	}

	TSharedPtr<const FYelkCarPaints> FindPaints(const FString& CarId)
	{
		// Each car's file is read at most once per process, also when it has no paints.
		if (const TSharedPtr<const FYelkCarPaints>* Known = Cache().Find(CarId))
		{
			// The shared pointer keeps the paints alive for a caller even if the map is emptied
			// meanwhile.
			return *Known;
		}
		return Cache().Add(CarId, ReadPaints(CarId));
	}
}

bool LoadCarPaints(const FString& CarId, int32 PaintIndex, TMap<int32, FLinearColor>& OutColors)
{
	OutColors.Empty();
	const TSharedPtr<const FYelkCarPaints> Paints = FindPaints(CarId);
	if (!Paints || PaintIndex < 0 || PaintIndex >= Paints->Cols.Num())
	{
		return false;
	}
	const TArray<FLinearColor>& Variant = Paints->Cols[PaintIndex];
	for (int32 Index = 0; Index < Paints->Tris.Num(); ++Index)
	{
		// A triangle listed twice takes its later colour: tris 4, 7, 4 with colours a, b, c give 4
		// = c and 7 = b.
		OutColors.Add(Paints->Tris[Index], Variant[Index]);
	}
	return true;
}

bool ApplyCarPaint(const FString& CarId, int32 PaintIndex, FYelkMeshBuffers& Buffers)
{
	TMap<int32, FLinearColor> Colours;
	if (!LoadCarPaints(CarId, PaintIndex, Colours))
	{
		return false;
	}
	for (const auto& Entry : Colours)
	{
		// All entries are checked before the first write, so a refusal leaves the buffers as they
		// were. Triangle 10 uses colours 30 to 32 and needs at least 33. The 64-bit product keeps
		// a huge index from wrapping past the test.
		if (Entry.Key < 0 || static_cast<int64>(Entry.Key) * 3 + 2 >= Buffers.Colors.Num())
		{
			return false;
		}
	}
	for (const auto& Entry : Colours)
	{
		const int32 First = Entry.Key * 3;
		Buffers.Colors[First] = Entry.Value;
		Buffers.Colors[First + 1] = Entry.Value;
		Buffers.Colors[First + 2] = Entry.Value;
	}
	return true;
}

int32 GetCarPaintChoice()
{
	const IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.CarPaint"));
	return Variable ? FMath::Clamp(Variable->GetInt(), 0, MaxPaint) : 0;
}

void SetCarPaintChoice(int32 PaintIndex)
{
	if (IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.CarPaint")))
	{
		// Set by code ranks below the console, so a value typed there stays in force.
		Variable->Set(*FString::Printf(TEXT("%d"), FMath::Clamp(PaintIndex, 0, MaxPaint)), ECVF_SetByCode);
	}
}

void ForgetCarPaints()
{
	Cache().Empty();
}
