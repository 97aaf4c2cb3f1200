/*
 * Turns simple shapes into flat-shaded triangles and puts them into mesh sections. Struts become
 * boxes and boxes become oriented triangles, so winding and normals are decided in one place. The
 * filled buffers then go through ApplyMeshSection, which relies on a vertex count kept by the
 * caller to choose between updating and creating.
 */
#include "Ambient/YelkAmbientKit.h"

#include "GameFramework/Actor.h"
#include "Materials/MaterialInterface.h"
#include "ProceduralMeshComponent.h"
#include "Track/YelkGameMaterials.h"
#include "UObject/UObjectGlobals.h"

// The bytes are red, green, blue from the top: 0xC8161D gives 200, 22, 29.
FLinearColor YelkAmbientHex(uint32 Rgb)
{
	return FLinearColor(FColor(uint8((Rgb >> 16) & 0xFF), uint8((Rgb >> 8) & 0xFF), uint8(Rgb & 0xFF), 255));
}

UMaterialInterface* GetClothMaterial()
{
	// Looked up on every build of a section (not per frame): a test may
	// register the material or not.
	UMaterialInterface* Cloth =
		LoadObject<UMaterialInterface>(nullptr, TEXT("/Game/Yelk/Materials/M_YelkCloth.M_YelkCloth"), nullptr, LOAD_NoWarn | LOAD_Quiet);
	return Cloth != nullptr ? Cloth : GetVertexColorMaterial();
}

// For A (0,0,0), B (1,0,0), C (0,1,0) the normal is (0,0,-1). A Facing of (0,0,1) opposes it, so
// the order becomes A, C, B and the normal (0,0,1).
void AppendOrientedTriangle(FYelkMeshBuffers& Buffers, const FVector& A, const FVector& B, const FVector& C,
	const FLinearColor& Colour, const FVector& Facing)
{
	FVector Normal = FVector::CrossProduct(C - A, B - A);
	const double SizeSquared = Normal.SizeSquared();
	if (SizeSquared < 1e-8)
	{
		// A degenerate triangle still adds its three vertices, so the vertex count depends just on
		// how many triangles are appended.
		Normal = FVector::ZeroVector;
	}
	else if (SizeSquared != 1.0)
	{
		Normal = Normal / FMath::Sqrt(SizeSquared);
	}
	FVector Second = B;
	FVector Third = C;
	if (!Facing.IsZero() && FVector::DotProduct(Normal, Facing) < 0.0)
	{
		Second = C;
		Third = B;
		Normal = -Normal;
	}
	const int32 First = Buffers.Vertices.Num();
	for (const FVector& P : { A, Second, Third })
	{
		Buffers.Vertices.Add(P);
		Buffers.Normals.Add(Normal);
		Buffers.Colors.Add(Colour);
		Buffers.UV0.Add(FVector2D::ZeroVector);
	}
	Buffers.Triangles.Add(First);
	Buffers.Triangles.Add(First + 1);
	Buffers.Triangles.Add(First + 2);
}

void AppendBox(FYelkMeshBuffers& Buffers, const FVector& Centre, const FVector& AxisA, const FVector& AxisB,
	const FVector& AxisC, const FLinearColor& Colour)
{
	const FVector Axes[3] = { AxisA, AxisB, AxisC };
	for (int32 K = 0; K < 3; ++K)
	{
		// The other two axes span the face. Their handedness does not matter, as the outward
		// Facing passed below corrects the winding.
		const FVector& U = Axes[(K + 1) % 3];
		const FVector& V = Axes[(K + 2) % 3];
		for (const double Sign : { -1.0, 1.0 })
		{
			const FVector Out = Axes[K] * Sign;
			const FVector Face = Centre + Out;
			const FVector C00 = Face - U - V;
			const FVector C10 = Face + U - V;
			const FVector C11 = Face + U + V;
			const FVector C01 = Face - U + V;
			AppendOrientedTriangle(Buffers, C00, C10, C11, Colour, Out);
			AppendOrientedTriangle(Buffers, C00, C11, C01, Colour, Out);
		}
	}
}

// From (60,-320,-50) to (60,-320,145) the centre is at Z 47.5 and the long half-axis is
// (0,0,97.5). With P equal to Q all axes are zero and the box collapses to a point.
void AppendStrut(FYelkMeshBuffers& Buffers, const FVector& P, const FVector& Q, float HalfThickness, const FLinearColor& Colour)
{
	const FVector Half = (Q - P) * 0.5;
	const FVector Centre = P + Half;
	const FVector D = Half.GetSafeNormal();
	// An axis far from the beam, so that the cross products stay well defined.
	const FVector Aux = FMath::Abs(D.Z) >= 0.9 ? FVector(1.0, 0.0, 0.0) : FVector(0.0, 0.0, 1.0);
	const FVector E1 = FVector::CrossProduct(D, Aux).GetSafeNormal();
	const FVector E2 = FVector::CrossProduct(D, E1).GetSafeNormal();
	AppendBox(Buffers, Centre, Half, E1 * double(HalfThickness), E2 * double(HalfThickness), Colour);
}

UProceduralMeshComponent* MakeAmbientMeshComponent(AActor* Owner, USceneComponent* Parent, const TCHAR* Name, bool bCastShadow)
{
	UProceduralMeshComponent* Mesh = NewObject<UProceduralMeshComponent>(Owner, FName(Name));
	Mesh->SetMobility(EComponentMobility::Movable);
	Mesh->SetupAttachment(Parent);
	Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	Mesh->SetGenerateOverlapEvents(false);
	Mesh->SetCanEverAffectNavigation(false);
	Mesh->SetCastShadow(bCastShadow);
	Mesh->bUseAsyncCooking = true;
	// Registered last, once the attachment and the collision and shadow settings are in place.
	Mesh->RegisterComponent();
	return Mesh;
}

// LastVertexCount belongs to one section of one mesh. Start it at -1, which no buffer can match,
// so that the first filled call creates the section.
void ApplyMeshSection(const FYelkMeshBuffers& Buffers, UProceduralMeshComponent* Mesh, int32 SectionIndex,
	int32& LastVertexCount, UMaterialInterface* Material)
{
	if (Mesh == nullptr)
	{
		return;
	}
	if (Buffers.Vertices.Num() == 0)
	{
		Mesh->ClearMeshSection(SectionIndex);
		LastVertexCount = 0;
		return;
	}
	// An equal count is taken to mean the same topology: neither the triangle indices nor the
	// material are passed on, so a change in those alone would not show.
	if (Buffers.Vertices.Num() == LastVertexCount)
	{
		Mesh->UpdateMeshSection_LinearColor(SectionIndex, Buffers.Vertices, Buffers.Normals, Buffers.UV0, Buffers.Colors,
			TArray<FProcMeshTangent>());
		return;
	}
	Mesh->CreateMeshSection_LinearColor(SectionIndex, Buffers.Vertices, Buffers.Triangles, Buffers.Normals, Buffers.UV0,
		Buffers.Colors, TArray<FProcMeshTangent>(), false, false);
	Mesh->SetMaterial(SectionIndex, Material);
	LastVertexCount = Buffers.Vertices.Num();
}
