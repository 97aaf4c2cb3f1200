// The picture from the drawn scene, as the software renderer resolves it:
// fog on what was drawn (by the distance its alpha holds), the sky where
// nothing was, the post-process look, sRGB bytes; then the user interface,
// painted on black (uInk) and on white, whose difference (uThrough) is how
// much of the scene shows through it in each channel.
uniform sampler2D uScene;
uniform sampler2D uInk;
uniform sampler2D uThrough;
uniform ivec2 uSize;
// The drawn rectangle, rows from the top: x, y, width, height.
uniform ivec4 uRect;
uniform vec3 uViewRight;
uniform vec3 uViewUp;
uniform vec3 uViewForward;
uniform vec2 uTanHalf;
uniform float uEyeHeight;

uniform bool uFog;
uniform float uFogHeight;
uniform float uFogExtinction;
uniform float uFogFalloff;
uniform float uFogStart;
uniform float uFogMaxOpacity;
uniform vec3 uFogColor;

uniform bool uSky;
uniform float uSkyBrightness;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyZenith;
uniform float uGroundHaze;

uniform bool uLook;
uniform float uExposure;
uniform float uSaturation;
uniform vec3 uTint;

out vec4 oColor;

float FogOpacity(float Distance, float Rise)
{
	float Fogged = Distance - uFogStart;
	if (Fogged <= 0.0 || Distance <= 0.0)
	{
		return 0.0;
	}
	float StartHeight = uEyeHeight + Rise * (uFogStart / Distance);
	float RiseInFog = Rise * (Fogged / Distance);
	float Exponent = clamp(-uFogFalloff * (StartHeight - uFogHeight), -80.0, 80.0);
	float Start = uFogExtinction * exp(Exponent);
	float K = uFogFalloff * RiseInFog;
	float Mean = abs(K) < 1e-4 ? 1.0 - 0.5 * K : (1.0 - exp(-clamp(K, -80.0, 80.0))) / K;
	return min(1.0 - exp(-Start * Fogged * Mean), uFogMaxOpacity);
}

vec3 SkyColor(float Elevation)
{
	if (Elevation < 0.0)
	{
		return uSkyHorizon * uGroundHaze;
	}
	float T = min(Elevation, 1.0);
	return uSkyHorizon + (uSkyZenith - uSkyHorizon) * (T * (2.0 - T));
}

vec3 ApplyLook(vec3 Linear)
{
	vec3 Exposed = Linear * uExposure;
	float Luminance = dot(Exposed, vec3(0.3, 0.59, 0.11));
	return (vec3(Luminance) + (Exposed - vec3(Luminance)) * uSaturation) * uTint;
}

vec3 Encode(vec3 Linear)
{
	vec3 C = clamp(Linear, 0.0, 1.0);
	vec3 Low = C * 12.92;
	vec3 High = 1.055 * pow(C, vec3(1.0 / 2.4)) - 0.055;
	return mix(High, Low, vec3(lessThanEqual(C, vec3(0.0031308))));
}

void main()
{
	ivec2 Pixel = ivec2(gl_FragCoord.xy);
	// Rows from the top, as the interface was painted.
	ivec2 Painted = ivec2(Pixel.x, uSize.y - 1 - Pixel.y);
	vec3 Scene = vec3(0.0);
	if (Painted.x >= uRect.x && Painted.x < uRect.x + uRect.z && Painted.y >= uRect.y && Painted.y < uRect.y + uRect.w)
	{
		float NX = (float(Painted.x - uRect.x) + 0.5) / float(uRect.z) * 2.0 - 1.0;
		float NY = 1.0 - (float(Painted.y - uRect.y) + 0.5) / float(uRect.w) * 2.0;
		vec3 Ray = uViewForward + uViewRight * (NX * uTanHalf.x) + uViewUp * (NY * uTanHalf.y);
		vec4 Drawn = texelFetch(uScene, Pixel, 0);
		vec3 Color = vec3(0.0);
		if (Drawn.a > 0.0)
		{
			Color = Drawn.rgb;
			if (uFog)
			{
				Color += (uFogColor - Color) * FogOpacity(length(Ray) * Drawn.a, Ray.z * Drawn.a);
			}
		}
		else if (uSky)
		{
			Color = SkyColor(Ray.z / length(Ray)) * uSkyBrightness;
		}
		if (uLook)
		{
			Color = ApplyLook(Color);
		}
		Scene = floor(Encode(Color) * 255.0 + 0.5) / 255.0;
	}
	vec3 Ink = texelFetch(uInk, Painted, 0).rgb;
	vec3 Through = texelFetch(uThrough, Painted, 0).rgb;
	oColor = vec4(Ink + Through * Scene, 1.0);
}
