// Actors and a fixture for the stand-in's drawing tests: a world of its own,
// a mesh actor whose root is a procedural mesh, and quads to put in it; a
// line actor whose root is a line batch.
#pragma once

#include "Components/LineBatchComponent.h"
#include "Components/TextRenderComponent.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "ProceduralMeshComponent.h"
#include "Standin/StandinRenderer.h"
#include "Standin/StandinReset.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include "RenderTestActors.generated.h"

UCLASS()
class AMeshTestActor : public AActor
{
	GENERATED_BODY()

public:
	AMeshTestActor()
	{
		Mesh = CreateDefaultSubobject<UProceduralMeshComponent>(TEXT("Mesh"));
		RootComponent = Mesh;
	}

	UProceduralMeshComponent* Mesh = nullptr;
};

// An actor whose root is a line batch.
UCLASS()
class ALineTestActor : public AActor
{
	GENERATED_BODY()

public:
	ALineTestActor()
	{
		Lines = CreateDefaultSubobject<ULineBatchComponent>(TEXT("Lines"));
		RootComponent = Lines;
	}

	ULineBatchComponent* Lines = nullptr;
};

// An actor whose root is a name tag "Eve", 42 units tall, centred, standing
// on its point.
UCLASS()
class ATagTestActor : public AActor
{
	GENERATED_BODY()

public:
	ATagTestActor()
	{
		Tag = CreateDefaultSubobject<UTextRenderComponent>(TEXT("Tag"));
		RootComponent = Tag;
		Tag->SetText(FText::FromString(TEXT("Eve")));
		Tag->SetWorldSize(42.0f);
		Tag->SetTextRenderColor(FColor(255, 214, 150, 255));
		Tag->SetHorizontalAlignment(EHTA_Center);
		Tag->SetVerticalAlignment(EVRTA_TextBottom);
	}

	UTextRenderComponent* Tag = nullptr;
};

// A square of side Size facing -X (towards a camera at the origin looking
// along +X), centred at Centre, in one colour; wound as the game winds its
// faces (counter-clockwise seen from the front).
inline void AddQuad(UProceduralMeshComponent& Mesh, int32 Section, const FVector& Centre, double Size, const FLinearColor& Colour,
	bool bCollision = false, bool bFacingAway = false)
{
	const double H = Size * 0.5;
	const TArray<FVector> Vertices = { Centre + FVector(0, -H, -H), Centre + FVector(0, H, -H), Centre + FVector(0, H, H),
		Centre + FVector(0, -H, H) };
	const TArray<int32> Triangles = bFacingAway ? TArray<int32>{ 0, 2, 1, 0, 3, 2 } : TArray<int32>{ 0, 1, 2, 0, 2, 3 };
	const FVector Normal = bFacingAway ? FVector(1, 0, 0) : FVector(-1, 0, 0);
	Mesh.CreateMeshSection_LinearColor(Section, Vertices, Triangles, { Normal, Normal, Normal, Normal }, {},
		{ Colour, Colour, Colour, Colour }, {}, bCollision);
}

// A picture of the world from a view; a square one of Size pixels from the
// origin looking along +X with a field of view of 90 degrees.
inline FYelkStandinImage Render(const UWorld* World, const FYelkStandinView& View)
{
	FYelkStandinImage Image;
	EXPECT_TRUE(YelkRenderStandinView(World, View, Image));
	return Image;
}

inline FYelkStandinImage Render(const UWorld* World, int32 Size = 64)
{
	FYelkStandinView View;
	View.Width = Size;
	View.Height = Size;
	View.FOV = 90.0f;
	return Render(World, View);
}

inline const FColor& Centre(const FYelkStandinImage& Image) { return Image.At(Image.Width / 2, Image.Height / 2); }

class StandinRenderTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		YelkResetStandin();
		World = UWorld::CreateWorld(EWorldType::Game, false, TEXT("RenderWorld"));
		World->BeginPlay();
	}
	void TearDown() override
	{
		YelkResetStandin();
		EXPECT_EQ(YelkNumCollectableObjects(), 0) << "objects left behind";
	}

	AMeshTestActor* SpawnMesh() { return World->SpawnActor<AMeshTestActor>(FVector::ZeroVector, FRotator::ZeroRotator); }

	UWorld* World = nullptr;
};
