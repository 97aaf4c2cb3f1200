// The renderer's look beyond lights and fog: the post-process exposure,
// saturation and tint of unbound volumes, the sky that follows the
// atmosphere's sun, translucent particles drawn by sprite materials, and
// blended sections faded by their material's opacity parameter.
#include "RenderTestActors.h"

#include "Components/DirectionalLightComponent.h"
#include "Components/SkyAtmosphereComponent.h"
#include "Components/SkyLightComponent.h"
#include "Engine/DirectionalLight.h"
#include "Engine/PostProcessVolume.h"
#include "Engine/SkyLight.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Standin/StandinRenderer.h"

namespace
{
	// A grey wall ahead lit by a sky light to 0.2 of its colour... brightness.
	AMeshTestActor* GreyWall(UWorld* World, const FLinearColor& Colour = FLinearColor(0.5f, 0.5f, 0.5f, 1.0f))
	{
		ASkyLight* Sky = World->SpawnActor<ASkyLight>(FVector::ZeroVector, FRotator::ZeroRotator);
		Sky->GetLightComponent()->SetIntensity(1.0f / 0.35f / 0.75f);
		AMeshTestActor* Wall = World->SpawnActor<AMeshTestActor>(FVector::ZeroVector, FRotator::ZeroRotator);
		AddQuad(*Wall->Mesh, 0, FVector(500, 0, 0), 2000, Colour);
		return Wall;
	}
}

TEST_F(StandinRenderTest, UnboundVolumesSetExposureSaturationAndTint)
{
	GreyWall(World, FLinearColor(0.2f, 0.1f, 0.05f, 1.0f));
	const FColor Plain = Centre(Render(World));
	APostProcessVolume* Volume = World->SpawnActor<APostProcessVolume>(FVector::ZeroVector, FRotator::ZeroRotator);
	Volume->Settings.bOverride_AutoExposureMinBrightness = true;
	Volume->Settings.bOverride_AutoExposureMaxBrightness = true;
	Volume->Settings.AutoExposureMinBrightness = 0.1f;
	Volume->Settings.AutoExposureMaxBrightness = 0.1f;
	EXPECT_EQ(Centre(Render(World)), Plain) << "a bounded volume changes nothing";
	Volume->bUnbound = true;
	EXPECT_EQ(Centre(Render(World)), Plain) << "exposure 0.1 is the renderer's own scale";
	// One exposure value lower doubles the light.
	Volume->Settings.AutoExposureMinBrightness = -0.9f;
	Volume->Settings.AutoExposureMaxBrightness = -0.9f;
	const FColor Brighter = Centre(Render(World));
	EXPECT_NEAR(Brighter.R, FLinearColor(0.4f, 0.2f, 0.1f).ToFColor(true).R, 1);
	EXPECT_NEAR(Brighter.B, FLinearColor(0.4f, 0.2f, 0.1f).ToFColor(true).B, 1);
	// No saturation leaves grey; a tint scales the channels.
	Volume->Settings.bOverride_ColorSaturation = true;
	Volume->Settings.ColorSaturation = FVector4(0.0, 0.0, 0.0, 1.0);
	const FColor Grey = Centre(Render(World));
	EXPECT_EQ(Grey.R, Grey.G);
	EXPECT_EQ(Grey.G, Grey.B);
	Volume->Settings.bOverride_SceneColorTint = true;
	Volume->Settings.SceneColorTint = FLinearColor(1.0f, 1.0f, 0.0f, 1.0f);
	const FColor Tinted = Centre(Render(World));
	EXPECT_EQ(Tinted.R, Grey.R);
	EXPECT_EQ(Tinted.B, 0);
	Volume->bEnabled = false;
	EXPECT_EQ(Centre(Render(World)), Plain);
}

