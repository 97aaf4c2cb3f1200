/*
 * Keeps a vertex array and two buffers on the card for each pair of owner and section index. Get
 * finds or makes the entry, marks it as used in this frame, and uploads the section only when it
 * differs from the copies kept on the processor's side. EndFrame frees entries unused for too long
 * and then advances the frame count. Entries live in a map, so a reference from Get holds until
 * that entry is erased.
 */
#include "Standin/GL/StandinGlMeshCache.h"

#include "Standin/GL/StandinGlSection.h"

#include <cstring>

namespace
{
	// A corner on the card: position and normal in the section's own space,
	// the colour's bytes as R, G, B, A.
	struct FGlCorner
	{
		// Get describes these fields to OpenGL with their types and lengths, so a change here
		// needs the matching attribute pointer changed as well.
		float Position[3];
		float Normal[3];
		uint8 Color[4];
	};

	// Frames a section may go undrawn before its buffers are freed.
	constexpr int64_t KeepFrames = 120;

	// R lands in the lowest byte: R 1, G 2, B 0, A 255 gives 0xFF000201.
	uint32_t Packed(const FColor& Color)
	{
		return uint32_t(Color.R) | uint32_t(Color.G) << 8 | uint32_t(Color.B) << 16 | uint32_t(Color.A) << 24;
	}

	// Whether the section still holds what was uploaded, field by field (the
	// vertex structures' padding is never read).
	bool IsUnchanged(const FYelkGlMeshCache::FEntry& Entry, const FYelkStandinSection& Section)
	{
		const size_t Count = size_t(Section.NumVertices);
		// Upload sizes Colors, Positions and Normals together, so a matching colour count also
		// makes the indexing of the other two valid below.
		if (Entry.Colors.size() != Count || Entry.SourceIndices.size() != size_t(Section.NumIndices))
		{
			return false;
		}
		for (size_t Index = 0; Index < Count; ++Index)
		{
			const FVector& P = YelkGlPositionOf(Section, int32(Index));
			const FVector& N = YelkGlNormalOf(Section, int32(Index));
			const double* const Kept = &Entry.Positions[Index * 3];
			const double* const KeptNormal = &Entry.Normals[Index * 3];
			// The doubles are compared, not the floats on the card, so even a change too small to
			// alter a float leads to an upload.
			if (P.X != Kept[0] || P.Y != Kept[1] || P.Z != Kept[2] || N.X != KeptNormal[0] || N.Y != KeptNormal[1] ||
				N.Z != KeptNormal[2] || Packed(YelkGlColorOf(Section, int32(Index))) != Entry.Colors[Index])
			{
				return false;
			}
		}
		return Section.NumIndices == 0 || std::memcmp(Entry.SourceIndices.data(), Section.Indices, size_t(Section.NumIndices) * sizeof(uint32_t)) == 0;
	}

	void Upload(FYelkGlMeshCache::FEntry& Entry, const FYelkStandinSection& Section)
	{
		const size_t Count = size_t(Section.NumVertices);
		Entry.Positions.resize(Count * 3);
		Entry.Normals.resize(Count * 3);
		Entry.Colors.resize(Count);
		std::vector<FGlCorner> Corners(Count);
		for (size_t Index = 0; Index < Count; ++Index)
		{
			const FVector& P = YelkGlPositionOf(Section, int32(Index));
			const FVector& N = YelkGlNormalOf(Section, int32(Index));
			const FColor& C = YelkGlColorOf(Section, int32(Index));
			const double Position[3] = { P.X, P.Y, P.Z };
			const double Normal[3] = { N.X, N.Y, N.Z };
			for (int32 Axis = 0; Axis < 3; ++Axis)
			{
				Entry.Positions[Index * 3 + size_t(Axis)] = Position[Axis];
				Entry.Normals[Index * 3 + size_t(Axis)] = Normal[Axis];
				Corners[Index].Position[Axis] = static_cast<float>(Position[Axis]);
				Corners[Index].Normal[Axis] = static_cast<float>(Normal[Axis]);
			}
			Entry.Colors[Index] = Packed(C);
			const uint8 Bytes[4] = { C.R, C.G, C.B, C.A };
			std::memcpy(Corners[Index].Color, Bytes, sizeof(Bytes));
		}
		// The indices are kept unfiltered, since IsUnchanged compares them with the section's own
		// list.
		Entry.SourceIndices.assign(Section.Indices, Section.Indices + Section.NumIndices);
		// A triangle naming a corner the section lacks is left out, as the
		// software renderer leaves it out.
		std::vector<uint32_t> Drawn;
		Drawn.reserve(Entry.SourceIndices.size());
		// Only whole triangles are read: with 8 indices the loop runs at 0 and 3 and leaves the
		// last 2. Adding 2 on the left avoids the wrap that subtracting from a size below 2 would
		// give.
		for (size_t Index = 0; Index + 2 < Entry.SourceIndices.size(); Index += 3)
		{
			const uint32_t* const Triangle = &Entry.SourceIndices[Index];
			if (Triangle[0] < Count && Triangle[1] < Count && Triangle[2] < Count)
			{
				Drawn.insert(Drawn.end(), Triangle, Triangle + 3);
			}
		}
		Entry.NumIndices = static_cast<GLsizei>(Drawn.size());
		Entry.Bounds = YelkSectionBoundsOf(Section);
		// The index buffer's binding is stored in the bound vertex array, so the array is bound
		// first and let go last.
		glBindVertexArray(Entry.VertexArray);
		glBindBuffer(GL_ARRAY_BUFFER, Entry.Vertices);
		glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(Corners.size() * sizeof(FGlCorner)), Corners.data(), GL_STATIC_DRAW);
		glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Entry.Indices);
		glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(Drawn.size() * sizeof(uint32_t)), Drawn.data(), GL_STATIC_DRAW);
		glBindVertexArray(0);
	}
}

