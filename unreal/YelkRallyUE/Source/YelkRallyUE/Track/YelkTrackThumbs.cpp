/*
 * Moves each track's picture through its states, from queued name to render job to brush image.
 * GetBrush registers a track, Tick takes it from Pending, and StartRender builds its jobs and
 * sends them to a worker. The worker touches only its jobs and the Results queue; the maps,
 * Pending and InFlight belong to the game thread and have no lock. A later Tick drains Results and
 * lets Show fill the brush that callers already hold.
 */
#include "Track/YelkTrackThumbs.h"
#include "GameData/YelkJsonFile.h"

#include "Async/Async.h"
#include "Engine/Texture2D.h"
#include "Misc/FileHelper.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "YelkCoreLibrary.h"
#include "Track/YelkMeshLibrary.h"
#include "Track/YelkTrackFile.h"

#include <cmath>
#include <cstring>

namespace
{
	// 384 × 384 = 147,456 pixels, or 589,824 bytes at four bytes each; Tick and Show reject other
	// sizes.
	constexpr int32 PixelCount = FYelkTrackThumbs::Size * FYelkTrackThumbs::Size;

	bool IsFinishMark(const FString& MeshName)
	{
		// The suffix alone decides, in any letter case; the rasteriser draws a disc at each such
		// piece.
		return MeshName.EndsWith(TEXT(":fini"), ESearchCase::IgnoreCase) || MeshName.EndsWith(TEXT(":zfin"), ESearchCase::IgnoreCase);
	}
}

FYelkTrackThumbs& FYelkTrackThumbs::Get()
{
	// Never destroyed: a worker may still hand a result back at exit.
	static FYelkTrackThumbs* Instance = new FYelkTrackThumbs();
	return *Instance;
}

const FSlateBrush* FYelkTrackThumbs::GetBrush(const FString& Track)
{
	if (const TSharedPtr<FSlateBrush>* Entry = Entries.Find(Track))
	{
		// Callers may keep this pointer: the brush has its own heap allocation, so it does not
		// move when the map grows.
		return Entry->Get();
	}
	TSharedPtr<FSlateBrush> Brush = MakeShared<FSlateBrush>();
	Brush->ImageSize = FVector2D(Size, Size);
	// Nothing is painted until Show switches this to Image, so a failed track stays invisible.
	Brush->DrawAs = ESlateBrushDrawType::NoDrawType;
	Entries.Add(Track, Brush);
	Pending.Add(Track);
	return Brush.Get();
}

void FYelkTrackThumbs::Tick()
{
	// Hand every finished picture to its brush.
	FResult Result;
	while (Results.Dequeue(Result))
	{
		// Freed before the result is checked, so an unusable picture cannot hold a render slot for
		// good.
		--InFlight;
		TSharedPtr<FSlateBrush>* Entry = Entries.Find(Result.Track);
		if (Entry == nullptr || Result.Pixels.Num() != PixelCount)
		{
			continue;
		}
		Show(**Entry, Result.Pixels);
	}
	// At most one new render per frame, at most three at a time.
	if (!Pending.IsEmpty() && InFlight < MaxInFlight)
	{
		// Copied and removed before the attempt, so a track whose file fails is not retried. Such
		// a failure takes no slot, and the next Tick moves on to the next name.
		const FString Track = Pending[0];
		Pending.RemoveAt(0);
		StartRender(Track);
	}
}

void FYelkTrackThumbs::Show(FSlateBrush& Brush, const TArray<FColor>& Pixels)
{
	UTexture2D* Texture = UTexture2D::CreateTransient(Size, Size, PF_B8G8R8A8);
	if (Texture == nullptr || Texture->GetPlatformData() == nullptr || Texture->GetPlatformData()->Mips.IsEmpty())
	{
		return;
	}
	// The pixels hold sRGB values, as GetThumbMesh converts the mesh colours that way.
	Texture->SRGB = true;
	Texture->Filter = TF_Bilinear;
	Texture->AddressX = TA_Clamp;
	Texture->AddressY = TA_Clamp;
	FByteBulkData& Bulk = Texture->GetPlatformData()->Mips[0].BulkData;
	void* Bytes = Bulk.Lock(LOCK_READ_WRITE);
	if (Bytes == nullptr || Bulk.GetBulkDataSize() != int64(PixelCount) * 4)
	{
		Bulk.Unlock();
		return;
	}
	// A plain copy works because FColor lies in memory as B, G, R, A, the order of PF_B8G8R8A8.
	std::memcpy(Bytes, Pixels.GetData(), size_t(PixelCount) * 4);
	Bulk.Unlock();
	Texture->UpdateResource();
	// The collector cannot see into the heap-allocated brushes, so this array, reported by
	// AddReferencedObjects, keeps the texture alive.
	Textures.Add(Texture);
	Brush.SetResourceObject(Texture);
	Brush.DrawAs = ESlateBrushDrawType::Image;
	Brush.Tiling = ESlateBrushTileType::NoTile;
}