TEST_F(StandinRenderTest, TheSkyAndItsLightFollowTheAtmosphereSun)
{
	GreyWall(World);
	World->SpawnActor<ASkyAtmosphere>(FVector::ZeroVector, FRotator::ZeroRotator);
	const FColor Day = Centre(Render(World));
	const FColor DaySky = Render(World).At(32, 0);
	ADirectionalLight* Sun = World->SpawnActor<ADirectionalLight>(FVector::ZeroVector, FRotator(-45.0, 0.0, 0.0));
	Sun->GetLightComponent()->SetVisibility(false);
	auto* Light = Cast<UDirectionalLightComponent>(Sun->GetLightComponent());
	Light->SetAtmosphereSunLight(true);
	EXPECT_EQ(Centre(Render(World)), Day) << "a high sun: full daylight";
	// The sun 30 degrees below the horizon: a night glow only.
	Sun->SetActorRotation(FRotator(30.0, 0.0, 0.0));
	const FColor Night = Centre(Render(World));
	EXPECT_LT(Night.R * 4, Day.R);
	EXPECT_LT(Render(World).At(32, 0).B * 3, DaySky.B);
	// The moon's light (index 1) does not set the sky.
	Light->SetAtmosphereSunLightIndex(1);
	EXPECT_EQ(Centre(Render(World)), Day);
}

TEST_F(StandinRenderTest, SpriteMaterialsDrawTranslucentParticles)
{
	GreyWall(World);
	const FYelkStandinImage Without = Render(World, 128);
	// One particle 300 units ahead: four vertices at its centre.
	AMeshTestActor* Rain = World->SpawnActor<AMeshTestActor>(FVector::ZeroVector, FRotator::ZeroRotator);
	TArray<FVector> Vertices = { FVector(300, 0, 20), FVector(300, 0, 20), FVector(300, 0, 20), FVector(300, 0, 20) };
	TArray<int32> Triangles = { 0, 1, 2, 0, 2, 3 };
	Rain->Mesh->CreateMeshSection_LinearColor(0, Vertices, Triangles, {}, {}, {}, {}, false);
	EXPECT_EQ(YelkHashStandinImage(Render(World, 128)), YelkHashStandinImage(Without)) << "without a sprite material: degenerate, nothing";
	UMaterial* Streak = NewObject<UMaterial>();
	Streak->StandinSprite.bEnabled = true;
	Streak->StandinSprite.bStreak = true;
	Streak->StandinSprite.Width = 6.0f;
	Streak->StandinSprite.Length = 40.0f;
	Streak->StandinSprite.Color = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	Streak->StandinSprite.Opacity = 0.5f;
	Rain->Mesh->SetMaterial(0, Streak);
	const FYelkStandinImage With = Render(World, 128);
	int32 Lighter = 0;
	int32 Tall = 0;
	for (int32 Y = 0; Y < 128; ++Y)
	{
		int32 Row = 0;
		for (int32 X = 0; X < 128; ++X)
		{
			Row += With.At(X, Y).R > Without.At(X, Y).R ? 1 : 0;
		}
		Lighter += Row;
		Tall += Row > 0 ? 1 : 0;
	}
	EXPECT_GT(Lighter, 0);
	EXPECT_GT(Tall, 4) << "a streak hangs down: taller than wide";
	EXPECT_LT(Lighter, Tall * 4);
	// Translucent: the wall still shows through, the streak is not white.
	EXPECT_LT(With.At(64, 60).R, 250);
}

