// The body side of the car damage: taking over the car visual's body mesh,
// its panels, and keeping both in line with the model.
#include "Damage/YelkCarDamage.h"

#include "ProceduralMeshComponent.h"
#include "Car/YelkCarVisualComponent.h"
#include "Car/YelkCarView.h"
#include "GameFramework/Pawn.h"
#include "YelkSimulation.h"

#include <algorithm>
#include <cmath>

namespace
{
	// SyncWithModel handles at most this many windows and panels, the same length that
	// ResetBodyState clears in ShownWindows and ShownPanels.
	constexpr int32 MaxShown = 8;
	// Joint numbers as the model stores them, rising with the damage, so a test such as >=
	// JointHanging also takes in a detached joint.
	constexpr int32 JointDetached = 3;
	constexpr int32 JointHanging = 2;
	constexpr int32 JointWeakened = 1;
	constexpr uint8 GlassShattered = 2;

	// One triangle's three vertices, relative to Origin, and their indices.
	void AppendTriangle(const FYelkDamageSection& Section, int32 Triangle, const FVector& Origin,
		TArray<FVector>& Positions, TArray<int32>& Indices, TArray<FVector>& Normals, TArray<FVector2D>& UVs,
		TArray<FColor>& Colors)
	{
		const int32 N = Positions.Num();
		for (int32 V = 0; V < 3; ++V)
		{
			// Sections are un-indexed: triangle 4 owns entries 12 to 14 of each vertex array and
			// shares no vertex with its neighbours.
			const int32 I = 3 * Triangle + V;
			Positions.Add(Section.Positions[I] - Origin);
			Normals.Add(Section.Normals[I]);
			Colors.Add(Section.Colors[I]);
			UVs.Add(Section.UV0[I]);
		}
		Indices.Add(N);
		Indices.Add(N + 1);
		Indices.Add(N + 2);
	}

	// Keep gets a triangle number and decides whether it is written. The section is created even
	// when nothing is kept, which clears its former triangles and keeps Index matched to the
	// body's section and material.
	template <typename FFilter>
	void WriteSection(UProceduralMeshComponent* Target, int32 Index, const FYelkDamageSection& Section,
		const FVector& Origin, FFilter Keep)
	{
		TArray<FVector> Positions;
		TArray<int32> Indices;
		TArray<FVector> Normals;
		TArray<FVector2D> UVs;
		TArray<FColor> Colors;
		for (int32 T = 0; T < Section.NumTriangles(); ++T)
		{
			if (Keep(T))
			{
				AppendTriangle(Section, T, Origin, Positions, Indices, Normals, UVs, Colors);
			}
		}
		Target->CreateMeshSection(Index, Positions, Indices, Normals, UVs, Colors, TArray<FProcMeshTangent>(), false);
		Target->SetMaterial(Index, Section.Material);
	}
}

// SetupAttachment has to come before RegisterComponent. A world-space component stays attached but
// ignores its parent's transform, so its vertices are read as world coordinates.
UProceduralMeshComponent* UYelkCarDamage::CreateDamageMeshComponent(const FString& Name, bool bWorldSpace)
{
	IYelkCarView* Pawn = YelkCarViewOf(GetOwner());
	UProceduralMeshComponent* Mesh = NewObject<UProceduralMeshComponent>(GetOwner(), FName(*Name));
	if (Pawn != nullptr && Pawn->GetCarBody() != nullptr)
	{
		Mesh->SetupAttachment(Pawn->GetCarBody());
	}
	Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	Mesh->SetGenerateOverlapEvents(false);
	if (bWorldSpace)
	{
		Mesh->SetUsingAbsoluteLocation(true);
		Mesh->SetUsingAbsoluteRotation(true);
		Mesh->SetUsingAbsoluteScale(true);
		Mesh->SetWorldTransform(FTransform::Identity);
	}
	Mesh->RegisterComponent();
	return Mesh;
}

