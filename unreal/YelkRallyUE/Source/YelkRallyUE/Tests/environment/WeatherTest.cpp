// The weather: its particle meshes from the generator, the amounts from the
// switches and variables, and what rain and snow do to the fog, the sun, the
// clouds, the picture's colour and the materials, undone when it clears.
#include "EnvironmentFixture.h"

#include "Components/ExponentialHeightFogComponent.h"
#include "Engine/DirectionalLight.h"
#include "Engine/ExponentialHeightFog.h"
#include "Engine/PostProcessVolume.h"
#include "Environment/YelkWeather.h"
#include "HAL/IConsoleManager.h"
#include "Materials/Material.h"
#include "Materials/MaterialParameterCollection.h"
#include "ProceduralMeshComponent.h"

namespace
{
	// Checks the weather actor from the outside: a test starts an environment, sets the rain and
	// snow variables, ticks the weather once and reads what changed on the sun, fog, clouds,
	// picture and materials. The helpers share the environment and weather pointers, and the first
	// tick belongs to the start because it notes the bases that later ticks work from and restore.
	// A test that starts twice must reset the process and clear the world and weather pointers
	// first, since the search keeps a weather pointer that is already set. Random numbers,
	// particle counts, cloud cover and switch parsing are also called directly as plain functions.
	class WeatherTest : public EnvironmentTest
	{
	protected:
		// The environment and the weather it spawned.
		AYelkWeather* Start(const TCHAR* CommandLine = TEXT("YelkTime=noon"))
		{
			Env = Spawn(CommandLine);
			for (AActor* Actor : World->GetActors())
			{
				Weather = Weather ? Weather : Cast<AYelkWeather>(Actor);
			}
			// The first tick reads the bases and applies the amounts.
			if (Weather != nullptr)
			{
				Weather->Tick(1.0f / 60.0f);
			}
			return Weather;
		}
		static void SetAmounts(float Rain, float Snow)
		{
			// The found variable is used without a null check, so both variables must be
			// registered before this is called. The amounts reach the scene only at the next
			// weather tick.
			IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.Rain"))->Set(*FString::Printf(TEXT("%g"), Rain), ECVF_SetByConsole);
			IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.Snow"))->Set(*FString::Printf(TEXT("%g"), Snow), ECVF_SetByConsole);
		}
		UExponentialHeightFogComponent* Fog() const { return Env->Fog->GetComponent(); }
		ULightComponent* Sun() const { return Env->Sun->GetLightComponent(); }

		AYelkEnvironment* Env = nullptr;
		AYelkWeather* Weather = nullptr;
	};

	// A mesh without section 0 yields an empty section, so a size check fails with a readable
	// count instead of a null pointer crash.
	const FProcMeshSection& Section(UProceduralMeshComponent* Mesh)
	{
		static const FProcMeshSection Empty;
		const FProcMeshSection* Found = Mesh->GetProcMeshSection(0);
		return Found ? *Found : Empty;
	}
}

TEST(WeatherRandom, FirstStateAndFractionOfSeedSeventeen)
{
	FYelkWeatherRandom Random{ 17 };
	const uint32 First = Random.Next();
	// 196314165 * 17 + 907633515 = 4244974320, which still fits 32 bits; divided by 4294967296 it
	// gives the 0.98836 expected below.
	EXPECT_EQ(First, static_cast<uint32>((196314165ull * 17ull + 907633515ull) % 4294967296ull));
	EXPECT_NEAR(FYelkWeatherRandom::Fraction(First), 0.98836, 1e-5);
	EXPECT_EQ(FYelkWeatherRandom::Fraction(0u), 0.0f);
	// The largest state must stay below 1. Dividing it by 2^32 in float would round up to exactly
	// 1, so the expected top value is one step of 2^-23 lower.
	EXPECT_EQ(FYelkWeatherRandom::Fraction(0xFFFFFFFFu), 1.0f - 1.0f / 8388608.0f) << "below 1";
	const struct
	{
		// Qualities outside 0 to 3 take the nearest end: -1 counts as 0 and 9 as 3.
		int32 Quality, Rain, Snow;
	} Counts[] = { { -1, 2500, 3000 }, { 0, 2500, 3000 }, { 1, 4000, 4500 }, { 2, 6000, 6500 }, { 3, 8000, 9000 }, { 9, 8000, 9000 } };
	for (const auto& Case : Counts)
	{
		EXPECT_EQ(YelkRainParticleCount(Case.Quality), Case.Rain) << Case.Quality;
		EXPECT_EQ(YelkSnowParticleCount(Case.Quality), Case.Snow) << Case.Quality;
	}
}

