// Copying library meshes into section buffers: the placed form (turns about
// a pivot, road split, winding) and the scaled form (slots, smooth normals,
// offsets, back faces, colour overrides).
#include "TrackFixture.h"
#include "Track/YelkMeshLibrary.h"

using namespace TrackFixture;

namespace
{
	TSharedPtr<FYelkMeshLibrary> Library(const std::string& Meshes)
	{
		FString Error;
		TSharedPtr<FYelkMeshLibrary> Made = FYelkMeshLibrary::FromText(FString(("{\"meshes\":{" + Meshes + "}}").c_str()), TEXT("/data"), Error);
		EXPECT_TRUE(Made.IsValid()) << Error.ToUtf8();
		return Made;
	}

	const std::string OneTriangle = "\"tri\":{" + Triangles({ 1, 2, 3, 4, 5, 6, 7, 8, 9 }, Up, Road) + "}";
}

TEST(MeshLibrary, ReadsObjectsByNameWithoutCaseAndReportsBadJson)
{
	TSharedPtr<FYelkMeshLibrary> Lib = Library(OneTriangle + ",\"TRI\":{\"v\":[]},\"num\":5");
	EXPECT_EQ(Lib->Meshes.Num(), 1) << "the later spelling replaces the earlier; a non-object is ignored";
	EXPECT_NE(Lib->Find(TEXT("Tri")), nullptr);
	EXPECT_EQ(Lib->Folder, TEXT("/data"));
	FString Error;
	EXPECT_FALSE(FYelkMeshLibrary::FromText(TEXT("{\"meshes\":"), TEXT("/data"), Error).IsValid());
	EXPECT_EQ(Error, TEXT("meshes.json: chybný JSON"));
	EXPECT_EQ(FYelkMeshLibrary::FromText(TEXT("{}"), TEXT("/data"), Error)->Meshes.Num(), 0) << "no \"meshes\": an empty library";
}

TEST(MeshLibrary, PlacesAMeshTurnedAboutThePivotInEngineAxesWithTheWindingSwapped)
{
	TSharedPtr<FYelkMeshLibrary> Lib = Library(OneTriangle);
	// Turns: 5 is 1, -1 is 3. One turn maps (x, z) to (z, -x).
	struct FCase
	{
		int32 Turns;
		FVector First;
	};
	const FCase Cases[] = {
		{ 0, FVector((1 - 1 + 10) * 5.0, (3 - 3 + 30) * -5.0, (2 - 2 + 20) * 5.0) },
		{ 1, FVector((0 + 10) * 5.0, (0 + 30) * -5.0, 100.0) },
		{ 5, FVector((0 + 10) * 5.0, (0 + 30) * -5.0, 100.0) },
	};
	for (const FCase& Case : Cases)
	{
		FYelkMeshBuffers Buffers;
		ASSERT_TRUE(AppendLibraryMesh(*Lib, TEXT("TRI"), Case.Turns, FVector(10, 20, 30), Buffers, FVector(1, 2, 3), nullptr));
		ASSERT_EQ(Buffers.Vertices.Num(), 3);
		EXPECT_EQ(Buffers.Vertices[0], Case.First) << Case.Turns;
		EXPECT_EQ(Buffers.Triangles, (TArray<int32>{ 0, 2, 1 }));
		EXPECT_EQ(Buffers.Normals[0], FVector(0, 0, 1));
		EXPECT_EQ(Buffers.UV0[0], FVector2D(0, 0));
	}
	// The second corner (4, 5, 6) about pivot (1, 2, 3): (3, 3) turned three
	// times (the same as -1) is (-3, 3).
	FYelkMeshBuffers Three;
	AppendLibraryMesh(*Lib, TEXT("tri"), -1, FVector::ZeroVector, Three, FVector(1, 2, 3), nullptr);
	EXPECT_EQ(Three.Vertices[1], FVector(-15.0, -15.0, 15.0));
}

