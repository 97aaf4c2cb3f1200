// A mesh section's corner: placed by its instance's rows (local to
// anchor space, and the normals' rotation over the scale), lit per corner by the
// sky and the directional lights as the software renderer lights corners.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aEyeRow0;
layout(location = 4) in vec4 aEyeRow1;
layout(location = 5) in vec4 aEyeRow2;
layout(location = 6) in vec3 aNormalRow0;
layout(location = 7) in vec3 aNormalRow1;
layout(location = 8) in vec3 aNormalRow2;

// Lit by the scene's lights, or showing its colours times uColorScale.
uniform bool uLit;
uniform float uColorScale;
// Translucent surfaces are lit like a face turned up.
uniform bool uFaceUp;
// From the anchor the instances' rows are relative to, to the eye.
uniform vec3 uAnchorToEye;
// -1 for the back faces of a two-sided section, lit from their side.
uniform float uNormalSign;

out vec3 vEye;
out vec3 vNormal;
out vec3 vColor;
out vec3 vLight;
out float vAlpha;

void main()
{
	vec4 Local = vec4(aPosition, 1.0);
	vec3 Eye = vec3(dot(aEyeRow0, Local), dot(aEyeRow1, Local), dot(aEyeRow2, Local)) + uAnchorToEye;
	vec3 Turned = vec3(dot(aNormalRow0, aNormal), dot(aNormalRow1, aNormal), dot(aNormalRow2, aNormal));
	float Length = length(Turned);
	vec3 Normal = Length > 0.0 ? Turned / Length * uNormalSign : vec3(0.0);
	if (uFaceUp)
	{
		Normal = vec3(0.0, 0.0, 1.0);
	}
	vEye = Eye;
	vNormal = Normal;
	vColor = aColor.rgb * uColorScale;
	vLight = uLit ? AmbientAndDirectional(Normal) : vec3(1.0);
	vAlpha = aColor.a;
	gl_Position = ClipOf(Eye);
}