TEST_F(WeatherTest, ParticleMeshesFollowTheLayoutAndTheQualityOfTheirStart)
{
	ASSERT_NE(Start(), nullptr);
	const FProcMeshSection& Rain = Section(Weather->RainMesh);
	// Four vertices and six indices per particle: 8000 rain particles give 32000 vertices, 9000
	// snowflakes give 36000. These are the counts of quality 3.
	ASSERT_EQ(Rain.ProcVertexBuffer.Num(), 32000);
	EXPECT_EQ(Rain.ProcIndexBuffer.Num(), 8000 * 6);
	EXPECT_EQ(Section(Weather->SnowMesh).ProcVertexBuffer.Num(), 36000);
	// The first rain particle: z from the first random number of seed 17.
	const FProcMeshVertex& First = Rain.ProcVertexBuffer[0];
	// (0.98836 - 0.5) * 2400 is about 1172, near the top of a box that reaches from -1200 to 1200.
	EXPECT_NEAR(First.Position.Z, (0.98836 - 0.5) * 2400.0, 0.05);
	for (int32 Corner = 1; Corner < 4; ++Corner)
	{
		// The quad has no size in the mesh itself; the corners differ in UV0, while position and
		// UV1 belong to the particle as a whole.
		EXPECT_EQ(Rain.ProcVertexBuffer[Corner].Position, First.Position) << "four corners at the centre";
		EXPECT_EQ(Rain.ProcVertexBuffer[Corner].UV1, First.UV1);
	}
	EXPECT_EQ(Rain.ProcVertexBuffer[2].UV0, FVector2D(1.0, 1.0));
	EXPECT_EQ(Rain.ProcIndexBuffer[4], 2);
	EXPECT_EQ(Rain.ProcIndexBuffer[5], 3);
	// Every particle inside its box.
	for (const FProcMeshVertex& Vertex : Rain.ProcVertexBuffer)
	{
		ASSERT_LE(FMath::Abs(Vertex.Position.X), 2000.0);
		ASSERT_LE(FMath::Abs(Vertex.Position.Z), 1200.0);
	}
	EXPECT_FALSE(Weather->RainMesh->IsVisible()) << "dry";

	// Quality 0 at the start: fewer particles; a later change does not rebuild.
	YelkResetProcessForTests();
	// Start keeps a weather pointer that is already set, so without clearing it the old actor
	// would be ticked and measured again.
	World = nullptr;
	Weather = nullptr;
	IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.Quality"))->Set(TEXT("0"), ECVF_SetByConsole);
	ASSERT_NE(Start(), nullptr);
	EXPECT_EQ(Section(Weather->RainMesh).ProcVertexBuffer.Num(), 10000);
	EXPECT_EQ(Section(Weather->SnowMesh).ProcVertexBuffer.Num(), 12000);
	// The mesh keeps the 2500 * 4 vertices of its start even though quality 3 would ask for 32000.
	IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.Quality"))->Set(TEXT("3"), ECVF_SetByConsole);
	Weather->Tick(0.1f);
	EXPECT_EQ(Section(Weather->RainMesh).ProcVertexBuffer.Num(), 10000);
}

