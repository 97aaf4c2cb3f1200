/*
 * Keeps mesh sections in an array indexed by section number and exposes them as raw views for
 * drawing and line traces. The create calls check the index, let SectionAt grow the array and
 * FillSection rebuild the section, then call Changed to count the edit and mark the render state
 * dirty. Updates write into an existing section and keep its triangles. The views from
 * GetStandinSections point straight into the section buffers, so they hold only until those
 * buffers next change.
 */
#include "ProceduralMeshComponent.h"

#include "EngineLogs.h"

#include <cstddef>

namespace
{
	// Far beyond any mesh the game builds; an index past it is a fault of
	// the caller, not a request for millions of empty sections.
	constexpr int32 MaxSections = 4096;

	// Shared by create and update, so both store the same bytes for the same colour and flag.
	FColor StoredColor(const FLinearColor& Color, bool bSRGBConversion)
	{
		return Color.ToFColor(bSRGBConversion);
	}

	// Convert turns the caller's colour type into the stored FColor, which lets byte and linear
	// colours share this one loop.
	template <typename TColor, typename TConvert>
	void FillSection(FProcMeshSection& Section, const TArray<FVector>& Vertices, const TArray<int32>& Triangles,
		const TArray<FVector>& Normals, const TArray<FVector2D>& UV0, const TArray<FVector2D>& UV1,
		const TArray<FVector2D>& UV2, const TArray<FVector2D>& UV3, const TArray<TColor>& Colors,
		const TArray<FProcMeshTangent>& Tangents, bool bCreateCollision, TConvert Convert)
	{
		// Starting from an empty section gives every vertex its defaults again, so nothing of the
		// old mesh shows through. It also makes a hidden section visible.
		Section.Reset();
		const int32 Count = Vertices.Num();
		Section.ProcVertexBuffer.SetNum(Count);
		for (int32 Index = 0; Index < Count; ++Index)
		{
			FProcMeshVertex& Vertex = Section.ProcVertexBuffer[Index];
			Vertex.Position = Vertices[Index];
			// Each attribute array is taken whole or not at all. With 4 vertices, an array of 3
			// normals is ignored for all 4, which also keeps the indexing in range.
			if (Normals.Num() == Count)
			{
				Vertex.Normal = Normals[Index];
			}
			if (Tangents.Num() == Count)
			{
				Vertex.Tangent = Tangents[Index];
			}
			if (Colors.Num() == Count)
			{
				Vertex.Color = Convert(Colors[Index]);
			}
			if (UV0.Num() == Count)
			{
				Vertex.UV0 = UV0[Index];
			}
			if (UV1.Num() == Count)
			{
				Vertex.UV1 = UV1[Index];
			}
			if (UV2.Num() == Count)
			{
				Vertex.UV2 = UV2[Index];
			}
			if (UV3.Num() == Count)
			{
				Vertex.UV3 = UV3[Index];
			}
		}
		// Whole triangles only; indices are kept as given (the renderer and the
		// line trace skip a triangle whose index lies outside the vertices).
		const int32 IndexCount = Triangles.Num() - Triangles.Num() % 3;
		// For 8 indices, 8 - 8 % 3 = 6 are kept and the last two dropped.
		Section.ProcIndexBuffer.Reserve(IndexCount);
		for (int32 Index = 0; Index < IndexCount; ++Index)
		{
			// A negative index wraps: -1 becomes 4294967295, far outside the vertices.
			Section.ProcIndexBuffer.Add(static_cast<uint32>(Triangles[Index]));
		}
		Section.bEnableCollision = bCreateCollision;
	}
}

// Callers must have checked the range first, as a negative index is not caught here. Asking for
// section 5 of an empty mesh also adds empty sections 0 to 4. Growth can move the array, so
// earlier section pointers become invalid.
FProcMeshSection& UProceduralMeshComponent::SectionAt(int32 SectionIndex)
{
	if (SectionIndex >= ProcMeshSections.Num())
	{
		ProcMeshSections.SetNum(SectionIndex + 1);
	}
	return ProcMeshSections[SectionIndex];
}

void UProceduralMeshComponent::Changed()
{
	++MeshChanges;
	MarkRenderStateDirty();
}

