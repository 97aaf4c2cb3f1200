// The environment's time of day: the switches and the option in their order
// of precedence, bad values ignored with a log line, the T key's cycle, and
// what one lighting update sets on the sky objects.
#include "EnvironmentFixture.h"

#include "Components/DirectionalLightComponent.h"
#include "Components/ExponentialHeightFogComponent.h"
#include "Components/SkyLightComponent.h"
#include "Engine/DirectionalLight.h"
#include "Engine/Engine.h"
#include "Engine/ExponentialHeightFog.h"
#include "Engine/PostProcessVolume.h"
#include "Engine/SkyLight.h"
#include "Components/VolumetricCloudComponent.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/PlayerController.h"
#include "HAL/IConsoleManager.h"
#include "Logging/LogMacros.h"
#include "Engine/Texture2D.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Settings/YelkSettings.h"
#include "Standin/StandinInput.h"
#include "Standin/StandinLevels.h"
#include "Standin/StandinLoop.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
	// The log lines written while it lives.
	struct FLogLines
	{
		// The sink captures this, so the object must stay where it was built: a copy would share
		// the Id, and its destructor would remove the sink from under the first.
		FLogLines()
		{
			Id = FYelkLog::AddSink([this](const TCHAR*, ELogVerbosity::Type, const FString& Message) { Lines.push_back(Message.ToUtf8()); });
		}
		~FLogLines() { FYelkLog::RemoveSink(Id); }
		// True if some line contains Part. The match is case-sensitive and may start anywhere in
		// the line, so the tables can give a short piece of the message.
		bool Has(const std::string& Part) const
		{
			for (const std::string& Line : Lines)
			{
				if (Line.find(Part) != std::string::npos)
				{
					return true;
				}
			}
			return false;
		}
		std::vector<std::string> Lines;
		int32 Id = 0;
	};

	// Passes a missing light on as null, so the test can stop at an ASSERT instead of crashing
	// here.
	ULightComponent* LightOf(ADirectionalLight* Light) { return Light ? Light->GetLightComponent() : nullptr; }
}

TEST_F(EnvironmentTest, TheKindComesFromTheClockTheWordOrTheOptionInThatOrder)
{
	const struct
	{
		const TCHAR* CommandLine;
		// The stored timeOfDay setting, as a number: 0 is sunrise, 1 noon, 2 afternoon and 4
		// night. It decides the kind just in the rows without a usable clock, a time word or
		// YelkShots.
		double Option;
		EYelkTimeOfDay Kind;
		// Minutes after local midnight, so 7:30 is 7 * 60 + 30 = 450 and 25:99 is 25 * 60 + 99 =
		// 1599. Where no clock value is taken it stays at 840, which is 14:00, whatever the kind.
		float Clock;
	} Cases[] = {
		{ TEXT(""), 2.0, EYelkTimeOfDay::Afternoon, 840.0f },
		{ TEXT(""), 4.0, EYelkTimeOfDay::Night, 840.0f },
		{ TEXT(""), 0.0, EYelkTimeOfDay::Sunrise, 840.0f },
		{ TEXT("YelkTime=NIGHT"), 1.0, EYelkTimeOfDay::Night, 840.0f },
		{ TEXT("YelkTime=sunrise"), 4.0, EYelkTimeOfDay::Sunrise, 840.0f },
		// An unknown word still keeps the option from being read.
		{ TEXT("YelkTime=dusk"), 4.0, EYelkTimeOfDay::Afternoon, 840.0f },
		{ TEXT("YelkClock=7"), 4.0, EYelkTimeOfDay::Clock, 420.0f },
		{ TEXT("YelkTime=night YelkClock=7:30"), 1.0, EYelkTimeOfDay::Clock, 450.0f },
		// Beyond the day is used as it is: the next day's 02:39.
		{ TEXT("YelkClock=25:99"), 1.0, EYelkTimeOfDay::Clock, 1599.0f },
		{ TEXT("YelkClock=noon"), 1.0, EYelkTimeOfDay::Clock, 0.0f },
		// More than a year away: ignored, the option stands.
		{ TEXT("YelkClock=99999999999:00"), 1.0, EYelkTimeOfDay::Noon, 840.0f },
		// An automation run other parts drive keeps the default Afternoon.
		{ TEXT("YelkShots=1"), 4.0, EYelkTimeOfDay::Afternoon, 840.0f },
		{ TEXT("YelkShots=1 YelkTime=noon"), 4.0, EYelkTimeOfDay::Noon, 840.0f },
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.CommandLine).ToUtf8());
		YelkResetProcessForTests();
		// Spawn reuses a world that is already set, so clearing the pointer is what gives each row
		// a world of its own.
		World = nullptr;
		// The option has to be stored after the reset and before Spawn, because the kind is
		// checked straight after the environment's BeginPlay.
		FYelkSettings::Get().SetValue(TEXT("timeOfDay"), Case.Option, nullptr);
		AYelkEnvironment* Environment = Spawn(Case.CommandLine);
		EXPECT_EQ(Environment->TimeOfDay, Case.Kind);
		EXPECT_EQ(Environment->ClockMinutes, Case.Clock);
	}
}

