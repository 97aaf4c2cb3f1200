// Vegetation placement: the site of a track from its instances, the mesh
// library and the carmodfix tables.
#include "Environment/YelkVegSite.h"

#include "Math/Color.h"
#include "Track/YelkMeshBuffers.h"
#include "Track/YelkMeshLibrary.h"
#include "Track/YelkTrackFile.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
	using namespace YelkVeg;

	// Tile indices of coordinates: positions are clamped far outside the grid
	// first, so no coordinate of a file makes the conversion undefined.
	int32 TileIndex(double V)
	{
		return static_cast<int32>(std::floor(FMath::Clamp(V, -1e7, 1e7) / TileSize));
	}

	// The one or two tile indices a piece covers along one axis: a piece whose
	// position rounds to a tile border straddles both tiles.
	int32 Footprint(double V, int32 Out[2])
	{
		const double R = std::floor(FMath::Clamp(V, -1e7, 1e7) + 0.5);
		const int32 Rounded = static_cast<int32>(R);
		if (Rounded % 1024 == 0)
		{
			Out[0] = Rounded / 1024 - 1;
			Out[1] = Rounded / 1024;
			return 2;
		}
		Out[0] = TileIndex(V);
		return 1;
	}

	bool InGrid(int32 Column, int32 ZIndex)
	{
		return Column >= 0 && Column < GridSize && ZIndex >= 0 && ZIndex < GridSize;
	}

	int32 CellIndex(int32 Column, int32 ZIndex)
	{
		return (GridSize - 1 - ZIndex) * GridSize + Column;
	}

	struct FPending
	{
		int32 Code = 0;
		double X = 0.0;
		double Y = 0.0;
		double Z = 0.0;
		double Yaw = 0.0;
		double Scale = 0.0;
		int32 Index = 0;
		int32 Column = 0;
		int32 ZIndex = 0;
	};

	// What one placement run builds up.
	struct FPlacement
	{
		const FYelkMeshLibrary& Library;
		const FYelkCarModFix& Fix;
		FYelkVegSite& Site;
		TArray<FPending> Pending;
	};

	// A buffer triangle in game units relative to a cell centre.
	struct FGameTri
	{
		double X[3], H[3], Z[3];
		FColor Colour;
	};

	void ReadTriangles(const FYelkMeshBuffers& Buffers, TArray<FGameTri>& Out)
	{
		for (int32 K = 0; K + 2 < Buffers.Triangles.Num(); K += 3)
		{
			FGameTri T;
			for (int32 C = 0; C < 3; ++C)
			{
				const FVector& P = Buffers.Vertices[Buffers.Triangles[K + C]];
				T.X[C] = P.X / 5.0;
				T.Z[C] = P.Y / -5.0;
				T.H[C] = P.Z / 5.0;
			}
			T.Colour = Buffers.Colors[Buffers.Triangles[K]].ToFColor(true);
			Out.Add(T);
		}
	}

	// Green: G > 1.08 R and G > 1.05 B. Raised, flat green tops take grass;
	// other green is dropped; the rest is road unless it floats above 40.
	void ClassifyInto(FYelkVegCell& Cell, const TArray<FGameTri>& Tris)
	{
		for (const FGameTri& T : Tris)
		{
			const double R = T.Colour.R;
			const double G = T.Colour.G;
			const double B = T.Colour.B;
			const double Low = FMath::Min(T.H[0], FMath::Min(T.H[1], T.H[2]));
			const double High = FMath::Max(T.H[0], FMath::Max(T.H[1], T.H[2]));
			const FYelkVegTri Tri = FYelkVegTri::Make(T.X[0] - Cell.CenterX, T.Z[0] - Cell.CenterZ, T.H[0], T.X[1] - Cell.CenterX,
				T.Z[1] - Cell.CenterZ, T.H[1], T.X[2] - Cell.CenterX, T.Z[2] - Cell.CenterZ, T.H[2]);
			if (G > 1.08 * R && G > 1.05 * B)
			{
				if (High > 2.0 && High - Low < 12.0)
				{
					Cell.GreenTris.Add(Tri);
				}
			}
			else if (!(Low > 40.0))
			{
				Cell.RoadTris.Add(Tri);
			}
		}
	}

	void PlaceElement(FPlacement& P, const FYelkTrackInstance& Instance)
	{
		FYelkMeshBuffers Buffers;
		const double X = Instance.Position.X;
		const double Z = Instance.Position.Z;
		if (!AppendLibraryMesh(P.Library, Instance.Mesh, Instance.QuarterTurns, FVector(X, 0.0, Z), Buffers, FVector::ZeroVector, nullptr))
		{
			return;
		}
		TArray<FGameTri> Tris;
		ReadTriangles(Buffers, Tris);
		int32 Columns[2];
		int32 ZIndices[2];
		const int32 NumColumns = Footprint(X, Columns);
		const int32 NumZ = Footprint(Z, ZIndices);
		const int32* Mark = P.Fix.Marks.Find(Instance.Mesh);

		// Every covered tile takes all of the element's triangles.
		for (int32 ZK = 0; ZK < NumZ; ++ZK)
		{
			for (int32 CK = 0; CK < NumColumns; ++CK)
			{
				if (!InGrid(Columns[CK], ZIndices[ZK]))
				{
					continue;
				}
				FYelkVegCell& Cell = P.Site.Cells[CellIndex(Columns[CK], ZIndices[ZK])];
				Cell.Occupied = true;
				if (Mark != nullptr)
				{
					Cell.VegMark = FMath::Max(Cell.VegMark, *Mark);
				}
				ClassifyInto(Cell, Tris);
			}
		}

		// Scenery objects the vegetation replaces.
		const double NaN = std::numeric_limits<double>::quiet_NaN();
		const FString& Mesh = Instance.Mesh;
		int32 SceneCode = 0;
		if (Mesh.Equals(TEXT("G2:palm"), ESearchCase::IgnoreCase)) SceneCode = CodeScenePalm;
		if (Mesh.Equals(TEXT("G2:cact"), ESearchCase::IgnoreCase)) SceneCode = CodeSceneCactus;
		if (Mesh.Equals(TEXT("G2:tree"), ESearchCase::IgnoreCase)) SceneCode = CodeTree;
		if (SceneCode != 0)
		{
			P.Pending.Add(FPending{ SceneCode, X, 0.0, Z, NaN, 0.0, 0, Columns[0], ZIndices[0] });
		}

		// The element's own tree places, turned with it.
		if (const TArray<FYelkVegPlace>* Places = P.Fix.Places.Find(Mesh))
		{
			const int32 Turns = Instance.QuarterTurns & 3;
			for (int32 K = 0; K < Places->Num(); ++K)
			{
				const FYelkVegPlace& Place = (*Places)[K];
				double A = Place.PosX;
				double B = Place.PosZ;
				YelkMeshData::Turn(Turns, A, B);
				const double Yaw = std::isnan(Place.YawDeg) ? NaN : Place.YawDeg * std::numbers::pi / 180.0 - Turns * std::numbers::pi / 2.0;
				P.Pending.Add(FPending{ SpeciesCode(Place.Kind), X + A, Place.PosY, Z + B, Yaw, Place.Scale, K + 1, Columns[0], ZIndices[0] });
			}
		}
	}

	void PlaceTerrain(FPlacement& P, const FYelkTrackInstance& Instance)
	{
		int32 Columns[2];
		int32 ZIndices[2];
		Footprint(Instance.Position.X, Columns);
		Footprint(Instance.Position.Z, ZIndices);
		if (!InGrid(Columns[0], ZIndices[0]))
		{
			return;
		}
		FYelkVegCell& Cell = P.Site.Cells[CellIndex(Columns[0], ZIndices[0])];
		if (Instance.Mesh.Equals(TEXT("G2:high"), ESearchCase::IgnoreCase))
		{
			Cell.TerrainKind = FYelkVegCell::TerrainPlateau;
			return;
		}
		if (Instance.Mesh.Equals(TEXT("G2:lake"), ESearchCase::IgnoreCase))
		{
			Cell.TerrainKind = FYelkVegCell::TerrainLake;
			return;
		}
		// Placed at the origin: the piece's own coordinates are relative to the tile centre.
		FYelkMeshBuffers Buffers;
		if (!AppendLibraryMesh(P.Library, Instance.Mesh, Instance.QuarterTurns, FVector::ZeroVector, Buffers, FVector::ZeroVector, nullptr))
		{
			return;
		}
		TArray<FGameTri> Tris;
		ReadTriangles(Buffers, Tris);
		if (Instance.Mesh.Equals(TEXT("G2:lakc"), ESearchCase::IgnoreCase))
		{
			Cell.TerrainKind = FYelkVegCell::TerrainLakeCorner;
			for (const FGameTri& T : Tris)
			{
				Cell.RoadTris.Add(FYelkVegTri::Make(T.X[0], T.Z[0], 0, T.X[1], T.Z[1], 0, T.X[2], T.Z[2], 0));
			}
			return;
		}
		Cell.TerrainKind = FYelkVegCell::TerrainOther;
		for (const FGameTri& T : Tris)
		{
			for (int32 C = 0; C < 3; ++C)
			{
				Cell.SlopeVertices.Add(FVector(T.X[C], T.H[C], T.Z[C]));
			}
		}
	}

	void ClassifyCells(FYelkVegSite& Site)
	{
		for (FYelkVegCell& Cell : Site.Cells)
		{
			switch (Cell.TerrainKind)
			{
			case FYelkVegCell::TerrainPlain:
			case FYelkVegCell::TerrainLakeCorner:
				Cell.Class = FYelkVegCell::ClassFlat;
				Cell.BaseHeight = 0.0;
				break;
			case FYelkVegCell::TerrainPlateau:
				Cell.Class = FYelkVegCell::ClassPlateau;
				Cell.BaseHeight = Site.Hill;
				break;
			case FYelkVegCell::TerrainOther:
				Cell.Class = FYelkVegCell::ClassSlope;
				Cell.BaseHeight = 0.0;
				break;
			default:
				Cell.Class = FYelkVegCell::ClassNone;
				Cell.BaseHeight = 0.0;
				Cell.RoadTris.Empty();
				Cell.GreenTris.Empty();
				break;
			}
		}
		// Chebyshev rings 0, 1, 2 around every tile for the nearest element.
		for (FYelkVegCell& Cell : Site.Cells)
		{
			const int32 ZIndex = GridSize - 1 - Cell.Row;
			for (int32 D = 0; D <= 2 && Cell.ElementDistance == NoElementNear; ++D)
			{
				for (int32 DZ = -D; DZ <= D && Cell.ElementDistance == NoElementNear; ++DZ)
				{
					for (int32 DX = -D; DX <= D; ++DX)
					{
						const int32 C = Cell.TileX + DX;
						const int32 ZI = ZIndex + DZ;
						if (InGrid(C, ZI) && Site.Cells[CellIndex(C, ZI)].Occupied)
						{
							Cell.ElementDistance = D;
							break;
						}
					}
				}
			}
		}
	}
}