void UProceduralMeshComponent::CreateMeshSection(int32 SectionIndex, const TArray<FVector>& Vertices,
	const TArray<int32>& Triangles, const TArray<FVector>& Normals, const TArray<FVector2D>& UV0,
	const TArray<FColor>& VertexColors, const TArray<FProcMeshTangent>& Tangents, bool bCreateCollision)
{
	if (SectionIndex < 0 || SectionIndex >= MaxSections)
	{
		UE_LOG(LogEngine, Warning, TEXT("CreateMeshSection: section %d is out of range"), SectionIndex);
		return;
	}
	// Stands for the UV sets this call lacks; its count of 0 leaves UV1 to UV3 at zero.
	const TArray<FVector2D> None;
	FillSection(SectionAt(SectionIndex), Vertices, Triangles, Normals, UV0, None, None, None, VertexColors, Tangents,
		bCreateCollision, [](const FColor& Color) { return Color; });
	Changed();
}

void UProceduralMeshComponent::CreateMeshSection_LinearColor(int32 SectionIndex, const TArray<FVector>& Vertices,
	const TArray<int32>& Triangles, const TArray<FVector>& Normals, const TArray<FVector2D>& UV0,
	const TArray<FLinearColor>& VertexColors, const TArray<FProcMeshTangent>& Tangents, bool bCreateCollision,
	bool bSRGBConversion)
{
	const TArray<FVector2D> None;
	CreateMeshSection_LinearColor(SectionIndex, Vertices, Triangles, Normals, UV0, None, None, None, VertexColors, Tangents,
		bCreateCollision, bSRGBConversion);
}

void UProceduralMeshComponent::CreateMeshSection_LinearColor(int32 SectionIndex, const TArray<FVector>& Vertices,
	const TArray<int32>& Triangles, const TArray<FVector>& Normals, const TArray<FVector2D>& UV0,
	const TArray<FVector2D>& UV1, const TArray<FVector2D>& UV2, const TArray<FVector2D>& UV3,
	const TArray<FLinearColor>& VertexColors, const TArray<FProcMeshTangent>& Tangents, bool bCreateCollision,
	bool bSRGBConversion)
{
	if (SectionIndex < 0 || SectionIndex >= MaxSections)
	{
		UE_LOG(LogEngine, Warning, TEXT("CreateMeshSection_LinearColor: section %d is out of range"), SectionIndex);
		return;
	}
	FillSection(SectionAt(SectionIndex), Vertices, Triangles, Normals, UV0, UV1, UV2, UV3, VertexColors, Tangents,
		bCreateCollision, [bSRGBConversion](const FLinearColor& Color) { return StoredColor(Color, bSRGBConversion); });
	Changed();
}

void UProceduralMeshComponent::UpdateMeshSection_LinearColor(int32 SectionIndex, const TArray<FVector>& Vertices,
	const TArray<FVector>& Normals, const TArray<FVector2D>& UV0, const TArray<FLinearColor>& VertexColors,
	const TArray<FProcMeshTangent>& Tangents, bool bSRGBConversion)
{
	FProcMeshSection* Section = GetProcMeshSection(SectionIndex);
	if (Section == nullptr)
	{
		return;
	}
	const int32 Count = Section->ProcVertexBuffer.Num();
	// The triangle list refers to these vertices by index, so their number must not change.
	// Checking before the first write leaves a refused section untouched.
	if (Vertices.Num() != Count)
	{
		UE_LOG(LogEngine, Warning, TEXT("UpdateMeshSection_LinearColor: %d vertices for a section of %d"), Vertices.Num(), Count);
		return;
	}
	for (int32 Index = 0; Index < Count; ++Index)
	{
		FProcMeshVertex& Vertex = Section->ProcVertexBuffer[Index];
		Vertex.Position = Vertices[Index];
		// Unlike in FillSection, an array of the wrong count keeps the current values instead of
		// bringing back the defaults.
		if (Normals.Num() == Count)
		{
			Vertex.Normal = Normals[Index];
		}
		if (UV0.Num() == Count)
		{
			Vertex.UV0 = UV0[Index];
		}
		if (VertexColors.Num() == Count)
		{
			Vertex.Color = StoredColor(VertexColors[Index], bSRGBConversion);
		}
		if (Tangents.Num() == Count)
		{
			Vertex.Tangent = Tangents[Index];
		}
	}
	Changed();
}

