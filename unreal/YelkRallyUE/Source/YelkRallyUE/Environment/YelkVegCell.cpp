/*
 * Answers the height and road questions that scattering asks of a single tile, in coordinates
 * relative to the tile centre. Heights come from barycentric interpolation over the green and
 * slope triangles, and road tests from the road triangles and their outline. The outline is
 * derived from the road triangles on the first distance query that needs it and then kept in the
 * cell, so those triangles must be complete by then. Looking up a cell by tile also has to flip
 * the Z index, because rows are stored from the highest Z down.
 */
#include "Environment/YelkVegSite.h"

#include <cmath>
#include <limits>
#include <map>

namespace
{
	// Barycentric interpolation in the ground plane: a degenerate triangle
	// contains nothing; weights down to −0.001 count as inside, so points on
	// a shared edge find one of its triangles.
	bool Interpolate(double X, double Z, double X0, double Z0, double H0, double X1, double Z1, double H1, double X2, double Z2,
		double H2, double& OutHeight)
	{
		// Det is twice the signed area, and its sign cancels in the weights, so either winding
		// works. For corners (0,0), (10,0), (0,10) it is 100, and the point (2,3) gets weights
		// 0.5, 0.2 and 0.3.
		const double Det = (Z1 - Z2) * (X0 - X2) + (X2 - X1) * (Z0 - Z2);
		if (std::fabs(Det) < 1e-6)
		{
			return false;
		}
		const double W0 = ((Z1 - Z2) * (X - X2) + (X2 - X1) * (Z - Z2)) / Det;
		const double W1 = ((Z2 - Z0) * (X - X2) + (X0 - X2) * (Z - Z2)) / Det;
		const double W2 = 1.0 - W0 - W1;
		if (W0 < -0.001 || W1 < -0.001 || W2 < -0.001)
		{
			return false;
		}
		OutHeight = W0 * H0 + W1 * H1 + W2 * H2;
		return true;
	}

	// The slope height of the first triangle that holds the point; 0 when none does.
	double SlopeHeight(const TArray<FVector>& Vertices, double X, double Z)
	{
		// Three consecutive vertices form a triangle, with the height in Y. The bound ignores an
		// incomplete triple at the end.
		for (int32 K = 0; K + 2 < Vertices.Num(); K += 3)
		{
			const FVector& A = Vertices[K];
			const FVector& B = Vertices[K + 1];
			const FVector& C = Vertices[K + 2];
			double Height = 0.0;
			if (Interpolate(X, Z, A.X, A.Z, A.Y, B.X, B.Z, B.Y, C.X, C.Z, C.Y, Height))
			{
				return Height;
			}
		}
		return 0.0;
	}

	// Even–odd crossing rule over the triangle's three edges.
	bool InsideTriangle(const FYelkVegTri& T, double X, double Z)
	{
		const double PX[3] = { T.X0, T.X1, T.X2 };
		const double PZ[3] = { T.Z0, T.Z1, T.Z2 };
		bool bInside = false;
		for (int32 I = 0, J = 2; I < 3; J = I++)
		{
			// The first test holds only when the edge's ends lie on different sides of Z, so PZ[J]
			// - PZ[I] is never zero in the division.
			if ((PZ[I] > Z) != (PZ[J] > Z) && X < (PX[J] - PX[I]) * (Z - PZ[I]) / (PZ[J] - PZ[I]) + PX[I])
			{
				bInside = !bInside;
			}
		}
		return bInside;
	}

	bool InsideAny(const TArray<FYelkVegTri>& Tris, double X, double Z)
	{
		for (const FYelkVegTri& T : Tris)
		{
			if (T.InBounds(X, Z) && InsideTriangle(T, X, Z))
			{
				return true;
			}
		}
		return false;
	}

	// An edge endpoint rounded for matching shared edges: floor(v + 0.5),
	// clamped first so the conversion stays defined for any coordinate.
	int64 RoundKey(double V)
	{
		// Nearly equal corners meet on one key: 511.6 and 512.4 both give 512.
		const double R = std::floor(FMath::Clamp(V, -1e9, 1e9) + 0.5);
		return static_cast<int64>(R);
	}

