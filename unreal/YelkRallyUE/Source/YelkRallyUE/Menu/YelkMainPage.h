// What the main page's pickers and cards compute, kept apart from the
// widgets so the rules can be checked on their own.
#pragma once

#include "CoreMinimal.h"

struct FYelkWeatherPreset
{
	const TCHAR* Key;
	const TCHAR* English;
	double Rain; // the `rain` option, percent
	double Snow; // the `snow` option, percent
};

// The six presets of the weather picker, in cycling order.
YELKRALLYUE_API const TArray<FYelkWeatherPreset>& GetMenuWeatherPresets();
// The preset whose rain and snow both equal the values exactly; -1 for a mix
// of the player's own.
YELKRALLYUE_API int32 FindWeatherPreset(double Rain, double Snow);
// The picker's value: the preset's text, or the mix as "Rain 50 % · Snow 20 %".
YELKRALLYUE_API FString WeatherPickerValue(double Rain, double Snow);
// The opponent's-car picker's next car: the catalogue's drivable cars that are
// no motorbikes, in order, the entry after Current (letter case ignored),
// wrapping; the first when Current is not among them; empty without cars.
YELKRALLYUE_API FString NextOpponentCar(const TArray<FString>& Cars, const FString& Current);