FYelkGlMeshCache::~FYelkGlMeshCache()
{
	for (auto& Item : Entries)
	{
		glDeleteVertexArrays(1, &Item.second.VertexArray);
		glDeleteBuffers(1, &Item.second.Vertices);
		glDeleteBuffers(1, &Item.second.Indices);
	}
}

const FYelkGlMeshCache::FEntry& FYelkGlMeshCache::Get(const void* Owner, int32 SectionIndex, const FYelkStandinSection& Section)
{
	// A key not seen before gets an entry whose names are 0, which the test below takes as the
	// sign to create the objects.
	FEntry& Entry = Entries[std::make_pair(Owner, SectionIndex)];
	Entry.LastFrame = Frame;
	if (Entry.VertexArray == 0)
	{
		glGenVertexArrays(1, &Entry.VertexArray);
		glGenBuffers(1, &Entry.Vertices);
		glGenBuffers(1, &Entry.Indices);
		// The layout is recorded once. Upload replaces the buffers' storage but keeps their names,
		// so these pointers stay valid.
		glBindVertexArray(Entry.VertexArray);
		glBindBuffer(GL_ARRAY_BUFFER, Entry.Vertices);
		glEnableVertexAttribArray(0);
		glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FGlCorner), reinterpret_cast<const void*>(offsetof(FGlCorner, Position)));
		glEnableVertexAttribArray(1);
		glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(FGlCorner), reinterpret_cast<const void*>(offsetof(FGlCorner, Normal)));
		glEnableVertexAttribArray(2);
		// GL_TRUE scales the bytes to 0 .. 1, so 255 reaches the shader as 1.0.
		glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(FGlCorner), reinterpret_cast<const void*>(offsetof(FGlCorner, Color)));
		glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Entry.Indices);
		glBindVertexArray(0);
	}
	const bool bEmpty = Section.VertexBase == nullptr || Section.NumVertices <= 0 || Section.Indices == nullptr || Section.NumIndices <= 0;
	if (bEmpty)
	{
		// With no indices the section is not drawn, though its buffers stay. Clearing the kept
		// colours and indices makes the next filled section fail IsUnchanged on its sizes and be
		// uploaded.
		Entry.NumIndices = 0;
		Entry.Bounds = FYelkSectionBounds();
		Entry.Colors.clear();
		Entry.SourceIndices.clear();
		return Entry;
	}
	if (!IsUnchanged(Entry, Section))
	{
		Upload(Entry, Section);
		++Uploads;
	}
	return Entry;
}

void FYelkGlMeshCache::EndFrame()
{
	for (auto Item = Entries.begin(); Item != Entries.end();)
	{
		// An entry last used in frame 10 is freed at the end of frame 131, where the difference
		// first passes 120.
		if (Frame - Item->second.LastFrame > KeepFrames)
		{
			glDeleteVertexArrays(1, &Item->second.VertexArray);
			glDeleteBuffers(1, &Item->second.Vertices);
			glDeleteBuffers(1, &Item->second.Indices);
			Item = Entries.erase(Item);
		}
		else
		{
			++Item;
		}
	}
	++Frame;
}