TEST(MeshLibrary, RoadGreyTrianglesGoToTheRoadBuffersWithinTheirTolerance)
{
	const double AllRoad74[3] = { 74.0 / 255, 74.0 / 255, 74.0 / 255 };
	const double OneAt75[3] = { 73.0 / 255, 75.0 / 255, 73.0 / 255 };
	TSharedPtr<FYelkMeshLibrary> Lib = Library("\"a\":{" + Triangles({ 0, 0, 0, 1, 0, 0, 0, 0, 1 }, Up, AllRoad74) + "},\"b\":{" +
		Triangles({ 0, 0, 0, 1, 0, 0, 0, 0, 1 }, Up, OneAt75) + "}");
	FYelkMeshBuffers Main, Road;
	AppendLibraryMesh(*Lib, TEXT("a"), 0, FVector::ZeroVector, Main, FVector::ZeroVector, &Road);
	AppendLibraryMesh(*Lib, TEXT("b"), 0, FVector::ZeroVector, Main, FVector::ZeroVector, &Road);
	EXPECT_EQ(Road.NumTriangles(), 1) << "all nine at 74/255 are road";
	EXPECT_EQ(Main.NumTriangles(), 1) << "one value at 75/255 is not";
	// Without road buffers everything goes to the main ones; a missing name
	// changes nothing.
	FYelkMeshBuffers Only;
	AppendLibraryMesh(*Lib, TEXT("a"), 0, FVector::ZeroVector, Only, FVector::ZeroVector, nullptr);
	EXPECT_EQ(Only.NumTriangles(), 1);
	EXPECT_FALSE(AppendLibraryMesh(*Lib, TEXT("none"), 0, FVector::ZeroVector, Only, FVector::ZeroVector, nullptr));
	EXPECT_EQ(Only.Vertices.Num(), 3);
	// The colour: the byte (74) through the sRGB table, where 73 is 0.0666259.
	EXPECT_EQ(Only.Colors[0].R, FLinearColor::SRGBToLinear(74));
	EXPECT_NEAR(FLinearColor::SRGBToLinear(73), 0.0666259f, 1e-7f);
	EXPECT_EQ(YelkMeshData::ColourByte(73.0 / 255.0), 73);
	EXPECT_EQ(YelkMeshData::ColourByte(1.0), 255);
}

TEST(MeshLibrary, ATrailingVertexIsAppendedWithoutIndicesAndAMeshWithoutPositionsAppendsNothing)
{
	// Twelve numbers: four vertices, one triangle.
	TSharedPtr<FYelkMeshLibrary> Lib = Library("\"four\":{" + Triangles({ 0, 0, 0, 1, 0, 0, 0, 0, 1, 5, 5, 5 }, Up, Road) +
		"},\"empty\":{},\"short\":{\"v\":[0,0,0,1,0,0,0,0,1],\"n\":[0,1,0],\"c\":[1,1,1]}");
	FYelkMeshBuffers Buffers;
	ASSERT_TRUE(AppendLibraryMesh(*Lib, TEXT("four"), 0, FVector::ZeroVector, Buffers, FVector::ZeroVector, nullptr));
	EXPECT_EQ(Buffers.Vertices.Num(), 4);
	EXPECT_EQ(Buffers.Triangles.Num(), 3);
	EXPECT_EQ(Buffers.Colors.Num(), 4);
	FYelkMeshBuffers Empty;
	EXPECT_TRUE(AppendLibraryMesh(*Lib, TEXT("empty"), 0, FVector::ZeroVector, Empty, FVector::ZeroVector, nullptr));
	EXPECT_EQ(Empty.Vertices.Num(), 0);
	// Normals and colours for one vertex only: only that vertex is whole.
	FYelkMeshBuffers Short;
	EXPECT_TRUE(AppendLibraryMesh(*Lib, TEXT("short"), 0, FVector::ZeroVector, Short, FVector::ZeroVector, nullptr));
	EXPECT_EQ(Short.Vertices.Num(), 1);
	EXPECT_EQ(Short.Triangles.Num(), 0);
}

