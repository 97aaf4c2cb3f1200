/*
 * Turns a library mesh's JSON numbers into classified triangles, then copies placed instances of
 * it into the track's section buffers. AddElementInstance takes the mesh from a cache shared by
 * all calls, or has DecodeElementMesh analyse it on a miss. The analysis runs in a fixed order:
 * arrays, road and dark-grey references, paint, paint lift, road coordinates, each step reading
 * the classes set before it. BuildGroundGrid stands apart and appends a flat grid to one buffer.
 * The cache and the counter are plain statics without a lock.
 */
#include "Track/YelkElementMesh.h"

#include "Track/YelkMeshLibrary.h"

#include <cmath>

const FLinearColor YelkGroundColour(0.23839757f, 0.76815116f, 0.23839757f, 1.0f);

namespace
{
	// Analysis thresholds, in game units.
	constexpr double RoadWidth = 240.0;
	// An edge counts as spanning the road from 204 to 276 units long.
	constexpr double NearEdgeTolerance = 36.0;
	constexpr double AmbiguityMargin = 9.6;
	constexpr double PaintPlaneDistance = 3.0;
	constexpr double PaintParallel = 0.995;
	constexpr double LiftParallel = 0.98;
	constexpr double MaxLift = 3.0;
	// Slightly below zero, so a paint vertex just outside a reference triangle's edge still gets
	// its lift.
	constexpr double InsideTolerance = -0.02;
	constexpr int64 MaxGridVertices = 4000000;

	// The key is the name alone and nothing is ever removed, so the first mesh decoded under a
	// name serves every later placement.
	TMap<FString, TSharedPtr<FYelkElementMesh>>& Cache()
	{
		static TMap<FString, TSharedPtr<FYelkElementMesh>> Meshes;
		return Meshes;
	}

	int32& DecodeCount()
	{
		static int32 Count = 0;
		return Count;
	}

	bool Within(uint8 Value, int32 Target, int32 Tolerance)
	{
		return FMath::Abs(int32(Value) - Target) <= Tolerance;
	}

	// The unit vector: itself at squared length exactly 1, zero below 1e-8.
	FVector Unit(const FVector& V)
	{
		const double SquaredLength = V.SizeSquared();
		if (SquaredLength == 1.0)
		{
			return V;
		}
		// A zero vector has dot product 0 with everything, below both parallel limits, so a
		// triangle with a degenerate normal matches no reference.
		if (SquaredLength < 1e-8)
		{
			return FVector::ZeroVector;
		}
		return V / std::sqrt(SquaredLength);
	}

	bool AllThree(const FYelkElementMesh& Mesh, int32 Triangle, bool (*Test)(const FColor&))
	{
		return Test(Mesh.Colors[3 * Triangle]) && Test(Mesh.Colors[3 * Triangle + 1]) && Test(Mesh.Colors[3 * Triangle + 2]);
	}

	// Barycentric coordinates of P (on the plane of A, B, C); false for a
	// triangle without area.
	bool Barycentric(const FVector& P, const FVector& A, const FVector& B, const FVector& C, double& U, double& V, double& W)
	{
		const FVector E0 = B - A;
		const FVector E1 = C - A;
		const FVector E2 = P - A;
		const double D00 = E0 | E0;
		const double D01 = E0 | E1;
		const double D11 = E1 | E1;
		const double D20 = E2 | E0;
		const double D21 = E2 | E1;
		const double Denominator = D00 * D11 - D01 * D01;
		// The denominator is the squared length of the cross product of E0 and E1, so it nears
		// zero for collinear or coinciding corners and the divisions below would blow up.
		if (std::fabs(Denominator) < 1e-12)
		{
			return false;
		}
		V = (D11 * D20 - D01 * D21) / Denominator;
		W = (D00 * D21 - D01 * D20) / Denominator;
		U = 1.0 - V - W;
		return true;
	}

