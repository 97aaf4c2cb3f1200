// A mesh section's pixel: its corners' light plus the lights at points,
// which light a small patch of a large face (per pixel here, where the
// software renderer cuts the faces near them). Opaque pixels keep their
// distance along the view axis in alpha for the fog; blended ones give their
// alpha times the section's opacity.
in vec3 vEye;
in vec3 vNormal;
in vec3 vColor;
in vec3 vLight;
in float vAlpha;

uniform bool uLit;
uniform bool uLocalLights;
uniform bool uBlended;
uniform float uOpacity;

out vec4 oColor;

void main()
{
	vec3 Light = vLight;
	if (uLit && uLocalLights)
	{
		float Length = length(vNormal);
		if (Length > 0.0)
		{
			Light += LocalLights(vEye, vNormal / Length);
		}
	}
	vec3 Color = vColor * Light;
	oColor = uBlended ? vec4(Color, vAlpha * uOpacity) : vec4(Color, 1.0 / gl_FragCoord.w);
}