	struct FEdgeKey
	{
		int64 AX, AZ, BX, BZ;
		bool operator<(const FEdgeKey& O) const
		{
			if (AX != O.AX) return AX < O.AX;
			if (AZ != O.AZ) return AZ < O.AZ;
			if (BX != O.BX) return BX < O.BX;
			return BZ < O.BZ;
		}
	};
}

FYelkVegTri FYelkVegTri::Make(double X0, double Z0, double H0, double X1, double Z1, double H1, double X2, double Z2, double H2)
{
	FYelkVegTri T;
	T.X0 = X0;
	T.Z0 = Z0;
	T.X1 = X1;
	T.Z1 = Z1;
	T.X2 = X2;
	T.Z2 = Z2;
	T.H0 = H0;
	T.H1 = H1;
	T.H2 = H2;
	T.MinX = FMath::Min(X0, FMath::Min(X1, X2));
	T.MaxX = FMath::Max(X0, FMath::Max(X1, X2));
	T.MinZ = FMath::Min(Z0, FMath::Min(Z1, Z2));
	T.MaxZ = FMath::Max(Z0, FMath::Max(Z1, Z2));
	return T;
}

double FYelkVegCell::GroundHeight(double X, double Z) const
{
	if (Class == ClassPlateau)
	{
		return BaseHeight;
	}
	if (Class == ClassSlope)
	{
		return SlopeHeight(SlopeVertices, X, Z);
	}
	return 0.0;
}

// Uses the highest green top over the point, or the bare ground when there is none. Tops of 10 and
// 18 on a plateau of height 100 give 118.
double FYelkVegCell::SurfaceHeight(double X, double Z) const
{
	bool bFound = false;
	double Best = 0.0;
	for (const FYelkVegTri& T : GreenTris)
	{
		double Height = 0.0;
		if (T.InBounds(X, Z) && Interpolate(X, Z, T.X0, T.Z0, T.H0, T.X1, T.Z1, T.H1, T.X2, T.Z2, T.H2, Height))
		{
			// The first hit is taken as it is, so a top that dips below zero is not replaced by
			// the initial 0.
			Best = bFound ? FMath::Max(Best, Height) : Height;
			bFound = true;
		}
	}
	return bFound ? Best + BaseHeight : GroundHeight(X, Z);
}

double FYelkVegCell::TreeGroundHeight(double X, double Z) const
{
	if (Class != ClassSlope)
	{
		return BaseHeight;
	}
	// The lowest of five probes keeps a trunk's foot under a sloping ground.
	const double Probes[5][2] = { { X, Z }, { X + 24, Z }, { X - 24, Z }, { X, Z + 24 }, { X, Z - 24 } };
	double Lowest = std::numeric_limits<double>::infinity();
	for (const auto& Probe : Probes)
	{
		// A probe that misses the slope's triangles yields 0 and can become the lowest. Probes of
		// 40, 46, 34, 40 and 40 give 34, and the method returns 30.
		Lowest = FMath::Min(Lowest, SlopeHeight(SlopeVertices, Probe[0], Probe[1]));
	}
	return Lowest - 4.0;
}

bool FYelkVegCell::InsideRoad(double X, double Z) const
{
	return InsideAny(RoadTris, X, Z);
}

