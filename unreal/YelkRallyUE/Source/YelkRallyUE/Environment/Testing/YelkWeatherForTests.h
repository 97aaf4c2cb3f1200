// The reset the tests make of Environment/YelkWeather.h: only the tests reach it, so it stays
// out of the shipped header.
#pragma once

#include "CoreMinimal.h"

// Tests only: the next readings apply YelkRain= and YelkSnow= again.
YELKRALLYUE_API void ResetWeatherSwitchesForTests();
