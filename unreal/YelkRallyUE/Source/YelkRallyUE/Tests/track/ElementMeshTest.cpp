// The analysis of element meshes (road, paint, other; road coordinates;
// paint lift) and their placement into the four track sections.
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "TrackFixture.h"
#include "Track/YelkElementMesh.h"
#include "Track/YelkMeshLibrary.h"

using namespace TrackFixture;

namespace
{
	TSharedPtr<FJsonObject> Parse(const std::string& Body)
	{
		TSharedPtr<FJsonObject> Object;
		FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(FString(("{" + Body + "}").c_str())), Object);
		return Object;
	}

	// A road triangle of the given corners (game units, flat at y = 0).
	TSharedPtr<FYelkElementMesh> RoadTriangle(const std::vector<double>& Corners, const std::string& Extra = "")
	{
		return DecodeElementMesh(*Parse(Triangles(Corners, Up, Road) + Extra));
	}

	// The road with a white strip lying Height above (or below) it.
	std::string RoadWithStrip(double Height)
	{
		std::vector<double> V = { 0, 0, 0, 0, 0, 100, 240, 0, 100 };
		const std::vector<double> Strip = { 10, Height, 10, 10, Height, 50, 20, Height, 50 };
		V.insert(V.end(), Strip.begin(), Strip.end());
		std::vector<double> N, C;
		for (int K = 0; K < 6; ++K)
		{
			N.insert(N.end(), { 0, 1, 0 });
			const double* Colour = K < 3 ? Road : White;
			C.insert(C.end(), Colour, Colour + 3);
		}
		auto Join = [](const std::vector<double>& Values) {
			std::string Text;
			for (double Value : Values)
			{
				Text += (Text.empty() ? "" : ",") + std::to_string(Value);
			}
			return "[" + Text + "]";
		};
		return "\"v\":" + Join(V) + ",\"n\":" + Join(N) + ",\"c\":" + Join(C);
	}
}

TEST(ElementColour, RoadGreyDarkGreyAndGreenTolerances)
{
	struct FCase
	{
		FColor Colour;
		bool bRoad, bDark, bGreen;
	};
	const FCase Cases[] = {
		{ FColor(73, 73, 73), true, false, false },
		{ FColor(72, 74, 73), true, false, false },
		{ FColor(75, 73, 73), false, false, false },
		{ FColor(32, 33, 31), false, true, false },
		{ FColor(34, 32, 32), false, false, false },
		{ FColor(100, 109, 103), false, false, true },  // 109 > 108 and > 108.15
		{ FColor(100, 108, 100), false, false, false }, // not above 1.08 × R
		{ FColor(60, 120, 115), false, false, false },  // not above 1.05 × B
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Colour.ToString().ToUtf8());
		EXPECT_EQ(YelkElementColour::IsRoadGrey(Case.Colour), Case.bRoad);
		EXPECT_EQ(YelkElementColour::IsDarkGrey(Case.Colour), Case.bDark);
		EXPECT_EQ(YelkElementColour::IsGreen(Case.Colour), Case.bGreen);
	}
}

TEST(ElementMesh, RoadCoordinatesComeFromTheEdgeThatSpansTheRoad)
{
	// Edges 240, 240 and 339.4: two near edges equally near 240, ambiguous.
	TSharedPtr<FYelkElementMesh> Ambiguous = RoadTriangle({ 0, 0, 0, 240, 0, 0, 240, 0, 240 });
	EXPECT_EQ(Ambiguous->TriangleClass[0], FYelkElementMesh::ClassRoad);
	for (int32 K = 0; K < 3; ++K)
	{
		EXPECT_EQ(Ambiguous->RoadCoord[K], FVector2D(0, 0));
	}
	// Edges 240, 300 and 150: only edge 0 is near; vertex 2 is nearer to
	// vertex 0's side (d1 = 300 is not below d2 = 150).
	const double A = 240.0;
	const double X2 = (A * A + 150.0 * 150.0 - 300.0 * 300.0) / (2.0 * A);
	const double Z2 = std::sqrt(150.0 * 150.0 - X2 * X2);
	TSharedPtr<FYelkElementMesh> Span = RoadTriangle({ 0, 0, 0, A, 0, 0, X2, 0, Z2 });
	EXPECT_EQ(Span->RoadCoord[0], FVector2D(-1, 1));
	EXPECT_EQ(Span->RoadCoord[1], FVector2D(1, 1));
	EXPECT_EQ(Span->RoadCoord[2], FVector2D(-1, 1));
	// "ru" wins over the edges; one value beyond 1.5 leaves the triangle without.
	TSharedPtr<FYelkElementMesh> Given = RoadTriangle({ 0, 0, 0, A, 0, 0, X2, 0, Z2 }, ",\"ru\":[-1,0.5,1]");
	EXPECT_EQ(Given->RoadCoord[1], FVector2D(0.5, 1));
	TSharedPtr<FYelkElementMesh> Wild = RoadTriangle({ 0, 0, 0, A, 0, 0, X2, 0, Z2 }, ",\"ru\":[-1,1.6,1]");
	EXPECT_EQ(Wild->RoadCoord[0], FVector2D(0, 0));
}

