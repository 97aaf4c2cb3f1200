// A debug line's pixel: its own colour, and its distance for the fog, as an
// opaque surface leaves it.
in vec3 vColor;

out vec4 oColor;

void main()
{
	oColor = vec4(vColor, 1.0 / gl_FragCoord.w);
}