	void FillArrays(const FJsonObject& MeshObject, FYelkElementMesh& Mesh, TArray<double>& RoadValues)
	{
		TArray<double> V, N, C, Smooth;
		YelkMeshData::ReadNumbers(MeshObject, TEXT("v"), V);
		YelkMeshData::ReadNumbers(MeshObject, TEXT("n"), N);
		YelkMeshData::ReadNumbers(MeshObject, TEXT("c"), C);
		YelkMeshData::ReadNumbers(MeshObject, TEXT("ns"), Smooth);
		YelkMeshData::ReadNumbers(MeshObject, TEXT("ru"), RoadValues);
		// Whole triangles that all three arrays cover.
		const int32 Triangles = FMath::Min(V.Num(), FMath::Min(N.Num(), C.Num())) / 9;
		// Nine numbers make a triangle and a remainder is dropped: 20 numbers give 2 triangles and
		// 6 vertices. The shortest array decides, so the loop below stays inside all three.
		const int32 Vertices = 3 * Triangles;
		const bool bSmooth = Smooth.Num() == V.Num() && Triangles > 0;
		// An emptied RoadValues tells RoadCoordinates to work from edge lengths instead. Otherwise
		// it holds one value for each vertex in "v".
		if (RoadValues.Num() != V.Num() / 3 || Triangles == 0)
		{
			RoadValues.Reset();
		}
		for (int32 K = 0; K < Vertices; ++K)
		{
			Mesh.Positions.Add(FVector(V[3 * K], V[3 * K + 1], V[3 * K + 2]));
			Mesh.Normals.Add(FVector(N[3 * K], N[3 * K + 1], N[3 * K + 2]));
			Mesh.SmoothNormals.Add(bSmooth ? FVector(Smooth[3 * K], Smooth[3 * K + 1], Smooth[3 * K + 2]) : Mesh.Normals.Last());
			Mesh.Colors.Add(FColor(YelkMeshData::ColourByte(C[3 * K]), YelkMeshData::ColourByte(C[3 * K + 1]),
				YelkMeshData::ColourByte(C[3 * K + 2]), 255));
		}
		// The length of TriangleClass is what NumTriangles returns, so the later passes depend on
		// this line. They write only the entries they decide and leave the rest at these defaults.
		Mesh.TriangleClass.Init(FYelkElementMesh::ClassOther, Triangles);
		Mesh.RoadCoord.Init(FVector2D::ZeroVector, Vertices);
		Mesh.PaintLift.Init(0.0f, Vertices);
	}

	// Road and dark-grey triangles, in triangle order, are the references.
	void Classify(FYelkElementMesh& Mesh, TArray<int32>& References)
	{
		for (int32 T = 0; T < Mesh.NumTriangles(); ++T)
		{
			if (AllThree(Mesh, T, &YelkElementColour::IsRoadGrey))
			{
				Mesh.TriangleClass[T] = FYelkElementMesh::ClassRoad;
				References.Add(T);
			}
			else if (AllThree(Mesh, T, &YelkElementColour::IsDarkGrey))
			{
				// Dark grey can carry paint too, but keeps ClassOther and so ends up in the
				// elements section.
				References.Add(T);
			}
		}
	}

	// Other triangles lying flat on a reference, within 3 units of its plane, are paint.
	void DetectPaint(FYelkElementMesh& Mesh, const TArray<int32>& References)
	{
		for (int32 L = 0; L < Mesh.NumTriangles(); ++L)
		{
			const FColor& First = Mesh.Colors[3 * L];
			// Only the first corner's colour is tested here, while a reference needs all three
			// corners to match.
			if (Mesh.TriangleClass[L] != FYelkElementMesh::ClassOther || YelkElementColour::IsDarkGrey(First) ||
				YelkElementColour::IsGreen(First))
			{
				continue;
			}
			const FVector NL = Unit(Mesh.Normals[3 * L]);
			for (const int32 R : References)
			{
				const FVector NR = Unit(Mesh.Normals[3 * R]);
				const FVector& A = Mesh.Positions[3 * R];
				// The dot product is signed, so a triangle facing the opposite way never matches.
				if ((NL | NR) < PaintParallel)
				{
					continue;
				}
				bool bNear = true;
				for (int32 Corner = 0; Corner < 3; ++Corner)
				{
					// Distance is measured to the reference's endless plane, on either side; its
					// outline is not checked, so paint may reach past the triangle's edges.
					bNear &= std::fabs((Mesh.Positions[3 * L + Corner] - A) | NR) < PaintPlaneDistance;
				}
				if (bNear)
				{
					Mesh.TriangleClass[L] = FYelkElementMesh::ClassPaint;
					break;
				}
			}
		}
	}