TEST_F(EnvironmentTest, BadPlaceZoneAndDateValuesAreIgnoredWithALogLine)
{
	// A refused value leaves its default in place: 48.954, 17.377, zone 2 and 2026-6-21. A date is
	// refused as a whole, so 2026-13-01 does not keep its valid day. The last row differs: the
	// clock value is accepted, but it is logged as lying on another day, and the date stays at the
	// 21st.
	const struct
	{
		const TCHAR* CommandLine;
		double Latitude, Longitude;
		float Zone;
		int32 Year, Month, Day;
		const char* Logged;  // part of the log line, or null for none
	} Cases[] = {
		{ TEXT("YelkLat=-33.9 YelkLon=151.2 YelkTz=10"), -33.9, 151.2, 10.0f, 2026, 6, 21, nullptr },
		{ TEXT("YelkLat=1e308"), 48.954, 17.377, 2.0f, 2026, 6, 21, "YelkLat=" },
		{ TEXT("YelkLat=nan"), 48.954, 17.377, 2.0f, 2026, 6, 21, "YelkLat=" },
		{ TEXT("YelkLat=90.5"), 48.954, 17.377, 2.0f, 2026, 6, 21, "YelkLat=" },
		{ TEXT("YelkLon=-200"), 48.954, 17.377, 2.0f, 2026, 6, 21, "YelkLon=" },
		{ TEXT("YelkTz=inf"), 48.954, 17.377, 2.0f, 2026, 6, 21, "YelkTz=" },
		{ TEXT("YelkDate=2027-1-5"), 48.954, 17.377, 2.0f, 2027, 1, 5, nullptr },
		{ TEXT("YelkDate=2028-02-29"), 48.954, 17.377, 2.0f, 2028, 2, 29, nullptr },
		{ TEXT("YelkDate=2026-02-30"), 48.954, 17.377, 2.0f, 2026, 6, 21, "YelkDate=2026-02-30" },
		{ TEXT("YelkDate=2026-6"), 48.954, 17.377, 2.0f, 2026, 6, 21, "YelkDate=2026-6" },
		{ TEXT("YelkDate=2026-13-01"), 48.954, 17.377, 2.0f, 2026, 6, 21, "YelkDate=" },
		{ TEXT("YelkDate=0-1-1"), 48.954, 17.377, 2.0f, 2026, 6, 21, "YelkDate=" },
		{ TEXT("YelkClock=25:99"), 48.954, 17.377, 2.0f, 2026, 6, 21, "another day" },
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.CommandLine).ToUtf8());
		YelkResetProcessForTests();
		World = nullptr;
		// Made before Spawn, since the messages come while the environment starts. It goes out of
		// scope with the row, so a line logged for one row cannot satisfy the next.
		FLogLines Log;
		AYelkEnvironment* Environment = Spawn(Case.CommandLine);
		EXPECT_EQ(Environment->Latitude, Case.Latitude);
		EXPECT_EQ(Environment->Longitude, Case.Longitude);
		EXPECT_EQ(Environment->TimeZoneHours, Case.Zone);
		EXPECT_EQ(Environment->Year, Case.Year);
		EXPECT_EQ(Environment->Month, Case.Month);
		EXPECT_EQ(Environment->Day, Case.Day);
		if (Case.Logged != nullptr)
		{
			EXPECT_TRUE(Log.Has(Case.Logged));
		}
		// Whatever came in, the sun has a place and the night factor a value.
		EXPECT_TRUE(std::isfinite(Environment->SunElevation));
		// A NaN fails both comparisons, so this also catches a night factor that is not a number.
		EXPECT_TRUE(Environment->NightFactor >= 0.0f && Environment->NightFactor <= 1.0f);
	}
}

