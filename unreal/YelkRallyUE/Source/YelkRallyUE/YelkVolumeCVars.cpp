// Least form of the car audio's volume variables, until the car audio owns
// them: the four variables with the default 1.0, registered once.
#include "YelkModule.h"

#include "HAL/IConsoleManager.h"

void RegisterVolumeCVars()
{
	struct FVolumeVar
	{
		const TCHAR* Name;
		const TCHAR* Help;
	};
	static const FVolumeVar Vars[] = {
		{ TEXT("yelk.Vol.Master"), TEXT("Yelk Rally: hlasitost celkem (0–1)") },
		{ TEXT("yelk.Vol.Engine"), TEXT("Yelk Rally: hlasitost motoru (0–1)") },
		{ TEXT("yelk.Vol.Sfx"), TEXT("Yelk Rally: hlasitost zvukových efektů (0–1)") },
		{ TEXT("yelk.Vol.Music"), TEXT("Yelk Rally: hlasitost hudby (0–1)") },
	};
	IConsoleManager& Manager = IConsoleManager::Get();
	for (const FVolumeVar& Var : Vars)
	{
		if (!Manager.FindConsoleVariable(Var.Name))
		{
			Manager.RegisterConsoleVariable(Var.Name, 1.0f, Var.Help, ECVF_Default);
		}
	}
}
