// The world's text render components in a picture of the software renderer:
// each registered, visible one (of a shown actor) whose location lies in
// front of the view is drawn facing the viewer, its height the component's
// world size seen at that depth, in the stand-in's bold font and its colour,
// aligned to the projected location by its horizontal and vertical
// alignment. Texts are drawn over the scene, after it and before the user
// interface; one smaller than 4 pixels is left out as unreadable.
//
// With the scene's view depths (YelkRenderStandinView's OutViewDepth) a text
// is hidden where a surface stands nearer than its location: the farthest
// texts are drawn first, and each of its pixels shows only where the scene
// lies at least as far as the text, less a margin (1 % of its depth and 10
// units), so a text on the face of its own board or cloth stays whole.
// Without them every text is drawn over everything.
#pragma once

#include "CoreMinimal.h"
#include "Standin/StandinRenderer.h"

class UWorld;

void YelkPaintTextRenders(const UWorld* World, const FYelkStandinView& View, FYelkStandinImage& InOutImage,
	const TArray<double>* ViewDepth = nullptr);
