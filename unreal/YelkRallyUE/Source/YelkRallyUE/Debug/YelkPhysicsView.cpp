#include "Debug/YelkPhysicsView.h"

#include <cmath>

namespace
{
	// A point of an edge, in whole eighths of a game unit.
	struct FEdgePoint
	{
		int64 X = 0, Y = 0, Z = 0;
		bool operator==(const FEdgePoint& O) const { return X == O.X && Y == O.Y && Z == O.Z; }
		bool operator<(const FEdgePoint& O) const { return X != O.X ? X < O.X : (Y != O.Y ? Y < O.Y : Z < O.Z); }
	};

	struct FEdgeKey
	{
		FEdgePoint P, Q; // P before Q
		bool operator==(const FEdgeKey& O) const { return P == O.P && Q == O.Q; }
	};

	uint32 GetTypeHash(const FEdgeKey& K)
	{
		uint64 H = 1469598103934665603ull;
		for (const int64 V : {K.P.X, K.P.Y, K.P.Z, K.Q.X, K.Q.Y, K.Q.Z})
		{
			H = (H ^ uint64(V)) * 1099511628211ull;
		}
		return uint32(H ^ (H >> 32));
	}

	struct FEdgeEntry
	{
		FVector A, B;
		FVector Normal;
		uint8 Surface = 0;
		int32 Count = 0;
		bool bCrease = false;
	};

	// Collision coordinates are bounded well inside the range where eighths
	// fit an int64 (the reader caps them), so this never overflows.
	FEdgePoint Round8(const FVector& P)
	{
		return FEdgePoint{int64(std::floor(P.X * 8.0 + 0.5)), int64(std::floor(P.Y * 8.0 + 0.5)), int64(std::floor(P.Z * 8.0 + 0.5))};
	}

	FLinearColor Srgb(uint8 R, uint8 G, uint8 B) { return FLinearColor::FromSRGBColor(FColor(R, G, B, 255)); }

	FLinearColor LineColour(uint8 Surface)
	{
		if (Surface == YelkCollisionSurface::Road)
		{
			return FLinearColor(1.0f, 0.85f, 0.1f, 1.0f);
		}
		if (Surface == YelkCollisionSurface::Grass)
		{
			return FLinearColor(0.25f, 1.0f, 0.3f, 1.0f);
		}
		const FLinearColor C = PhysicsSurfaceColour(Surface);
		return FLinearColor(FMath::Min(C.R * 1.6f, 1.0f), FMath::Min(C.G * 1.6f, 1.0f), FMath::Min(C.B * 1.6f, 1.0f), 1.0f);
	}
}

FLinearColor PhysicsSurfaceColour(uint8 Surface)
{
	switch (Surface)
	{
	case 1: return Srgb(120, 124, 132);
	case 2: return Srgb(150, 110, 70);
	case 3: return Srgb(190, 220, 240);
	case 4: return Srgb(70, 140, 60);
	case 5: return Srgb(50, 90, 200);
	case 6: return Srgb(230, 90, 200);
	case 8: return Srgb(200, 70, 60);
	default: return Srgb(200, 200, 200);
	}
}

FVector GameToEngine(const FVector& P)
{
	return FVector(P.X * 5.0, -P.Z * 5.0, P.Y * 5.0);
}

void BuildPhysicsView(const TArray<FYelkCollisionTriangle>& Triangles, FYelkPhysicsMesh& OutMesh, TArray<FYelkPhysicsLine>& OutLines)
{
	OutMesh = FYelkPhysicsMesh();
	OutLines.Reset();
	TMap<FEdgeKey, int32> EdgeIndex;
	TArray<FEdgeEntry> Edges;
	for (const FYelkCollisionTriangle& T : Triangles)
	{
		const FVector Raw = (T.B - T.A) ^ (T.C - T.A);
		const double S = Raw.SizeSquared();
		if (S < 0.000000001)
		{
			continue;
		}
		FVector N = S > 0.00000001 ? Raw / std::sqrt(S) : Raw;
		if (N.Y < 0.0)
		{
			N = -N;
		}
		// Ground is drawn at its height; everything else a little above it,
		// so a road lying on the ground is not lost in it.
		const FVector Lift(0.0, T.Surface == YelkCollisionSurface::Grass ? 0.0 : 0.05, 0.0);
		const int32 First = OutMesh.Vertices.Num();
		const FLinearColor Colour = PhysicsSurfaceColour(T.Surface);
		for (const FVector& P : {T.A, T.B, T.C})
		{
			OutMesh.Vertices.Add(GameToEngine(P + Lift));
			OutMesh.Normals.Add(FVector(N.X, -N.Z, N.Y));
			OutMesh.Colours.Add(Colour);
		}
		// Engine space mirrors game space; this order makes every face look up.
		if (Raw.Y >= 0.0)
		{
			OutMesh.Indices.Append({First, First + 2, First + 1});
		}
		else
		{
			OutMesh.Indices.Append({First, First + 1, First + 2});
		}
		const FVector* Ends[3][2] = {{&T.A, &T.B}, {&T.B, &T.C}, {&T.C, &T.A}};
		for (const auto& E : Ends)
		{
			const FEdgePoint P = Round8(*E[0]), Q = Round8(*E[1]);
			if (P == Q)
			{
				continue;
			}
			const FEdgeKey Key = Q < P ? FEdgeKey{Q, P} : FEdgeKey{P, Q};
			if (const int32* Found = EdgeIndex.Find(Key))
			{
				FEdgeEntry& Entry = Edges[*Found];
				if ((N | Entry.Normal) < 0.9995 || T.Surface != Entry.Surface)
				{
					Entry.bCrease = true;
				}
				++Entry.Count;
			}
			else
			{
				EdgeIndex.Add(Key, Edges.Num());
				Edges.Add(FEdgeEntry{*E[0], *E[1], N, T.Surface, 1, false});
			}
		}
	}
	// Edges in the order they were first met, so the lines come out the same
	// in every run.
	const FVector Lift(0.0, 0.5, 0.0);
	for (const FEdgeEntry& E : Edges)
	{
		if (E.Count != 1 && !E.bCrease)
		{
			continue;
		}
		if (E.Surface == YelkCollisionSurface::Grass && E.Count != 1 && std::abs(E.Normal.Y) > 0.9999)
		{
			continue;
		}
		OutLines.Add(FYelkPhysicsLine{GameToEngine(E.A + Lift), GameToEngine(E.B + Lift), LineColour(E.Surface)});
	}
}

void AppendCircle(const FVector& Centre, const FVector& AxisU, const FVector& AxisV, double Radius, const FLinearColor& Colour,
	int32 Segments, TArray<FYelkPhysicsLine>& Out)
{
	const double Pi2 = 6.28318530717958647692;
	FVector Previous = Centre + AxisU * Radius;
	for (int32 I = 1; I <= Segments; ++I)
	{
		const double T = Pi2 * I / Segments;
		const FVector Next = Centre + (AxisU * std::cos(T) + AxisV * std::sin(T)) * Radius;
		Out.Add(FYelkPhysicsLine{Previous, Next, Colour});
		Previous = Next;
	}
}
