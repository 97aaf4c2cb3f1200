// The OpenGL 3.3 core context of an SDL window. The attributes must be set
// before the window is made (with SDL_WINDOW_OPENGL); the context is made
// current, and swaps never wait for the display's refresh (the frame pacer
// keeps the rate), so a swap costs no more than the frame's own work.
#pragma once

#include "CoreMinimal.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

void YelkAskForGlContext();
// Null with the reason when the driver gives no such context.
SDL_GLContext YelkMakeGlContext(SDL_Window* Window, FString& OutError);
