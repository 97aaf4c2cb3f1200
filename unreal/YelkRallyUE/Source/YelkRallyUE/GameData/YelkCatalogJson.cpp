/*
 * Fills the catalogue records from two parsed JSON objects, one with tracks and cars and one with
 * wheel looks. The small readers at the top write to their output only when the key holds a usable
 * value, so the defaults set in the record structs, or by a line just before the call, survive a
 * missing key. Arrays go through ArrayOf and AsObject, which turn a wrong type into an empty list
 * or a null, and the loops then skip that item. Results are appended to the caller's catalogue,
 * which is not cleared first.
 */
#include "GameData/YelkCatalogJson.h"

#include "GameData/YelkCatalog.h"
#include "GameData/YelkHexColor.h"
#include "Settings/YelkIniText.h"

#include <cmath>

namespace
{
	// The integer keys: a fraction rounds to the nearest integer, halves away
	// from zero; a number beyond int32 leaves the value as it was.
	void ReadInteger(const FJsonObject& Object, const TCHAR* Key, int32& Out)
	{
		double Number = 0.0;
		// The range test is a negated match so that a NaN, which fails both comparisons, is turned
		// away too. The bounds also keep the rounded value inside int32 for the cast below.
		if (!Object.TryGetNumberField(Key, Number) || !(Number >= -2147483648.0 && Number <= 2147483647.0))
		{
			return;
		}
		// Negative numbers are rounded by magnitude: -2.5 gives -floor(3.0) = -3, where
		// ReadRounded gives floor(-2.0) = -2.
		Out = static_cast<int32>(Number >= 0.0 ? std::floor(Number + 0.5) : -std::floor(-Number + 0.5));
	}

	// The rounded keys: floor(x + 0.5), saturated to int32.
	void ReadRounded(const FJsonObject& Object, const TCHAR* Key, int32& Out)
	{
		double Number = 0.0;
		if (Object.TryGetNumberField(Key, Number))
		{
			Out = YelkTruncToInt32(std::floor(Number + 0.5));
		}
	}

	void ReadReal(const FJsonObject& Object, const TCHAR* Key, float& Out)
	{
		double Number = 0.0;
		if (Object.TryGetNumberField(Key, Number))
		{
			Out = static_cast<float>(Number);
		}
	}

	void ReadText(const FJsonObject& Object, const TCHAR* Key, FString& Out)
	{
		Object.TryGetStringField(Key, Out);
	}

	// An array that holds only texts; anything else in it drops it whole.
	bool ReadTexts(const FJsonObject& Object, const TCHAR* Key, TArray<FString>& Out)
	{
		const TArray<TSharedPtr<FJsonValue>>* Items = nullptr;
		if (!Object.TryGetArrayField(Key, Items))
		{
			return false;
		}
		// Gathered aside first, so a wrong item halfway through leaves Out as it was.
		TArray<FString> Texts;
		for (const TSharedPtr<FJsonValue>& Item : *Items)
		{
			if (!Item.IsValid() || Item->Type != EJson::String)
			{
				return false;
			}
			Texts.Add(Item->AsString());
		}
		Out = MoveTemp(Texts);
		return true;
	}

	const FJsonObject* AsObject(const TSharedPtr<FJsonValue>& Value)
	{
		const TSharedPtr<FJsonObject>* Object = nullptr;
		// The checks run in this order because Object is set only once TryGetObject succeeds. The
		// pointer returned is owned by the JSON tree and must not outlive it.
		return (Value.IsValid() && Value->TryGetObject(Object) && Object->IsValid()) ? Object->Get() : nullptr;
	}

	const TArray<TSharedPtr<FJsonValue>>& ArrayOf(const FJsonObject& Object, const TCHAR* Key)
	{
		// The static empty array gives callers a reference that stays valid when the key is
		// missing; otherwise the reference points into Object.
		static const TArray<TSharedPtr<FJsonValue>> None;
		const TArray<TSharedPtr<FJsonValue>>* Items = nullptr;
		return Object.TryGetArrayField(Key, Items) ? *Items : None;
	}

	FYelkTrackInfo ReadTrack(const FJsonObject& Entry)
	{
		FYelkTrackInfo Track;
		ReadText(Entry, TEXT("id"), Track.Id);
		ReadText(Entry, TEXT("scenery"), Track.Scenery);
		Entry.TryGetBoolField(TEXT("orig"), Track.bOrig);
		ReadInteger(Entry, TEXT("startStatus"), Track.StartStatus);
		for (const TSharedPtr<FJsonValue>& Value : ArrayOf(Entry, TEXT("best")))
		{
			const FJsonObject* Best = AsObject(Value);
			if (Best == nullptr)
			{
				continue;
			}
			FYelkBestTime Time;
			ReadText(*Best, TEXT("name"), Time.Name);
			ReadText(*Best, TEXT("car"), Time.Car);
			ReadInteger(*Best, TEXT("t"), Time.Frames);
			// Times a lap can take: 1 to 65534 frames (a missing one reads 0).
			if (Time.Frames >= 1 && Time.Frames <= 65534)
			{
				Track.Best.Add(Time);
			}
		}
		return Track;
	}

