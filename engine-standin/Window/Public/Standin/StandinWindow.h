// FYelkStandinWindow: the game's window on a desktop, through SDL2. The
// headless frame loop stays as it is; the window only feeds it the person's
// input and shows what each frame drew.
//
//   Open      a window at the game user settings' resolution and window mode
//             (windowed: inside the work area of its display and never
//             larger than it, the picture scaled into it; windowed full
//             screen and full screen: covering the display, also where no
//             window manager acts on the request);
//             the desktop's monitors and work areas become what
//             FDisplayMetrics reports, the game viewport takes the settings'
//             resolution (the game draws at it, its interface laid out at
//             it), and game controllers plugged in count as the game pad.
//   PumpEvents  the desktop's events of the frame, turned into the input the
//             tests inject (Standin/StandinInput.h): keys down, up and
//             auto-repeated, typed text, mouse moves, buttons and the wheel
//             (also sent to the user interface at the pointer, as the Slate
//             harness sends them), game-controller buttons and axes as the
//             engine's game-pad keys, fingers; positions are mapped from the
//             window into the picture; closing the window asks the engine to
//             exit.
//   Open      draws with the OpenGL back end (Standin/StandinGlRenderer.h)
//             when an OpenGL 3.3 context can be made, else with the software
//             renderer, with a line on standard error saying why; the switch
//             YelkRenderer=gl|software (or the environment's YELK_RENDERER, or
//             Renderer= in the user settings' [YelkStandin] section)
//             forces either (a forced OpenGL that fails falls back too).
//   Present   the first player's view with the HUD canvas and the Slate
//             interface over it (what a screenshot with the UI shows), at the
//             viewport's size, scaled into the window with its shape kept
//             (a window the person resizes shows the same picture and
//             interface, larger or smaller);
//             the cursor follows the player's bShowMouseCursor and input
//             mode, the window follows the settings' resolution and window
//             mode when they change, and the player's force feedback drives
//             the controller's rumble.
//
// While open, the window is the game viewport's SWindow
// (UGameViewportClient::GetWindow), which the game moves onto a monitor and
// switches to windowed mode before a mode change there.
//
// Close (and the reset) closes the window and shuts SDL's video down. Stand-in
// only; one window per process.
#pragma once

#include "CoreMinimal.h"
#include "GenericPlatform/GenericApplication.h"
#include "Math/IntPoint.h"
#include "Standin/StandinRenderer.h"

class UWorld;

class FYelkStandinWindow
{
public:
	// Whether a window is wanted: not with -nullrhi on the command line, and
	// only when the environment names a display (DISPLAY, WAYLAND_DISPLAY,
	// or SDL_VIDEODRIVER for SDL's own drivers such as offscreen).
	static bool IsDisplayWanted();

	// False, with the reason, when SDL finds no display or cannot make the window.
	static bool Open(FString* OutError = nullptr);
	static void Close();
	static bool IsOpen();

	static void PumpEvents();
	// The window takes the settings' resolution and window mode now, when
	// they changed (Present does so before every frame it shows).
	static void FollowSettings();
	static void Present(const UWorld* World);

	// The display's refresh rate in frames a second (60 when it does not say).
	static int32 GetRefreshRate();
	// The window's size in pixels, its top-left corner on the desktop and
	// its mode.
	static FIntPoint GetWindowSize();
	static FIntPoint GetWindowPosition();
	static EWindowMode::Type GetWindowMode();
	// Whether the desktop shows the cursor over the window, and whether the
	// window holds the mouse (relative motion: the game reads its moves).
	static bool IsCursorShown();
	static bool IsMouseCaptured();
	// The last picture the software renderer presented (empty while the
	// card draws), and what the window shows, read back.
	static const FYelkStandinImage& GetLastPresented();
	// The last frame at the viewport's size as drawn, from either back end
	// (read back from the card: waits for it).
	static bool ReadFramePixels(FYelkStandinImage& OutImage);
	// Whether the OpenGL back end draws the window's frames, and a name for
	// the back end that does ("OpenGL (<the card's own name>)", "software").
	static bool IsDrawingOnCard();
	static FString GetRendererName();
	static bool ReadWindowPixels(FYelkStandinImage& OutImage);
	// The rumble last sent to the controllers: low and high frequency, 0 .. 1.
	static FVector2D GetLastRumble();
};
