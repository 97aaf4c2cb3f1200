/*
 * Loads meshes.json once, keeps its meshes as parsed JSON, and turns a named mesh into vertices
 * and triangles in engine axes. GetMeshLibrary returns the published library or builds one through
 * FromFolder and FromText, publishing it only on success. Both append routines find the mesh by
 * name, read its number arrays again on each call, limit themselves to what positions, normals and
 * colours all cover, and add to the end of the caller's buffers. The YelkMeshData helpers hold
 * their shared rules for damaged numbers, colours and quarter turns. The published library and the
 * set of reported names are statics without a lock.
 */
#include "Track/YelkMeshLibrary.h"
#include "GameData/YelkJsonFile.h"

#include "Logging/LogMacros.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "YelkCoreLibrary.h"

#include <cmath>

DEFINE_LOG_CATEGORY_STATIC(LogYelkMeshes, Log, All);

namespace
{
	// Returned by reference so that GetMeshLibrary can fill it. The static holds its own share of
	// the library, which therefore outlives the callers' pointers.
	TSharedPtr<const FYelkMeshLibrary>& PublishedLibrary()
	{
		static TSharedPtr<const FYelkMeshLibrary> Library;
		return Library;
	}

	// The unit vector of (X, Y, Z): itself when its squared length is exactly
	// 1, zero below 1e-8, otherwise divided by its length.
	void MakeUnit(double& X, double& Y, double& Z)
	{
		const double SquaredLength = X * X + Y * Y + Z * Z;
		if (SquaredLength == 1.0)
		{
			return;
		}
		// Without this branch a zero normal would be divided by zero and put NaN into the buffers.
		// The limit is on the square, so lengths below 0.0001 count as zero.
		if (SquaredLength < 1e-8)
		{
			X = Y = Z = 0.0;
			return;
		}
		const double Length = std::sqrt(SquaredLength);
		X /= Length;
		Y /= Length;
		Z /= Length;
	}

	// Adds one entry to each of the four arrays, so that a triangle index means the same vertex in
	// all of them.
	void AddVertex(FYelkMeshBuffers& Buffers, const FVector& Position, const FVector& Normal, const FLinearColor& Colour)
	{
		Buffers.Vertices.Add(Position);
		Buffers.Normals.Add(Normal);
		Buffers.Colors.Add(Colour);
		Buffers.UV0.Add(FVector2D::ZeroVector);
	}
}

namespace YelkMeshData
{
	void ReadNumbers(const FJsonObject& Mesh, const TCHAR* Key, TArray<double>& Out)
	{
		// Emptied before the lookup, so that a missing array shows as length 0 and not as the
		// numbers of an earlier read.
		Out.Reset();
		const TArray<TSharedPtr<FJsonValue>>* Values = nullptr;
		if (!Mesh.TryGetArrayField(Key, Values) || Values == nullptr)
		{
			return;
		}
		Out.Reserve(Values->Num());
		for (const TSharedPtr<FJsonValue>& Value : *Values)
		{
			double Number = 0.0;
			if (!Value.IsValid() || !Value->TryGetNumber(Number) || !std::isfinite(Number))
			{
				// Replaced, not skipped: dropping an entry would shift all later numbers, and x, y
				// and z would change places from there on.
				Number = 0.0;
			}
			Out.Add(Number);
		}
	}

	// The byte wraps instead of saturating: 1.01 gives floor(258.05) = 258, whose low 8 bits are
	// 2, and -0.01 gives -3, which becomes 253.
	uint8 ColourByte(double Channel)
	{
		// Values far outside 0..1 only come from damaged files; clamping keeps
		// the conversion to an integer defined without changing any byte a
		// sane value gives.
		const double Scaled = std::floor(FMath::Clamp(Channel, -1.0e6, 1.0e6) * 255.0 + 0.5);
		return static_cast<uint8>(static_cast<int64>(Scaled) & 0xFF);
	}

	// The FLinearColor constructor that takes an FColor decodes sRGB, so the result is linear and
	// must not be decoded a second time further on.
	FLinearColor VertexColour(double R, double G, double B)
	{
		return FLinearColor(FColor(ColourByte(R), ColourByte(G), ColourByte(B), 255));
	}

	bool IsRoadColour(const TArray<double>& Colours, int32 Triangle)
	{
		const int32 First = 9 * Triangle;
		if (Triangle < 0 || First + 9 > Colours.Num())
		{
			return false;
		}
		for (int32 Index = First; Index < First + 9; ++Index)
		{
			// The scaled value must lie in 71.5 to 74.5, so 72/255 and 74/255 pass and 75/255 does
			// not. The negated <= also turns NaN away.
			if (!(std::fabs(Colours[Index] * 255.0 - 73.0) <= 1.5))
			{
				return false;
			}
		}
		return true;
	}

