// FYelkMeshLibrary: the game's generated geometry (meshes.json of the
// generated data folder), parsed once per process, and the routines that copy
// a library mesh into procedural-mesh buffers.
//
// A library mesh is a triangle soup in game space (Y up, game units): flat
// number arrays "v" (positions, nine per triangle), "n" (normals) and "c"
// (sRGB colours 0..1), and optionally "ns" (smooth normals), "ru" (road
// coordinate, one per vertex), "m" (material slot per triangle) and "o"
// (outward offset per triangle, engine units). Placing one turns it by
// quarter turns about the vertical axis, (x, z) to (z, −x) per turn, and
// maps it to engine space (5x, −5z, 5y); that mapping mirrors space, so every
// triangle is written with its second and third corners swapped.
//
// Game thread only; the library never changes once published.
#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"
#include "Track/YelkMeshBuffers.h"

struct YELKRALLYUE_API FYelkMeshLibrary
{
	// The generated data folder meshes.json came from.
	FString Folder;
	// Mesh name (any letter case) to the mesh's JSON object.
	TMap<FString, TSharedPtr<FJsonObject>> Meshes;

	const FJsonObject* Find(const FString& Name) const;
	bool HasMesh(const FString& Name) const { return Find(Name) != nullptr; }
	// A library from the text of a meshes.json (tests, tools); null with
	// Error when the text is not a JSON object.
	static TSharedPtr<FYelkMeshLibrary> FromText(const FString& Text, const FString& InFolder, FString& Error);
	// The library of InFolder/meshes.json, read within YelkMaxMeshLibraryBytes;
	// null with Error when it is missing, no regular file, too large or no
	// JSON object.
	static TSharedPtr<FYelkMeshLibrary> FromFolder(const FString& InFolder, FString& Error);
};

// The process-wide library, built by the first successful call; null with
// Error when meshes.json cannot be read or parsed (the next call tries again).
YELKRALLYUE_API TSharedPtr<const FYelkMeshLibrary> GetMeshLibrary(FString& Error);

// Appends a placed mesh: turned about Pivot, moved to Position (game units).
// Road-grey triangles go to RoadBuffers when given. False, with nothing
// appended, when the library lacks the name.
YELKRALLYUE_API bool AppendLibraryMesh(const FYelkMeshLibrary& Library, const FString& Name, int32 QuarterTurns,
	const FVector& Position, FYelkMeshBuffers& Buffers, const FVector& Pivot, FYelkMeshBuffers* RoadBuffers);

// Appends a scaled part (car and bike bodies, wheels): per material slot
// ("m") into Targets, with smooth normals when asked and present, a back
// face per triangle when double-sided, and colours overridden per triangle.
YELKRALLYUE_API bool AppendLibraryMeshScaled(const FYelkMeshLibrary& Library, const FString& Name, int32 QuarterTurns,
	const FVector& Position, TMap<int32, FYelkMeshBuffers>& Targets, bool bSmoothNormals, const FVector& Scale,
	bool bDoubleSided, const TMap<int32, FLinearColor>* ColourOverrides);

// Shared readers of library data (also used by the element meshes, the
// layout and the thumbnails).
namespace YelkMeshData
{
	// The numbers of an array field; missing or not an array: empty. An entry
	// that is no finite number reads as 0, so a damaged file cannot put
	// infinities into the geometry.
	void ReadNumbers(const FJsonObject& Mesh, const TCHAR* Key, TArray<double>& Out);
	// floor(c × 255 + 0.5), its low 8 bits (c = 1 gives 255, 73/255 gives 73).
	uint8 ColourByte(double Channel);
	// The sRGB colour of a library vertex as a linear vertex colour, alpha 1.
	FLinearColor VertexColour(double R, double G, double B);
	// Triangle t of "c" is road surface: all nine values within 1.5/255 of 73/255.
	bool IsRoadColour(const TArray<double>& Colours, int32 Triangle);
	// How many whole vertices "v", "n" and "c" all cover; logs once per mesh
	// name when the three differ.
	int32 UsableVertexCount(const FString& Name, int32 NumV, int32 NumN, int32 NumC);
	// Rotates (x, z) by the quarter turns (two low bits), (x, z) to (z, −x) each.
	void Turn(int32 QuarterTurns, double& X, double& Z);
}
