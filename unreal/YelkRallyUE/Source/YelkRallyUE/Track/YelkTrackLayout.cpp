/*
 * Builds and caches a top view of a track: a raster of how much of each cell is covered by road
 * pieces, the finish position and a list of viewpoints beside the road. GetTrackLayout answers
 * from the cache or calls BuildLayout, which places each piece with AppendLibraryMesh and draws
 * its flat enough faces into a fine grid. That grid is averaged down to the occupancy raster, and
 * only then can PlaceViewpoints run, because Score reads the raster. Engine X runs from 0 to
 * WorldSize and engine Y from -WorldSize to 0, so row 0 lies at Y = -WorldSize.
 */
#include "Track/YelkTrackLayout.h"
#include "GameData/YelkJsonFile.h"

#include "Misc/FileHelper.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Track/YelkMeshLibrary.h"
#include "Track/YelkTrackFile.h"

#include <cmath>

namespace
{
	constexpr int32 Resolution = 2048;
	// Two fine cells per raster cell in each direction give every raster cell five possible cover
	// levels instead of two.
	constexpr int32 FineSize = 2 * Resolution;
	// Faces steeper than this (the up component of their first corner's
	// normal below it) are walls, not road.
	constexpr double MinUp = 0.35;
	constexpr double ViewpointHeight = 450.0;
	constexpr double ScoreStep = 300.0;
	constexpr double OutsidePenalty = 100.0;
	constexpr double MergeDistanceSquared = 10000.0;

	TMap<FString, TSharedPtr<const FYelkTrackLayout>>& Cache()
	{
		static TMap<FString, TSharedPtr<const FYelkTrackLayout>> Layouts;
		return Layouts;
	}

	// A grid index from a coordinate in cells, or -1 outside 0 .. Size - 1
	// (NaN and infinities included).
	int32 CellIndex(double Cells, int32 Size)
	{
		// The range is tested while the value is still floating point, so the cast is always
		// defined. With Size 2048, both -0.2 and 2048.0 give -1.
		const double Floor = std::floor(Cells);
		return (Floor >= 0.0 && Floor < Size) ? static_cast<int32>(Floor) : -1;
	}

	// Road-bearing faces of the buffers into the fine grid.
	void RasterizeFaces(const FYelkMeshBuffers& Buffers, double WorldSize, double Scale, TArray<uint8>& Fine)
	{
		for (int32 Index = 0; Index + 2 < Buffers.Triangles.Num(); Index += 3)
		{
			const int32 I0 = Buffers.Triangles[Index];
			const int32 I1 = Buffers.Triangles[Index + 1];
			const int32 I2 = Buffers.Triangles[Index + 2];
			// For a unit normal, 0.35 means a slope of about 69.5 degrees. The absolute value lets
			// faces that point down count as well.
			if (std::fabs(Buffers.Normals[I0].Z) < MinUp)
			{
				continue;
			}
			auto ToFine = [&](int32 I) {
				// Adding WorldSize moves Y into 0 .. WorldSize. In a default world of 153600 units
				// a fine cell is 37.5 units wide, so (37500, -76800) falls at column 1000, row
				// 2048.
				const FVector& V = Buffers.Vertices[I];
				return FVector2D(V.X * Scale, (WorldSize + V.Y) * Scale);
			};
			RasterizeTriangle(Fine, FineSize, ToFine(I0), ToFine(I1), ToFine(I2));
		}
	}

	// The road cover around a point (engine units), plus the penalty for a
	// point outside the world.
	double Score(const FYelkTrackLayout& Layout, double X, double Y)
	{
		// Lower is better. The 25 samples reach 600 units to each side and add at most 1 each, so
		// the penalty of 100 ranks any point outside the world behind every point inside it.
		// Samples that miss the raster add nothing.
		double Sum = 0.0;
		for (int32 K = -2; K <= 2; ++K)
		{
			const int32 Row = CellIndex(Layout.Resolution * (Y + ScoreStep * K + Layout.WorldSize) / Layout.WorldSize, Layout.Resolution);
			for (int32 L = -2; L <= 2; ++L)
			{
				const int32 Column = CellIndex(Layout.Resolution * (X + ScoreStep * L) / Layout.WorldSize, Layout.Resolution);
				if (Row >= 0 && Column >= 0)
				{
					Sum += Layout.Occupancy[Row * Layout.Resolution + Column] / 255.0;
				}
			}
		}
		if (X < 0.0 || X > Layout.WorldSize || Y > 0.0 || Y < -Layout.WorldSize)
		{
			Sum += OutsidePenalty;
		}
		return Sum;
	}

