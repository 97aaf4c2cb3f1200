// A debug line's corner, placed in clip space by the processor (the line
// widened across its run on screen).
layout(location = 0) in vec4 aClip;
layout(location = 1) in vec3 aColor;

out vec3 vColor;

void main()
{
	vColor = aColor;
	gl_Position = aClip;
}