TEST_F(StandinRenderTest, TranslucentAndAdditiveSectionsBlendByVertexAlphaFromBothSides)
{
	GreyWall(World);
	const FColor Wall = Centre(Render(World));
	// A quad 200 units ahead.
	AMeshTestActor* Mark = World->SpawnActor<AMeshTestActor>(FVector::ZeroVector, FRotator::ZeroRotator);
	const TArray<FVector> Vertices = { FVector(200, -50, -50), FVector(200, -50, 50), FVector(200, 50, 50), FVector(200, 50, -50) };
	auto Paint = [&](const FColor& Colour, bool bAway = false) {
		const TArray<FColor> Colours = { Colour, Colour, Colour, Colour };
		const TArray<int32> Towards = { 0, 2, 1, 0, 3, 2 };
		const TArray<int32> Away = { 0, 1, 2, 0, 2, 3 };
		Mark->Mesh->CreateMeshSection(0, Vertices, bAway ? Away : Towards, {}, {}, Colours, {}, false);
	};
	Paint(FColor(0, 0, 0, 128));
	UMaterial* Blend = NewObject<UMaterial>();
	Mark->Mesh->SetMaterial(0, Blend);
	const FColor Opaque = Centre(Render(World));
	Blend->BlendMode = BLEND_Translucent;
	const FColor Half = Centre(Render(World));
	Paint(FColor(0, 0, 0, 128), true);
	EXPECT_EQ(Centre(Render(World)), Half) << "seen from either side";
	Paint(FColor(0, 0, 0, 255));
	const FColor Full = Centre(Render(World));
	Paint(FColor(0, 0, 0, 0));
	const FColor None = Centre(Render(World));
	EXPECT_LT(Half.R, Wall.R) << "a half-transparent dark quad darkens the wall";
	EXPECT_GT(Half.R, Full.R) << "but less than an opaque one";
	EXPECT_EQ(None, Wall) << "alpha 0 leaves nothing";
	// Additive: light added to the wall behind.
	Blend->BlendMode = BLEND_Additive;
	Paint(FColor(255, 128, 0, 128));
	const FColor Added = Centre(Render(World));
	EXPECT_GT(Added.R, Wall.R);
	EXPECT_GE(Added.G, Wall.G);
	EXPECT_EQ(Added.B, Wall.B) << "nothing added in blue";
	// An opaque material ignores the vertex alpha.
	EXPECT_EQ(Opaque.R, 0);
}

TEST_F(StandinRenderTest, AMaterialsOpacityParameterScalesItsInstancesBlendedAlpha)
{
	GreyWall(World);
	const FColor Wall = Centre(Render(World));
	AMeshTestActor* Mark = World->SpawnActor<AMeshTestActor>(FVector::ZeroVector, FRotator::ZeroRotator);
	const TArray<FColor> Black = { FColor(0, 0, 0, 255), FColor(0, 0, 0, 255), FColor(0, 0, 0, 255), FColor(0, 0, 0, 255) };
	Mark->Mesh->CreateMeshSection(0, { FVector(200, -50, -50), FVector(200, -50, 50), FVector(200, 50, 50), FVector(200, 50, -50) },
		{ 0, 2, 1, 0, 3, 2 }, {}, {}, Black, {}, false);
	UMaterial* Base = NewObject<UMaterial>();
	Base->BlendMode = BLEND_Translucent;
	UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Base, Mark->Mesh);
	Mark->Mesh->SetMaterial(0, Instance);
	const FColor Full = Centre(Render(World));
	ASSERT_LT(Full.R, Wall.R / 4) << "an opaque-alpha black quad";

	// Named but not set on the instance, or set but not named: the vertex alpha alone.
	Base->StandinOpacityParameter = TEXT("Fade");
	EXPECT_EQ(Centre(Render(World)), Full);
	Base->StandinOpacityParameter = NAME_None;
	Instance->SetScalarParameterValue(TEXT("Fade"), 0.5f);
	EXPECT_EQ(Centre(Render(World)), Full);

	auto At = [&](float Fade, float Scale)
	{
		Base->StandinOpacityParameter = TEXT("Fade");
		Base->StandinOpacityScale = Scale;
		Instance->SetScalarParameterValue(TEXT("Fade"), Fade);
		return Centre(Render(World));
	};
	// The blend is in linear light: half of the black quad over the wall is
	// neither the wall nor the quad, whichever way the half is reached.
	const FColor Half = At(0.5f, 1.0f);
	EXPECT_GT(Half.R, Full.R);
	EXPECT_LT(Half.R, Wall.R);
	EXPECT_EQ(At(0.25f, 2.0f), Half);
	EXPECT_EQ(At(0.0f, 1.0f), Wall) << "faded out";
	EXPECT_EQ(At(3.0f, 1.0f), Full) << "at most the vertex alpha";
}
