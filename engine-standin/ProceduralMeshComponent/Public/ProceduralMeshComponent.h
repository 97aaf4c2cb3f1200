// UProceduralMeshComponent: a mesh built at run time from sections of
// vertices and triangles.
//
// A section keeps what it was given (read back with GetProcMeshSection):
// per vertex the position, normal, colour and UVs, and the triangle list.
// Normals, colours and UVs whose count differs from the vertex count are
// replaced by the defaults (normal +Z, white, zero), as the engine does.
// Linear colours are stored as bytes: sRGB-encoded when asked to convert,
// otherwise the linear values themselves quantised to bytes, which is what
// the material then reads. Sections are drawn by the stand-in's software
// renderer (Standin/StandinRenderer.h); with collision, their triangles
// answer the world's line traces.
#pragma once

#include "Components/MeshComponent.h"
#include "Math/Color.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"

#include "ProceduralMeshComponent.generated.h"

struct FProcMeshTangent
{
	FVector TangentX = FVector(1.0, 0.0, 0.0);
	bool bFlipTangentY = false;

	FProcMeshTangent() = default;
	FProcMeshTangent(float X, float Y, float Z) : TangentX(X, Y, Z) {}
	FProcMeshTangent(const FVector& InTangentX, bool bInFlipTangentY) : TangentX(InTangentX), bFlipTangentY(bInFlipTangentY) {}
};

struct FProcMeshVertex
{
	FVector Position = FVector::ZeroVector;
	FVector Normal = FVector(0.0, 0.0, 1.0);
	FProcMeshTangent Tangent;
	FColor Color = FColor(255, 255, 255, 255);
	FVector2D UV0 = FVector2D::ZeroVector;
	FVector2D UV1 = FVector2D::ZeroVector;
	FVector2D UV2 = FVector2D::ZeroVector;
	FVector2D UV3 = FVector2D::ZeroVector;
};

struct FProcMeshSection
{
	TArray<FProcMeshVertex> ProcVertexBuffer;
	TArray<uint32> ProcIndexBuffer;
	bool bEnableCollision = false;
	bool bSectionVisible = true;

	void Reset()
	{
		ProcVertexBuffer.Empty();
		ProcIndexBuffer.Empty();
		bEnableCollision = false;
		bSectionVisible = true;
	}
};

UCLASS()
class UProceduralMeshComponent : public UMeshComponent
{
	GENERATED_BODY()

public:
	void CreateMeshSection(int32 SectionIndex, const TArray<FVector>& Vertices, const TArray<int32>& Triangles,
		const TArray<FVector>& Normals, const TArray<FVector2D>& UV0, const TArray<FColor>& VertexColors,
		const TArray<FProcMeshTangent>& Tangents, bool bCreateCollision);
	void CreateMeshSection_LinearColor(int32 SectionIndex, const TArray<FVector>& Vertices, const TArray<int32>& Triangles,
		const TArray<FVector>& Normals, const TArray<FVector2D>& UV0, const TArray<FLinearColor>& VertexColors,
		const TArray<FProcMeshTangent>& Tangents, bool bCreateCollision, bool bSRGBConversion = false);
	void CreateMeshSection_LinearColor(int32 SectionIndex, const TArray<FVector>& Vertices, const TArray<int32>& Triangles,
		const TArray<FVector>& Normals, const TArray<FVector2D>& UV0, const TArray<FVector2D>& UV1,
		const TArray<FVector2D>& UV2, const TArray<FVector2D>& UV3, const TArray<FLinearColor>& VertexColors,
		const TArray<FProcMeshTangent>& Tangents, bool bCreateCollision, bool bSRGBConversion = false);
	// Changes the vertices of an existing section with the same vertex count
	// (other counts are refused, as the engine refuses them); arrays left
	// empty keep what the section holds.
	void UpdateMeshSection_LinearColor(int32 SectionIndex, const TArray<FVector>& Vertices, const TArray<FVector>& Normals,
		const TArray<FVector2D>& UV0, const TArray<FLinearColor>& VertexColors, const TArray<FProcMeshTangent>& Tangents,
		bool bSRGBConversion = false);
	void ClearMeshSection(int32 SectionIndex);
	void ClearAllMeshSections();
	void SetMeshSectionVisible(int32 SectionIndex, bool bNewVisibility);
	bool IsMeshSectionVisible(int32 SectionIndex) const;
	int32 GetNumSections() const { return ProcMeshSections.Num(); }
	// The section, or null for an index that has none.
	FProcMeshSection* GetProcMeshSection(int32 SectionIndex);
	const FProcMeshSection* GetProcMeshSection(int32 SectionIndex) const;
	void SetProcMeshSection(int32 SectionIndex, const FProcMeshSection& Section);

	int32 GetNumMaterials() const override;
	void GetStandinSections(TArray<FYelkStandinSection>& OutSections, bool bForCollision) const override;

	bool bUseAsyncCooking = false;
	bool bUseComplexAsSimpleCollision = true;

	// Stand-in: how often a section was created, updated or cleared.
	int32 GetStandinMeshChanges() const { return MeshChanges; }

private:
	FProcMeshSection& SectionAt(int32 SectionIndex);
	void Changed();

	TArray<FProcMeshSection> ProcMeshSections;
	int32 MeshChanges = 0;
};
