// A disc's alpha falls from 1 at its middle to 0 at its rim; a streak is a
// lozenge hanging down from the drop, at full alpha along its spine from a
// fifth of its length to four fifths, 0 at its sides and tapered ends.
in vec3 vColor;
in vec4 vShape;

out vec4 oColor;

void main()
{
	float Alpha;
	if (vShape.z < 0.5)
	{
		Alpha = 1.0 - length(vShape.xy);
	}
	else
	{
		Alpha = min(1.0, 5.0 * min(vShape.y, 1.0 - vShape.y)) - abs(vShape.x);
	}
	oColor = vec4(vColor, clamp(Alpha, 0.0, 1.0) * vShape.w);
}
