// The stand-in's painter of a HUD canvas: draws a canvas's items over a
// picture in the order they were drawn.
//
//   texts, tiles, textures   as the Slate painter draws a text, a plain box
//                            and an image box (the same pixels)
//   triangles                every pixel whose centre lies inside, the
//                            corners' linear colours and alphas blended by
//                            the centre's barycentric weights, then "over"
//                            in sRGB bytes; pixels on an edge two triangles
//                            share belong to exactly one of them, so a mesh
//                            of translucent triangles blends each pixel once;
//                            a textured list's pixels take the nearest texel
//                            at the interpolated UV (wrap, clamp or mirror by
//                            the texture) times that colour
// Plain IEEE arithmetic in a fixed order: both compilers give the same pixels.
#pragma once

#include "CoreMinimal.h"
#include "Standin/StandinRenderer.h"

class UCanvas;
class UWorld;

void YelkPaintCanvas(const UCanvas& Canvas, FYelkStandinImage& InOutImage);

// The first player's HUD drawn onto a canvas of the picture's size and
// painted over it (nothing when there is no player, HUD or bShowHUD).
void YelkPaintPlayerHud(const UWorld* World, FYelkStandinImage& InOutImage);