TEST(ElementMesh, PaintOnTheRoadIsLiftedAboveItAndPlacedWithTheOffset)
{
	struct FCase
	{
		double Height;       // of the white strip above the road plane
		float Lift;          // expected lift of its vertices
	};
	const FCase Cases[] = { { 2.9, 0.0f }, { -1.0, 1.0f } };
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Height);
		TSharedPtr<FYelkElementMesh> Mesh = DecodeElementMesh(*Parse(RoadWithStrip(Case.Height)));
		ASSERT_EQ(Mesh->NumTriangles(), 2);
		EXPECT_EQ(Mesh->TriangleClass[1], FYelkElementMesh::ClassPaint);
		EXPECT_NEAR(Mesh->PaintLift[3], Case.Lift, 1e-6);

		// Placed 0.1 above where it was lifted to, in the paint section.
		FString Error;
		const FString Name = FString::Printf(TEXT("strip%g"), Case.Height);
		TSharedPtr<FYelkMeshLibrary> Lib = FYelkMeshLibrary::FromText(
			FString(("{\"meshes\":{\"" + Name.ToUtf8() + "\":{" + RoadWithStrip(Case.Height) + "}}}").c_str()), TEXT(""), Error);
		TArray<FYelkMeshBuffers> Sections;
		Sections.SetNum(4);
		ASSERT_TRUE(AddElementInstance(*Lib, Name, 0, FVector::ZeroVector, false, Sections, 0.1));
		ASSERT_EQ(Sections[3].Vertices.Num(), 3);
		EXPECT_NEAR(Sections[3].Vertices[0].Z, (Case.Height + Case.Lift + 0.1) * 5.0, 1e-9);
		EXPECT_EQ(Sections[2].NumTriangles(), 1);
		EXPECT_EQ(Sections[2].Triangles, (TArray<int32>{ 0, 2, 1 }));
	}
	// Well above the road (3 or more) it is no paint.
	TSharedPtr<FYelkElementMesh> High = DecodeElementMesh(*Parse(RoadWithStrip(3.0)));
	EXPECT_EQ(High->TriangleClass[1], FYelkElementMesh::ClassOther);
}

TEST(ElementMesh, GreenTerrainGoesToTheGroundOnlyWhenAskedAndAMeshIsAnalysedOnce)
{
	// The analysis is kept for the whole run, so every run of this case names
	// a mesh of its own.
	static int32 Run = 0;
	const std::string Name = "hill" + std::to_string(++Run);
	FString Error;
	TSharedPtr<FYelkMeshLibrary> Lib = FYelkMeshLibrary::FromText(
		FString(("{\"meshes\":{\"" + Name + "\":{" + Triangles({ 0, 0, 0, 0, 0, 1, 1, 0, 1 }, Up, Green) + "}}}").c_str()), TEXT(""), Error);
	const int32 Before = GetElementMeshDecodeCount();
	TArray<FYelkMeshBuffers> Terrain, Element;
	Terrain.SetNum(4);
	Element.SetNum(4);
	ASSERT_TRUE(AddElementInstance(*Lib, FString(Name.c_str()), 2, FVector(1, 2, 3), true, Terrain, 0.1));
	ASSERT_TRUE(AddElementInstance(*Lib, FString(Name.c_str()).ToUpper(), 2, FVector(1, 2, 3), false, Element, 0.1));
	EXPECT_EQ(GetElementMeshDecodeCount(), Before + 1) << "names compare without case; one analysis";
	ASSERT_EQ(Terrain[1].Vertices.Num(), 3);
	EXPECT_EQ(Terrain[1].Colors[0], YelkGroundColour);
	EXPECT_FLOAT_EQ(YelkGroundColour.R, 0.23839757f);
	EXPECT_FLOAT_EQ(YelkGroundColour.G, 0.76815116f);
	ASSERT_EQ(Element[0].Vertices.Num(), 3);
	EXPECT_NE(Element[0].Colors[0], YelkGroundColour);
	EXPECT_FALSE(AddElementInstance(*Lib, TEXT("absent"), 0, FVector::ZeroVector, true, Element, 0.1));
}

TEST(ElementMesh, TheGroundGridCoversTheTrackFromTheOrigin)
{
	FYelkMeshBuffers Grid;
	BuildGroundGrid(Grid, 2, 3, 1024.0, -1.0, 4);
	EXPECT_EQ(Grid.Vertices.Num(), 9 * 13);
	EXPECT_EQ(Grid.NumTriangles(), 8 * 12 * 2);
	EXPECT_EQ(Grid.Vertices.Last(), FVector(2 * 1024 * 5.0, -3 * 1024 * 5.0, -5.0));
	EXPECT_EQ(Grid.UV0.Last(), FVector2D(1, 1));
	EXPECT_EQ(Grid.Triangles[0], 0);
	EXPECT_EQ(Grid.Triangles[2], 10);
	FYelkMeshBuffers None;
	BuildGroundGrid(None, 0, 30, 1024.0, -1.0, 4);
	EXPECT_EQ(None.Vertices.Num(), 0);
}