bool FYelkVegCell::NearRoad(double X, double Z, double Distance) const
{
	if (InsideRoad(X, Z))
	{
		return true;
	}
	// Written as a negation so that a NaN distance also ends here.
	if (!(Distance > 0.0))
	{
		return false;
	}
	const double Limit = Distance * Distance;
	for (const FYelkVegEdge& E : OuterEdges())
	{
		if (X < FMath::Min(E.AX, E.BX) - Distance || X > FMath::Max(E.AX, E.BX) + Distance ||
			Z < FMath::Min(E.AZ, E.BZ) - Distance || Z > FMath::Max(E.AZ, E.BZ) + Distance)
		{
			continue;
		}
		const double DX = E.BX - E.AX;
		const double DZ = E.BZ - E.AZ;
		double Length2 = DX * DX + DZ * DZ;
		if (Length2 <= 0.0)
		{
			// An edge of no length has DX and DZ of 0, so dividing by 1 gives T = 0 and the
			// distance is measured to its start point.
			Length2 = 1.0;
		}
		// T is the nearest point along the edge, clamped to its ends. For the edge (0,0)–(10,0)
		// and the point (4,3), T is 0.4 and the squared distance 9, so a Distance of 3 is not near
		// but 4 is.
		const double T = FMath::Clamp(((X - E.AX) * DX + (Z - E.AZ) * DZ) / Length2, 0.0, 1.0);
		const double QX = E.AX + T * DX - X;
		const double QZ = E.AZ + T * DZ - Z;
		if (Limit > QX * QX + QZ * QZ)
		{
			return true;
		}
	}
	return false;
}

const TArray<FYelkVegEdge>& FYelkVegCell::OuterEdges() const
{
	if (bOuterEdgesDone)
	{
		return CachedOuterEdges;
	}
	// Set before the work, so an empty outline is remembered too. Road triangles added after this
	// call do not reach the outline.
	bOuterEdgesDone = true;
	// Count every edge under both directions: a shared edge counts twice.
	// A sorted map keeps the result independent of hashing.
	TArray<FYelkVegEdge> Edges;
	std::map<FEdgeKey, int32> Counts;
	for (const FYelkVegTri& T : RoadTris)
	{
		const double PX[3] = { T.X0, T.X1, T.X2 };
		const double PZ[3] = { T.Z0, T.Z1, T.Z2 };
		for (int32 I = 0; I < 3; ++I)
		{
			const int32 J = (I + 1) % 3;
			const FEdgeKey Forward{ RoundKey(PX[I]), RoundKey(PZ[I]), RoundKey(PX[J]), RoundKey(PZ[J]) };
			const FEdgeKey Backward{ Forward.BX, Forward.BZ, Forward.AX, Forward.AZ };
			++Counts[Forward];
			++Counts[Backward];
			Edges.Add(FYelkVegEdge{ PX[I], PZ[I], PX[J], PZ[J] });
		}
	}
	for (const FYelkVegEdge& E : Edges)
	{
		const FEdgeKey Key{ RoundKey(E.AX), RoundKey(E.AZ), RoundKey(E.BX), RoundKey(E.BZ) };
		// An edge whose two ends round to the same key has equal forward and backward keys, counts
		// twice and drops out here.
		if (Counts[Key] != 1)
		{
			continue;
		}
		// A boundary edge is outer when one side of its midpoint is off the road.
		const double DX = E.BX - E.AX;
		const double DZ = E.BZ - E.AZ;
		const double Length = std::sqrt(DX * DX + DZ * DZ);
		const double NX = Length > 0.0 ? -DZ / Length : 0.0;
		const double NZ = Length > 0.0 ? DX / Length : 0.0;
		const double MX = (E.AX + E.BX) * 0.5;
		const double MZ = (E.AZ + E.BZ) * 0.5;
		// Where a long edge meets two shorter ones the keys do not match and each counts once,
		// though road lies on both sides. Probing 3 units to either side removes such inner seams.
		if (!InsideRoad(MX + 3.0 * NX, MZ + 3.0 * NZ) || !InsideRoad(MX - 3.0 * NX, MZ - 3.0 * NZ))
		{
			CachedOuterEdges.Add(E);
		}
	}
	return CachedOuterEdges;
}

const FYelkVegCell* FYelkVegSite::CellAtTile(int32 Column, int32 ZIndex) const
{
	if (Column < 0 || Column >= YelkVeg::GridSize || ZIndex < 0 || ZIndex >= YelkVeg::GridSize || Cells.Num() != YelkVeg::NumCells)
	{
		return nullptr;
	}
	// ZIndex 0 lies in the last row and ZIndex GridSize - 1 in row 0, the same mapping as
	// CellIndex in the placement code.
	return &Cells[(YelkVeg::GridSize - 1 - ZIndex) * YelkVeg::GridSize + Column];
}
