// The OpenGL back end's GLSL programs, read from engine-standin/Shaders and
// compiled when it starts.
#pragma once

#include "CoreMinimal.h"

#include <epoxy/gl.h>

// A program from a vertex and a fragment shader file; with bLights both get
// the scene's lights and the view's clip space (StandinGlLights.glsl) first.
// 0 on failure, with the file and the compiler's or linker's log in OutError.
GLuint YelkBuildGlProgram(const char* VertexFile, const char* FragmentFile, bool bLights, FString& OutError);
