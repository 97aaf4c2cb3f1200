// Static meshes and instanced static-mesh components: instances kept in the
// component's space, custom data per instance, clearing that keeps storage,
// the hierarchical form's tree flags, and drawing with the end cull distance.
#include "RenderTestActors.h"

#include "Components/HierarchicalInstancedStaticMeshComponent.h"
#include "Components/SkyLightComponent.h"
#include "Engine/SkyLight.h"
#include "Engine/StaticMesh.h"
#include "Standin/StandinRenderer.h"

namespace
{
	// A red square of side 100 facing −X, centred on its origin.
	UStaticMesh* RedSquare()
	{
		const FColor Red(255, 0, 0, 255);
		const FVector N(-1, 0, 0);
		// The corners run in the same order as in AddQuad, so triangles 0-1-2 and 0-2-3 face −X,
		// towards a viewer at the origin looking along +X. Reversing the order would turn the
		// square's back to the camera in the drawing test.
		TArray<FYelkStaticMeshVertex> V = { { FVector(0, -50, -50), N, Red }, { FVector(0, 50, -50), N, Red }, { FVector(0, 50, 50), N, Red },
			{ FVector(0, -50, 50), N, Red } };
		UStaticMesh* Mesh = NewObject<UStaticMesh>();
		// The last index names no vertex: that triangle is left out.
		Mesh->YelkSetStandinGeometry(V, { 0, 1, 2, 0, 2, 3, 0, 1, 9 }, 4, nullptr);
		return Mesh;
	}

	FColor At(const UWorld* World, int32 X, int32 Y)
	{
		FYelkStandinView View;
		View.Width = 64;
		View.Height = 64;
		FYelkStandinImage Image;
		EXPECT_TRUE(YelkRenderStandinView(World, View, Image));
		return Image.At(X, Y);
	}
}

TEST_F(StandinRenderTest, StaticMeshKeepsWholeTrianglesBoundsAndLevelsOfDetail)
{
	UStaticMesh* Mesh = RedSquare();
	// Nine indices go in; the last three name vertex 9 of a four-vertex list, so only two
	// triangles, six indices, remain.
	EXPECT_EQ(Mesh->GetStandinIndices().Num(), 6);
	EXPECT_EQ(Mesh->GetNumLODs(), 4);
	EXPECT_EQ(Mesh->GetStaticMaterials().Num(), 1);
	// Each corner lies sqrt(50² + 50²) = sqrt(5000), about 70.7, from the centre. The square is
	// flat, so its box has no extent in X.
	EXPECT_NEAR(Mesh->GetBounds().SphereRadius, std::sqrt(5000.0), 1e-9);
	EXPECT_EQ(Mesh->GetBounds().BoxExtent, FVector(0, 50, 50));
}

TEST_F(StandinRenderTest, InstancesLiveInComponentSpaceWithTheirCustomData)
{
	AMeshTestActor* Actor = SpawnMesh();
	UInstancedStaticMeshComponent* C = NewObject<UInstancedStaticMeshComponent>(Actor);
	C->SetStaticMesh(RedSquare());
	C->SetupAttachment(Actor->GetRootComponent());
	C->RegisterComponent();
	// The component is moved before any instance is added, so that component space and world space
	// differ by 1000 in X and the checks below can tell them apart.
	C->SetWorldLocation(FVector(1000, 0, 0));
	C->SetNumCustomDataFloats(2);
	EXPECT_EQ(C->AddInstance(FTransform(FVector(10, 0, 0))), 0);
	// The first flag asks for the new indices, the second says the transforms are in world space:
	// 1200 − 1000 is stored as 200.
	const TArray<int32> Added = C->AddInstances({ FTransform(FVector(1200, 0, 0)), FTransform(FVector(1000, 30, 0)) }, true, true);
	EXPECT_EQ(Added, (TArray<int32>{ 1, 2 }));
	// Without the index flag the returned array is empty, but the instance is still added, giving
	// 1 + 2 + 1 = 4.
	EXPECT_TRUE(C->AddInstances({ FTransform::Identity }, false).IsEmpty());
	EXPECT_EQ(C->GetInstanceCount(), 4);
	FTransform T;
	ASSERT_TRUE(C->GetInstanceTransform(1, T));
	EXPECT_EQ(T.GetLocation(), FVector(200, 0, 0)) << "world-space adds are made local";
	ASSERT_TRUE(C->GetInstanceTransform(0, T, true));
	EXPECT_EQ(T.GetLocation(), FVector(1010, 0, 0));
	EXPECT_FALSE(C->GetInstanceTransform(4, T));
	// Two floats for each of the four instances, whichever call added them.
	EXPECT_EQ(C->PerInstanceSMCustomData.Num(), 8);
	C->ClearInstances();
	EXPECT_EQ(C->GetInstanceCount(), 0);
	EXPECT_TRUE(C->PerInstanceSMCustomData.IsEmpty());
	C->SetCullDistances(5, 500);
	EXPECT_EQ(C->InstanceStartCullDistance, 5);
	EXPECT_EQ(C->InstanceEndCullDistance, 500);
}