TEST(MeshLibrary, ScaledPartsSplitBySlotWithUnitNormalsOffsetsAndBackFaces)
{
	const std::string Part = "\"part\":{\"v\":[0,0,0,1,0,0,0,0,1, 0,0,0,0,1,0,1,0,0],"
		"\"n\":[0,2,0,0,2,0,0,2,0, 0,0,1,0,0,1,0,0,1],\"c\":[1,0,0,1,0,0,1,0,0, 0,0,1,0,0,1,0,0,1],"
		"\"ns\":[1,0,0,1,0,0,1,0,0, 1,0,0,1,0,0,1,0,0],\"m\":[3,1.9],\"o\":[4,0]}";
	const std::string ShortSlots = "\"short\":{\"v\":[0,0,0,1,0,0,0,0,1, 0,0,0,0,1,0,1,0,0],"
		"\"n\":[0,1,0,0,1,0,0,1,0, 0,1,0,0,1,0,0,1,0],\"c\":[1,1,1,1,1,1,1,1,1, 1,1,1,1,1,1,1,1,1],\"m\":[2]}";
	TSharedPtr<FYelkMeshLibrary> Lib = Library(Part + "," + ShortSlots);

	TMap<int32, FYelkMeshBuffers> Targets;
	TMap<int32, FLinearColor> Overrides;
	Overrides.Add(1, FLinearColor(0.5f, 0.25f, 0.125f, 1.0f));
	ASSERT_TRUE(AppendLibraryMeshScaled(*Lib, TEXT("part"), 0, FVector::ZeroVector, Targets, false, FVector(1, 1, 1), true, &Overrides));
	ASSERT_TRUE(Targets.Contains(3));
	ASSERT_TRUE(Targets.Contains(1)) << "slot 1.9 truncates to 1";
	const FYelkMeshBuffers& Three = Targets[3];
	EXPECT_EQ(Three.Vertices.Num(), 6) << "front and back face";
	EXPECT_EQ(Three.Triangles, (TArray<int32>{ 0, 2, 1, 3, 4, 5 }));
	EXPECT_EQ(Three.Normals[0], FVector(0, 0, 1)) << "(0, 2, 0) made a unit vector, in engine axes";
	EXPECT_EQ(Three.Normals[3], FVector(0, 0, -1));
	// Offset 4 engine units: half of it along the normal.
	EXPECT_EQ(Three.Vertices[0], FVector(0, 0, 2));
	EXPECT_EQ(Targets[1].Colors[0], Overrides[1]);

	// Smooth normals when asked; a zero scale gives an inverse of 1e6, not a
	// division by zero.
	TMap<int32, FYelkMeshBuffers> Smooth;
	AppendLibraryMeshScaled(*Lib, TEXT("part"), 0, FVector::ZeroVector, Smooth, true, FVector(0, 1, 1), false, nullptr);
	EXPECT_EQ(Smooth[3].Normals[0], FVector(1, 0, 0));
	EXPECT_EQ(Smooth[3].Vertices[1].X, 0.0);
	// An "m" one entry short is ignored: every triangle in slot 0.
	TMap<int32, FYelkMeshBuffers> Slots;
	AppendLibraryMeshScaled(*Lib, TEXT("short"), 0, FVector::ZeroVector, Slots, false, FVector(1, 1, 1), false, nullptr);
	EXPECT_EQ(Slots.Num(), 1);
	EXPECT_EQ(Slots[0].NumTriangles(), 2);
	EXPECT_FALSE(AppendLibraryMeshScaled(*Lib, TEXT("none"), 0, FVector::ZeroVector, Slots, false, FVector(1, 1, 1), false, nullptr));
}