	// How far below a reference surface each paint vertex lies (0 to 3).
	void LiftPaint(FYelkElementMesh& Mesh, const TArray<int32>& References)
	{
		for (int32 T = 0; T < Mesh.NumTriangles(); ++T)
		{
			if (Mesh.TriangleClass[T] != FYelkElementMesh::ClassPaint)
			{
				continue;
			}
			for (int32 K = 3 * T; K < 3 * T + 3; ++K)
			{
				const FVector& P = Mesh.Positions[K];
				const FVector NV = Unit(Mesh.Normals[K]);
				double Lift = 0.0;
				for (const int32 R : References)
				{
					const FVector NR = Unit(Mesh.Normals[3 * R]);
					if ((NR | NV) < LiftParallel)
					{
						continue;
					}
					const FVector& A = Mesh.Positions[3 * R];
					// Q is the signed height over the reference plane. A vertex at -2 may be
					// lifted by 2; one on or above the plane needs nothing from this reference.
					const double Q = (P - A) | NR;
					if (Q < -MaxLift || Q >= 0.0)
					{
						continue;
					}
					double U = 0.0, V = 0.0, W = 0.0;
					// Barycentric expects a point on the plane, hence the projection along NR.
					// Where several references cover the vertex, the deepest one sets the lift.
					if (Barycentric(P - NR * Q, A, Mesh.Positions[3 * R + 1], Mesh.Positions[3 * R + 2], U, V, W) &&
						U >= InsideTolerance && V >= InsideTolerance && W >= InsideTolerance)
					{
						Lift = FMath::Max(Lift, -Q);
					}
				}
				Mesh.PaintLift[K] = static_cast<float>(Lift);
			}
		}
	}

	// The lateral road coordinate of a road triangle from its edges: the edge
	// about one road width long spans the road.
	void CoordinateFromEdges(FYelkElementMesh& Mesh, int32 T)
	{
		const FVector* P = &Mesh.Positions[3 * T];
		// D[J] is the edge from corner J to the corner after it; the index arithmetic below relies
		// on this.
		const double D[3] = { (P[1] - P[0]).Size(), (P[2] - P[1]).Size(), (P[0] - P[2]).Size() };
		int32 Best = -1;
		int32 NearCount = 0;
		for (int32 J = 0; J < 3; ++J)
		{
			const double Off = std::fabs(D[J] - RoadWidth);
			if (Off <= NearEdgeTolerance)
			{
				++NearCount;
				if (Best < 0 || Off < std::fabs(D[Best] - RoadWidth))
				{
					Best = J;
				}
			}
		}
		if (Best < 0)
		{
			return;
		}
		if (NearCount >= 2)
		{
			int32 Other = -1;
			for (int32 J = 0; J < 3; ++J)
			{
				if (J != Best && std::fabs(D[J] - RoadWidth) <= NearEdgeTolerance)
				{
					Other = J;
				}
			}
			// Two edges almost equally close to the road width leave the direction undecided, and
			// the triangle keeps (0, 0). Lengths 240 and 245 miss by 0 and 5, a gap under 9.6, so
			// they are refused; 240 and 260 pass.
			if (std::fabs(D[Other] - RoadWidth) - std::fabs(D[Best] - RoadWidth) < AmbiguityMargin)
			{
				return;
			}
		}
		// The ends of the spanning edge become -1 and 1, and the third corner takes the side it is
		// nearer to. With edges 240, 100 and 260, corner 0 gets -1, corner 1 gets 1, and corner 2
		// gets 1 because 100 is less than 260.
		const int32 Next = (Best + 1) % 3;
		const int32 Third = (Best + 2) % 3;
		Mesh.RoadCoord[3 * T + Best] = FVector2D(-1.0, 1.0);
		Mesh.RoadCoord[3 * T + Next] = FVector2D(1.0, 1.0);
		Mesh.RoadCoord[3 * T + Third] = FVector2D(D[Next] < D[Third] ? 1.0 : -1.0, 1.0);
	}