// Returns true at once when the body is already taken over. False means the car, its body or its
// geometry is not ready; bBodyInitialized stays unset, so the next call starts again from an empty
// Mesh. The rest shape is read from the same component that RebuildBodySections writes to.
bool UYelkCarDamage::InitBodyState()
{
	if (bBodyInitialized)
	{
		return true;
	}
	IYelkCarView* Pawn = YelkCarViewOf(GetOwner());
	if (Pawn == nullptr || Pawn->GetCarBody() == nullptr || Pawn->GetCarBody()->GetNumSections() < 1 || Pawn->GetCarSim() == nullptr)
	{
		return false;
	}

	// The body's sections, un-indexed, and their bounds and area.
	Mesh = FYelkDamageMesh();
	Mesh.SetAxes(Pawn->GetCarSim()->ModelForwardSign);
	const UYelkCarVisualComponent* Visual = FindVisual();
	double Area = 0.0;
	for (int32 I = 0; I < Pawn->GetCarBody()->GetNumSections(); ++I)
	{
		FYelkDamageSection& Section = Mesh.Sections.AddDefaulted_GetRef();
		Section.Kind = Visual != nullptr && Visual->SectionClasses.IsValidIndex(I) ? Visual->SectionClasses[I] : 0;
		Section.Material = Pawn->GetCarBody()->GetMaterial(I);
		const FProcMeshSection* Source = Pawn->GetCarBody()->GetProcMeshSection(I);
		if (Source == nullptr)
		{
			continue;
		}
		const TArray<FProcMeshVertex>& Vertices = Source->ProcVertexBuffer;
		for (const FProcMeshVertex& Vertex : Vertices)
		{
			Mesh.GrowBounds(Vertex.Position);
		}
		const TArray<uint32>& Indices = Source->ProcIndexBuffer;
		for (int32 T = 0; T + 2 < Indices.Num(); T += 3)
		{
			// An index outside the section's vertices drops its triangle.
			if (Indices[T] >= uint32(Vertices.Num()) || Indices[T + 1] >= uint32(Vertices.Num()) ||
				Indices[T + 2] >= uint32(Vertices.Num()))
			{
				continue;
			}
			const FProcMeshVertex* Corners[3] = { &Vertices[int32(Indices[T])], &Vertices[int32(Indices[T + 1])],
				&Vertices[int32(Indices[T + 2])] };
			for (const FProcMeshVertex* Corner : Corners)
			{
				Section.RestPositions.Add(Corner->Position);
				Section.RestNormals.Add(Corner->Normal);
				Section.RestColors.Add(Corner->Color);
				Section.UV0.Add(Corner->UV0);
			}
			const double TriangleArea =
				((Corners[1]->Position - Corners[0]->Position) ^ (Corners[2]->Position - Corners[0]->Position)).Size() *
				0.5;
			// A NaN or infinite area counts as zero, so one bad vertex cannot spoil the edge
			// length computed from the sum.
			Area += std::isfinite(TriangleArea) ? std::floor(TriangleArea) : 0.0;
		}
	}
	if (!Mesh.bBoundsValid)
	{
		return false;
	}

	// Finely enough for dents, within the triangle budget.
	Mesh.UpdateScale();
	const double Edge = DamageEdgeLength(Area, bLowQuality);
	for (FYelkDamageSection& Section : Mesh.Sections)
	{
		TessellateSection(Section, Edge);
	}
	Mesh.ClassifyTriangles();
	bBodyInitialized = true;
	SeenBuildCounter = Visual != nullptr ? Visual->BodyRevision : 0;

	// The panels with their hinges and components.
	Mesh.ComputePanels();
	const DamageProfile& Profile = GetDamageProfile();
	// Panel J belongs to joint J of the profile; SyncWithModel relies on the same pairing when it
	// reads JointStates.
	for (int32 J = 0; J < Mesh.Panels.Num(); ++J)
	{
		FYelkDamagePanel& Panel = Mesh.Panels[J];
		if (!Panel.bPresent)
		{
			continue;
		}
		const FString Name = FString::Printf(TEXT("YelkDmgPart_%s"), *FString(Profile.Joints[size_t(J)].Name.c_str()));
		Panel.Component = CreateDamageMeshComponent(Name, false);
		// The component sits on the pivot and RebuildBodySections subtracts that pivot from the
		// vertices, so a rotation turns the panel about its hinge. With a pivot at x = 100, a
		// vertex at x = 120 is stored as 20 and still appears at 120.
		Panel.Component->SetRelativeLocation(Panel.Pivot);
	}
	if (LinesBody == nullptr)
	{
		LinesBody = CreateDamageMeshComponent(TEXT("YelkDmgLines"), false);
		LinesBody->SetCastShadow(false);
	}
	Mesh.DeformBody(Model.FindCarState(0));
	bBodyDirty = true;
	return true;
}

