// Procedural mesh sections: what is set is what is read back.
#include "RenderTestActors.h"

#include "Materials/Material.h"

TEST_F(StandinRenderTest, SectionsAreCreatedUpdatedClearedAndReadBack)
{
	UProceduralMeshComponent* Mesh = SpawnMesh()->Mesh;
	const TArray<FVector> Vertices = { FVector(0, 0, 0), FVector(1, 0, 0), FVector(0, 1, 0) };
	// Four indices make one triangle with one left over, and a single normal is given for three
	// vertices. Creating section 1 first also brings an empty section 0 into being, hence the
	// count of two.
	Mesh->CreateMeshSection_LinearColor(1, Vertices, { 0, 1, 2, 0 }, { FVector(0, 0, 1) }, { FVector2D(1, 2), FVector2D(3, 4), FVector2D(5, 6) },
		{ FLinearColor(0.0666259f, 0.5f, 1.0f, 1.0f), FLinearColor::White, FLinearColor::White }, {}, true, false);
	EXPECT_EQ(Mesh->GetNumSections(), 2);
	ASSERT_NE(Mesh->GetProcMeshSection(1), nullptr);
	const FProcMeshSection& Section = *Mesh->GetProcMeshSection(1);
	EXPECT_EQ(Section.ProcIndexBuffer.Num(), 3) << "whole triangles only";
	EXPECT_EQ(Section.ProcVertexBuffer[2].Normal, FVector(0, 0, 1)) << "normals of the wrong count: the default";
	EXPECT_EQ(Section.ProcVertexBuffer[1].UV0, FVector2D(3, 4));
	// 0.0666259 × 255 is about 17 and 0.5 × 255 rounds to 128, since the last argument turns sRGB
	// conversion off.
	EXPECT_EQ(Section.ProcVertexBuffer[0].Color, FColor(17, 128, 255, 255)) << "linear values stored as bytes";
	EXPECT_TRUE(Section.bEnableCollision);
	EXPECT_EQ(Mesh->GetProcMeshSection(0)->ProcVertexBuffer.Num(), 0);
	EXPECT_EQ(Mesh->GetProcMeshSection(2), nullptr);

	Mesh->CreateMeshSection_LinearColor(0, Vertices, { 0, 1, 2 }, {}, {}, { FLinearColor(0.0666259f, 0.0f, 0.0f, 1.0f), FLinearColor::White,
		FLinearColor::White }, {}, false, true);
	// The same 0.0666259 becomes about 0.286 on the sRGB curve, and 0.286 × 255 is 73 instead of
	// 17.
	EXPECT_EQ(Mesh->GetProcMeshSection(0)->ProcVertexBuffer[0].Color.R, 73) << "converted to sRGB when asked";

	// Updates keep the vertex count; another count is refused.
	Mesh->UpdateMeshSection_LinearColor(1, { FVector(5, 5, 5), FVector(1, 0, 0), FVector(0, 1, 0) }, {}, {}, {}, {});
	EXPECT_EQ(Mesh->GetProcMeshSection(1)->ProcVertexBuffer[0].Position, FVector(5, 5, 5));
	EXPECT_EQ(Mesh->GetProcMeshSection(1)->ProcVertexBuffer[1].UV0, FVector2D(3, 4)) << "empty arrays keep what was there";
	Mesh->UpdateMeshSection_LinearColor(1, { FVector(7, 7, 7) }, {}, {}, {}, {});
	// One position for a section of three vertices: the whole update is dropped and the section is
	// not resized.
	EXPECT_EQ(Mesh->GetProcMeshSection(1)->ProcVertexBuffer.Num(), 3);

	// Visibility, materials per slot, clearing; bad indices change nothing.
	Mesh->SetMeshSectionVisible(1, false);
	EXPECT_FALSE(Mesh->IsMeshSectionVisible(1));
	// An index with no section reads as not visible instead of failing.
	EXPECT_FALSE(Mesh->IsMeshSectionVisible(9));
	UMaterial* Material = NewObject<UMaterial>();
	Mesh->SetMaterial(1, Material);
	EXPECT_EQ(Mesh->GetMaterial(1), Material);
	EXPECT_EQ(Mesh->GetMaterial(0), nullptr);
	EXPECT_EQ(Mesh->GetMaterial(5), nullptr);
	Mesh->SetMaterial(-1, Material);
	Mesh->CreateMeshSection_LinearColor(-1, Vertices, { 0, 1, 2 }, {}, {}, {}, {}, false);
	// Creating a section fills in the lower ones, as section 0 showed above, so index 1048576
	// would otherwise allocate over a million empty sections.
	Mesh->CreateMeshSection_LinearColor(1 << 20, Vertices, { 0, 1, 2 }, {}, {}, {}, {}, false);
	EXPECT_EQ(Mesh->GetNumSections(), 2);
	Mesh->ClearMeshSection(1);
	// Clearing one section empties it but keeps its slot, so it can still be fetched; clearing all
	// of them removes the slots too.
	EXPECT_EQ(Mesh->GetProcMeshSection(1)->ProcVertexBuffer.Num(), 0);
	Mesh->ClearAllMeshSections();
	EXPECT_EQ(Mesh->GetNumSections(), 0);
	// Only that some change was flagged is checked, so the number of flags per call is left open.
	EXPECT_GT(Mesh->GetStandinRenderStateDirtyCount(), 0);
}