	void RoadCoordinates(FYelkElementMesh& Mesh, const TArray<double>& RoadValues)
	{
		for (int32 T = 0; T < Mesh.NumTriangles(); ++T)
		{
			if (Mesh.TriangleClass[T] != FYelkElementMesh::ClassRoad)
			{
				continue;
			}
			if (RoadValues.IsEmpty())
			{
				CoordinateFromEdges(Mesh, T);
				continue;
			}
			const double* U = &RoadValues[3 * T];
			// One corner out of range discards the whole triangle's values, with no fallback to
			// its edges.
			if (std::fabs(U[0]) > 1.5 || std::fabs(U[1]) > 1.5 || std::fabs(U[2]) > 1.5)
			{
				continue;
			}
			for (int32 Corner = 0; Corner < 3; ++Corner)
			{
				Mesh.RoadCoord[3 * T + Corner] = FVector2D(U[Corner], 1.0);
			}
		}
	}

	FVector Turned(int32 QuarterTurns, const FVector& V)
	{
		double X = V.X;
		double Z = V.Z;
		YelkMeshData::Turn(QuarterTurns, X, Z);
		return FVector(X, V.Y, Z);
	}
}

namespace YelkElementColour
{
	bool IsRoadGrey(const FColor& Colour)
	{
		return Within(Colour.R, 73, 1) && Within(Colour.G, 73, 1) && Within(Colour.B, 73, 1);
	}

	bool IsDarkGrey(const FColor& Colour)
	{
		return Within(Colour.R, 32, 1) && Within(Colour.G, 32, 1) && Within(Colour.B, 32, 1);
	}

	bool IsGreen(const FColor& Colour)
	{
		// Both comparisons are strict, so black and neutral greys fail; (134, 227, 134) passes, as
		// 227 exceeds 144.72 and 140.7.
		return Colour.G > 1.08 * Colour.R && Colour.G > 1.05 * Colour.B;
	}
}

TSharedPtr<FYelkElementMesh> DecodeElementMesh(const FJsonObject& MeshObject)
{
	// Counts every decode, including direct calls that bypass the cache.
	++DecodeCount();
	TSharedPtr<FYelkElementMesh> Mesh = MakeShared<FYelkElementMesh>();
	TArray<double> RoadValues;
	TArray<int32> References;
	FillArrays(MeshObject, *Mesh, RoadValues);
	Classify(*Mesh, References);
	// Without a reference no triangle can become paint, so both passes are skipped.
	if (!References.IsEmpty())
	{
		DetectPaint(*Mesh, References);
		LiftPaint(*Mesh, References);
	}
	RoadCoordinates(*Mesh, RoadValues);
	return Mesh;
}