TSharedPtr<FYelkVegSite> BuildVegSite(const FYelkMeshLibrary& Library, const FJsonObject& Track, const FYelkCarModFix& Fix)
{
	TSharedPtr<FYelkVegSite> Site = MakeShared<FYelkVegSite>();
	double Hill = 0.0;
	if (Track.TryGetNumberField(TEXT("hill"), Hill) && std::isfinite(Hill))
	{
		Site->Hill = FMath::Clamp(Hill, -1e6, 1e6);
	}
	double Horizon = 0.0;
	if (Track.TryGetNumberField(TEXT("horizon"), Horizon))
	{
		Site->Horizon = YelkTrackFile::TruncateToInt(Horizon);
	}

	// The 900 cells.
	Site->Cells.SetNum(NumCells);
	for (int32 Row = 0; Row < GridSize; ++Row)
	{
		for (int32 X = 0; X < GridSize; ++X)
		{
			FYelkVegCell& Cell = Site->Cells[Row * GridSize + X];
			Cell.TileX = X;
			Cell.Row = Row;
			Cell.CenterX = X * TileSize + HalfTile;
			Cell.CenterZ = (GridSize - 1 - Row) * TileSize + HalfTile;
		}
	}

	// The instances: elements mark tiles and classify surfaces, terrain sets the ground kind.
	FPlacement Placement{ Library, Fix, *Site, {} };
	for (const FYelkTrackInstance& Instance : YelkTrackFile::ReadInstances(Track))
	{
		if (YelkTrackFile::IsKind(Instance, TEXT("terrain")))
		{
			PlaceTerrain(Placement, Instance);
		}
		else
		{
			PlaceElement(Placement, Instance);
		}
	}
	ClassifyCells(*Site);

	// The pending items; a plateau under an item's first tile lifts it.
	for (const FPending& Item : Placement.Pending)
	{
		const bool bLift = InGrid(Item.Column, Item.ZIndex) &&
			Site->Cells[CellIndex(Item.Column, Item.ZIndex)].TerrainKind == FYelkVegCell::TerrainPlateau;
		FYelkVegItem Out;
		Out.Code = Item.Code;
		// Columns come from clamped positions, so these stay far inside int32.
		Out.KeyA = Item.Column + 100 * Item.Index;
		Out.KeyB = GridSize - 1 - Item.ZIndex;
		Out.X = Item.X;
		Out.Y = Item.Y + (bLift ? Site->Hill : 0.0);
		Out.Z = Item.Z;
		Out.Yaw = Item.Yaw;
		Out.Scale = Item.Scale;
		Site->Items.Add(Out);
	}
	return Site;
}
