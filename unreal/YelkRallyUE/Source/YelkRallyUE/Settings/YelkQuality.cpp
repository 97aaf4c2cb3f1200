#include "Settings/YelkQuality.h"
#include "Settings/Testing/YelkQualityForTests.h"

#include "HAL/IConsoleManager.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"

namespace
{
	// The switch is applied on the first call of the run only.
	bool bSwitchApplied = false;
}

void ResetQualitySwitchForTests()
{
	bSwitchApplied = false;
}

int32 GetQualityLevel()
{
	if (!bSwitchApplied)
	{
		bSwitchApplied = true;
		int32 Wanted = 0;
		// A negative switch asks for nothing.
		if (FParse::Value(FCommandLine::Get(), TEXT("YelkQuality="), Wanted) && Wanted >= 0)
		{
			IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.Quality"));
			if (Variable == nullptr)
			{
				Variable = IConsoleManager::Get().RegisterConsoleVariable(TEXT("yelk.Quality"), 3,
					TEXT("Yelk: úroveň kvality grafiky (0 = vzhled webu, 1 střední, 2 vysoká, 3 ultra)"));
			}
			Variable->Set(*FString::Printf(TEXT("%d"), FMath::Clamp(Wanted, 0, 3)), ECVF_SetByCode);
		}
	}
	// Read the variable.
	const IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.Quality"));
	return Variable == nullptr ? 3 : FMath::Clamp(Variable->GetInt(), 0, 3);
}