bool FYelkTrackThumbs::MakeJobs(const FString& Track, TArray<FYelkThumbJob>& OutJobs)
{
	// Emptied first, so a failed call leaves no jobs from an earlier track.
	OutJobs.Reset();
	// The track file and its instances.
	FString Text;
	TSharedPtr<FJsonObject> File;
	const FString Path = YelkTrackFile::PathFor(UYelkCoreLibrary::GeneratedDataDir(), Track);
	if (!YelkReadGameDataFile(Path, Text, YelkMaxTrackFileBytes) || !FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), File) ||
		!File.IsValid() || !File->HasTypedField(TEXT("instances"), EJson::Array))
	{
		return false;
	}
	// One job per placed mesh the library has; every kind is drawn.
	for (const FYelkTrackInstance& Instance : YelkTrackFile::ReadInstances(*File))
	{
		TSharedPtr<const FYelkThumbMesh> Mesh = GetThumbMesh(Instance.Mesh);
		if (!Mesh.IsValid())
		{
			continue;
		}
		FYelkThumbJob& Job = OutJobs.AddDefaulted_GetRef();
		Job.Mesh = Mesh;
		// One game unit is 5 engine units, game y is up, and game z runs along negative engine Y.
		// The far edge, z = 30720, gives Y = -153600, which the rasteriser maps to row 0.
		Job.X = static_cast<float>(Instance.Position.X * 5.0);
		Job.Y = static_cast<float>(Instance.Position.Z * -5.0);
		Job.Z = static_cast<float>(Instance.Position.Y * 5.0);
		// Wraps any count into 0 to 3: 5 becomes 1 and -1 becomes 3.
		Job.QuarterTurns = Instance.QuarterTurns & 3;
		Job.bFinish = IsFinishMark(Instance.Mesh);
	}
	return true;
}

bool FYelkTrackThumbs::StartRender(const FString& Track)
{
	TArray<FYelkThumbJob> Jobs;
	if (!MakeJobs(Track, Jobs))
	{
		return false;
	}
	// The render on a worker; the result comes back through the queue.
	++InFlight;
	// The jobs move into the task and share constant meshes, so the worker never reads MeshCache.
	AsyncTask(ENamedThreads::AnyBackgroundThreadNormalTask, [this, Track, Jobs = MoveTemp(Jobs)]() {
		FResult Done;
		Done.Track = Track;
		RenderOnWorker(Jobs, Done.Pixels);
		Results.Enqueue(MoveTemp(Done));
	});
	return true;
}

TSharedPtr<const FYelkThumbMesh> FYelkTrackThumbs::GetThumbMesh(const FString& MeshName)
{
	// A cached null is a hit too, so a mesh that failed once is not looked up again.
	if (const TSharedPtr<const FYelkThumbMesh>* Cached = MeshCache.Find(MeshName))
	{
		return *Cached;
	}
	TSharedPtr<const FYelkThumbMesh> Value;
	FString Ignored;
	TSharedPtr<const FYelkMeshLibrary> Library = GetMeshLibrary(Ignored);
	FYelkMeshBuffers Buffers;
	// Built without turn or offset so one copy serves every placement; each job carries its own.
	if (Library.IsValid() && AppendLibraryMesh(*Library, MeshName, 0, FVector::ZeroVector, Buffers, FVector::ZeroVector, nullptr))
	{
		TSharedPtr<FYelkThumbMesh> Mesh = MakeShared<FYelkThumbMesh>();
		for (int32 Index = 0; Index < Buffers.Vertices.Num(); ++Index)
		{
			Mesh->Positions.Add(FVector3f(Buffers.Vertices[Index]));
			Mesh->Normals.Add(FVector3f(Buffers.Normals[Index]));
			FColor Colour = Buffers.Colors[Index].ToFColor(true);
			Colour.A = 255;
			Mesh->Colors.Add(Colour);
		}
		Value = Mesh;
	}
	MeshCache.Add(MeshName, Value);
	return Value;
}

void FYelkTrackThumbs::AddReferencedObjects(FReferenceCollector& Collector)
{
	Collector.AddReferencedObjects(Textures);
}
