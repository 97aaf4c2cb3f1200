// web/carmodfix.json: the vegetation marks and tree places per element mesh.
#include "Environment/YelkVegSite.h"

#include "GameData/YelkJsonFile.h"
#include "Logging/LogMacros.h"
#include "Misc/Paths.h"
#include "YelkCoreLibrary.h"

#include <cmath>
#include <limits>

DEFINE_LOG_CATEGORY_STATIC(LogYelkVeg, Log, All);

namespace
{
	// An offset of a place: a number within a million units. Anything else is
	// a damaged file, and would put infinities into engine positions.
	bool FiniteNumber(const TSharedPtr<FJsonValue>& Value, double& Out)
	{
		// TryGetNumber can also convert a JSON string such as "24", so the type is tested first
		// and only real numbers pass.
		if (!Value.IsValid() || Value->Type != EJson::Number || !Value->TryGetNumber(Out))
		{
			return false;
		}
		return std::isfinite(Out) && std::fabs(Out) <= 1e6;
	}

	// The integer part of a mark, kept within int32.
	int32 TruncateMark(double Value)
	{
		// Clamping comes first because casting a double outside the int32 range is undefined. 2.7
		// becomes 2, and both 0.9 and -0.9 become 0. NaN has to be ruled out by the caller.
		return static_cast<int32>(std::trunc(FMath::Clamp(Value, -2147483648.0, 2147483647.0)));
	}

	// Appends the usable tree places and skips each malformed entry on its own, so one bad entry
	// does not cost the rest. List order matters: PlaceElement turns the position into the item's
	// Index, which feeds the hash behind mesh, yaw and size.
	void ReadPlaces(const FJsonObject& Member, TArray<FYelkVegPlace>& Out)
	{
		const TArray<TSharedPtr<FJsonValue>>* Places = nullptr;
		if (!Member.TryGetArrayField(TEXT("place"), Places))
		{
			return;
		}
		for (const TSharedPtr<FJsonValue>& Entry : *Places)
		{
			const TSharedPtr<FJsonObject>* Object = nullptr;
			if (!Entry.IsValid() || !Entry->TryGetObject(Object) || !Object->IsValid())
			{
				continue;
			}
			FString Type;
			if (!(*Object)->TryGetStringField(TEXT("type"), Type) || !Type.Equals(TEXT("tree"), ESearchCase::IgnoreCase))
			{
				continue;
			}
			const TArray<TSharedPtr<FJsonValue>>* Pos = nullptr;
			if (!(*Object)->TryGetArrayField(TEXT("pos"), Pos) || Pos->Num() < 3)
			{
				continue;
			}
			FYelkVegPlace Place;
			if (!FiniteNumber((*Pos)[0], Place.PosX) || !FiniteNumber((*Pos)[1], Place.PosY) || !FiniteNumber((*Pos)[2], Place.PosZ))
			{
				continue;
			}
			(*Object)->TryGetStringField(TEXT("kind"), Place.Kind);
			// NaN stands for "no yaw given", since 0 is a real angle. PlaceElement passes it on
			// and MakeVegInstance then takes the yaw from its hash.
			Place.YawDeg = std::numeric_limits<double>::quiet_NaN();
			double Yaw = 0.0;
			if ((*Object)->TryGetNumberField(TEXT("yaw"), Yaw) && std::isfinite(Yaw))
			{
				Place.YawDeg = Yaw;
			}
			double Scale = 0.0;
			// A scale of zero or below is kept as it is; MakeVegInstance then derives the size
			// from its hash.
			if ((*Object)->TryGetNumberField(TEXT("scale"), Scale) && std::isfinite(Scale))
			{
				Place.Scale = Scale;
			}
			Out.Add(Place);
		}
	}

	FYelkVegPlace Oak(double X, double Y, double Z, double Scale)
	{
		FYelkVegPlace Place;
		Place.Kind = TEXT("oak");
		Place.PosX = X;
		Place.PosY = Y;
		Place.PosZ = Z;
		Place.YawDeg = std::numeric_limits<double>::quiet_NaN();
		Place.Scale = Scale;
		return Place;
	}
}

int32 YelkVeg::SpeciesCode(const FString& Kind)
{
	if (Kind.Equals(TEXT("pine"), ESearchCase::IgnoreCase)) return CodePine;
	if (Kind.Equals(TEXT("palm"), ESearchCase::IgnoreCase)) return CodePalm;
	if (Kind.Equals(TEXT("cactus"), ESearchCase::IgnoreCase)) return CodeCactus;
	if (Kind.Equals(TEXT("oak"), ESearchCase::IgnoreCase)) return CodeOak;
	if (Kind.Equals(TEXT("bush"), ESearchCase::IgnoreCase)) return CodeBush;
	return CodeTree;
}

// Adds to Out without clearing it, so the caller resets it first. Top-level keys without a colon
// are skipped.
void ReadCarModFix(const FJsonObject& File, FYelkCarModFix& Out)
{
	for (const auto& Pair : File.Values)
	{
		const TSharedPtr<FJsonObject>* Member = nullptr;
		if (!Pair.Key.Contains(TEXT(":")) || !Pair.Value.IsValid() || !Pair.Value->TryGetObject(Member) || !Member->IsValid())
		{
			continue;
		}
		double Mark = 0.0;
		// A mark that truncates to 0 is not stored, so PlaceElement's lookup finds nothing for it,
		// just as for a mesh without a mark.
		if ((*Member)->HasTypedField(TEXT("veg"), EJson::Number) && (*Member)->TryGetNumberField(TEXT("veg"), Mark) &&
			std::isfinite(Mark) && TruncateMark(Mark) != 0)
		{
			Out.Marks.Add(Pair.Key, TruncateMark(Mark));
		}
		// Entries of keys differing only in case accumulate in file order.
		TArray<FYelkVegPlace> Places;
		ReadPlaces(**Member, Places);
		if (!Places.IsEmpty())
		{
			TArray<FYelkVegPlace>& List = Out.Places.FindOrAdd(Pair.Key);
			List.Append(Places);
		}
	}
}

void DefaultCarModFix(FYelkCarModFix& Out)
{
	Out = FYelkCarModFix();
	Out.bDefaults = true;
	Out.Places.Add(TEXT("G1:wroa"), { Oak(0, 24, -340, 0.75), Oak(0, 24, 0, 0.75), Oak(0, 24, 340, 0.75) });
	Out.Places.Add(TEXT("G1:gwro"), { Oak(0, 24, 424, 0.7) });
	Out.Marks.Add(TEXT("G1:loop"), 1);
}

// The defaults replace the file only when it cannot be read as an object. A readable file without
// usable entries leaves both tables empty, and the built-in oaks do not appear.
void LoadCarModFix(FYelkCarModFix& Out)
{
	const FString Path = FPaths::Combine(UYelkCoreLibrary::RepoDir(), TEXT("web/carmodfix.json"));
	const TSharedPtr<FJsonObject> File = LoadJsonObjectFromFile(Path);
	if (!File.IsValid())
	{
		UE_LOG(LogYelkVeg, Warning, TEXT("%s: not readable as a JSON object, the built-in tree places apply"), *Path);
		DefaultCarModFix(Out);
		return;
	}
	Out = FYelkCarModFix();
	ReadCarModFix(*File, Out);
}
