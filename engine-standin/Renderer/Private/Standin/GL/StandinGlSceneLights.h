// The view and the scene's lights as the mesh and sprite programs take them
// (StandinGlLights.glsl): the view's axes and fields of view, the near plane,
// the sky light's ambient, and the first 16 lights, positions relative to
// the eye.
#pragma once

#include "Standin/StandinScene.h"

#include <epoxy/gl.h>

// Makes the program current and sets its view and lights; AnchorToEye moves
// the instances' anchor space to the eye.
void YelkSetGlSceneUniforms(GLuint Program, const FYelkRenderScene& Scene, const FYelkViewAxes& Axes, const FVector& AnchorToEye, float NearPlane);
// The lights (bit per light) whose channels meet a primitive's.
int32 YelkGlLightMaskOf(const FYelkRenderScene& Scene, const FLightingChannels& Channels);
