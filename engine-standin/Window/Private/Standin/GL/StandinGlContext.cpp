/*
 * Opens OpenGL through SDL in two ways: a hidden window that owns its context, and a visible one
 * handed back together with a started renderer. Both set the attributes, make the window, then go
 * through the same context step, so they get the same kind of context. A failed step leaves its
 * reason as text and undoes the earlier ones. The hidden path starts and stops SDL's video itself;
 * the visible path leaves that to its caller.
 */
#include "Standin/GL/StandinGlContext.h"

#include "Standin/StandinGlOffscreenContext.h"

#include "HAL/PlatformMisc.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/Parse.h"

void YelkAskForGlContext()
{
	// SDL keeps these attributes for the whole process, so values left by an earlier window are
	// cleared first.
	SDL_GL_ResetAttributes();
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
	SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
	// The scene draws into its own targets; the window only shows the frame.
	SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
	SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

SDL_GLContext YelkMakeGlContext(SDL_Window* Window, FString& OutError)
{
	SDL_GLContext Context = SDL_GL_CreateContext(Window);
	if (Context == nullptr)
	{
		OutError = FString::Printf(TEXT("no OpenGL 3.3 context: %s"), *FString(SDL_GetError()));
		return nullptr;
	}
	if (SDL_GL_MakeCurrent(Window, Context) != 0)
	{
		// The error text is read before the delete, since a later SDL call may replace it. The
		// window stays the caller's on both failures.
		OutError = FString::Printf(TEXT("the OpenGL context is not current: %s"), *FString(SDL_GetError()));
		SDL_GL_DeleteContext(Context);
		return nullptr;
	}
	SDL_GL_SetSwapInterval(0);
	return Context;
}

FYelkGlOffscreenContext::~FYelkGlOffscreenContext()
{
	Close();
}

bool FYelkGlOffscreenContext::Open(FString* OutError)
{
	// Opening twice starts afresh instead of leaking the first window and context.
	Close();
	FString Error;
	if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
	{
		Error = FString::Printf(TEXT("no display: %s"), *FString(SDL_GetError()));
	}
	else
	{
		bVideo = true;
		YelkAskForGlContext();
		SDL_Window* Made = SDL_CreateWindow("Yelk Rally GL", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
		if (Made == nullptr)
		{
			Error = FString::Printf(TEXT("no OpenGL window: %s"), *FString(SDL_GetError()));
		}
		else
		{
			Window = Made;
			Context = YelkMakeGlContext(Made, Error);
		}
	}
	// A null context stands for a failure at any of the three steps; Close then undoes just those
	// that succeeded.
	if (Context == nullptr)
	{
		Close();
		if (OutError != nullptr)
		{
			*OutError = Error;
		}
		return false;
	}
	return true;
}

void FYelkGlOffscreenContext::Close()
{
	if (Context != nullptr)
	{
		SDL_GL_DeleteContext(static_cast<SDL_GLContext>(Context));
		Context = nullptr;
	}
	if (Window != nullptr)
	{
		SDL_DestroyWindow(static_cast<SDL_Window*>(Window));
		Window = nullptr;
	}
	if (bVideo)
	{
		// SDL counts the starts of a subsystem, so this gives back one start and video used
		// elsewhere keeps running.
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
		bVideo = false;
	}
}

EYelkWantedRenderer YelkWantedRenderer()
{
	FString Name;
	// A switch that is present wins even with an unknown value: YelkRenderer=abc gives Any without
	// asking the environment or the settings.
	if (!FParse::Value(FCommandLine::Get(), TEXT("YelkRenderer="), Name))
	{
		Name = FPlatformMisc::GetEnvironmentVariable(TEXT("YELK_RENDERER"));
	}
	if (Name.IsEmpty() && GConfig != nullptr)
	{
		GConfig->GetString(TEXT("YelkStandin"), TEXT("Renderer"), Name, GGameUserSettingsIni);
	}
	if (Name.Equals(TEXT("software"), ESearchCase::IgnoreCase))
	{
		return EYelkWantedRenderer::Software;
	}
	if (Name.Equals(TEXT("gl"), ESearchCase::IgnoreCase) || Name.Equals(TEXT("opengl"), ESearchCase::IgnoreCase))
	{
		return EYelkWantedRenderer::OpenGL;
	}
	return EYelkWantedRenderer::Any;
}

bool YelkOpenGlWindow(const char* Title, int32 Width, int32 Height, Uint32 Flags, FYelkGlWindow& Out, FString& OutError)
{
	YelkAskForGlContext();
	Out.Window = SDL_CreateWindow(Title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width, Height, Flags | SDL_WINDOW_OPENGL);
	if (Out.Window == nullptr)
	{
		OutError = FString::Printf(TEXT("no OpenGL window: %s"), *FString(SDL_GetError()));
		SDL_GL_ResetAttributes();
		return false;
	}
	Out.Context = YelkMakeGlContext(Out.Window, OutError);
	if (Out.Context != nullptr)
	{
		Out.Renderer = std::make_unique<FYelkGlRenderer>();
		if (Out.Renderer->Init(&OutError))
		{
			return true;
		}
	}
	YelkCloseGlContext(Out);
	SDL_DestroyWindow(Out.Window);
	Out.Window = nullptr;
	// Otherwise a plain window made after this failure would inherit the OpenGL attributes.
	SDL_GL_ResetAttributes();
	return false;
}

void YelkCloseGlContext(FYelkGlWindow& Window)
{
	// The renderer ends first, while its context still exists.
	Window.Renderer.reset();
	if (Window.Context != nullptr)
	{
		SDL_GL_DeleteContext(Window.Context);
		Window.Context = nullptr;
	}
}
