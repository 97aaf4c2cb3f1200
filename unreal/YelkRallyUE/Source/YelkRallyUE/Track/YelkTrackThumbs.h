// FYelkTrackThumbs: the track selector's 384 × 384 top-down pictures.
//
// GetBrush hands out a brush at once (empty until its picture exists) and
// queues the track. Tick, called every frame on the game thread while
// thumbnails are wanted, turns finished pictures into transient textures and
// starts at most one new render, with at most three in flight. A render runs
// on a background worker (RenderOnWorker) from the track's placed meshes and
// comes back through a lock-free queue with many producers and one consumer.
// Every track is rendered at most once per run; after a failure its brush
// stays empty and it is not queued again. Entries, meshes and textures stay
// for the whole run (the singleton is never destroyed, so a worker can
// always hand its result back).
//
// Pictures show the track as the layout and the mini-map do: game +x to the
// right, the far edge (game z = 30 tiles) at the top.
#pragma once

#include "Containers/Queue.h"
#include "CoreMinimal.h"
#include "Math/Color.h"
#include "Styling/SlateBrush.h"
#include "UObject/GCObject.h"

class UTexture2D;

// One library mesh in engine axes at the origin, unrotated; immutable and
// shared with the workers.
struct FYelkThumbMesh
{
	TArray<FVector3f> Positions;
	TArray<FVector3f> Normals;
	TArray<FColor> Colors;  // 8-bit sRGB
};

// One placed mesh of a render.
struct FYelkThumbJob
{
	TSharedPtr<const FYelkThumbMesh> Mesh;
	float X = 0.0f;  // engine units
	float Y = 0.0f;
	float Z = 0.0f;
	int32 QuarterTurns = 0;  // 0 to 3
	bool bFinish = false;
};

class YELKRALLYUE_API FYelkTrackThumbs : public FGCObject
{
public:
	static constexpr int32 Size = 384;
	static constexpr int32 MaxInFlight = 3;

	static FYelkTrackThumbs& Get();

	// The track's brush, valid for the whole run.
	const FSlateBrush* GetBrush(const FString& Track);
	void Tick();
	bool StartRender(const FString& Track);
	// The placed meshes of a track's picture; false when its file cannot be
	// read, is not a JSON object or has no "instances" array.
	bool MakeJobs(const FString& Track, TArray<FYelkThumbJob>& OutJobs);
	// The thumbnail form of a library mesh, or null (cached either way).
	TSharedPtr<const FYelkThumbMesh> GetThumbMesh(const FString& MeshName);

	// The picture of one track: Size × Size colours, rows from the top, in
	// the 8-bit BGRA memory order of the texture. Pure; runs on workers.
	static void RenderOnWorker(const TArray<FYelkThumbJob>& Jobs, TArray<FColor>& Pixels);

	void AddReferencedObjects(FReferenceCollector& Collector) override;
	FString GetReferencerName() const override { return TEXT("FYelkTrackThumbs"); }

	// What the selector and tests may look at.
	int32 GetInFlight() const { return InFlight; }
	int32 GetNumPending() const { return Pending.Num(); }
	const TArray<UTexture2D*>& GetTextures() const { return Textures; }

private:
	FYelkTrackThumbs() = default;

	struct FResult
	{
		FString Track;
		TArray<FColor> Pixels;
	};

	void Show(FSlateBrush& Brush, const TArray<FColor>& Pixels);

	TMap<FString, TSharedPtr<FSlateBrush>> Entries;
	TMap<FString, TSharedPtr<const FYelkThumbMesh>> MeshCache;
	TArray<FString> Pending;
	TArray<UTexture2D*> Textures;
	TQueue<FResult, EQueueMode::Mpsc> Results;
	int32 InFlight = 0;
};