TEST_F(EnvironmentTest, LightingOfNoonAndNight)
{
	AYelkEnvironment* Environment = Spawn(TEXT("YelkTime=noon"));
	EXPECT_NEAR(Environment->SunElevation, 64.49, 0.01);
	EXPECT_EQ(Environment->NightFactor, 0.0f);
	ULightComponent* Sun = LightOf(Environment->Sun);
	ULightComponent* Moon = LightOf(Environment->Moon);
	ASSERT_NE(Sun, nullptr);
	ASSERT_NE(Moon, nullptr);
	EXPECT_TRUE(Sun->IsVisible());
	EXPECT_EQ(Sun->Intensity, 7.0f);
	EXPECT_TRUE(Sun->CastShadows);
	EXPECT_FALSE(Moon->IsVisible()) << "no moon by day";
	EXPECT_FALSE(Moon->CastShadows);
	// The sun light travels away from the sun: down, and north at noon.
	const FVector Way = Sun->GetForwardVector();
	// At 64.49 degrees the light's Z is minus the sine, about -0.90, and its Y at nearly due south
	// is minus the cosine, about -0.43. Both limits sit just inside these values.
	EXPECT_LT(Way.Z, -0.85);
	EXPECT_LT(Way.Y, -0.4);
	// A reference, not a copy: the check after the switch to night reads the updated settings
	// through it.
	const FPostProcessSettings& Post = Environment->PostProcess->Settings;
	EXPECT_TRUE(Post.bOverride_AutoExposureMinBrightness);
	EXPECT_NEAR(Post.AutoExposureMinBrightness, 0.1f, 1e-6f);
	// Equal limits pin the automatic exposure to one value, so the picture's brightness follows
	// the time of day and not what the camera happens to see.
	EXPECT_EQ(Post.AutoExposureMinBrightness, Post.AutoExposureMaxBrightness);
	EXPECT_NEAR(Post.VignetteIntensity, 0.25f, 1e-6f);
	EXPECT_FALSE(Post.bOverride_DynamicGlobalIlluminationMethod) << "quality 3";
	UExponentialHeightFogComponent* Fog = Environment->Fog->GetComponent();
	EXPECT_TRUE(Fog->IsVisible());
	EXPECT_EQ(Fog->FogDensity, 0.0012f);
	EXPECT_NEAR(Fog->FogInscatteringLuminance.R, 0.45f, 1e-6f);
	EXPECT_NEAR(Fog->FogInscatteringLuminance.B, 0.95f, 1e-6f);
	EXPECT_NEAR(Environment->SkyLight->GetLightComponent()->Intensity, 1.4f, 1e-6f);
	EXPECT_TRUE(Environment->SkyLight->GetLightComponent()->bRealTimeCapture);
	EXPECT_FALSE(Environment->FindComponentByClass<UActorComponent>() == nullptr);

	// The switch updates the lighting before it returns, so the checks below need no Tick. It
	// changes the same light and fog objects, which is why the pointers taken at noon still serve.
	Environment->SetTimeOfDay(EYelkTimeOfDay::Night);
	EXPECT_EQ(Environment->NightFactor, 1.0f);
	EXPECT_FALSE(Sun->IsVisible());
	EXPECT_TRUE(Moon->IsVisible());
	EXPECT_NEAR(Moon->Intensity, 0.16f, 1e-6f);
	EXPECT_TRUE(Moon->CastShadows);
	// The value is minus the sine of 28 degrees, so the moonlight comes down from 28 degrees above
	// the horizon.
	EXPECT_NEAR(Moon->GetForwardVector().Z, -0.4694715627858908, 1e-6);
	EXPECT_NEAR(Post.AutoExposureMinBrightness, -3.2f, 1e-5f);
	// The brightness factor of full night: two to the power of the exposure less its daytime
	// value, -3.2 - 0.1 = -3.3, or about 0.1015. The fog's red of 0.1 thus comes to about 0.0102.
	const double K = std::pow(2.0, -3.3);
	EXPECT_NEAR(Fog->FogInscatteringLuminance.R, 0.1 * K, 1e-6);
	EXPECT_NEAR(Fog->FogInscatteringLuminance.A, K, 1e-6);
	EXPECT_NEAR(Environment->SkyLight->GetLightComponent()->Intensity, 2.6f, 1e-6f);
}