void UYelkCarDamage::SyncWithModel()
{
	ShownRevision = Model.Revision;
	bShownRevisionKnown = true;
	const CarDamageState* State = Model.FindCarState(0);
	// A car without damage keeps its own mesh until the first hit. Once the body is taken over, a
	// missing state goes on through the steps below and reads as all intact, which is how a repair
	// gets shown.
	if (State == nullptr && !bBodyInitialized)
	{
		return;
	}
	if (!InitBodyState())
	{
		return;
	}

	// Dents: deformed again from the rest shape only when they changed.
	const uint32 Hash = HashDents(State);
	if (!bDentHashKnown || Hash != DentHash)
	{
		DentHash = Hash;
		bDentHashKnown = true;
		Mesh.DeformBody(State);
		bBodyDirty = true;
	}

	// Windows: a shattered one leaves the body; a repaired one comes back.
	const int32 Windows = FMath::Min(int32(GetDamageProfile().Glass.size()), MaxShown);
	for (int32 I = 0; I < Windows; ++I)
	{
		const uint8 Wanted = State != nullptr ? State->GlassStates[size_t(I)] : 0;
		uint8 Shown = ShownWindows[I];
		if (Wanted == Shown)
		{
			continue;
		}
		// Setting Shown to 0 lets the next test treat the window as new. Going from shattered (2)
		// to cracked (1) between two syncs thus removes the old marks first and then adds fresh
		// cracks.
		if (Wanted < Shown)
		{
			// Repaired: the cracks go and the glass comes back.
			RemoveWindowMarks(I);
			bBodyDirty = true;
			Shown = 0;
		}
		if (Wanted > 0 && Shown == 0)
		{
			if (Wanted == 1)
			{
				AddCracks(I, LastFrame);
			}
			else
			{
				ShatterWindow(I);
			}
		}
		else if (Shown == 1 && Wanted >= GlassShattered)
		{
			ShatterWindow(I);
		}
		bLinesDirty = true;
		ShownWindows[I] = Wanted;
	}

	// Panels: the joint states they show; a detached one leaves the car.
	const int32 Panels = FMath::Min(Mesh.Panels.Num(), MaxShown);
	for (int32 I = 0; I < Panels; ++I)
	{
		FYelkDamagePanel& Panel = Mesh.Panels[I];
		const uint8 Wanted = State != nullptr ? State->JointStates[size_t(I)] : 0;
		// Stored even when nothing changed or the panel has no component; PosePanels derives the
		// opening angle from it.
		Panel.State = Wanted;
		if (Panel.Component != nullptr && Wanted != ShownPanels[I])
		{
			// A panel that comes off flies; one repaired comes back on its hinge.
			if (Wanted >= JointDetached && !Panel.bDetached)
			{
				DetachPanel(I);
			}
			else if (Wanted < JointDetached && Panel.bDetached)
			{
				ReattachPanel(I);
			}
		}
		ShownPanels[I] = Wanted;
	}

	// The body goes first: RebuildBodySections sets bLinesDirty, so the marks are rebuilt in the
	// same sync.
	if (bBodyDirty)
	{
		RebuildBodySections();
	}
	if (bLinesDirty)
	{
		RebuildMarkMeshes();
	}
}