	// The candidates' best diagonal points, raised, without near repeats.
	void PlaceViewpoints(FYelkTrackLayout& Layout, const TArray<FVector>& Candidates, double Tile)
	{
		// Four tenths of a tile in engine units, 2048 for the default tile of 1024. The two bits
		// of J choose the sign for X and Y.
		const double M = Tile * 5.0 * 0.4;
		for (const FVector& Candidate : Candidates)
		{
			double BestScore = 0.0;
			FVector Best;
			for (int32 J = 0; J < 4; ++J)
			{
				const double X = (J & 1) ? Candidate.X + M : Candidate.X - M;
				const double Y = (J & 2) ? Candidate.Y + M : Candidate.Y - M;
				const double PointScore = Score(Layout, X, Y);
				// The first point is taken unconditionally to give BestScore a start; on a tie the
				// earlier point stays.
				if (J == 0 || PointScore < BestScore)
				{
					BestScore = PointScore;
					Best = FVector(X, Y, Candidate.Z + ViewpointHeight);
				}
			}
			bool bNearEarlier = false;
			for (const FVector& Earlier : Layout.Viewpoints)
			{
				// Points less than 100 units apart on the ground count as the same, whatever their
				// height. The earlier candidate wins, so the result depends on the file's order.
				bNearEarlier |= (Earlier - Best).SizeSquared2D() < MergeDistanceSquared;
			}
			if (!bNearEarlier)
			{
				Layout.Viewpoints.Add(Best);
			}
		}
	}

	TSharedPtr<FYelkTrackLayout> BuildLayout(const FString& Track)
	{
		// The library and the track file.
		FString Ignored;
		TSharedPtr<const FYelkMeshLibrary> Library = GetMeshLibrary(Ignored);
		if (!Library.IsValid())
		{
			return nullptr;
		}
		FString Text;
		TSharedPtr<FJsonObject> File;
		if (!YelkReadGameDataFile(YelkTrackFile::PathFor(Library->Folder, Track), Text, YelkMaxTrackFileBytes) ||
			!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), File) || !File.IsValid())
		{
			return nullptr;
		}
		// The layout's size.
		TSharedPtr<FYelkTrackLayout> Layout = MakeShared<FYelkTrackLayout>();
		Layout->Name = Track;
		Layout->Resolution = Resolution;
		int32 Tiles = 30;
		int32 Unused = 30;
		// Only the first tile count is used, which makes the world square. Count and tile size are
		// both above zero, so WorldSize is a valid divisor.
		YelkTrackFile::ReadTiles(*File, 1, Tiles, Unused);
		const double Tile = YelkTrackFile::ReadTileSize(*File);
		Layout->WorldSize = Tiles * Tile * 5.0;

		// The fine grid, twice the raster's resolution.
		TArray<uint8> Fine;
		Fine.SetNumZeroed(FineSize * FineSize);
		const double Scale = FineSize / Layout->WorldSize;
		TArray<FVector> Candidates;
		for (const FYelkTrackInstance& Instance : YelkTrackFile::ReadInstances(*File))
		{
			const FVector EnginePosition(5.0 * Instance.Position.X, -5.0 * Instance.Position.Z, 5.0 * Instance.Position.Y);
			// Checked before terrain is skipped, so a finish mesh of any kind counts. With
			// several, the last in the file sets the location.
			if (YelkTrackFile::IsFinish(Instance.Mesh))
			{
				Layout->bHasFinish = true;
				Layout->FinishLocation = EnginePosition;
			}
			if (YelkTrackFile::IsKind(Instance, TEXT("terrain")))
			{
				continue;
			}
			FYelkMeshBuffers Main;
			FYelkMeshBuffers Road;
			// A piece without a single road-grey triangle is left out entirely. Once it has one,
			// its other faces are drawn too, so everything on it that is not a wall counts as
			// cover.
			if (!AppendLibraryMesh(*Library, Instance.Mesh, Instance.QuarterTurns, Instance.Position, Main, FVector::ZeroVector, &Road) ||
				Road.NumTriangles() == 0)
			{
				continue;
			}
			RasterizeFaces(Road, Layout->WorldSize, Scale, Fine);
			RasterizeFaces(Main, Layout->WorldSize, Scale, Fine);
			if (YelkTrackFile::IsKind(Instance, TEXT("elem")))
			{
				Candidates.Add(EnginePosition);
			}
		}

		// Each raster cell: the covered share of its four fine cells.
		Layout->Occupancy.SetNumZeroed(Resolution * Resolution);
		for (int32 I = 0; I < Resolution; ++I)
		{
			const uint8* Top = &Fine[(2 * I) * FineSize];
			const uint8* Bottom = &Fine[(2 * I + 1) * FineSize];
			for (int32 J = 0; J < Resolution; ++J)
			{
				// Fine cells hold 0 or 1, so the sum is 0 to 4 and the stored value is 0, 63, 127,
				// 191 or 255.
				const int32 Sum = Top[2 * J] + Top[2 * J + 1] + Bottom[2 * J] + Bottom[2 * J + 1];
				Layout->Occupancy[I * Resolution + J] = static_cast<uint8>(Sum * 255 / 4);
			}
		}
		PlaceViewpoints(*Layout, Candidates, Tile);
		return Layout;
	}
}

