// The world's debug lines for the OpenGL back end: each line cut at the near
// plane and widened on screen into a quad of its width in pixels (1 up to a
// thickness of 1, else the thickness rounded, at most 16), as two triangles
// in clip space. World lines are drawn where no surface is nearer,
// foreground lines over everything.
#pragma once

#include "Standin/StandinScene.h"

#include <vector>

struct FYelkGlLineCorner
{
	float Clip[4];
	float Color[3];
};

struct FYelkGlLines
{
	std::vector<FYelkGlLineCorner> World;
	std::vector<FYelkGlLineCorner> Foreground;
};

void YelkBuildGlLines(const UWorld& World, const FYelkViewAxes& Axes, const FYelkDrawnRect& Rect, float NearPlane, FYelkGlLines& Out);
