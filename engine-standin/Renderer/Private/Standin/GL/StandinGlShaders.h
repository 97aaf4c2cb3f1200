// The OpenGL back end's GLSL programs, read from engine-standin/Renderer/Shaders and
// compiled when it starts.
#pragma once

#include "CoreMinimal.h"

#include <epoxy/gl.h>

// A program from a vertex and a fragment shader file; with bLights both get
// the scene's lights and the view's clip space (StandinGlLights.glsl) first.
// 0 on failure, with the file and the compiler's or linker's log in OutError.
GLuint YelkBuildGlProgram(const char* VertexFile, const char* FragmentFile, bool bLights, FString& OutError);

// A uniform of the bound program by its name (nothing when the program
// has no such uniform, as when the compiler left it out).
inline void YelkSetGlUniform(GLuint Program, const char* Name, const FVector& Value)
{
	glUniform3f(glGetUniformLocation(Program, Name), float(Value.X), float(Value.Y), float(Value.Z));
}

inline void YelkSetGlUniform(GLuint Program, const char* Name, double Value)
{
	glUniform1f(glGetUniformLocation(Program, Name), float(Value));
}

inline void YelkSetGlUniform(GLuint Program, const char* Name, int32 Value)
{
	glUniform1i(glGetUniformLocation(Program, Name), Value);
}