	int32 UsableVertexCount(const FString& Name, int32 NumV, int32 NumN, int32 NumC)
	{
		// With 18 position, 18 normal and 15 colour numbers the smallest count is 15, so 5
		// vertices are usable. Callers rely on this to index all three arrays without further
		// range checks.
		const int32 Usable = FMath::Min(NumV, FMath::Min(NumN, NumC)) / 3;
		if (NumN != NumV || NumC != NumV)
		{
			static TSet<FString> Reported;
			if (!Reported.Contains(Name))
			{
				Reported.Add(Name);
				UE_LOG(LogYelkMeshes, Warning, TEXT("meshes.json: %s has %d normal and %d colour numbers for %d position numbers; only the %d vertices all three cover are used"),
					*Name, NumN, NumC, NumV, Usable);
			}
		}
		return Usable;
	}

	void Turn(int32 QuarterTurns, double& X, double& Z)
	{
		// The mask makes negative and large counts work: -1 becomes 3 turns and 5 becomes 1. One
		// turn takes (1, 0) to (0, -1).
		for (int32 Turn = 0; Turn < (QuarterTurns & 3); ++Turn)
		{
			const double OldX = X;
			X = Z;
			Z = -OldX;
		}
	}
}

// The pointer is borrowed: it is good only while the library exists and keeps the mesh.
const FJsonObject* FYelkMeshLibrary::Find(const FString& Name) const
{
	const TSharedPtr<FJsonObject>* Mesh = Meshes.Find(Name);
	return Mesh != nullptr && Mesh->IsValid() ? Mesh->Get() : nullptr;
}

// A root object without "meshes" still gives a valid, empty library, and entries that are not
// objects are skipped. Such meshes show up later as unknown names, not as an error here.
TSharedPtr<FYelkMeshLibrary> FYelkMeshLibrary::FromText(const FString& Text, const FString& InFolder, FString& Error)
{
	TSharedPtr<FJsonObject> Root;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Root) || !Root.IsValid())
	{
		Error = TEXT("meshes.json: chybný JSON");
		return nullptr;
	}
	TSharedPtr<FYelkMeshLibrary> Library = MakeShared<FYelkMeshLibrary>();
	Library->Folder = InFolder;
	const TSharedPtr<FJsonObject>* MeshesObject = nullptr;
	if (Root->TryGetObjectField(TEXT("meshes"), MeshesObject) && MeshesObject != nullptr && MeshesObject->IsValid())
	{
		for (const auto& Entry : (*MeshesObject)->Values)
		{
			const TSharedPtr<FJsonObject>* Mesh = nullptr;
			if (Entry.Value.IsValid() && Entry.Value->TryGetObject(Mesh) && Mesh != nullptr && Mesh->IsValid())
			{
				// Names compare without case: a later spelling replaces an earlier one.
				Library->Meshes.Add(Entry.Key, *Mesh);
			}
		}
	}
	return Library;
}

TSharedPtr<FYelkMeshLibrary> FYelkMeshLibrary::FromFolder(const FString& InFolder, FString& Error)
{
	const FString Path = FPaths::Combine(InFolder, TEXT("meshes.json"));
	FString Text;
	FString Problem;
	if (!YelkReadGameDataFile(Path, Text, YelkMaxMeshLibraryBytes, &Problem))
	{
		// A failed read with no Problem text is reported as a missing file, with a hint at the
		// export step; any other problem is passed on behind the path.
		Error = Problem.IsEmpty() ? FString(TEXT("chybí ")) + Path + TEXT(" – spusť unreal\\Setup (tools/export_unreal)")
								  : Path + TEXT(": ") + Problem;
		return nullptr;
	}
	return FromText(Text, InFolder, Error);
}

TSharedPtr<const FYelkMeshLibrary> GetMeshLibrary(FString& Error)
{
	TSharedPtr<const FYelkMeshLibrary>& Published = PublishedLibrary();
	// Once filled, the static answers every later call, so a change to the file on disk is not
	// seen until the process restarts.
	if (Published.IsValid())
	{
		return Published;
	}
	// Read it and publish the library; a failure is not remembered.
	TSharedPtr<FYelkMeshLibrary> Library = FYelkMeshLibrary::FromFolder(UYelkCoreLibrary::GeneratedDataDir(), Error);
	if (Library.IsValid())
	{
		Published = Library;
	}
	return Library;
}