TEST_F(StandinRenderTest, HierarchicalTreesRebuildAutomaticallyOrWhenAsked)
{
	AMeshTestActor* Actor = SpawnMesh();
	UHierarchicalInstancedStaticMeshComponent* C = NewObject<UHierarchicalInstancedStaticMeshComponent>(Actor);
	// With automatic rebuilding left on, the add itself builds the tree, which is build number
	// one.
	C->AddInstance(FTransform::Identity);
	EXPECT_TRUE(C->IsTreeFullyBuilt());
	EXPECT_EQ(C->GetStandinTreeBuilds(), 1);
	C->bAutoRebuildTreeOnInstanceChanges = false;
	C->AddInstances({ FTransform::Identity }, false);
	EXPECT_FALSE(C->IsTreeFullyBuilt());
	EXPECT_TRUE(C->BuildTreeIfOutdated(false, false));
	EXPECT_FALSE(C->BuildTreeIfOutdated(false, false)) << "up to date";
	EXPECT_TRUE(C->BuildTreeIfOutdated(false, true)) << "forced";
	// One automatic build, one because the tree was outdated and one forced; the call that found
	// it up to date adds none.
	EXPECT_EQ(C->GetStandinTreeBuilds(), 3);
}

TEST_F(StandinRenderTest, EveryInstanceIsDrawnUpToTheEndCullDistance)
{
	ASkyLight* Sky = World->SpawnActor<ASkyLight>(FVector::ZeroVector, FRotator::ZeroRotator);
	// The same scale as Ambient uses for a brightness of 1, about 3.81, so that a red face turned
	// to the viewer reaches 255.
	Sky->GetLightComponent()->SetIntensity(1.0f / 0.35f / 0.75f);
	AMeshTestActor* Actor = SpawnMesh();
	UInstancedStaticMeshComponent* C = NewObject<UInstancedStaticMeshComponent>(Actor);
	C->SetStaticMesh(RedSquare());
	C->SetupAttachment(Actor->GetRootComponent());
	C->RegisterComponent();
	EXPECT_EQ(At(World, 32, 32), FColor(0, 0, 0, 255)) << "no instance, nothing drawn";
	// Two squares ahead, one left of the axis at 300 and one right at 900.
	C->AddInstances({ FTransform(FVector(300, -60, 0)), FTransform(FRotator::ZeroRotator, FVector(900, 150, 0), FVector(2, 2, 2)) }, false);
	// With a 90-degree field of view, 32 pixels span a slope of 1. The near square covers Y −110
	// to −10 at 300, columns 20 to 31; the doubled one covers Y 50 to 250 at 900, columns 34 to
	// 41.
	EXPECT_EQ(At(World, 24, 32).R, 255);
	EXPECT_EQ(At(World, 38, 32).R, 255);
	C->SetCullDistances(0, 600);
	EXPECT_EQ(At(World, 24, 32).R, 255);
	EXPECT_EQ(At(World, 38, 32), FColor(0, 0, 0, 255)) << "beyond the end cull distance";
	// The near square is still within the cull distance, so only the visibility switch can remove
	// it.
	C->SetVisibility(false);
	EXPECT_EQ(At(World, 24, 32), FColor(0, 0, 0, 255));
}
