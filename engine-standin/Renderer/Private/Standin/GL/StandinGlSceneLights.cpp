/*
 * Hands a scene's view and lights to a shader program and works out which lights touch a given
 * primitive. Both functions cap the light list at the same limit and walk it in the same order, so
 * a light's index is both its slot in the uniform arrays and its bit in the mask. Changing the
 * order or the cap in one of them would make masks select the wrong lights.
 */
#include "Standin/GL/StandinGlSceneLights.h"

#include "Standin/GL/StandinGlShaders.h"

#include <cstring>

namespace
{
	// As many as StandinGlLights.glsl holds.
	constexpr int32 MaxLights = 16;

	// One shared channel is enough; a set with no channel on meets nothing.
	bool ChannelsMeet(const FLightingChannels& A, const FLightingChannels& B)
	{
		return (A.bChannel0 && B.bChannel0) || (A.bChannel1 && B.bChannel1) || (A.bChannel2 && B.bChannel2);
	}
}

void YelkSetGlSceneUniforms(GLuint Program, const FYelkRenderScene& Scene, const FYelkViewAxes& Axes, const FVector& AnchorToEye, float NearPlane)
{
	// glUniform calls act on the current program, so this has to come before them.
	glUseProgram(Program);
	YelkSetGlUniform(Program, "uViewRight", Axes.Right);
	YelkSetGlUniform(Program, "uViewUp", Axes.Up);
	YelkSetGlUniform(Program, "uViewForward", Axes.Forward);
	// The reciprocals let the shader multiply: a 90 degree field has a half-angle tangent of 1 and
	// gives 1. Neither tangent may be zero.
	glUniform2f(glGetUniformLocation(Program, "uInverseTanHalf"), float(1.0 / Axes.TanHalfX), float(1.0 / Axes.TanHalfY));
	YelkSetGlUniform(Program, "uNear", NearPlane);
	YelkSetGlUniform(Program, "uAnchorToEye", AnchorToEye);
	YelkSetGlUniform(Program, "uSkyAmbient", Scene.SkyAmbient);
	const int32 Count = FMath::Min(Scene.Lights.Num(), MaxLights);
	YelkSetGlUniform(Program, "uNumLights", Count);
	// Slots past Count stay zero, since the uploads below send all MaxLights entries.
	float Radiance[MaxLights][4] = {};
	float Direction[MaxLights][3] = {};
	float Position[MaxLights][4] = {};
	float Cone[MaxLights][3] = {};
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const FYelkSceneLight& Light = Scene.Lights[Index];
		// Subtracted before the cast to float, so precision goes to the distance from the eye and
		// not to large world coordinates.
		const FVector Eye = Light.Position - Axes.Location;
		// The kind travels in the radiance's fourth component: 0 directional, 1 point, 2 for the
		// rest.
		const float Kind = Light.Kind == FYelkSceneLight::EKind::Directional ? 0.0f : Light.Kind == FYelkSceneLight::EKind::Point ? 1.0f
																																  : 2.0f;
		const float R[4] = { float(Light.Radiance.X), float(Light.Radiance.Y), float(Light.Radiance.Z), Kind };
		const float D[3] = { float(Light.Direction.X), float(Light.Direction.Y), float(Light.Direction.Z) };
		const float P[4] = { float(Eye.X), float(Eye.Y), float(Eye.Z), float(Light.Radius) };
		const float C[3] = { float(Light.FalloffExponent), float(Light.CosInner), float(Light.CosOuter) };
		std::memcpy(Radiance[Index], R, sizeof(R));
		std::memcpy(Direction[Index], D, sizeof(D));
		std::memcpy(Position[Index], P, sizeof(P));
		std::memcpy(Cone[Index], C, sizeof(C));
	}
	glUniform4fv(glGetUniformLocation(Program, "uLightRadiance"), MaxLights, &Radiance[0][0]);
	glUniform3fv(glGetUniformLocation(Program, "uLightDirection"), MaxLights, &Direction[0][0]);
	glUniform4fv(glGetUniformLocation(Program, "uLightPosition"), MaxLights, &Position[0][0]);
	glUniform3fv(glGetUniformLocation(Program, "uLightCone"), MaxLights, &Cone[0][0]);
}

int32 YelkGlLightMaskOf(const FYelkRenderScene& Scene, const FLightingChannels& Channels)
{
	int32 Mask = 0;
	for (int32 Index = 0; Index < FMath::Min(Scene.Lights.Num(), MaxLights); ++Index)
	{
		if (ChannelsMeet(Scene.Lights[Index].Channels, Channels))
		{
			// Lights 0 and 2 meeting the channels give 1 | 4 = 5.
			Mask |= 1 << Index;
		}
	}
	return Mask;
}
