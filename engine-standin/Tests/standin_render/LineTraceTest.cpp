// Line traces against the triangles of sections with collision.
#include "RenderTestActors.h"

#include "CollisionQueryParams.h"
#include "Engine/HitResult.h"

TEST_F(StandinRenderTest, TracesHitTheNearestTriangleWithCollisionAndSkipIgnoredActors)
{
	AMeshTestActor* Wall = SpawnMesh();
	AddQuad(*Wall->Mesh, 0, FVector(500, 0, 0), 200, FLinearColor::White, true);
	AMeshTestActor* Ghost = SpawnMesh();
	AddQuad(*Ghost->Mesh, 0, FVector(300, 0, 0), 200, FLinearColor::White, false);
	AMeshTestActor* Near = SpawnMesh();
	AddQuad(*Near->Mesh, 0, FVector(400, 0, 0), 200, FLinearColor::White, true);

	FHitResult Hit;
	// The ray runs along the X axis and crosses each quad at its centre, on the diagonal its two
	// triangles share, so a hit on an edge must count. Near was spawned last, so the answer has to
	// come from distance, not spawn order.
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector::ZeroVector, FVector(1000, 0, 0), ECC_Visibility,
		FCollisionQueryParams(TEXT("YelkMenuCam"), true, nullptr)));
	EXPECT_EQ(Hit.GetActor(), Near) << "a section without collision does not block";
	EXPECT_NEAR(Hit.Distance, 400.0f, 1e-3f);
	EXPECT_EQ(Hit.Normal, FVector(-1, 0, 0)) << "the face towards the start";

	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector::ZeroVector, FVector(1000, 0, 0), ECC_Visibility,
		FCollisionQueryParams(TEXT("YelkMenuCam"), true, Near)));
	EXPECT_EQ(Hit.GetActor(), Wall);
	// The section keeps its own collision flag; turning collision off for the component has to
	// override it. With Near ignored, nothing is left to hit.
	Wall->Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	EXPECT_FALSE(World->LineTraceSingleByChannel(Hit, FVector::ZeroVector, FVector(1000, 0, 0), ECC_Visibility,
		FCollisionQueryParams(TEXT("YelkMenuCam"), true, Near)));
	// Ending at 350, the ray passes only Ghost at 300 and stops short of Near at 400.
	EXPECT_FALSE(World->LineTraceSingleByChannel(Hit, FVector::ZeroVector, FVector(350, 0, 0), ECC_Visibility)) << "too short";
	EXPECT_FALSE(Hit.bBlockingHit);
}
