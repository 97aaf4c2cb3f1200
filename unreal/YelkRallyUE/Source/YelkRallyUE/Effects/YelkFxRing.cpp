/*
 * Lays marks as quads packed into fixed-size chunks and drops old ones a whole chunk at a time.
 * AddSegment writes into the newest chunk and calls TakeChunk when there is none or it is full,
 * while Fade dims the oldest until EmptyOldest frees it. Both paths keep Order, bInUse and
 * TotalQuads in step, and the choice of the next chunk relies on that. Setup has to run first, as
 * without chunks AddSegment adds nothing.
 */
#include "Effects/YelkFxRing.h"

void FYelkMarkRing::Setup(int32 InFirstSection, int32 InCapacity)
{
	FirstSection = InFirstSection;
	Capacity = FMath::Max(InCapacity, 0);
	// A capacity of 300 gives 300 / 128 + 2 = 4 chunks, so there is room to lay new marks while
	// the oldest chunk fades.
	const int32 Count = Capacity / FYelkMarkChunk::MaxQuads + 2;
	Chunks.SetNum(Count);
	for (FYelkMarkChunk& Chunk : Chunks)
	{
		Chunk.Positions.Init(FVector::ZeroVector, FYelkMarkChunk::MaxVertices);
		Chunk.Colors.Init(FLinearColor(0, 0, 0, 0), FYelkMarkChunk::MaxVertices);
	}
	Order.Reset();
	Order.Reserve(Count);
	TotalQuads = 0;
}

int32 FYelkMarkRing::TakeChunk()
{
	int32 Index = -1;
	for (int32 I = 0; I < Chunks.Num(); ++I)
	{
		if (!Chunks[I].bInUse)
		{
			Index = I;
			break;
		}
	}
	if (Index < 0)
	{
		// Every chunk holds marks: the oldest goes at once.
		Index = Order[0];
		Order.RemoveAt(0, 1, false);
		TotalQuads -= Chunks[Index].Quads;
	}
	FYelkMarkChunk& Chunk = Chunks[Index];
	Chunk.bInUse = true;
	Chunk.Quads = 0;
	Chunk.Fade = 1.0f;
	Chunk.bDirty = true;
	// Clears the previous use: vertices not yet laid collapse to one point with alpha 0, so
	// nothing old shows.
	for (int32 V = 0; V < FYelkMarkChunk::MaxVertices; ++V)
	{
		Chunk.Positions[V] = FVector::ZeroVector;
		Chunk.Colors[V] = FLinearColor(0, 0, 0, 0);
	}
	Order.Add(Index);
	return Index;
}

bool FYelkMarkRing::AddSegment(const FVector& A, const FVector& B, const FVector& N, double W, float Alpha, const FLinearColor& Color)
{
	if (Chunks.Num() == 0)
	{
		return false;
	}
	FVector Side = FVector::CrossProduct(B - A, N);
	const double Length = Side.Size();
	// Written as a negated >= so that a NaN length is rejected too, before the division.
	if (!(Length >= 0.001))
	{
		return false;
	}
	Side *= W / Length;
	int32 Index = NewestChunk();
	if (Index < 0 || Chunks[Index].Quads >= FYelkMarkChunk::MaxQuads)
	{
		Index = TakeChunk();
	}
	FYelkMarkChunk& Chunk = Chunks[Index];
	const FVector Lift = 2.0 * N;
	const int32 V = 4 * Chunk.Quads;
	Chunk.Positions[V + 0] = A + Side + Lift;
	Chunk.Positions[V + 1] = B + Side + Lift;
	Chunk.Positions[V + 2] = B - Side + Lift;
	Chunk.Positions[V + 3] = A - Side + Lift;
	const FLinearColor Corner(Color.R, Color.G, Color.B, FMath::Clamp(Alpha, 0.0f, 1.0f));
	for (int32 K = 0; K < 4; ++K)
	{
		Chunk.Colors[V + K] = Corner;
	}
	++Chunk.Quads;
	Chunk.bDirty = true;
	++TotalQuads;
	return true;
}

void FYelkMarkRing::EmptyOldest()
{
	FYelkMarkChunk& Chunk = Chunks[Order[0]];
	TotalQuads -= Chunk.Quads;
	Chunk.Quads = 0;
	Chunk.bInUse = false;
	Chunk.Fade = 0.0f;
	Chunk.bDirty = true;
	Order.RemoveAt(0, 1, false);
}

void FYelkMarkRing::Fade(float Dt)
{
	float Step = Dt / FadeSeconds;
	while (Order.Num() > 0)
	{
		FYelkMarkChunk& Oldest = Chunks[Order[0]];
		const int32 Others = TotalQuads - Oldest.Quads;
		// A lone full chunk over a capacity below one chunk fades as well.
		const bool bLoneFull = Order.Num() == 1 && Oldest.Quads == FYelkMarkChunk::MaxQuads && Capacity < FYelkMarkChunk::MaxQuads;
		if (!(Others >= Capacity || bLoneFull) || TotalQuads <= Capacity)
		{
			return;
		}
		Oldest.Fade -= Step;
		if (Oldest.Fade > 0.0f)
		{
			return;
		}
		EmptyOldest();
		// The step is spent on one chunk, so a long frame cannot also dim the next one.
		Step = 0.0f;
	}
}
