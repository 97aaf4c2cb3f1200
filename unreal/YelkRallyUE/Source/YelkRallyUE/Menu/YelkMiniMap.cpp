#include "Menu/YelkMiniMap.h"

#include "Common/YelkMenuStyle.h"
#include "Rendering/DrawElements.h"
#include "Track/YelkTrackLayout.h"

void SYelkMiniMap::SetTrack(const FString& TrackId)
{
	const TSharedPtr<const FYelkTrackLayout> Layout = GetTrackLayout(TrackId);
	SetLayout(Layout.Get());
}

void SYelkMiniMap::SetLayout(const FYelkTrackLayout* Layout)
{
	Cells.Init(0, CellsPerSide * CellsPerSide);
	bHasData = false;
	if (Layout == nullptr || Layout->Resolution <= 0)
	{
		return;
	}
	const int32 N = Layout->Resolution;
	if (static_cast<int64>(Layout->Occupancy.Num()) < static_cast<int64>(N) * N)
	{
		return;
	}
	bHasData = true;
	// Cell r covers raster rows floor(r N / 90) .. floor((r + 1) N / 90) - 1
	// (at least its first row), so the whole raster shows: whole blocks of
	// N / 90 would leave the far 68 rows and columns of a 2048 raster out.
	// Every third pixel of a cell's span is sampled; a cell is road when any
	// sample is.
	const uint8* Raster = Layout->Occupancy.GetData();
	auto SpanStart = [N](int32 Cell) { return static_cast<int32>(static_cast<int64>(Cell) * N / CellsPerSide); };
	auto SpanEnd = [N, &SpanStart](int32 Cell) { return FMath::Max(SpanStart(Cell), static_cast<int32>(static_cast<int64>(Cell + 1) * N / CellsPerSide) - 1); };
	for (int32 Row = 0; Row < CellsPerSide; ++Row)
	{
		const int32 RowEnd = SpanEnd(Row);
		for (int32 Column = 0; Column < CellsPerSide; ++Column)
		{
			const int32 ColumnEnd = SpanEnd(Column);
			uint8 Value = 0;
			for (int32 Y = SpanStart(Row); Y <= RowEnd; Y += 3)
			{
				for (int32 X = SpanStart(Column); X <= ColumnEnd; X += 3)
				{
					Value = FMath::Max(Value, Raster[static_cast<int64>(Y) * N + X]);
				}
			}
			Cells[Row * CellsPerSide + Column] = Value;
		}
	}
}

int32 SYelkMiniMap::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
	FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	if (!bHasData)
	{
		return LayerId;
	}
	const FYelkMenuStyle& Style = GetMenuStyle();
	const FVector2D Size = AllottedGeometry.GetLocalSize();
	const double Side = FMath::Min(Size.X, Size.Y);
	const double Cell = Side / CellsPerSide;
	const double Left = (Size.X - Side) / 2.0;
	const double Top = (Size.Y - Side) / 2.0;
	bool bDrew = false;
	for (int32 Row = 0; Row < CellsPerSide; ++Row)
	{
		int32 Column = 0;
		while (Column < CellsPerSide)
		{
			if (Cells[Row * CellsPerSide + Column] < RoadThreshold)
			{
				++Column;
				continue;
			}
			const int32 First = Column;
			while (Column < CellsPerSide && Cells[Row * CellsPerSide + Column] >= RoadThreshold)
			{
				++Column;
			}
			// Half a unit of overlap hides the seams between runs and rows.
			const FVector2D Offset(Left + First * Cell, Top + Row * Cell);
			const FVector2D RunSize((Column - First) * Cell + 0.5, Cell + 0.5);
			FSlateDrawElement::MakeBox(OutDrawElements, static_cast<uint32>(LayerId + 1), AllottedGeometry.ToPaintGeometry(Offset, RunSize), &Style.WhiteBrush,
				ESlateDrawEffect::None, Style.TextColor);
			bDrew = true;
		}
	}
	return bDrew ? LayerId + 1 : LayerId;
}