TEST_F(EnvironmentTest, SunAndMoonTradeShadowsAtHalfADegree)
{
	AYelkEnvironment* Environment = Spawn();
	ULightComponent* Sun = LightOf(Environment->Sun);
	ULightComponent* Moon = LightOf(Environment->Moon);
	// Find the evening minutes around half a degree of sun.
	Environment->ClockMinutes = 1200.0f;
	// Steps through the evening from 20:00 to midnight in quarter minutes. A quarter is exact in a
	// float, so the sum gathers no rounding error.
	float Minute = 1200.0f;
	for (; Minute < 1440.0f; Minute += 0.25f)
	{
		// The minute must be stored first: SetTimeOfDay with the kind Clock computes the sun from
		// ClockMinutes as it finds it.
		Environment->ClockMinutes = Minute;
		Environment->SetTimeOfDay(EYelkTimeOfDay::Clock);
		// The loop leaves at the first step at or below half a degree, so the lights keep the
		// state of that step for the checks after the loop.
		if (Environment->SunElevation <= 0.5)
		{
			break;
		}
		EXPECT_TRUE(Sun->CastShadows);
		EXPECT_FALSE(Moon->CastShadows);
	}
	// Fails if the sun never came down to half a degree before midnight; the checks below would
	// then not be about the crossing.
	ASSERT_LT(Minute, 1440.0f);
	EXPECT_FALSE(Sun->CastShadows);
	EXPECT_TRUE(Moon->CastShadows);
}

