// What a material's stand-in shader, its two sides and its soft particles
// change in a picture: shaded colours lit or unlit, back faces of two-sided
// materials, and sprites and puffs whose alpha falls to zero at their rim
// and that take the scene's light.
#include "RenderTestActors.h"

#include "Components/SkyLightComponent.h"
#include "Engine/SkyLight.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Standin/StandinRenderer.h"

namespace
{
	// A sky light that lights a face turned towards it to Brightness times its colour.
	ASkyLight* Ambient(UWorld* World, float Brightness)
	{
		ASkyLight* Sky = World->SpawnActor<ASkyLight>(FVector::ZeroVector, FRotator::ZeroRotator);
		Sky->GetLightComponent()->SetIntensity(Brightness / 0.35f / 0.75f);
		return Sky;
	}

	AMeshTestActor* Quad(UWorld* World, const FVector& Centre, double Size, const FLinearColor& Colour, bool bFacingAway = false)
	{
		AMeshTestActor* Actor = World->SpawnActor<AMeshTestActor>(FVector::ZeroVector, FRotator::ZeroRotator);
		AddQuad(*Actor->Mesh, 0, Centre, Size, Colour, false, bFacingAway);
		return Actor;
	}

	int32 Differing(const FYelkStandinImage& A, const FYelkStandinImage& B)
	{
		int32 Count = 0;
		for (int32 Index = 0; Index < A.Pixels.Num(); ++Index)
		{
			Count += A.Pixels[Index] != B.Pixels[Index] ? 1 : 0;
		}
		return Count;
	}
}

TEST_F(StandinRenderTest, AShadedMaterialsColoursAreLitOrDrawnAsTheyAreWhenUnlit)
{
	Ambient(World, 0.25f);
	AMeshTestActor* Wall = Quad(World, FVector(500, 0, 0), 2000, FLinearColor(0.5f, 0.5f, 0.5f, 1.0f));
	UMaterial* Material = NewObject<UMaterial>();
	UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Material, Wall->Mesh);
	Instance->SetVectorParameterValue(TEXT("Colour"), FLinearColor(0.0f, 0.0f, 2.0f, 1.0f));
	Wall->Mesh->SetMaterial(0, Instance);
	// The shader reads the instance's parameter and gives brighter than 1.
	Material->StandinShade = [](const FYelkStandinShadeInput& In) {
		FLinearColor Colour;
		const UMaterialInstanceDynamic* Dynamic = dynamic_cast<const UMaterialInstanceDynamic*>(In.Material);
		EXPECT_TRUE(Dynamic != nullptr && Dynamic->GetVectorParameterValue(TEXT("Colour"), Colour));
		return FYelkStandinShadeOutput{ Colour, 1.0f };
	};
	const FColor Lit = Centre(Render(World));
	EXPECT_EQ(Lit.R, 0);
	EXPECT_LT(Lit.B, 200) << "an albedo, kept to 1, under a dim light";
	Material->bStandinUnlit = true;
	const FColor Unlit = Centre(Render(World));
	EXPECT_EQ(Unlit, FColor(0, 0, 255, 255)) << "the colour itself, 2 in blue encoded as white-hot blue";
	Instance->SetVectorParameterValue(TEXT("Colour"), FLinearColor(0.0f, 0.0f, 0.2f, 1.0f));
	EXPECT_EQ(Centre(Render(World)).B, FLinearColor(0.0f, 0.0f, 0.2f).ToFColor(true).B) << "the same whatever the light";
}

TEST_F(StandinRenderTest, ATwoSidedMaterialShowsBackFacesLitFromTheirSide)
{
	Ambient(World, 0.5f);
	AMeshTestActor* Away = Quad(World, FVector(300, 0, 0), 400, FLinearColor(1.0f, 0.0f, 0.0f, 1.0f), true);
	const FColor Nothing = Centre(Render(World));
	EXPECT_EQ(Nothing.R, 0) << "one-sided: the back face is left out";
	UMaterial* Material = NewObject<UMaterial>();
	Material->TwoSided = true;
	Away->Mesh->SetMaterial(0, Material);
	const FColor Back = Centre(Render(World));
	EXPECT_GT(Back.R, 150) << "its back face, lit as if it faced the viewer";
	// A nearer opaque face still hides it.
	Quad(World, FVector(200, 0, 0), 100, FLinearColor(0.0f, 1.0f, 0.0f, 1.0f));
	const FColor Hidden = Centre(Render(World));
	EXPECT_EQ(Hidden.R, 0);
	EXPECT_GT(Hidden.G, 150);
}

