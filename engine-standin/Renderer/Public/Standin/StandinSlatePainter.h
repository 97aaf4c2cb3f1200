// The stand-in's painter of the user interface: draws a frame's Slate draw
// elements (Rendering/DrawElements.h) over a picture of the software
// renderer, in layer order (equal layers in paint order), each inside its
// clipping rectangle.
//
//   boxes         a plain box covers its rectangle, edges anti-aliased by
//                 the share of each pixel they cover; a rounded box fills its
//                 rounded outline (coverage from the distance to the edge)
//                 and then draws its outline inside the edge; a brush of no
//                 draw type draws nothing; an image brush with an 8-bit
//                 BGRA texture stretches it over the box (nearest texel,
//                 times the tint), other images draw as their tint
//   texts         glyphs of the stand-in's fonts (FreeType coverage) on
//                 whole pixels from the element's top left, the font's
//                 letter spacing between them; a drop shadow first, the
//                 same glyphs in its colour moved by its offset
//   lines         segments of the element's thickness, anti-aliased
// Colours are linear and turned into sRGB bytes; blending is "over" with
// the colour's alpha times the coverage, in the sRGB bytes. Plain IEEE
// arithmetic in a fixed order, so both compilers give the same pixels.
#pragma once

#include "CoreMinimal.h"
#include "Rendering/DrawElements.h"
#include "Standin/StandinRenderer.h"
#include "Templates/Function.h"

// Painted in bands of rows on the renderer's threads (Standin/StandinThreads.h):
// every pixel's result depends only on the elements and the pixel, and each
// band paints its rows element after element, so the picture is the same as
// painted whole on one thread.
void YelkPaintSlateElements(const FSlateWindowElementList& Elements, FYelkStandinImage& InOutImage);

// The rows [Top, Bottom) of a picture that one paint call may touch.
struct FYelkPaintRows
{
	int32 Top = 0;
	int32 Bottom = 0;
};
// Elements (in the order to paint them) painted into those rows only.
void YelkPaintSlateElementsInRows(const TArray<const FSlateDrawElement*>& Elements, FYelkStandinImage& InOutImage, const FYelkPaintRows& Rows);
// Calls Paint once for every band of rows of the picture, on the renderer's threads.
void YelkPaintInBands(const FYelkStandinImage& Image, const TFunction<void(const FYelkPaintRows& Rows)>& Paint);

// Elements made ready for painting a picture: their colours in sRGB, what
// their brushes sample, a text's glyphs looked up and placed, and the rows
// each may touch. Made once on the calling thread, so that the bands do
// not each repeat that work (nor queue on the font cache's lock).
class FYelkSlatePaintList
{
public:
	// Elements in the order to paint them; they must outlive the list.
	FYelkSlatePaintList(const TArray<const FSlateDrawElement*>& Elements, const FYelkStandinImage& Image);
	~FYelkSlatePaintList();
	FYelkSlatePaintList(const FYelkSlatePaintList&) = delete;
	FYelkSlatePaintList& operator=(const FYelkSlatePaintList&) = delete;

	int32 Num() const;
	// The rows of the picture element Index may touch (empty when none).
	FYelkPaintRows GetRows(int32 Index) const;
	// Paints element Index into the rows given only.
	void Paint(int32 Index, FYelkStandinImage& InOutImage, const FYelkPaintRows& Rows) const;

	struct FPrepared;

private:
	TArray<FPrepared*> Prepared;
};

// Jobs painted in bands of rows on the renderer's threads: JobRows[Job]
// holds the rows job Job may touch; every band calls Paint(Job, its rows)
// for the jobs that reach it, in rising job order, so that each pixel sees
// the jobs in the same order as when the picture is painted whole.
void YelkPaintJobsInBands(
	const FYelkStandinImage& Image, const TArray<FYelkPaintRows>& JobRows, const TFunction<void(int32 Job, const FYelkPaintRows& Rows)>& Paint);

// A picture of the viewport size filled with one colour, for the user
// interface on its own.
FYelkStandinImage YelkMakeStandinImage(int32 Width, int32 Height, const FColor& Fill);