bool AppendLibraryMesh(const FYelkMeshLibrary& Library, const FString& Name, int32 QuarterTurns, const FVector& Position,
	FYelkMeshBuffers& Buffers, const FVector& Pivot, FYelkMeshBuffers* RoadBuffers)
{
	// Look the name up.
	const FJsonObject* Mesh = Library.Find(Name);
	if (Mesh == nullptr)
	{
		return false;
	}
	TArray<double> V;
	TArray<double> N;
	TArray<double> C;
	YelkMeshData::ReadNumbers(*Mesh, TEXT("v"), V);
	YelkMeshData::ReadNumbers(*Mesh, TEXT("n"), N);
	YelkMeshData::ReadNumbers(*Mesh, TEXT("c"), C);
	const int32 VertexCount = YelkMeshData::UsableVertexCount(Name, V.Num(), N.Num(), C.Num());

	FYelkMeshBuffers* Target = &Buffers;
	for (int32 K = 0; K < VertexCount; ++K)
	{
		// Choose the target once per triangle: road-grey whole triangles go to
		// the road buffers.
		const int32 Triangle = K / 3;
		if (K % 3 == 0)
		{
			// The colour array can be longer than the usable vertices, so IsRoadColour alone could
			// accept a triangle whose other data is cut short.
			const bool bWhole = 3 * Triangle + 2 < VertexCount;
			Target = (RoadBuffers != nullptr && bWhole && YelkMeshData::IsRoadColour(C, Triangle)) ? RoadBuffers : &Buffers;
		}
		// Position: about the pivot, turned, moved, to engine axes.
		double O = V[3 * K] - Pivot.X;
		double W = V[3 * K + 2] - Pivot.Z;
		YelkMeshData::Turn(QuarterTurns, O, W);
		// With a zero pivot, one turn and Position (100, 0, 50), the vertex (10, 2, 0) turns to O
		// = 0, W = -10 and lands at (500, -200, 10).
		const FVector EnginePosition((O + Position.X) * 5.0, (W + Position.Z) * -5.0, (V[3 * K + 1] - Pivot.Y + Position.Y) * 5.0);
		// Normal: turned the same way, not normalised.
		double NX = N[3 * K];
		double NZ = N[3 * K + 2];
		YelkMeshData::Turn(QuarterTurns, NX, NZ);
		const FVector EngineNormal(NX, -NZ, N[3 * K + 1]);
		AddVertex(*Target, EnginePosition, EngineNormal, YelkMeshData::VertexColour(C[3 * K], C[3 * K + 1], C[3 * K + 2]));
		// Every completed triangle: first, third, second corner (the axis
		// change mirrors space).
		if (K % 3 == 2)
		{
			// Counting back from the end works because the three corners of a whole triangle go to
			// one target in a row. With 5 usable vertices the last two are still added to Buffers
			// but get no triangle; a mesh appended afterwards keeps correct indices all the same.
			const int32 P = Target->Vertices.Num();
			Target->Triangles.Add(P - 3);
			Target->Triangles.Add(P - 1);
			Target->Triangles.Add(P - 2);
		}
	}
	return true;
}

