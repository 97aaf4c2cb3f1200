/*
 * Turns a pair of GLSL files into a linked program. Each stage is read, joined with its version
 * line and optional shared text, and compiled; then both are linked. The first step that fails
 * fills OutError, and 0 is passed up to the caller after the GL objects made so far are deleted.
 */
#include "Standin/GL/StandinGlShaders.h"

#include <fstream>
#include <sstream>
#include <string>

namespace
{
	bool ReadShaderFile(const char* Name, std::string& OutText, FString& OutError)
	{
		const std::string Path = std::string(YELK_STANDIN_SHADER_DIR) + "/" + Name;
		std::ifstream File(Path, std::ios::binary);
		if (!File)
		{
			OutError = FString::Printf(TEXT("cannot read the shader %s"), *FString(Path.c_str()));
			return false;
		}
		// Copies the whole stream buffer at once; an empty file yields empty text and still counts
		// as read.
		std::ostringstream Text;
		Text << File.rdbuf();
		OutText = Text.str();
		return true;
	}

	std::string ShaderLog(GLuint Shader)
	{
		GLint Length = 0;
		glGetShaderiv(Shader, GL_INFO_LOG_LENGTH, &Length);
		// GL's length includes the terminating null and is 0 when there is no log, so at least one
		// byte is kept for the call to write into.
		std::string Log(size_t(Length > 0 ? Length : 1), '\0');
		glGetShaderInfoLog(Shader, static_cast<GLsizei>(Log.size()), nullptr, Log.data());
		// Going through c_str() ends the string at the first null and drops the padding.
		return Log.c_str();
	}

	std::string ProgramLog(GLuint Program)
	{
		GLint Length = 0;
		glGetProgramiv(Program, GL_INFO_LOG_LENGTH, &Length);
		std::string Log(size_t(Length > 0 ? Length : 1), '\0');
		glGetProgramInfoLog(Program, static_cast<GLsizei>(Log.size()), nullptr, Log.data());
		return Log.c_str();
	}

	GLuint CompileShader(GLenum Kind, const char* File, bool bLights, FString& OutError)
	{
		std::string Lights;
		std::string Body;
		// Without bLights the shared file is never opened and its part holds just the #line
		// directive.
		if ((bLights && !ReadShaderFile("StandinGlLights.glsl", Lights, OutError)) || !ReadShaderFile(File, Body, OutError))
		{
			return 0;
		}
		// The version line first; in the log the shared part's lines are
		// source 1 and the file's own source 2.
		const std::string Parts[3] = { "#version 330 core\n", "#line 1 1\n" + Lights, "#line 1 2\n" + Body };
		const char* Texts[3] = { Parts[0].c_str(), Parts[1].c_str(), Parts[2].c_str() };
		const GLuint Shader = glCreateShader(Kind);
		// Null lengths mean null-terminated strings. GL copies them here, so Parts need not
		// outlive this call.
		glShaderSource(Shader, 3, Texts, nullptr);
		glCompileShader(Shader);
		GLint bCompiled = GL_FALSE;
		glGetShaderiv(Shader, GL_COMPILE_STATUS, &bCompiled);
		if (bCompiled != GL_TRUE)
		{
			// The log belongs to the shader object and must be fetched before the delete.
			OutError = FString::Printf(TEXT("the shader %s did not compile:\n%s"), *FString(File), *FString(ShaderLog(Shader).c_str()));
			glDeleteShader(Shader);
			return 0;
		}
		return Shader;
	}
}

GLuint YelkBuildGlProgram(const char* VertexFile, const char* FragmentFile, bool bLights, FString& OutError)
{
	const GLuint Vertex = CompileShader(GL_VERTEX_SHADER, VertexFile, bLights, OutError);
	if (Vertex == 0)
	{
		return 0;
	}
	const GLuint Fragment = CompileShader(GL_FRAGMENT_SHADER, FragmentFile, bLights, OutError);
	if (Fragment == 0)
	{
		glDeleteShader(Vertex);
		return 0;
	}
	const GLuint Program = glCreateProgram();
	glAttachShader(Program, Vertex);
	glAttachShader(Program, Fragment);
	glLinkProgram(Program);
	// Attached shaders are just marked for deletion here; GL frees them once the program is
	// deleted, so both outcomes of the link are covered.
	glDeleteShader(Vertex);
	glDeleteShader(Fragment);
	GLint bLinked = GL_FALSE;
	glGetProgramiv(Program, GL_LINK_STATUS, &bLinked);
	if (bLinked != GL_TRUE)
	{
		OutError = FString::Printf(TEXT("the shaders %s and %s did not link:\n%s"), *FString(VertexFile), *FString(FragmentFile),
			*FString(ProgramLog(Program).c_str()));
		glDeleteProgram(Program);
		return 0;
	}
	return Program;
}
