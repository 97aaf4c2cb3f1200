// The ambient life's geometry kit: flat-shaded triangles that face a given
// way, boxes from three half-axes, square struts between two points, the
// actor's mesh components and the in-place section update. Every piece of
// ambient geometry (poles, cloth, plane, banner, birds, balloons) is built
// with these into FYelkMeshBuffers.
#pragma once

#include "CoreMinimal.h"
#include "Math/Color.h"
#include "Math/Vector.h"
#include "Track/YelkMeshBuffers.h"

class AActor;
class UMaterialInterface;
class UProceduralMeshComponent;
class USceneComponent;

// An sRGB colour given as six hex digits, through the sRGB-to-linear table; alpha 1.
YELKRALLYUE_API FLinearColor YelkAmbientHex(uint32 Rgb);

// One flat triangle, vertices never shared. Normal = normalised (C - A) x
// (B - A), zero when its squared length is below 1e-8. A non-zero Facing
// that the normal points away from flips it to A, C, B with the normal negated.
YELKRALLYUE_API void AppendOrientedTriangle(FYelkMeshBuffers& Buffers, const FVector& A, const FVector& B, const FVector& C,
	const FLinearColor& Colour, const FVector& Facing);

// A box from its centre and three half-axes: per axis and sign one face of
// two triangles facing outward; twelve triangles, 36 vertices.
YELKRALLYUE_API void AppendBox(FYelkMeshBuffers& Buffers, const FVector& Centre, const FVector& AxisA, const FVector& AxisB,
	const FVector& AxisC, const FLinearColor& Colour);

// A square beam from P to Q, HalfThickness to each side.
YELKRALLYUE_API void AppendStrut(FYelkMeshBuffers& Buffers, const FVector& P, const FVector& Q, float HalfThickness,
	const FLinearColor& Colour);

// A registered procedural-mesh component of the owner under Parent: movable,
// no collision, no overlaps, no navigation, async cooking, shadows as asked.
YELKRALLYUE_API UProceduralMeshComponent* MakeAmbientMeshComponent(AActor* Owner, USceneComponent* Parent, const TCHAR* Name,
	bool bCastShadow);

// The material of the flags' cloth and the plane's banner: one layer of
// triangles each, left to a two-sided material to be seen from both sides.
// The project's two-sided vertex-colour material M_YelkCloth, else the
// vertex-colour material (then the cloth shows from its front only).
YELKRALLYUE_API UMaterialInterface* GetClothMaterial();

// Puts Buffers into the section: cleared when empty (LastVertexCount 0),
// updated in place when the vertex count equals LastVertexCount, else created
// with the material and the new count stored.
YELKRALLYUE_API void ApplyMeshSection(const FYelkMeshBuffers& Buffers, UProceduralMeshComponent* Mesh, int32 SectionIndex,
	int32& LastVertexCount, UMaterialInterface* Material);
