/*
 * Checks what the game module sets up for the whole process: its own registration, its console
 * variables and a few fixed texts and colours. The tests share the engine's global managers and
 * use no fixture, so what one registers is still there for the next. The volume variables come
 * later than the others, from a callback queued for the end of engine start-up.
 */
#include "SettingsFixture.h"

#include "Misc/App.h"
#include "Misc/DelayedAutoRegister.h"
#include "Modules/ModuleManager.h"

#include <cmath>

TEST(GameModule, RegistersItselfAndNamesTheProject)
{
	// Asked before LoadModule, so it shows that the module is known without having been loaded
	// here.
	EXPECT_TRUE(FModuleManager::Get().IsModuleKnown(TEXT("YelkRallyUE")));
	EXPECT_EQ(FString(FApp::GetProjectName()).ToU16(), u"YelkRallyUE");
	IModuleInterface* Module = FModuleManager::Get().LoadModule(TEXT("YelkRallyUE"));
	ASSERT_NE(Module, nullptr);
	EXPECT_TRUE(Module->IsGameModule());
}

TEST(GameModule, RegistersTheYelkConsoleVariables)
{
	struct FCase
	{
		const TCHAR* Name;
		const char16_t* Help;
	};
	// Help texts are compared whole, accents and dashes included, so a changed wording must be
	// changed here too.
	const FCase Cases[] = {
		{ TEXT("yelk.CarPaint"), u"Lak auta hráče 0–6 (výběr auta; jen vzhled)" },
		{ TEXT("yelk.PickAny"), u"1 = výběr trati / auta dovolí potvrdit i položku, kterou zatím nelze jet (vývoj)" },
		{ TEXT("yelk.Clouds"), u"Yelk Rally: mraky 0 bez, 1 jako web, 2 objemové mraky UE" },
		{ TEXT("yelk.Flowers"), u"Yelk Rally: květiny 0 / 1" },
		{ TEXT("yelk.FovScale"), u"Yelk Rally: násobič zorného pole kamer (0.8 – 1.25)" },
		{ TEXT("yelk.Quality"), u"Yelk Rally: úroveň kvality 0 = Web (slabý HW, vzhled jako web) … 3 = ultra" },
		{ TEXT("yelk.Rain"), u"Yelk Rally: déšť 0–1 (jen vzhled – mokrá vozovka, kaluže, kapky)" },
		{ TEXT("yelk.Snow"), u"Yelk Rally: sníh 0–1 (jen vzhled – vločky, zasněžená krajina)" },
		{ TEXT("yelk.Units"), u"Yelk Rally: jednotky HUD 0 = km/h, 1 = mph" },
		{ TEXT("yelk.Vegetation"), u"Yelk Rally: vegetace 0 vyp., 1 stromy jako web, 2 hustší, 3 max" },
	};
	for (const FCase& Case : Cases)
	{
		const IConsoleVariable* Var = IConsoleManager::Get().FindConsoleVariable(Case.Name);
		ASSERT_NE(Var, nullptr) << FString(Case.Name).ToUtf8();
		EXPECT_EQ(FString(Var->GetHelp()).ToU16(), Case.Help);
	}
	// The two variables without an option keep their defaults.
	EXPECT_EQ(IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.CarPaint"))->GetInt(), 0);
	EXPECT_EQ(IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.PickAny"))->GetInt(), 0);
}

TEST(GameModule, VolumeVariablesAreRegisteredAtTheEndOfEngineStartUp)
{
	// If the master volume already exists, the callback has run in this process and the queue may
	// be empty. Only otherwise must one be waiting.
	if (!IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.Vol.Master")))
	{
		EXPECT_GE(FDelayedAutoRegisterHelper::NumPending(EDelayedRegisterRunPhase::EndOfEngineInit), 1);
	}
	// Runs the queued callbacks and empties the queue, after which the four variables must exist.
	FDelayedAutoRegisterHelper::RunAndClearDelayedAutoRegisterDelegates(EDelayedRegisterRunPhase::EndOfEngineInit);
	for (const TCHAR* Name : { TEXT("yelk.Vol.Master"), TEXT("yelk.Vol.Engine"), TEXT("yelk.Vol.Sfx"), TEXT("yelk.Vol.Music") })
	{
		const IConsoleVariable* Var = IConsoleManager::Get().FindConsoleVariable(Name);
		ASSERT_NE(Var, nullptr) << FString(Name).ToUtf8();
		EXPECT_EQ(Var->GetFloat(), 1.0f);
	}
	RegisterVolumeCVars(); // a second run registers nothing twice
	EXPECT_EQ(IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.Vol.Master"))->GetFloat(), 1.0f);
}

TEST(GameModule, StaticTextsAndColours)
{
	EXPECT_FALSE(GetBannerText().IsEmpty());
	// Turns an sRGB byte into linear light: 0x8f is 143, 143 / 255 is about 0.561, and the power
	// branch makes it about 0.275. The colours are stored linear, so comparing raw bytes would
	// fail.
	auto Linear = [](int32 Channel) {
		const double C = Channel / 255.0;
		return C <= 0.04045 ? C / 12.92 : std::pow((C + 0.055) / 1.055, 2.4);
	};
	EXPECT_NEAR(GetVersionLabelColor().R, Linear(0x8f), 1e-3);
	EXPECT_NEAR(GetVersionLabelColor().G, Linear(0x87), 1e-3);
	EXPECT_NEAR(GetVersionLabelColor().B, Linear(0x7a), 1e-3);
	// Alpha is not gamma-coded, so it is compared directly.
	EXPECT_EQ(GetVersionLabelColor().A, 1.0f);
	EXPECT_NEAR(GetEarlyAccessColor().G, Linear(0xb3), 1e-3);
	EXPECT_NEAR(GetEarlyAccessColor().B, Linear(0x5c), 1e-3);
}
