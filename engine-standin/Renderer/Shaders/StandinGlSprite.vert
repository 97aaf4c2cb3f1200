// A particle's corner (or a soft quad's): a quad facing the camera round
// its centre, lit at the centre like a face turned up.
layout(location = 0) in vec3 aEye;
layout(location = 1) in vec3 aCentre;
layout(location = 2) in vec3 aColor;
// x, y the place on the shape (across -1 .. 1; a disc's up -1 .. 1, a
// streak's length 0 .. 1 downwards), z the shape (0 disc, 1 streak), w the
// opacity.
layout(location = 3) in vec4 aShape;

uniform bool uLit;

out vec3 vColor;
out vec4 vShape;

void main()
{
	vColor = uLit ? aColor * LightAt(aCentre, vec3(0.0, 0.0, 1.0)) : aColor;
	vShape = aShape;
	gl_Position = ClipOf(aEye);
}