TEST_F(EnvironmentTest, WebQualityHidesTheFogButKeepsTheMorningMistAndPaintsTheClouds)
{
	// Set before Spawn, because the first lighting update already uses the quality.
	IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.Quality"))->Set(TEXT("0"), ECVF_SetByCode);
	AYelkEnvironment* Environment = Spawn(TEXT("YelkTime=noon"));
	EXPECT_EQ(Environment->Quality, 0);
	EXPECT_EQ(Environment->CloudsMode, 1) << "yelk.Clouds 2 is limited to painted clouds";
	ASSERT_NE(Environment->Clouds, nullptr);
	// The cloud actor exists at this quality too, but it is hidden, as the clouds are painted on
	// the sky instead.
	EXPECT_TRUE(Environment->Clouds->IsHidden());
	UExponentialHeightFogComponent* Fog = Environment->Fog->GetComponent();
	EXPECT_FALSE(Fog->IsVisible());
	EXPECT_TRUE(Environment->PostProcess->Settings.bOverride_DynamicGlobalIlluminationMethod);
	// Below high quality the sky light is captured now and once more later.
	USkyLightComponent* Sky = Environment->SkyLight->GetLightComponent();
	// The captures made during the start are not counted on; the checks compare with this number.
	const int32 Captures = Sky->GetStandinRecaptures();
	EXPECT_EQ(Environment->SkyRecaptureTimer, 0.5f);
	// The timer starts at 0.5 s, so the first 0.3 s leave 0.2 s and nothing happens; the second
	// 0.3 s carry it past zero and give exactly one more capture.
	Environment->Tick(0.3f);
	EXPECT_EQ(Sky->GetStandinRecaptures(), Captures);
	Environment->Tick(0.3f);
	EXPECT_EQ(Sky->GetStandinRecaptures(), Captures + 1);

	Environment->SetTimeOfDay(EYelkTimeOfDay::Sunrise);
	EXPECT_TRUE(Fog->IsVisible());
	// About seventeen times the noon density of 0.0012. The mist begins 1500 units (15 m) from the
	// camera and hides at most three quarters of what lies behind it.
	EXPECT_EQ(Fog->FogDensity, 0.02f);
	EXPECT_EQ(Fog->StartDistance, 1500.0f);
	EXPECT_EQ(Fog->FogMaxOpacity, 0.75f);
}

TEST_F(EnvironmentTest, QualityAndCloudSwitchesApplyOncePerRunSoTheOptionsWin)
{
	// "YelkQuality=" 5 gives 3; the variable set later by the options wins
	// at the next lighting update.
	AYelkEnvironment* Environment = Spawn(TEXT("YelkQuality=5 YelkClouds=0"));
	EXPECT_EQ(Environment->Quality, 3);
	EXPECT_EQ(Environment->CloudsMode, 0);
	// In Unreal a write from the console outranks the other ways of setting a variable, so it is
	// not refused because of what the command line set earlier.
	IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.Quality"))->Set(TEXT("-2"), ECVF_SetByConsole);
	IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.Clouds"))->Set(TEXT("2"), ECVF_SetByConsole);
	// The new variables take effect at this update. If the switches were applied again here, the
	// quality would go back to 3 and the clouds to 0.
	Environment->SetTimeOfDay(EYelkTimeOfDay::Noon);
	EXPECT_EQ(Environment->Quality, 0) << "a variable of -2 gives 0";
	// The variable asks for 2, but quality 0 limits it to the painted clouds, which are 1.
	EXPECT_EQ(Environment->CloudsMode, 1);
}