void UProceduralMeshComponent::ClearMeshSection(int32 SectionIndex)
{
	if (FProcMeshSection* Section = GetProcMeshSection(SectionIndex))
	{
		// The slot stays, so the other sections keep their indices and material slots.
		Section->Reset();
		Changed();
	}
}

void UProceduralMeshComponent::ClearAllMeshSections()
{
	// Removes the slots themselves, so GetNumSections drops to 0.
	ProcMeshSections.Empty();
	Changed();
}

void UProceduralMeshComponent::SetMeshSectionVisible(int32 SectionIndex, bool bNewVisibility)
{
	if (FProcMeshSection* Section = GetProcMeshSection(SectionIndex))
	{
		Section->bSectionVisible = bNewVisibility;
		// Does not go through Changed: the geometry is the same, so MeshChanges stays as it was.
		MarkRenderStateDirty();
	}
}

bool UProceduralMeshComponent::IsMeshSectionVisible(int32 SectionIndex) const
{
	const FProcMeshSection* Section = GetProcMeshSection(SectionIndex);
	return Section != nullptr && Section->bSectionVisible;
}

FProcMeshSection* UProceduralMeshComponent::GetProcMeshSection(int32 SectionIndex)
{
	return ProcMeshSections.IsValidIndex(SectionIndex) ? &ProcMeshSections[SectionIndex] : nullptr;
}

const FProcMeshSection* UProceduralMeshComponent::GetProcMeshSection(int32 SectionIndex) const
{
	return ProcMeshSections.IsValidIndex(SectionIndex) ? &ProcMeshSections[SectionIndex] : nullptr;
}

void UProceduralMeshComponent::SetProcMeshSection(int32 SectionIndex, const FProcMeshSection& Section)
{
	if (SectionIndex < 0 || SectionIndex >= MaxSections)
	{
		return;
	}
	// Replaces the whole section, including its visibility and collision flags.
	SectionAt(SectionIndex) = Section;
	Changed();
}

int32 UProceduralMeshComponent::GetNumMaterials() const
{
	// One slot per section, empty ones included, to match the MaterialSlot given out below.
	return FMath::Max(ProcMeshSections.Num(), Super::GetNumMaterials());
}

void UProceduralMeshComponent::GetStandinSections(TArray<FYelkStandinSection>& OutSections, bool bForCollision) const
{
	for (int32 Index = 0; Index < ProcMeshSections.Num(); ++Index)
	{
		const FProcMeshSection& Section = ProcMeshSections[Index];
		// The two flags are independent: a hidden section with collision is still returned for
		// traces.
		const bool bWanted = bForCollision ? Section.bEnableCollision : Section.bSectionVisible;
		if (!bWanted || Section.ProcVertexBuffer.IsEmpty() || Section.ProcIndexBuffer.IsEmpty())
		{
			continue;
		}
		FYelkStandinSection View;
		// Nothing is copied; the reader steps through the vertices by stride and finds each
		// attribute by its byte offset.
		View.VertexBase = reinterpret_cast<const uint8*>(Section.ProcVertexBuffer.GetData());
		View.VertexStride = static_cast<int32>(sizeof(FProcMeshVertex));
		View.NumVertices = Section.ProcVertexBuffer.Num();
		View.PositionOffset = static_cast<int32>(offsetof(FProcMeshVertex, Position));
		View.NormalOffset = static_cast<int32>(offsetof(FProcMeshVertex, Normal));
		View.ColorOffset = static_cast<int32>(offsetof(FProcMeshVertex, Color));
		View.UV0Offset = static_cast<int32>(offsetof(FProcMeshVertex, UV0));
		View.Indices = Section.ProcIndexBuffer.GetData();
		View.NumIndices = Section.ProcIndexBuffer.Num();
		// The section's own index, not its place in OutSections: if section 0 is skipped, section
		// 1 comes first but keeps slot 1.
		View.MaterialSlot = Index;
		OutSections.Add(View);
	}
}
