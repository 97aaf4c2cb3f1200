// Fuzz target of the collision view: the input is split at the first two
// NUL bytes into the texts of a track file, a collision-mesh object and a
// layer; each that parses to a JSON object is a source, and the layer's
// first piece doubles as the terrain mesh of every name. Besides crashes
// and undefined behaviour it checks the limits: never more triangles than
// the cap, every corner finite, and car boxes of eight corners, at most 64.
#include "Debug/YelkCollisionView.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
	TSharedPtr<FJsonObject> Parse(const std::string& Text)
	{
		TSharedPtr<FJsonObject> Object;
		if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(FString(UTF8_TO_TCHAR(Text.c_str()))), Object))
		{
			return nullptr;
		}
		return Object;
	}

	bool Finite(const FVector& P) { return std::isfinite(P.X) && std::isfinite(P.Y) && std::isfinite(P.Z); }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	std::string Parts[3];
	int32 Part = 0;
	for (size_t I = 0; I < Size; ++I)
	{
		if (Data[I] == 0 && Part < 2)
		{
			++Part;
			continue;
		}
		Parts[Part] += char(Data[I]);
	}
	const TSharedPtr<FJsonObject> Track = Parse(Parts[0]);
	const TSharedPtr<FJsonObject> Meshes = Parse(Parts[1]);
	const TSharedPtr<FJsonObject> Layer = Parse(Parts[2]);

	const FJsonObject* Terrain = nullptr;
	if (Layer.IsValid())
	{
		const TSharedPtr<FJsonObject>* Pieces = nullptr;
		if (Layer->TryGetObjectField(TEXT("pieces"), Pieces) && Pieces->IsValid() && (*Pieces)->Values.Num() > 0)
		{
			const TSharedPtr<FJsonObject>* First = nullptr;
			for (const auto& Entry : (*Pieces)->Values)
			{
				if (Entry.Value.IsValid() && Entry.Value->TryGetObject(First))
				{
					Terrain = First->Get();
				}
				break;
			}
		}
	}

	FYelkCollisionSources Sources;
	Sources.Track = Track.Get();
	Sources.Meshes = Meshes.Get();
	Sources.Layer = Layer.Get();
	Sources.FindTerrain = [Terrain](const FString&) { return Terrain; };
	Sources.MaxTriangles = 20000;
	TArray<FYelkCollisionTriangle> Out;
	BuildCollisionView(Sources, Out);
	if (Out.Num() > Sources.MaxTriangles)
	{
		std::abort();
	}
	for (const FYelkCollisionTriangle& T : Out)
	{
		if (!Finite(T.A) || !Finite(T.B) || !Finite(T.C))
		{
			std::abort();
		}
	}

	TArray<TArray<FVector>> Boxes;
	ReadCarBoxes(Layer.Get(), TEXT("ZUBR"), Boxes);
	if (Boxes.Num() > 64)
	{
		std::abort();
	}
	for (const TArray<FVector>& Box : Boxes)
	{
		if (Box.Num() != 8 || !Finite(Box[0]) || !Finite(Box[7]))
		{
			std::abort();
		}
	}
	return 0;
}