	FYelkCarInfo ReadCar(const FJsonObject& Entry)
	{
		FYelkCarInfo Car;
		ReadText(Entry, TEXT("id"), Car.Id);
		// Set before the name is read, so that a car without one keeps its id.
		Car.Name = Car.Id;
		ReadText(Entry, TEXT("name"), Car.Name);
		ReadText(Entry, TEXT("sub"), Car.Sub);
		ReadTexts(Entry, TEXT("spec"), Car.Spec);
		ReadInteger(Entry, TEXT("gears"), Car.Gears);
		ReadInteger(Entry, TEXT("mass"), Car.Mass);
		ReadInteger(Entry, TEXT("maxrpm"), Car.MaxRpm);
		ReadInteger(Entry, TEXT("up"), Car.ShiftUpRpm);
		ReadInteger(Entry, TEXT("brake"), Car.Brake);
		ReadInteger(Entry, TEXT("grip"), Car.Grip);
		ReadRounded(Entry, TEXT("hp"), Car.Hp);
		ReadRounded(Entry, TEXT("topMph"), Car.TopMph);
		ReadRounded(Entry, TEXT("realKg"), Car.RealKg);
		ReadRounded(Entry, TEXT("veh"), Car.Veh);
		ReadReal(Entry, TEXT("t060"), Car.T060);
		ReadReal(Entry, TEXT("wdistFront"), Car.WdistFront);
		ReadReal(Entry, TEXT("rating"), Car.Rating);
		// A motorbike by its kind, or by a "bike" key of any value.
		Car.bBike = Car.Veh > 0 || Entry.HasField(TEXT("bike"));
		TArray<FString> Colors;
		if (ReadTexts(Entry, TEXT("colors"), Colors))
		{
			for (const FString& Color : Colors)
			{
				// A text of the wrong length still adds an entry, with all bytes 0, so the later
				// colours keep their positions.
				Car.Colors.Add(ParseHexColor(Color));
			}
		}
		return Car;
	}
}

void ReadCatalogEntries(const FJsonObject& Catalog, FYelkCatalog& Out, TSet<FString>& TrackIds, TSet<FString>& CarIds)
{
	for (const TSharedPtr<FJsonValue>& Value : ArrayOf(Catalog, TEXT("tracks")))
	{
		if (const FJsonObject* Entry = AsObject(Value))
		{
			FYelkTrackInfo Track = ReadTrack(*Entry);
			if (!Track.Id.IsEmpty() && !TrackIds.Contains(Track.Id))
			{
				// The id is copied to the set before the move below, which may leave Track.Id
				// empty. The first entry with an id wins, also across calls that share the sets.
				TrackIds.Add(Track.Id);
				Out.Tracks.Add(MoveTemp(Track));
			}
		}
	}
	for (const TSharedPtr<FJsonValue>& Value : ArrayOf(Catalog, TEXT("cars")))
	{
		if (const FJsonObject* Entry = AsObject(Value))
		{
			FYelkCarInfo Car = ReadCar(*Entry);
			if (!Car.Id.IsEmpty() && !CarIds.Contains(Car.Id))
			{
				CarIds.Add(Car.Id);
				Out.Cars.Add(MoveTemp(Car));
			}
		}
	}
}

void ReadWheelLooks(const FJsonObject& Wheels, FYelkCatalog& Out)
{
	for (const TSharedPtr<FJsonValue>& Value : ArrayOf(Wheels, TEXT("designs")))
	{
		const FJsonObject* Entry = AsObject(Value);
		const TSharedPtr<FJsonObject>* Mesh = nullptr;
		FYelkWheelDesign Design;
		// The null test comes first because the later ones use Entry, and Mesh is set only when
		// its key holds an object.
		if (Entry == nullptr || !Entry->TryGetStringField(TEXT("id"), Design.Id) || !Entry->TryGetObjectField(TEXT("mesh"), Mesh) ||
			!Mesh->IsValid())
		{
			continue;
		}
		Design.Name = Design.Id;
		ReadText(*Entry, TEXT("name"), Design.Name);
		ReadText(**Mesh, TEXT("r"), Design.Mesh);
		ReadText(**Mesh, TEXT("s"), Design.MeshS);
		Out.Designs.Add(MoveTemp(Design));
	}
	for (const TSharedPtr<FJsonValue>& Value : ArrayOf(Wheels, TEXT("finishes")))
	{
		const FJsonObject* Entry = AsObject(Value);
		FYelkWheelFinish Finish;
		if (Entry == nullptr || !Entry->TryGetStringField(TEXT("id"), Finish.Id))
		{
			continue;
		}
		Finish.Name = Finish.Id;
		ReadText(*Entry, TEXT("name"), Finish.Name);
		FString Rgb;
		if (Entry->TryGetStringField(TEXT("rgb"), Rgb))
		{
			// Without an rgb text the finish keeps the default colour of its struct.
			Finish.Color = ParseHexColor(Rgb);
		}
		ReadInteger(*Entry, TEXT("m"), Finish.MaterialClass);
		Out.Finishes.Add(MoveTemp(Finish));
	}
	ReadInteger(Wheels, TEXT("rimClass"), Out.RimClass);

	const TSharedPtr<FJsonObject>* Defaults = nullptr;
	if (Wheels.TryGetObjectField(TEXT("defaults"), Defaults) && Defaults->IsValid())
	{
		for (const auto& Member : (*Defaults)->Values)
		{
			const FJsonObject* Look = AsObject(Member.Value);
			FYelkWheelChoice Choice;
			// A look counts only with both its design and its finish; half a pair is dropped.
			if (Look != nullptr && Look->TryGetStringField(TEXT("design"), Choice.Design) &&
				Look->TryGetStringField(TEXT("finish"), Choice.Finish))
			{
				Out.DefaultWheels.Add(Member.Key, Choice);
			}
		}
	}
	const TSharedPtr<FJsonObject>* Icons = nullptr;
	if (Wheels.TryGetObjectField(TEXT("icons"), Icons) && Icons->IsValid())
	{
		for (const auto& Member : (*Icons)->Values)
		{
			Out.Icons.Add(Member.Key, Member.Value.IsValid() ? Member.Value->AsString() : FString());
		}
	}
	// Runs after the loops, since finishes skipped as malformed must not count.
	if (Out.Finishes.IsEmpty())
	{
		Out.Designs.Empty();
	}
}