// Works by whole triangles, so an incomplete last one adds nothing, unlike in AppendLibraryMesh.
// Scaling comes before the turn, which ties the Scale axes to the mesh and not to the world.
bool AppendLibraryMeshScaled(const FYelkMeshLibrary& Library, const FString& Name, int32 QuarterTurns, const FVector& Position,
	TMap<int32, FYelkMeshBuffers>& Targets, bool bSmoothNormals, const FVector& Scale, bool bDoubleSided,
	const TMap<int32, FLinearColor>* ColourOverrides)
{
	// Look the name up.
	const FJsonObject* Mesh = Library.Find(Name);
	if (Mesh == nullptr)
	{
		return false;
	}
	TArray<double> V, N, C, Smooth, Slots, Offsets;
	YelkMeshData::ReadNumbers(*Mesh, TEXT("v"), V);
	YelkMeshData::ReadNumbers(*Mesh, TEXT("n"), N);
	YelkMeshData::ReadNumbers(*Mesh, TEXT("c"), C);
	YelkMeshData::ReadNumbers(*Mesh, TEXT("ns"), Smooth);
	YelkMeshData::ReadNumbers(*Mesh, TEXT("m"), Slots);
	YelkMeshData::ReadNumbers(*Mesh, TEXT("o"), Offsets);

	// Which optional arrays count.
	const int32 TriangleCount = YelkMeshData::UsableVertexCount(Name, V.Num(), N.Num(), C.Num()) / 3;
	const TArray<double>& Normals = (bSmoothNormals && Smooth.Num() == V.Num()) ? Smooth : N;
	// Per-triangle arrays count only with exactly one entry for each triangle of "v".
	// TriangleCount cannot exceed that number, so Slots[T] and Offsets[T] stay in range.
	const bool bSlots = Slots.Num() == V.Num() / 9;
	const bool bOffsets = Offsets.Num() == V.Num() / 9 && N.Num() == V.Num();

	// Inverse scales for the normals.
	auto Inverse = [](double S) { return 1.0 / FMath::Max(std::fabs(S), 1e-6); };
	// Normals scale inversely to stay perpendicular to a stretched surface: with Scale (2, 1, 1)
	// the direction (1, 1, 0) becomes (0.5, 1, 0) before MakeUnit. The floor of 1e-6 keeps a zero
	// scale from dividing by zero.
	const double InverseX = Inverse(Scale.X);
	const double InverseY = Inverse(Scale.Y);
	const double InverseZ = Inverse(Scale.Z);

	for (int32 T = 0; T < TriangleCount; ++T)
	{
		// Its slot, buffers and offset. Slots far outside any material list
		// only come from damaged files; they are clamped before the
		// conversion so that it stays defined.
		const int32 Slot = bSlots ? static_cast<int32>(FMath::Clamp(Slots[T], -1.0e6, 1.0e6)) : 0;
		// Looked up again for each triangle, because adding a slot can move the map's entries and
		// leave an older reference dangling.
		FYelkMeshBuffers& Target = Targets.FindOrAdd(Slot);
		const int32 F = Target.Vertices.Num();
		// Half the stored value, in engine units, since it is added after the factor 5: an offset
		// of 0.4 moves the triangle by 0.2. Zero and negative values move nothing.
		const double H = bOffsets ? Offsets[T] * 0.5 : 0.0;
		const FLinearColor* Override = ColourOverrides ? ColourOverrides->Find(T) : nullptr;

		FVector Positions[3];
		FVector EngineNormals[3];
		FLinearColor Colours[3];
		for (int32 Corner = 0; Corner < 3; ++Corner)
		{
			const int32 K = 3 * T + Corner;
			// Position: scaled, turned, moved, to engine axes.
			double X = V[3 * K] * Scale.X;
			const double Y = V[3 * K + 1] * Scale.Y;
			double Z = V[3 * K + 2] * Scale.Z;
			YelkMeshData::Turn(QuarterTurns, X, Z);
			FVector EnginePosition((X + Position.X) * 5.0, (Z + Position.Z) * -5.0, (Y + Position.Y) * 5.0);
			// Normal: inverse-scaled, made a unit vector, turned.
			double NX = Normals[3 * K] * InverseX;
			double NY = Normals[3 * K + 1] * InverseY;
			double NZ = Normals[3 * K + 2] * InverseZ;
			MakeUnit(NX, NY, NZ);
			YelkMeshData::Turn(QuarterTurns, NX, NZ);
			// Offset outwards along the flat normal.
			if (H > 0.0)
			{
				// Taken from "n" even when smooth normals do the shading: where its three corners
				// agree, the triangle shifts as a whole and keeps its shape.
				double DX = N[3 * K] * InverseX;
				double DY = N[3 * K + 1] * InverseY;
				double DZ = N[3 * K + 2] * InverseZ;
				MakeUnit(DX, DY, DZ);
				YelkMeshData::Turn(QuarterTurns, DX, DZ);
				EnginePosition += FVector(DX * H, -DZ * H, DY * H);
			}
			Positions[Corner] = EnginePosition;
			EngineNormals[Corner] = FVector(NX, -NZ, NY);
			// The override is keyed by the triangle's number in the mesh and is used as it stands,
			// without the sRGB decoding that the file's colours get.
			Colours[Corner] = Override ? *Override : YelkMeshData::VertexColour(C[3 * K], C[3 * K + 1], C[3 * K + 2]);
			AddVertex(Target, Positions[Corner], EngineNormals[Corner], Colours[Corner]);
		}
		Target.Triangles.Add(F);
		Target.Triangles.Add(F + 2);
		Target.Triangles.Add(F + 1);
		// The back face: the same corners, normals negated, reverse winding.
		if (bDoubleSided)
		{
			// Normals are stored per vertex, so the back cannot share the front's corners. The
			// copied positions already include the offset, which keeps both faces in one plane.
			for (int32 Corner = 0; Corner < 3; ++Corner)
			{
				AddVertex(Target, Positions[Corner], -EngineNormals[Corner], Colours[Corner]);
			}
			Target.Triangles.Add(F + 3);
			Target.Triangles.Add(F + 4);
			Target.Triangles.Add(F + 5);
		}
	}
	return true;
}