// Splits the triangles between the components: the body keeps those that belong to no panel (-1)
// and to no shattered window, and each panel component takes those carrying its own number, from
// all sections.
void UYelkCarDamage::RebuildBodySections()
{
	IYelkCarView* Pawn = YelkCarViewOf(GetOwner());
	if (!bBodyInitialized || Pawn == nullptr || Pawn->GetCarBody() == nullptr)
	{
		return;
	}
	const CarDamageState* State = Model.FindCarState(0);
	// As a uint8, a negative window number wraps to 128 or more (-1 becomes 255) and so counts as
	// no window.
	auto Shattered = [State](uint8 Window) {
		return Window < 128 && State != nullptr && size_t(Window) < State->GlassStates.size() &&
			State->GlassStates[Window] >= GlassShattered;
	};
	for (int32 I = 0; I < Mesh.Sections.Num(); ++I)
	{
		const FYelkDamageSection& Section = Mesh.Sections[I];
		WriteSection(Pawn->GetCarBody(), I, Section, FVector::ZeroVector,
			[&](int32 T) { return Section.Panel[T] == -1 && !Shattered(Section.Window[T]); });
	}
	for (int32 J = 0; J < Mesh.Panels.Num(); ++J)
	{
		const FYelkDamagePanel& Panel = Mesh.Panels[J];
		if (Panel.Component == nullptr)
		{
			continue;
		}
		for (int32 K = 0; K < Mesh.Sections.Num(); ++K)
		{
			const FYelkDamageSection& Section = Mesh.Sections[K];
			WriteSection(Panel.Component, K, Section, Panel.Pivot, [&](int32 T) { return Section.Panel[T] == J; });
		}
	}
	bBodyDirty = false;
	bLinesDirty = true;
	++BodyRebuilds;
}

// Works from the Panel.State that SyncWithModel stored. The owner visibility is copied before the
// angle test, so that it follows the body even while the pose stays the same. Detached panels are
// left alone.
void UYelkCarDamage::PosePanels()
{
	// A weakened panel stands a little open, a hanging one far; doors also sag.
	const IYelkCarView* Pawn = YelkCarViewOf(GetOwner());
	for (FYelkDamagePanel& Panel : Mesh.Panels)
	{
		if (Panel.Component == nullptr || Panel.bDetached)
		{
			continue;
		}
		// Hidden from the driver with the body it belongs to.
		Panel.Component->bOwnerNoSee = Pawn != nullptr && Pawn->GetCarBody() != nullptr && Pawn->GetCarBody()->bOwnerNoSee;
		float Angle = 0.0f;
		float Sag = 0.0f;
		if (Panel.State == JointWeakened)
		{
			Angle = Panel.SmallAngle;
		}
		else if (Panel.State >= JointHanging)
		{
			Angle = Panel.LargeAngle;
			Sag = Panel.SecondAngle;
		}
		// Exact comparison works here because both sides are copies of the same stored angles, and
		// it saves setting an unchanged rotation.
		if (Angle == Panel.Angle)
		{
			continue;
		}
		Panel.Angle = Angle;
		FQuat Turn(Panel.HingeAxis, double(Angle));
		if (Sag != 0.0f && !Panel.SecondAxis.IsZero())
		{
			// The right-hand factor applies first: the panel turns on its hinge, then sags about
			// the second axis.
			Turn = FQuat(Panel.SecondAxis, double(Sag)) * Turn;
		}
		Panel.Component->SetRelativeRotation(Turn);
	}
}

// The components are destroyed before Mesh is replaced, since Mesh holds the pointers to them.
// With the shown states back at 0, the next sync replays the model's damage as if starting from an
// intact car.
void UYelkCarDamage::ResetBodyState()
{
	ClearLooseParts();
	Marks.Reset();
	for (FYelkDamagePanel& Panel : Mesh.Panels)
	{
		if (Panel.Component != nullptr)
		{
			Panel.Component->DestroyComponent();
			Panel.Component = nullptr;
		}
	}
	Mesh = FYelkDamageMesh();
	bBodyInitialized = false;
	for (int32 I = 0; I < MaxShown; ++I)
	{
		ShownWindows[I] = 0;
		ShownPanels[I] = 0;
	}
	// Forces the next sync to deform the body even if the dents hash to the same value.
	bDentHashKnown = false;
	bShownRevisionKnown = false;
}
