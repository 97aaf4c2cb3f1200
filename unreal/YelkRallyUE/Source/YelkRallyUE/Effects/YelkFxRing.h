// The rings of mark quads the car effects lay on the road: skid marks and
// scrape marks. A ring owns a fixed set of chunks of 128 quads, each one mesh
// section with its own material instance; a new quad goes into the newest
// chunk, a full chunk takes the next free one, and with every chunk in use
// the oldest is emptied and reused at once. Once the other chunks alone hold
// the ring's capacity the oldest fades out over 3 s. The ring's storage is
// sized once in Setup, so laying and fading marks allocates nothing.
// Engine-free apart from the vector types; the component uploads the chunks.
#pragma once

#include "CoreMinimal.h"

struct FYelkMarkChunk
{
	static constexpr int32 MaxQuads = 128;
	static constexpr int32 MaxVertices = 4 * MaxQuads;

	TArray<FVector> Positions;
	TArray<FLinearColor> Colors;
	int32 Quads = 0;
	float Fade = 1.0f;
	bool bDirty = false;
	bool bSectionCreated = false;
	bool bInUse = false;
};

struct YELKRALLYUE_API FYelkMarkRing
{
	// Seconds an old chunk takes to fade out.
	static constexpr float FadeSeconds = 3.0f;

	int32 FirstSection = 0;
	int32 Capacity = 0;
	TArray<FYelkMarkChunk> Chunks;
	// Chunk indices in use, oldest first.
	TArray<int32> Order;
	int32 TotalQuads = 0;

	// Capacity / 128 + 2 chunks for sections FirstSection onwards.
	void Setup(int32 InFirstSection, int32 InCapacity);
	int32 NumChunks() const { return Chunks.Num(); }
	// One quad of half-width W from A to B lifted 2 units along N; false when
	// nothing was added (no chunks, or a segment of no length across N).
	bool AddSegment(const FVector& A, const FVector& B, const FVector& N, double W, float Alpha, const FLinearColor& Color);
	// Fades the oldest chunk while the ring holds more than its capacity.
	void Fade(float Dt);
	// The chunk laid into next (the newest in use), or -1.
	int32 NewestChunk() const { return Order.Num() > 0 ? Order.Last() : -1; }

private:
	int32 TakeChunk();
	void EmptyOldest();
};