TEST_F(EnvironmentTest, TheTKeyCyclesTheFiveKindsAndFromClockGoesToNoon)
{
	// The key needs a player's input and real frames, so this test runs a whole level in the loop.
	// The function fills the level's world, with the same deferred spawn as the fixture's.
	YelkRegisterStandinLevel(FYelkStandinLevel{ TEXT("Env"), AGameModeBase::StaticClass(), [](UWorld& InWorld) {
												   AYelkEnvironment* Environment = InWorld.SpawnActorDeferred<AYelkEnvironment>(
													   AYelkEnvironment::StaticClass(), FTransform::Identity);
												   Environment->TrackName = TEXT("NONE");
												   Environment->FinishSpawning(FTransform::Identity);
											   } });
	// Must come before Boot, which starts the environment and with it the reading of the clock
	// switch.
	FCommandLine::Set(TEXT("YelkClock=9:00"));
	FYelkStandinLoop Loop;
	ASSERT_TRUE(Loop.Boot(TEXT("Env")));
	AYelkEnvironment* Environment = nullptr;
	for (AActor* Actor : Loop.GetWorld()->GetActors())
	{
		// Keeps the first environment found; the cast gives null for other actors, so they leave
		// the pointer as it was.
		Environment = Environment ? Environment : Cast<AYelkEnvironment>(Actor);
	}
	ASSERT_NE(Environment, nullptr);
	ASSERT_EQ(Environment->TimeOfDay, EYelkTimeOfDay::Clock);
	FLogLines Log;
	// Clock is not part of the cycle, so the first press goes to noon. Six presses then pass
	// through the five kinds, wrap from night to sunrise and come back to noon.
	const EYelkTimeOfDay Expected[] = { EYelkTimeOfDay::Noon, EYelkTimeOfDay::Afternoon, EYelkTimeOfDay::Sunset, EYelkTimeOfDay::Night,
		EYelkTimeOfDay::Sunrise, EYelkTimeOfDay::Noon };
	for (const EYelkTimeOfDay Kind : Expected)
	{
		// The tap is seen by the Tick that follows. The second Tick lets the key come up, so that
		// the next tap counts as a new press.
		FYelkStandinInput::TapKey(EKeys::T);
		Loop.Tick(1.0f / 60.0f);
		EXPECT_EQ(Environment->TimeOfDay, Kind);
		// The tapped key is up again in the frame after.
		Loop.Tick(1.0f / 60.0f);
	}
	EXPECT_TRUE(Log.Has("T: time of day 1"));
	EXPECT_TRUE(Log.Has("T: time of day 4, sun elevation"));
	// One yellow on-screen line per press, under the key 7301 (without
	// language tables the text is the key itself).
	int32 Shown = 0;
	for (const FYelkScreenMessage& Message : GEngine->GetStandinMessageLog())
	{
		// The comparisons bind tighter than the conditional, so a message adds 1 if key, colour
		// and time all match and 0 otherwise.
		Shown += Message.Key == 7301 && Message.DisplayColor == FColor(255, 255, 0) && Message.TimeToDisplay == 3.0f ? 1 : 0;
	}
	// In Unreal a message with the same key replaces the one on screen, so the presses are counted
	// in the log of messages.
	EXPECT_EQ(Shown, 6);
	Loop.Shutdown();
}

TEST_F(EnvironmentTest, SkyObjectsAreAdoptedByTagOrWhenUntaggedAndOtherwiseSpawned)
{
	// One untagged directional light becomes the sun; the moon never adopts.
	MakeWorld();
	ADirectionalLight* Untagged = World->SpawnActor<ADirectionalLight>(FVector::ZeroVector, FRotator::ZeroRotator);
	ADirectionalLight* Other = World->SpawnActor<ADirectionalLight>(FVector::ZeroVector, FRotator::ZeroRotator);
	// The tag has to be there before the environment spawns: without it this light would be a
	// second untagged candidate for the sun.
	Other->Tags.Add(TEXT("Lamp"));
	AYelkEnvironment* Environment = Spawn();
	EXPECT_EQ(Environment->Sun, Untagged);
	EXPECT_TRUE(Untagged->Tags.IsEmpty()) << "an adopted actor keeps its tags";
	ASSERT_NE(Environment->Moon, nullptr);
	EXPECT_NE(Environment->Moon, Untagged);
	EXPECT_NE(Environment->Moon, Other) << "a light with another tag is never taken";
	// This height marks a moon the environment spawned itself; both lights placed by the test
	// stand at the origin.
	EXPECT_EQ(Environment->Moon->GetActorLocation(), FVector(0.0, 0.0, 52000.0));
	auto* SunLight = Cast<UDirectionalLightComponent>(Environment->Sun->GetLightComponent());
	auto* MoonLight = Cast<UDirectionalLightComponent>(Environment->Moon->GetLightComponent());
	EXPECT_TRUE(SunLight->bAtmosphereSunLight);
	EXPECT_EQ(SunLight->AtmosphereSunLightIndex, 0);
	// Unreal's sky atmosphere tells its two lights apart by this index, so sun and moon must not
	// share one.
	EXPECT_EQ(MoonLight->AtmosphereSunLightIndex, 1);

	// A second environment finds all seven tagged objects and spawns nothing.
	const int32 Before = World->GetActors().Num();
	AYelkEnvironment* Second = Spawn();
	// The adopted sun got no tag, so it is found here by being untagged once more, while the moon
	// carries a tag of its own.
	EXPECT_EQ(Second->Sun, Environment->Sun);
	EXPECT_EQ(Second->Moon, Environment->Moon);
	EXPECT_EQ(Second->Fog, Environment->Fog);
	EXPECT_EQ(Second->PostProcess, Environment->PostProcess);
	// Only the second environment's own weather and its glass volume are new.
	EXPECT_EQ(World->GetActors().Num(), Before + 3);
}