TEST_F(WeatherTest, SwitchesGiveAFractionOrAPercentageOncePerRun)
{
	// Values above 1 are percentages, so 60 becomes 0.6, while 1 itself means full rain and not
	// one percent. 250 becomes 2.5 and is cut to 1; negative numbers and nan give 0.
	const struct
	{
		const TCHAR* CommandLine;
		float Amount;
	} Cases[] = { { TEXT("YelkRain=60"), 0.6f }, { TEXT("YelkRain=0.6"), 0.6f }, { TEXT("YelkRain=1"), 1.0f }, { TEXT("YelkRain=250"), 1.0f },
		{ TEXT("YelkRain=-3"), 0.0f }, { TEXT("YelkRain=nan"), 0.0f }, { TEXT(""), 0.0f } };
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.CommandLine).ToUtf8());
		YelkResetProcessForTests();
		FCommandLine::Set(Case.CommandLine);
		bool bOnce = false;
		EXPECT_NEAR(GetWeatherAmount(TEXT("yelk.Rain"), TEXT("YelkRain="), bOnce), Case.Amount, 1e-6f);
		// The flag is set even by the empty command line, so a run without the switch also counts
		// as having looked for it.
		EXPECT_TRUE(bOnce);
	}
	// Afterwards the variable alone decides.
	YelkResetProcessForTests();
	FCommandLine::Set(TEXT("YelkSnow=80"));
	bool bOnce = false;
	EXPECT_NEAR(GetWeatherAmount(TEXT("yelk.Snow"), TEXT("YelkSnow="), bOnce), 0.8f, 1e-6f);
	// The command line still says 80, but the flag is now set, so the second call must return the
	// variable's 0.25.
	IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.Snow"))->Set(TEXT("0.25"), ECVF_SetByConsole);
	EXPECT_NEAR(GetWeatherAmount(TEXT("yelk.Snow"), TEXT("YelkSnow="), bOnce), 0.25f, 1e-6f);
	// A variable nobody registered is made with 0.
	bool bFresh = false;
	EXPECT_EQ(GetWeatherAmount(TEXT("yelk.TestWeather"), TEXT("YelkTestWeather="), bFresh), 0.0f);
	EXPECT_NE(IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.TestWeather")), nullptr);
}

TEST_F(WeatherTest, LookOfTheAmounts)
{
	// With rain and snow together the sun and tint factors multiply (0.55 * 0.7 = 0.385, 0.72 *
	// 0.88 = 0.6336), the extra fog adds up (0.0045 + 0.0065 = 0.011) and the saturation losses
	// add up (1 - 0.4 - 0.15 = 0.45). Half the rain gives half the loss: 1 - 0.5 * 0.45 = 0.775
	// for the sun.
	const struct
	{
		float Rain, Snow, Sun, Tint, Blue, Saturation, ExtraFog;
	} Cases[] = {
		{ 1.0f, 0.0f, 0.55f, 0.72f, 0.7488f, 0.6f, 0.0045f },
		{ 0.0f, 1.0f, 0.7f, 0.88f, 0.88f, 0.85f, 0.0065f },
		{ 1.0f, 1.0f, 0.385f, 0.6336f, 0.6336f * 1.04f, 0.45f, 0.011f },
		{ 0.5f, 0.0f, 0.775f, 0.86f, 0.86f * 1.02f, 0.8f, 0.00225f },
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << Case.Rain << " " << Case.Snow);
		YelkResetProcessForTests();
		World = nullptr;
		Weather = nullptr;
		ASSERT_NE(Start(), nullptr);
		// The bases are read while it is dry; read after SetAmounts and a tick they would already
		// hold the weather's share.
		const float BaseSun = Sun()->Intensity;
		const float BaseFog = Fog()->FogDensity;
		ASSERT_EQ(BaseFog, 0.0012f);
		SetAmounts(Case.Rain, Case.Snow);
		Weather->Tick(1.0f / 60.0f);
		EXPECT_NEAR(Sun()->Intensity, BaseSun * Case.Sun, 1e-5f);
		EXPECT_NEAR(Fog()->FogDensity, BaseFog + Case.ExtraFog, 1e-7f);
		const FPostProcessSettings& Post = Weather->Post->Settings;
		EXPECT_TRUE(Post.bOverride_SceneColorTint);
		EXPECT_NEAR(Post.SceneColorTint.R, Case.Tint, 1e-6f);
		EXPECT_NEAR(Post.SceneColorTint.B, Case.Blue, 1e-6f);
		EXPECT_NEAR(Post.ColorSaturation.X, Case.Saturation, 1e-6f);
		EXPECT_EQ(Env->Rain, Case.Rain);
		EXPECT_EQ(Env->Snow, Case.Snow);
		// Snow whitens the fog more than rain greys it.
		const FLinearColor FogColour = Fog()->FogInscatteringLuminance;
		EXPECT_GT(FogColour.A, 1.0f);

		// Clearing restores every base.
		SetAmounts(0.0f, 0.0f);
		Weather->Tick(1.0f / 60.0f);
		// Compared exactly, without a tolerance: the stored base has to come back, not a value
		// worked back from the dimmed one.
		EXPECT_EQ(Sun()->Intensity, BaseSun);
		EXPECT_EQ(Fog()->FogDensity, BaseFog);
		EXPECT_FALSE(Weather->Post->Settings.bOverride_SceneColorTint);
	}
}