TEST_F(StandinRenderTest, SoftParticlesFadeToNothingAtTheirRimAndTakeTheScenesLight)
{
	ASkyLight* Sky = Ambient(World, 0.2f);
	Quad(World, FVector(2000, 0, 0), 8000, FLinearColor(0.5f, 0.5f, 0.5f, 1.0f));
	const FYelkStandinImage Wall = Render(World, 128);
	// A flake 300 units ahead, 480 across: a disc of some 51 pixels' radius
	// in a 128-pixel picture, its square's corners outside the disc.
	AMeshTestActor* Flakes = World->SpawnActor<AMeshTestActor>(FVector::ZeroVector, FRotator::ZeroRotator);
	const FVector At(300, 0, 0);
	Flakes->Mesh->CreateMeshSection_LinearColor(0, { At, At, At, At }, { 0, 1, 2, 0, 2, 3 }, {}, {}, {}, {}, false);
	UMaterial* Flake = NewObject<UMaterial>();
	Flake->StandinSprite.bEnabled = true;
	Flake->StandinSprite.Width = 480.0f;
	Flake->StandinSprite.Length = 480.0f;
	Flake->StandinSprite.Color = FLinearColor::White;
	Flake->StandinSprite.Opacity = 0.9f;
	Flakes->Mesh->SetMaterial(0, Flake);

	// A puff: a translucent quad of the same size with a soft-quad material.
	AMeshTestActor* Puffs = Quad(World, FVector(300, 0, 0), 480, FLinearColor(1.0f, 1.0f, 1.0f, 0.9f));
	UMaterial* Puff = NewObject<UMaterial>();
	Puff->BlendMode = BLEND_Translucent;
	Puff->bStandinSoftQuads = true;
	Puffs->Mesh->SetMaterial(0, Puff);

	struct FCase
	{
		const char* Name;
		bool bFlake;
	};
	for (const FCase& Case : { FCase{ "flake", true }, FCase{ "puff", false } })
	{
		Flakes->Mesh->SetVisibility(Case.bFlake);
		Puffs->Mesh->SetVisibility(!Case.bFlake);
		const FYelkStandinImage With = Render(World, 128);
		const auto Lift = [&](int32 X, int32 Y) { return int32(With.At(X, Y).R) - int32(Wall.At(X, Y).R); };
		const int32 Middle = Lift(64, 64);
		EXPECT_GT(Middle, 40) << Case.Name << ": a light particle over the grey wall";
		// Halfway out it shows less, near the rim next to nothing, and the
		// square's corners nothing at all: a round, soft edge.
		EXPECT_LT(Lift(64 + 25, 64), Middle) << Case.Name;
		EXPECT_GT(Lift(64 + 25, 64), 0) << Case.Name;
		EXPECT_LE(Lift(64 + 47, 64), Middle / 8) << Case.Name;
		EXPECT_EQ(Lift(64 + 40, 64 + 40), 0) << Case.Name;
		EXPECT_EQ(Lift(64 - 40, 64 - 40), 0) << Case.Name;
		// Round: as far up as across.
		EXPECT_NEAR(Lift(64, 64 - 25), Lift(64 + 25, 64), 3) << Case.Name;
	}

	// Without light (night) a white puff does not light up the dark.
	Sky->GetLightComponent()->SetVisibility(false);
	Flakes->Mesh->SetVisibility(false);
	Puffs->Mesh->SetVisibility(false);
	const FYelkStandinImage Black = Render(World, 128);
	Puffs->Mesh->SetVisibility(true);
	EXPECT_EQ(Differing(Render(World, 128), Black), 0) << "lit by nothing, smoke stays as dark as the night";
}
