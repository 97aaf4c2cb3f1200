// The world's text render components in a picture of the software renderer:
// each registered, visible one (of a shown actor) whose location lies in
// front of the view is drawn facing the viewer, its height the component's
// world size seen at that depth, in the stand-in's bold font and its colour,
// aligned to the projected location by its horizontal and vertical
// alignment. Texts are drawn over the scene, after it and before the user
// interface, without a depth test (what stands in front does not hide
// them); one smaller than 4 pixels is left out as unreadable.
#pragma once

#include "CoreMinimal.h"
#include "Standin/StandinRenderer.h"

class UWorld;

void YelkPaintTextRenders(const UWorld* World, const FYelkStandinView& View, FYelkStandinImage& InOutImage);