TEST_F(WeatherTest, CloudCoverGrowsWithWeatherAndReturnsToItsBase)
{
	EXPECT_NEAR(YelkWeatherCloudCover(0.35f, 0.6f, 0.0f), 0.75f, 1e-6f);
	// An amount as small as 0.005 leaves the cover at its base instead of jumping to an overcast
	// value.
	EXPECT_EQ(YelkWeatherCloudCover(0.35f, 0.005f, 0.0f), 0.35f);
	EXPECT_EQ(YelkWeatherCloudCover(0.9f, 0.1f, 0.0f), 0.9f) << "never below the base";
	ASSERT_NE(Start(), nullptr);
	SetAmounts(0.6f, 0.0f);
	Weather->Tick(0.1f);
	EXPECT_NEAR(Env->CloudCover, 0.75f, 1e-6f);
	SetAmounts(0.0f, 0.0f);
	Weather->Tick(0.1f);
	EXPECT_EQ(Env->CloudCover, 0.35f);
}

TEST_F(WeatherTest, AHiddenFogCountsAsNoneUnderRainAndIsHiddenAgainAfter)
{
	// The web look hides the fog except at sunrise.
	IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.Quality"))->Set(TEXT("0"), ECVF_SetByConsole);
	ASSERT_NE(Start(), nullptr);
	ASSERT_FALSE(Fog()->IsVisible());
	SetAmounts(0.5f, 0.0f);
	Weather->Tick(0.1f);
	EXPECT_TRUE(Fog()->IsVisible());
	// Only the rain's share counts, 0.5 * 0.0045 = 0.00225. Adding the hidden fog's own 0.0012
	// would give 0.00345 and show mist that the look had turned off.
	EXPECT_NEAR(Fog()->FogDensity, 0.00225f, 1e-8f);
	SetAmounts(0.0f, 0.0f);
	Weather->Tick(0.1f);
	EXPECT_FALSE(Fog()->IsVisible());
	// The density returns to its base along with the visibility, so the fog is right if something
	// shows it later.
	EXPECT_EQ(Fog()->FogDensity, 0.0012f);
}

TEST_F(WeatherTest, ANewTimeOfDayGetsTheWeatherWithinOneTick)
{
	ASSERT_NE(Start(), nullptr);
	SetAmounts(1.0f, 0.0f);
	Weather->Tick(0.1f);
	Env->SetTimeOfDay(EYelkTimeOfDay::Sunrise);
	// The lighting wrote its own bases: the morning mist and a low sun.
	ASSERT_EQ(Fog()->FogDensity, 0.02f);
	// Read before the tick, while the sun still has the plain sunrise value that the rain factor
	// is applied to.
	const float SunriseSun = Sun()->Intensity;
	Weather->Tick(0.1f);
	// 0.02 + 0.0045: the new base is picked up. Keeping the noon base would give 0.0012 + 0.0045 =
	// 0.0057.
	EXPECT_NEAR(Fog()->FogDensity, 0.0245f, 1e-7f);
	EXPECT_NEAR(Sun()->Intensity, SunriseSun * 0.55f, 1e-5f);
	// A base somebody else changed after the weather is not overwritten by
	// the restore (under full cloud the clearing does not relight the sky).
	Weather->BaseCloudCover = 1.0f;
	Env->CloudCover = 1.0f;
	// 0.5 is not the 0.0245 the weather last wrote, which marks the fog as changed by somebody
	// else.
	Fog()->SetFogDensity(0.5f);
	SetAmounts(0.0f, 0.0f);
	Weather->Tick(0.1f);
	EXPECT_EQ(Fog()->FogDensity, 0.5f);
}