TEST_F(EnvironmentTest, SkyAndHorizonMaterialsGetTheParametersOfTheLight)
{
	YelkRegisterStandinAsset(TEXT("/Game/Yelk/Env/M_YelkHorizon.M_YelkHorizon"), NewObject<UMaterial>());
	YelkRegisterStandinAsset(TEXT("/Game/Yelk/Env/M_YelkSky.M_YelkSky"), NewObject<UMaterial>());
	// Picture 0 is the one needed: with no track file and no horizon switch the horizon type is 0.
	YelkRegisterStandinAsset(TEXT("/Game/Yelk/Env/T_Horizon_0.T_Horizon_0"), UTexture2D::CreateTransient(4, 4));
	AYelkEnvironment* Environment = Spawn(TEXT("YelkTime=night"));
	ASSERT_NE(Environment->SkyMat, nullptr);
	ASSERT_NE(Environment->HorizonMat, nullptr);
	const double K = std::pow(2.0, -3.3);
	FLinearColor Value;
	// Value is reused for each parameter. A failed lookup ends the test here, so a number left
	// from the parameter before is never checked by mistake.
	ASSERT_TRUE(Environment->SkyMat->GetVectorParameterValue(TEXT("StarK"), Value));
	EXPECT_NEAR(Value.R, 2.2 * K, 1e-6);
	ASSERT_TRUE(Environment->SkyMat->GetVectorParameterValue(TEXT("CloudLay"), Value));
	// 0.3 + 0.55 * 0.35 = 0.4925.
	EXPECT_NEAR(Value.B, 0.3 + 0.55 * 0.35, 1e-6);
	EXPECT_EQ(Value.R, 10580.0f);
	ASSERT_TRUE(Environment->SkyMat->GetVectorParameterValue(TEXT("CloudK"), Value));
	EXPECT_NEAR(Value.A, 1.5 * K, 1e-6);
	// Red is already multiplied by the strength in alpha: alpha is 1.5 * K, about 0.152, and red
	// is 0.13 of it, about 0.020.
	EXPECT_NEAR(Value.R, 0.13 * 1.5 * K, 1e-6);
	// The sun below the horizon: CloudSun points down.
	ASSERT_TRUE(Environment->SkyMat->GetVectorParameterValue(TEXT("CloudSun"), Value));
	EXPECT_LT(Value.G, 0.0f);
	// Starts at a value the test does not expect, so a lookup that reports success without writing
	// cannot pass as 0.
	float Scalar = -1.0f;
	ASSERT_TRUE(Environment->SkyMat->GetScalarParameterValue(TEXT("CloudOn"), Scalar));
	EXPECT_EQ(Scalar, 0.0f) << "volumetric clouds at quality 3";
	ASSERT_TRUE(Environment->HorizonMat->GetVectorParameterValue(TEXT("Tint"), Value));
	// The tint also darkens with K: 0.208 * 0.62 * 0.1015 is about 0.013, and the alpha below
	// comes to about 0.10.
	EXPECT_NEAR(Value.R, 0.208 * 0.62 * K, 1e-6);
	EXPECT_NEAR(Value.A, 1.6 * 0.62 * K, 1e-6);
}