bool AddElementInstance(const FYelkMeshLibrary& Library, const FString& Name, int32 QuarterTurns, const FVector& Position,
	bool bTerrain, TArray<FYelkMeshBuffers>& Sections, double PaintOffset)
{
	// Buffers already present keep their contents, so repeated calls accumulate instances.
	if (Sections.Num() < 4)
	{
		Sections.SetNum(4);
	}
	// The analysed mesh, from the run-long cache or analysed now.
	TSharedPtr<FYelkElementMesh> Mesh;
	if (const TSharedPtr<FYelkElementMesh>* Cached = Cache().Find(Name))
	{
		Mesh = *Cached;
	}
	else
	{
		const FJsonObject* MeshObject = Library.Find(Name);
		if (MeshObject == nullptr)
		{
			// A missing name is not cached, so the next call asks the library again.
			return false;
		}
		Mesh = DecodeElementMesh(*MeshObject);
		Cache().Add(Name, Mesh);
	}

	for (int32 T = 0; T < Mesh->NumTriangles(); ++T)
	{
		// Its section.
		const uint8 Class = Mesh->TriangleClass[T];
		EYelkTrackSection Section = EYelkTrackSection::Elements;
		if (Class == FYelkElementMesh::ClassRoad)
		{
			Section = EYelkTrackSection::Road;
		}
		else if (Class == FYelkElementMesh::ClassPaint)
		{
			Section = EYelkTrackSection::Paint;
		}
		else if (bTerrain && YelkElementColour::IsGreen(Mesh->Colors[3 * T]))
		{
			Section = EYelkTrackSection::Ground;
		}
		FYelkMeshBuffers& Buffers = Sections[static_cast<int32>(Section)];
		// Taken before the corners are added, so the indices below point at this triangle's own
		// vertices.
		const int32 B = Buffers.Vertices.Num();

		// Its corners: paint lifted along its normal, turned, moved, to engine axes.
		for (int32 K = 3 * T; K < 3 * T + 3; ++K)
		{
			FVector P = Mesh->Positions[K];
			if (Section == EYelkTrackSection::Paint)
			{
				// The lift brings the vertex level with the reference surface and PaintOffset
				// raises it further: 2 and 0.5 give 2.5 game units. It must precede the turn,
				// because the normal is still unturned.
				P += Unit(Mesh->Normals[K]) * (static_cast<double>(Mesh->PaintLift[K]) + PaintOffset);
			}
			P = Turned(QuarterTurns, P);
			const FVector N = Turned(QuarterTurns, Mesh->SmoothNormals[K]);
			// Game Y is up and becomes engine Z, game Z becomes negative Y, and the scale is 5.
			// Unturned vertex (1, 2, 3) at position (10, 0, 0) lands at (55, -15, 10).
			Buffers.Vertices.Add(FVector((P.X + Position.X) * 5.0, (P.Z + Position.Z) * -5.0, (P.Y + Position.Y) * 5.0));
			Buffers.Normals.Add(FVector(N.X, -N.Z, N.Y));
			Buffers.Colors.Add(Section == EYelkTrackSection::Ground ? YelkGroundColour : FLinearColor(Mesh->Colors[K]));
			Buffers.UV0.Add(Mesh->RoadCoord[K]);
		}
		// Swapping the last two corners reverses the winding; the axis change is a pure rotation
		// and would keep it.
		Buffers.Triangles.Add(B);
		Buffers.Triangles.Add(B + 2);
		Buffers.Triangles.Add(B + 1);
	}
	return true;
}

void BuildGroundGrid(FYelkMeshBuffers& Buffers, int32 TilesX, int32 TilesY, double TileSize, double Height, int32 Subdivisions)
{
	if (TilesX < 1 || TilesY < 1 || Subdivisions < 1)
	{
		return;
	}
	const int64 Columns = int64(TilesX) * Subdivisions;
	const int64 Rows = int64(TilesY) * Subdivisions;
	// The limit counts vertices, not cells: 2000 by 2000 cells need 2001 * 2001 = 4004001 and are
	// refused, while 1999 by 1999 just fit.
	if ((Columns + 1) * (Rows + 1) > MaxGridVertices)
	{
		return;
	}
	const double Cell = TileSize / Subdivisions;
	const int32 First = Buffers.Vertices.Num();
	// Vertices row by row.
	for (int64 I = 0; I <= Rows; ++I)
	{
		for (int64 J = 0; J <= Columns; ++J)
		{
			Buffers.Vertices.Add(FVector(double(J) * Cell * 5.0, -double(I) * Cell * 5.0, Height * 5.0));
			Buffers.Normals.Add(FVector(0.0, 0.0, 1.0));
			Buffers.Colors.Add(YelkGroundColour);
			Buffers.UV0.Add(FVector2D(double(J) / double(Columns), double(I) / double(Rows)));
		}
	}
	// Two triangles per cell, cells row by row.
	const int32 Stride = static_cast<int32>(Columns + 1);
	for (int32 I = 0; I < Rows; ++I)
	{
		for (int32 J = 0; J < Columns; ++J)
		{
			// The corners run round the cell, C and D lying one row on. In an empty buffer with 2
			// columns the stride is 3, so the first cell gives 0, 1, 4 and 0, 4, 3.
			const int32 A = First + I * Stride + J;
			const int32 B = A + 1;
			const int32 C = A + Stride + 1;
			const int32 D = A + Stride;
			Buffers.Triangles.Append({ A, B, C, A, C, D });
		}
	}
}

int32 GetElementMeshDecodeCount()
{
	return DecodeCount();
}
