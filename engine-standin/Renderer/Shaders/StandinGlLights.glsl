// The scene's lights as the software renderer lights a point: the sky
// light's ambient by the normal's height, directional lights by the facing,
// point and spot lights within their radius faded by (1 - (d/R)^2)^E and the
// spot's cone. Positions are relative to the eye. Only the lights whose bit
// is set in uLightMask (their channels meet the primitive's) count.
const int MaxLights = 16;
uniform int uNumLights;
uniform int uLightMask;
uniform vec3 uSkyAmbient;
// xyz the radiance, w the kind: 0 directional, 1 point, 2 spot.
uniform vec4 uLightRadiance[MaxLights];
// The way a directional light travels, or a spot's axis.
uniform vec3 uLightDirection[MaxLights];
// xyz the position, w the radius.
uniform vec4 uLightPosition[MaxLights];
// x the falloff exponent, y the inner cone's cosine, z the outer one's.
uniform vec3 uLightCone[MaxLights];

bool LightCounts(int Index)
{
	return ((uLightMask >> Index) & 1) != 0;
}

vec3 AmbientAndDirectional(vec3 Normal)
{
	vec3 Sum = uSkyAmbient * (0.75 + 0.25 * Normal.z);
	for (int Index = 0; Index < uNumLights; ++Index)
	{
		if (!LightCounts(Index) || uLightRadiance[Index].w != 0.0)
		{
			continue;
		}
		float Facing = -dot(Normal, uLightDirection[Index]);
		if (Facing > 0.0)
		{
			Sum += uLightRadiance[Index].xyz * Facing;
		}
	}
	return Sum;
}

vec3 LocalLights(vec3 Position, vec3 Normal)
{
	vec3 Sum = vec3(0.0);
	for (int Index = 0; Index < uNumLights; ++Index)
	{
		if (!LightCounts(Index) || uLightRadiance[Index].w == 0.0)
		{
			continue;
		}
		vec3 ToLight = uLightPosition[Index].xyz - Position;
		float Distance = length(ToLight);
		float Radius = uLightPosition[Index].w;
		if (Distance >= Radius || Distance <= 0.0)
		{
			continue;
		}
		vec3 L = ToLight / Distance;
		float Facing = dot(Normal, L);
		if (Facing <= 0.0)
		{
			continue;
		}
		float Ratio = Distance / Radius;
		float Fade = pow(max(1.0 - Ratio * Ratio, 0.0), uLightCone[Index].x);
		if (uLightRadiance[Index].w == 2.0)
		{
			float CosAngle = -dot(L, uLightDirection[Index]);
			if (CosAngle <= uLightCone[Index].z)
			{
				continue;
			}
			if (CosAngle < uLightCone[Index].y)
			{
				Fade *= (CosAngle - uLightCone[Index].z) / (uLightCone[Index].y - uLightCone[Index].z);
			}
		}
		Sum += uLightRadiance[Index].xyz * (Facing * Fade);
	}
	return Sum;
}

vec3 LightAt(vec3 Position, vec3 Normal)
{
	return AmbientAndDirectional(Normal) + LocalLights(Position, Normal);
}

// Clip space from a point relative to the eye: the picture's edges at ±W,
// W the distance along the view axis, nothing nearer than uNear.
uniform vec3 uViewRight;
uniform vec3 uViewUp;
uniform vec3 uViewForward;
uniform vec2 uInverseTanHalf;
uniform float uNear;

vec4 ClipOf(vec3 Eye)
{
	float W = dot(Eye, uViewForward);
	return vec4(dot(Eye, uViewRight) * uInverseTanHalf.x, dot(Eye, uViewUp) * uInverseTanHalf.y, W - 2.0 * uNear, W);
}