TSharedPtr<const FYelkTrackLayout> GetTrackLayout(const FString& Track)
{
	// Map keys of type FString compare without case, so two spellings of a track share one layout.
	// A failed build is not stored, and the next call tries again.
	if (const TSharedPtr<const FYelkTrackLayout>* Cached = Cache().Find(Track))
	{
		return *Cached;
	}
	TSharedPtr<const FYelkTrackLayout> Layout = BuildLayout(Track);
	if (Layout.IsValid())
	{
		Cache().Add(Track, Layout);
	}
	return Layout;
}

// Sets the cells whose centre lies in the triangle to 1 and leaves the rest as they are, so
// repeated calls build up a union. A sliver that passes between centres marks nothing.
void RasterizeTriangle(TArray<uint8>& Grid, int32 Size, const FVector2D& P0, const FVector2D& P1, const FVector2D& P2)
{
	if (Size < 1 || Grid.Num() < Size * Size)
	{
		return;
	}
	double X0 = P0.X, Y0 = P0.Y, X1 = P1.X, Y1 = P1.Y, X2 = P2.X, Y2 = P2.Y;
	// Degenerate (or not finite): nothing.
	const double H = (X1 - X0) * (Y2 - Y0) - (X2 - X0) * (Y1 - Y0);
	// H is twice the signed area. Written as a negated >=, the test is also true for NaN, which a
	// plain < would let through.
	if (!(std::fabs(H) >= 1e-6) || !std::isfinite(H))
	{
		return;
	}
	// Bounding box, clamped to the grid while still in floating point.
	const double MinX = FMath::Max(0.0, std::floor(FMath::Min(X0, FMath::Min(X1, X2))));
	const double MaxX = FMath::Min(double(Size - 1), std::ceil(FMath::Max(X0, FMath::Max(X1, X2))));
	const double MinY = FMath::Max(0.0, std::floor(FMath::Min(Y0, FMath::Min(Y1, Y2))));
	const double MaxY = FMath::Min(double(Size - 1), std::ceil(FMath::Max(Y0, FMath::Max(Y1, Y2))));
	// A triangle wholly off the grid ends here: left of it, for example, MaxX is negative while
	// MinX is 0.
	if (!(MinX <= MaxX) || !(MinY <= MaxY))
	{
		return;
	}
	// One winding for the edge tests.
	if (H < 0.0)
	{
		// Swapping two corners flips the sign of H. For (0,0), (0,4), (4,0) H is -16; after the
		// swap the centre (0.5, 0.5) gives edge values 2, 12 and 2, all positive inside.
		std::swap(X1, X2);
		std::swap(Y1, Y2);
	}
	const int32 C0 = static_cast<int32>(MinX);
	const int32 C1 = static_cast<int32>(MaxX);
	const int32 R0 = static_cast<int32>(MinY);
	const int32 R1 = static_cast<int32>(MaxY);
	for (int32 Row = R0; Row <= R1; ++Row)
	{
		const double R = Row + 0.5;
		for (int32 Column = C0; Column <= C1; ++Column)
		{
			const double C = Column + 0.5;
			const double E0 = (R - Y0) * (X1 - X0) - (C - X0) * (Y1 - Y0);
			const double E1 = (R - Y1) * (X2 - X1) - (Y2 - Y1) * (C - X1);
			const double E2 = (X0 - X2) * (R - Y2) - (Y0 - Y2) * (C - X2);
			// Zero counts as inside, so a centre exactly on an edge shared by two triangles is
			// marked and leaves no gap between them.
			if (E0 >= 0.0 && E1 >= 0.0 && E2 >= 0.0)
			{
				Grid[Row * Size + Column] = 1;
			}
		}
	}
}
