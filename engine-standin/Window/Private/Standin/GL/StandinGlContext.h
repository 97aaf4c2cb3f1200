// The OpenGL 3.3 core context of an SDL window. The attributes must be set
// before the window is made (with SDL_WINDOW_OPENGL); the context is made
// current, and swaps never wait for the display's refresh (the frame pacer
// keeps the rate), so a swap costs no more than the frame's own work.
#pragma once

#include "CoreMinimal.h"
#include "Standin/StandinGlRenderer.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <memory>

void YelkAskForGlContext();
// Null with the reason when the driver gives no such context.
SDL_GLContext YelkMakeGlContext(SDL_Window* Window, FString& OutError);

// Which back end the window is to draw with: the switch YelkRenderer=gl or
// YelkRenderer=software, else the environment's YELK_RENDERER, else the
// user settings' Renderer= in [YelkStandin] (Saved/Config/GameUserSettings.ini);
// without any the card draws when it can.
enum class EYelkWantedRenderer : uint8
{
	Any,
	OpenGL,
	Software,
};
EYelkWantedRenderer YelkWantedRenderer();

// A window with the OpenGL back end drawing into it.
struct FYelkGlWindow
{
	SDL_Window* Window = nullptr;
	SDL_GLContext Context = nullptr;
	std::unique_ptr<FYelkGlRenderer> Renderer;
};
// The window (SDL's flags and SDL_WINDOW_OPENGL), its context and the back
// end started in it, or, with the reason, nothing.
bool YelkOpenGlWindow(const char* Title, int32 Width, int32 Height, Uint32 Flags, FYelkGlWindow& Out, FString& OutError);
// Ends the back end and its context; the window stays its owner's.
void YelkCloseGlContext(FYelkGlWindow& Window);