TEST_F(WeatherTest, MaterialSwapsAreNotedOnceAndRestored)
{
	UMaterial* Grass = NewObject<UMaterial>();
	UMaterial* Wet = NewObject<UMaterial>();
	ASSERT_NE(Start(), nullptr);
	UProceduralMeshComponent* Mesh = Env->Ground;
	Mesh->SetMaterial(0, Grass);
	TArray<FYelkMaterialOverride> Overrides;
	SetMaterialOverride(Overrides, Mesh, 0, Wet, true);
	EXPECT_EQ(Mesh->GetMaterial(0), Wet);
	// The slot already wears Wet here. Noting it a second time would record Wet as the original,
	// and the switch back below could not return Grass.
	SetMaterialOverride(Overrides, Mesh, 0, Wet, true);
	EXPECT_EQ(Overrides.Num(), 1);
	SetMaterialOverride(Overrides, Mesh, 0, Wet, false);
	EXPECT_EQ(Mesh->GetMaterial(0), Grass);
	SetMaterialOverride(Overrides, nullptr, 0, Wet, true);
	SetMaterialOverride(Overrides, Mesh, 0, nullptr, true);
	// A missing mesh or material adds no entry, and the one entry stays in the list after its
	// material was restored.
	EXPECT_EQ(Overrides.Num(), 1);

	// The environment's ground wears the wet material while it rains.
	Weather->WxGrass = Wet;
	SetAmounts(0.3f, 0.0f);
	Weather->Tick(0.1f);
	EXPECT_EQ(Env->Ground->GetMaterial(0), Wet);
	SetAmounts(0.0f, 0.0f);
	Weather->Tick(0.1f);
	// Grass was set after the first tick, so the original has to be noted at the moment of the
	// swap and not at the start.
	EXPECT_EQ(Env->Ground->GetMaterial(0), Grass);
}

TEST_F(WeatherTest, TheParameterCollectionHearsTheAmountsAndTheLight)
{
	UMaterialParameterCollection* Collection = NewObject<UMaterialParameterCollection>();
	// Registered before Start, so the weather can find the collection by its path; the amounts are
	// set early too, because the first tick already passes them on.
	YelkRegisterStandinAsset(TEXT("/Game/Yelk/Weather/MPC_YelkWeather.MPC_YelkWeather"), Collection);
	SetAmounts(0.4f, 0.2f);
	ASSERT_NE(Start(TEXT("YelkTime=night")), nullptr);
	UMaterialParameterCollectionInstance* Instance = World->GetParameterCollectionInstance(Collection);
	float Value = -1.0f;
	EXPECT_TRUE(Instance->GetScalarParameterValue(TEXT("Rain"), Value));
	EXPECT_NEAR(Value, 0.4f, 1e-6f);
	EXPECT_TRUE(Instance->GetScalarParameterValue(TEXT("Snow"), Value));
	EXPECT_NEAR(Value, 0.2f, 1e-6f);
	// Without a player the per-frame values wait; the light follows the night.
	EXPECT_FALSE(Instance->GetScalarParameterValue(TEXT("Light"), Value));
	EXPECT_EQ(World->GetParameterCollectionInstance(Collection), Instance) << "one instance per world";
	EXPECT_EQ(World->GetParameterCollectionInstance(nullptr), nullptr);
}
