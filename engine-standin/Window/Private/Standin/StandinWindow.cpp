#include "Standin/StandinWindow.h"

#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/GameUserSettings.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformMisc.h"
#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Standin/GL/StandinGlContext.h"
#include "Standin/StandinGlRenderer.h"
#include "Standin/StandinInput.h"
#include "Standin/StandinReset.h"
#include "Widgets/SWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace
{
	// Sticks and triggers past half way also press the engine's digital
	// keys for that direction (menus move with them); they let go below a
	// third, so a stick held near the mark does not chatter.
	constexpr float DigitalPress = 0.5f;
	constexpr float DigitalRelease = 0.33f;
	constexpr int32 MaxFingers = 2;

	struct FWindowState
	{
		SDL_Window* Window = nullptr;
		SDL_Renderer* Renderer = nullptr;
		// With the OpenGL back end: its context and renderer (no SDL renderer).
		FYelkGlWindow Gl;
		FString RendererName;
		SDL_Texture* Texture = nullptr;
		FIntPoint TextureSize = FIntPoint(0, 0);
		EWindowMode::Type Mode = EWindowMode::Windowed;
		FIntPoint AppliedResolution = FIntPoint(0, 0);
		EWindowMode::Type AppliedMode = EWindowMode::Windowed;
		std::map<SDL_JoystickID, SDL_GameController*> Controllers;
		SDL_FingerID Fingers[MaxFingers] = { 0, 0 };
		bool bFingerDown[MaxFingers] = { false, false };
		FVector2D MousePosition = FVector2D::ZeroVector;
		FYelkStandinImage Presented;
		FVector2D Rumble = FVector2D::ZeroVector;
		int32 RumbleRecordsSeen = 0;
		const APlayerController* RumblePlayer = nullptr;
		// Open started SDL's video, events and controllers.
		bool bSdlStarted = false;
		bool bCursorShown = true;
		bool bMouseCaptured = false;
	};

	FWindowState& State()
	{
		static FWindowState Instance;
		return Instance;
	}

	bool HasEnvironment(const TCHAR* Name)
	{
		return !FPlatformMisc::GetEnvironmentVariable(Name).IsEmpty();
	}

	// The window's drawable size in pixels (more than its size in window
	// units on a high-density display).
	void OutputSize(int& OutWidth, int& OutHeight)
	{
		FWindowState& S = State();
		OutWidth = 0;
		OutHeight = 0;
		if (S.Gl.Renderer != nullptr)
		{
			SDL_GL_GetDrawableSize(S.Window, &OutWidth, &OutHeight);
		}
		else if (S.Renderer != nullptr)
		{
			SDL_GetRendererOutputSize(S.Renderer, &OutWidth, &OutHeight);
		}
	}

	// The keyboard's keys by position (a US layout's names), as the engine's keys.
	FKey KeyOf(SDL_Scancode Code)
	{
		if (Code >= SDL_SCANCODE_A && Code <= SDL_SCANCODE_Z)
		{
			const char Name[2] = { static_cast<char>('A' + (Code - SDL_SCANCODE_A)), 0 };
			return FKey(Name);
		}
		if (Code >= SDL_SCANCODE_1 && Code <= SDL_SCANCODE_0)
		{
			static const char* const Digits[] = { "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Zero" };
			return FKey(Digits[Code - SDL_SCANCODE_1]);
		}
		if (Code >= SDL_SCANCODE_F1 && Code <= SDL_SCANCODE_F12)
		{
			return FKey(("F" + std::to_string(1 + (Code - SDL_SCANCODE_F1))).c_str());
		}
		switch (Code)
		{
		case SDL_SCANCODE_RETURN:
		case SDL_SCANCODE_KP_ENTER: return EKeys::Enter;
		case SDL_SCANCODE_ESCAPE: return EKeys::Escape;
		case SDL_SCANCODE_TAB: return EKeys::Tab;
		case SDL_SCANCODE_BACKSPACE: return EKeys::BackSpace;
		case SDL_SCANCODE_SPACE: return EKeys::SpaceBar;
		case SDL_SCANCODE_INSERT: return EKeys::Insert;
		case SDL_SCANCODE_DELETE: return EKeys::Delete;
		case SDL_SCANCODE_HOME: return EKeys::Home;
		case SDL_SCANCODE_END: return EKeys::End;
		case SDL_SCANCODE_PAGEUP: return EKeys::PageUp;
		case SDL_SCANCODE_PAGEDOWN: return EKeys::PageDown;
		case SDL_SCANCODE_LEFT: return EKeys::Left;
		case SDL_SCANCODE_RIGHT: return EKeys::Right;
		case SDL_SCANCODE_UP: return EKeys::Up;
		case SDL_SCANCODE_DOWN: return EKeys::Down;
		case SDL_SCANCODE_LSHIFT: return EKeys::LeftShift;
		case SDL_SCANCODE_RSHIFT: return EKeys::RightShift;
		case SDL_SCANCODE_LCTRL: return EKeys::LeftControl;
		case SDL_SCANCODE_RCTRL: return EKeys::RightControl;
		case SDL_SCANCODE_LALT: return EKeys::LeftAlt;
		case SDL_SCANCODE_RALT: return EKeys::RightAlt;
		case SDL_SCANCODE_SEMICOLON: return EKeys::Semicolon;
		default: return EKeys::Invalid;
		}
	}

	FKey ButtonOf(Uint8 Button)
	{
		switch (Button)
		{
		case SDL_CONTROLLER_BUTTON_A: return EKeys::Gamepad_FaceButton_Bottom;
		case SDL_CONTROLLER_BUTTON_B: return EKeys::Gamepad_FaceButton_Right;
		case SDL_CONTROLLER_BUTTON_X: return EKeys::Gamepad_FaceButton_Left;
		case SDL_CONTROLLER_BUTTON_Y: return EKeys::Gamepad_FaceButton_Top;
		case SDL_CONTROLLER_BUTTON_BACK: return EKeys::Gamepad_Special_Left;
		case SDL_CONTROLLER_BUTTON_START: return EKeys::Gamepad_Special_Right;
		case SDL_CONTROLLER_BUTTON_LEFTSTICK: return EKeys::Gamepad_LeftThumbstick;
		case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return EKeys::Gamepad_RightThumbstick;
		case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return EKeys::Gamepad_LeftShoulder;
		case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return EKeys::Gamepad_RightShoulder;
		case SDL_CONTROLLER_BUTTON_DPAD_UP: return EKeys::Gamepad_DPad_Up;
		case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return EKeys::Gamepad_DPad_Down;
		case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return EKeys::Gamepad_DPad_Left;
		case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return EKeys::Gamepad_DPad_Right;
		default: return EKeys::Invalid;
		}
	}

	// A digital key that follows an analog value past the press mark.
	void FollowAxis(const FKey& Key, float Value)
	{
		const bool bHeld = FYelkStandinInput::IsKeyHeld(Key);
		if (!bHeld && Value >= DigitalPress)
		{
			FYelkStandinInput::PressKey(Key);
		}
		else if (bHeld && Value < DigitalRelease)
		{
			FYelkStandinInput::ReleaseKey(Key);
		}
	}

	// SDL's axes run from -32768 to 32767, Y downwards; the engine's from
	// -1 to 1, Y upwards; triggers from 0 to 1.
	void OnControllerAxis(const SDL_ControllerAxisEvent& Event)
	{
		const float Value = std::clamp(static_cast<float>(Event.value) / 32767.0f, -1.0f, 1.0f);
		switch (Event.axis)
		{
		case SDL_CONTROLLER_AXIS_LEFTX:
			FYelkStandinInput::SetAxis(EKeys::Gamepad_LeftX, Value);
			FollowAxis(EKeys::Gamepad_LeftStick_Right, Value);
			FollowAxis(EKeys::Gamepad_LeftStick_Left, -Value);
			break;
		case SDL_CONTROLLER_AXIS_LEFTY:
			FYelkStandinInput::SetAxis(EKeys::Gamepad_LeftY, -Value);
			FollowAxis(EKeys::Gamepad_LeftStick_Up, -Value);
			FollowAxis(EKeys::Gamepad_LeftStick_Down, Value);
			break;
		case SDL_CONTROLLER_AXIS_RIGHTX: FYelkStandinInput::SetAxis(EKeys::Gamepad_RightX, Value); break;
		case SDL_CONTROLLER_AXIS_RIGHTY: FYelkStandinInput::SetAxis(EKeys::Gamepad_RightY, -Value); break;
		case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
			FYelkStandinInput::SetAxis(EKeys::Gamepad_LeftTriggerAxis, std::max(Value, 0.0f));
			FollowAxis(EKeys::Gamepad_LeftTrigger, Value);
			break;
		case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
			FYelkStandinInput::SetAxis(EKeys::Gamepad_RightTriggerAxis, std::max(Value, 0.0f));
			FollowAxis(EKeys::Gamepad_RightTrigger, Value);
			break;
		default: break;
		}
	}

	FIntPoint ViewportSize()
	{
		FVector2D Size(1920.0, 1080.0);
		if (GEngine != nullptr && GEngine->GameViewport != nullptr)
		{
			GEngine->GameViewport->GetViewportSize(Size);
		}
		return FIntPoint(std::max(1, static_cast<int32>(Size.X)), std::max(1, static_cast<int32>(Size.Y)));
	}

	// Where the picture lies in the window: scaled to fit, its shape kept,
	// centred (bars around it are black).
	SDL_Rect PictureRect(const FIntPoint& Picture, int32 OutWidth, int32 OutHeight)
	{
		SDL_Rect Rect{ 0, 0, OutWidth, OutHeight };
		if (Picture.X <= 0 || Picture.Y <= 0 || OutWidth <= 0 || OutHeight <= 0)
		{
			return Rect;
		}
		if (int64(OutWidth) * Picture.Y > int64(OutHeight) * Picture.X)
		{
			Rect.w = static_cast<int>(int64(OutHeight) * Picture.X / Picture.Y);
			Rect.x = (OutWidth - Rect.w) / 2;
		}
		else
		{
			Rect.h = static_cast<int>(int64(OutWidth) * Picture.Y / Picture.X);
			Rect.y = (OutHeight - Rect.h) / 2;
		}
		return Rect;
	}

	// A window position in the picture's coordinates (the viewport's units).
	FVector2D ToViewport(int32 X, int32 Y)
	{
		FWindowState& S = State();
		int OutWidth = 0;
		int OutHeight = 0;
		OutputSize(OutWidth, OutHeight);
		int WindowWidth = 0;
		int WindowHeight = 0;
		SDL_GetWindowSize(S.Window, &WindowWidth, &WindowHeight);
		// Events come in window units; the renderer may have more pixels (a high-density display).
		const double PixelX = WindowWidth > 0 ? double(X) * OutWidth / WindowWidth : double(X);
		const double PixelY = WindowHeight > 0 ? double(Y) * OutHeight / WindowHeight : double(Y);
		const FIntPoint Picture = ViewportSize();
		const SDL_Rect Rect = PictureRect(Picture, OutWidth, OutHeight);
		if (Rect.w <= 0 || Rect.h <= 0)
		{
			return FVector2D(PixelX, PixelY);
		}
		return FVector2D((PixelX - Rect.x) * Picture.X / Rect.w, (PixelY - Rect.y) * Picture.Y / Rect.h);
	}

	// The game draws at the settings' resolution; the window shows that
	// picture scaled to whatever size the window has.
	void SetViewportTo(const FIntPoint& Resolution)
	{
		if (GEngine != nullptr && GEngine->GameViewport != nullptr)
		{
			GEngine->GameViewport->SetStandinViewportSize(FVector2D(Resolution.X, Resolution.Y));
		}
	}

	// The desktop as SDL sees it: every display with its bounds and the part
	// of it that panels leave free.
	void TakeDisplayMetrics()
	{
		FDisplayMetrics Metrics;
		const int Count = SDL_GetNumVideoDisplays();
		for (int Index = 0; Index < Count; ++Index)
		{
			SDL_Rect Bounds{};
			SDL_Rect Usable{};
			if (SDL_GetDisplayBounds(Index, &Bounds) != 0)
			{
				continue;
			}
			if (SDL_GetDisplayUsableBounds(Index, &Usable) != 0)
			{
				Usable = Bounds;
			}
			FMonitorInfo Info;
			const char* Name = SDL_GetDisplayName(Index);
			Info.Name = FString(Name != nullptr ? Name : "Display");
			Info.ID = FString::Printf(TEXT("%d"), Index);
			Info.NativeWidth = Bounds.w;
			Info.NativeHeight = Bounds.h;
			Info.DisplayRect = FPlatformRect(Bounds.x, Bounds.y, Bounds.x + Bounds.w, Bounds.y + Bounds.h);
			Info.WorkArea = FPlatformRect(Usable.x, Usable.y, Usable.x + Usable.w, Usable.y + Usable.h);
			Info.bIsPrimary = Index == 0;
			if (Info.bIsPrimary)
			{
				Metrics.PrimaryDisplayWidth = Bounds.w;
				Metrics.PrimaryDisplayHeight = Bounds.h;
				Metrics.PrimaryDisplayWorkAreaRect = Info.WorkArea;
			}
			Metrics.VirtualDisplayRect.Left = std::min(Metrics.VirtualDisplayRect.Left, Info.DisplayRect.Left);
			Metrics.VirtualDisplayRect.Top = std::min(Metrics.VirtualDisplayRect.Top, Info.DisplayRect.Top);
			Metrics.VirtualDisplayRect.Right = std::max(Metrics.VirtualDisplayRect.Right, Info.DisplayRect.Right);
			Metrics.VirtualDisplayRect.Bottom = std::max(Metrics.VirtualDisplayRect.Bottom, Info.DisplayRect.Bottom);
			Metrics.MonitorInfo.Add(Info);
		}
		if (!Metrics.MonitorInfo.IsEmpty())
		{
			FDisplayMetrics::SetStandinDisplayMetrics(Metrics);
		}
	}

	// The display the window is on: all of it, and the part of it that
	// panels leave free (the work area).
	struct FDisplayArea
	{
		SDL_Rect Bounds{ 0, 0, 0, 0 };
		SDL_Rect Usable{ 0, 0, 0, 0 };
	};

	bool DisplayAreaOf(SDL_Window* Window, FDisplayArea& OutArea)
	{
		const int Display = std::max(0, SDL_GetWindowDisplayIndex(Window));
		if (SDL_GetDisplayBounds(Display, &OutArea.Bounds) != 0 || OutArea.Bounds.w <= 0 || OutArea.Bounds.h <= 0)
		{
			return false;
		}
		if (SDL_GetDisplayUsableBounds(Display, &OutArea.Usable) != 0 || OutArea.Usable.w <= 0 || OutArea.Usable.h <= 0)
		{
			OutArea.Usable = OutArea.Bounds;
		}
		return true;
	}

	// A window is never larger than its display's work area (less the frame a
	// window manager puts round it) and lies inside it, centred: a larger size
	// still draws at its own size and shows scaled into the window.
	void PlaceInWorkArea(SDL_Window* Window, int32 Width, int32 Height)
	{
		FDisplayArea Area;
		if (!DisplayAreaOf(Window, Area))
		{
			SDL_SetWindowSize(Window, Width, Height);
			SDL_SetWindowPosition(Window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
			return;
		}
		int Top = 0;
		int Left = 0;
		int Bottom = 0;
		int Right = 0;
		if (SDL_GetWindowBordersSize(Window, &Top, &Left, &Bottom, &Right) != 0)
		{
			Top = Left = Bottom = Right = 0;
		}
		const int FreeWidth = std::max(1, Area.Usable.w - Left - Right);
		const int FreeHeight = std::max(1, Area.Usable.h - Top - Bottom);
		const int FittedWidth = std::min(Width, FreeWidth);
		const int FittedHeight = std::min(Height, FreeHeight);
		SDL_SetWindowSize(Window, FittedWidth, FittedHeight);
		SDL_SetWindowPosition(
			Window, Area.Usable.x + Left + (FreeWidth - FittedWidth) / 2, Area.Usable.y + Top + (FreeHeight - FittedHeight) / 2);
	}

	// Full screen covers the display. Without a window manager nobody acts
	// on the full-screen request (the window would keep its windowed size
	// and place), so the window first takes the display's place and size
	// itself.
	void CoverDisplay(SDL_Window* Window, const SDL_DisplayMode* Mode)
	{
		FDisplayArea Area;
		if (DisplayAreaOf(Window, Area))
		{
			SDL_SetWindowPosition(Window, Area.Bounds.x, Area.Bounds.y);
			SDL_SetWindowSize(Window, Mode != nullptr ? Mode->w : Area.Bounds.w, Mode != nullptr ? Mode->h : Area.Bounds.h);
		}
	}

	// The window takes the size and mode: windowed at the size, inside its
	// display's work area; windowed full screen covers the display; full
	// screen takes the display mode nearest the size. The game draws at the
	// size whatever the window's.
	void ApplyMode(const FIntPoint& Resolution, EWindowMode::Type Mode)
	{
		FWindowState& S = State();
		const int32 Width = std::clamp(Resolution.X, 1, 16384);
		const int32 Height = std::clamp(Resolution.Y, 1, 16384);
		if (Mode == EWindowMode::Windowed)
		{
			SDL_SetWindowFullscreen(S.Window, 0);
			PlaceInWorkArea(S.Window, Width, Height);
		}
		else if (Mode == EWindowMode::WindowedFullscreen)
		{
			CoverDisplay(S.Window, nullptr);
			SDL_SetWindowFullscreen(S.Window, SDL_WINDOW_FULLSCREEN_DESKTOP);
		}
		else
		{
			SDL_DisplayMode Wanted{};
			Wanted.w = Width;
			Wanted.h = Height;
			SDL_DisplayMode Closest{};
			const int Display = std::max(0, SDL_GetWindowDisplayIndex(S.Window));
			const bool bClosest = SDL_GetClosestDisplayMode(Display, &Wanted, &Closest) != nullptr;
			if (bClosest)
			{
				SDL_SetWindowDisplayMode(S.Window, &Closest);
			}
			CoverDisplay(S.Window, bClosest ? &Closest : nullptr);
			SDL_SetWindowFullscreen(S.Window, SDL_WINDOW_FULLSCREEN);
		}
		S.Mode = Mode;
		S.AppliedResolution = Resolution;
		S.AppliedMode = Mode;
		SetViewportTo(FIntPoint(Width, Height));
	}

	void OpenController(int DeviceIndex)
	{
		FWindowState& S = State();
		if (!SDL_IsGameController(DeviceIndex))
		{
			return;
		}
		if (SDL_GameController* Controller = SDL_GameControllerOpen(DeviceIndex))
		{
			S.Controllers[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(Controller))] = Controller;
			FYelkStandinInput::SetGamepadAttached(true);
		}
	}

	void CloseController(SDL_JoystickID Id)
	{
		FWindowState& S = State();
		const auto Found = S.Controllers.find(Id);
		if (Found != S.Controllers.end())
		{
			SDL_GameControllerClose(Found->second);
			S.Controllers.erase(Found);
		}
		FYelkStandinInput::SetGamepadAttached(!S.Controllers.empty());
	}

	int32 FingerSlot(SDL_FingerID Finger, bool bTake)
	{
		FWindowState& S = State();
		for (int32 Slot = 0; Slot < MaxFingers; ++Slot)
		{
			if (S.bFingerDown[Slot] && S.Fingers[Slot] == Finger)
			{
				return Slot;
			}
		}
		for (int32 Slot = 0; bTake && Slot < MaxFingers; ++Slot)
		{
			if (!S.bFingerDown[Slot])
			{
				S.bFingerDown[Slot] = true;
				S.Fingers[Slot] = Finger;
				return Slot;
			}
		}
		return -1;
	}

	void OnFinger(const SDL_TouchFingerEvent& Event)
	{
		// Mouse-made touches are the mouse's; the mouse path has them.
		if (Event.touchId == SDL_MOUSE_TOUCHID)
		{
			return;
		}
		const FIntPoint Picture = ViewportSize();
		const FVector2D Location(double(Event.x) * Picture.X, double(Event.y) * Picture.Y);
		const int32 Slot = FingerSlot(Event.fingerId, Event.type == SDL_FINGERDOWN);
		if (Slot < 0)
		{
			return;
		}
		if (Event.type == SDL_FINGERDOWN)
		{
			FYelkStandinInput::TouchDown(Slot, Location);
		}
		else if (Event.type == SDL_FINGERMOTION)
		{
			FYelkStandinInput::TouchMove(Slot, Location);
		}
		else
		{
			FYelkStandinInput::TouchUp(Slot);
			State().bFingerDown[Slot] = false;
		}
	}

	FKey MouseButtonOf(Uint8 Button)
	{
		return Button == SDL_BUTTON_LEFT ? EKeys::LeftMouseButton : Button == SDL_BUTTON_RIGHT ? EKeys::RightMouseButton : EKeys::Invalid;
	}

	void OnEvent(const SDL_Event& Event)
	{
		FWindowState& S = State();
		switch (Event.type)
		{
		case SDL_QUIT: FPlatformMisc::RequestExit(false, TEXT("FYelkStandinWindow")); break;
		case SDL_WINDOWEVENT:
			if (Event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
			{
				// Keys let go while the window was away would stay held.
				FYelkStandinInput::ReleaseAll();
			}
			break;
		case SDL_KEYDOWN:
		case SDL_KEYUP:
		{
			const FKey Key = KeyOf(Event.key.keysym.scancode);
			if (!Key.IsValid())
			{
				break;
			}
			if (Event.type == SDL_KEYUP)
			{
				FYelkStandinInput::ReleaseKey(Key);
			}
			else if (Event.key.repeat != 0)
			{
				FYelkStandinInput::RepeatKey(Key);
			}
			else
			{
				FYelkStandinInput::PressKey(Key);
			}
			break;
		}
		case SDL_TEXTINPUT: FYelkStandinInput::TypeText(FString::FromUtf8(Event.text.text)); break;
		case SDL_MOUSEMOTION:
		{
			if (Event.motion.which == SDL_TOUCH_MOUSEID)
			{
				break;
			}
			FYelkStandinInput::MoveMouse(static_cast<float>(Event.motion.xrel), static_cast<float>(-Event.motion.yrel));
			const FVector2D Last = S.MousePosition;
			S.MousePosition = ToViewport(Event.motion.x, Event.motion.y);
			if (!S.bMouseCaptured)
			{
				FSlateApplication::Get().ProcessMouseMoveEvent(FPointerEvent(S.MousePosition, Last, EKeys::Invalid));
			}
			break;
		}
		case SDL_MOUSEBUTTONDOWN:
		case SDL_MOUSEBUTTONUP:
		{
			const FKey Button = MouseButtonOf(Event.button.button);
			if (Event.button.which == SDL_TOUCH_MOUSEID || !Button.IsValid())
			{
				break;
			}
			const FVector2D Last = S.MousePosition;
			S.MousePosition = ToViewport(Event.button.x, Event.button.y);
			const FPointerEvent Pointer(S.MousePosition, Last, Button);
			if (Event.type == SDL_MOUSEBUTTONDOWN)
			{
				FYelkStandinInput::PressKey(Button);
				FSlateApplication::Get().ProcessMouseButtonDownEvent(Pointer);
			}
			else
			{
				FYelkStandinInput::ReleaseKey(Button);
				FSlateApplication::Get().ProcessMouseButtonUpEvent(Pointer);
			}
			break;
		}
		case SDL_MOUSEWHEEL:
		{
			if (Event.wheel.which == SDL_TOUCH_MOUSEID || Event.wheel.y == 0)
			{
				break;
			}
			const int32 Clicks = Event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -Event.wheel.y : Event.wheel.y;
			FYelkStandinInput::ScrollWheel(Clicks);
			FSlateApplication::Get().ProcessMouseWheelOrGestureEvent(
				FPointerEvent(S.MousePosition, S.MousePosition, EKeys::Invalid, static_cast<float>(Clicks)));
			break;
		}
		case SDL_CONTROLLERDEVICEADDED: OpenController(Event.cdevice.which); break;
		case SDL_CONTROLLERDEVICEREMOVED: CloseController(Event.cdevice.which); break;
		case SDL_CONTROLLERBUTTONDOWN:
		case SDL_CONTROLLERBUTTONUP:
		{
			const FKey Button = ButtonOf(Event.cbutton.button);
			if (Button.IsValid())
			{
				Event.type == SDL_CONTROLLERBUTTONDOWN ? FYelkStandinInput::PressKey(Button) : FYelkStandinInput::ReleaseKey(Button);
			}
			break;
		}
		case SDL_CONTROLLERAXISMOTION: OnControllerAxis(Event.caxis); break;
		case SDL_FINGERDOWN:
		case SDL_FINGERMOTION:
		case SDL_FINGERUP: OnFinger(Event.tfinger); break;
		default: break;
		}
	}

	const APlayerController* FirstPlayer(const UWorld* World)
	{
		return World != nullptr ? World->GetFirstPlayerController() : nullptr;
	}

	// The cursor shows while the player asks for it; a game-only input mode
	// without it holds the mouse, whose moves the game reads.
	void FollowCursor(const APlayerController* Player)
	{
		FWindowState& S = State();
		const bool bShow = Player == nullptr || Player->bShowMouseCursor;
		const bool bCapture = Player != nullptr && !bShow && Player->GetStandinInputModeName() == TEXT("GameOnly") &&
			(SDL_GetWindowFlags(S.Window) & SDL_WINDOW_INPUT_FOCUS) != 0;
		if (bShow != S.bCursorShown)
		{
			SDL_ShowCursor(bShow ? SDL_ENABLE : SDL_DISABLE);
			S.bCursorShown = bShow;
		}
		if (bCapture != S.bMouseCaptured)
		{
			SDL_SetRelativeMouseMode(bCapture ? SDL_TRUE : SDL_FALSE);
			S.bMouseCaptured = bCapture;
		}
	}

	// New force-feedback requests of the player drive every controller's
	// motors: the large ones are the low-frequency motor, the small ones
	// the high-frequency one.
	void FollowRumble(const APlayerController* Player)
	{
		FWindowState& S = State();
		if (Player != S.RumblePlayer)
		{
			S.RumblePlayer = Player;
			S.RumbleRecordsSeen = 0;
		}
		if (Player == nullptr)
		{
			return;
		}
		const TArray<FYelkForceFeedbackRecord>& Records = Player->GetStandinForceFeedback();
		if (Records.Num() < S.RumbleRecordsSeen)
		{
			S.RumbleRecordsSeen = 0;
		}
		for (int32 Index = S.RumbleRecordsSeen; Index < Records.Num(); ++Index)
		{
			const FYelkForceFeedbackRecord& Record = Records[Index];
			const bool bStop = Record.Action == EDynamicForceFeedbackAction::Stop;
			const float Intensity = bStop ? 0.0f : std::clamp(Record.Intensity, 0.0f, 1.0f);
			const float Low = (Record.bAffectsLeftLarge || Record.bAffectsRightLarge) ? Intensity : 0.0f;
			const float High = (Record.bAffectsLeftSmall || Record.bAffectsRightSmall) ? Intensity : 0.0f;
			// A duration below zero lasts until stopped; SDL's longest is about 65 s.
			const Uint32 Milliseconds = Record.Duration < 0.0f ? 0xFFFFu : static_cast<Uint32>(std::min(Record.Duration, 65.0f) * 1000.0f);
			S.Rumble = FVector2D(Low, High);
			for (const auto& Entry : S.Controllers)
			{
				SDL_GameControllerRumble(Entry.second, static_cast<Uint16>(Low * 65535.0f), static_cast<Uint16>(High * 65535.0f),
					bStop ? 0 : Milliseconds);
			}
		}
		S.RumbleRecordsSeen = Records.Num();
	}

	void FollowUserSettings()
	{
		FWindowState& S = State();
		const UGameUserSettings* User = UGameUserSettings::GetGameUserSettings();
		if (User == nullptr)
		{
			return;
		}
		const FIntPoint Resolution = User->GetScreenResolution();
		const EWindowMode::Type Mode = User->GetFullscreenMode();
		if (Resolution != S.AppliedResolution || Mode != S.AppliedMode)
		{
			ApplyMode(Resolution, Mode);
		}
	}
}

namespace
{
	// The platform window under the game's SWindow: the SDL window itself.
	class FYelkSdlWindow final : public FGenericWindow
	{
	public:
		void MoveWindowTo(int32 X, int32 Y) override
		{
			if (SDL_Window* Window = State().Window)
			{
				SDL_SetWindowPosition(Window, X, Y);
			}
		}

		// At once, at the size last applied; the settings' own mode comes
		// back with their next change.
		void SetWindowMode(EWindowMode::Type InNewWindowMode) override
		{
			FWindowState& S = State();
			if (S.Window != nullptr && InNewWindowMode != S.Mode)
			{
				ApplyMode(S.AppliedResolution, InNewWindowMode);
			}
		}

		EWindowMode::Type GetWindowMode() const override { return State().Mode; }
	};
}

bool FYelkStandinWindow::IsDisplayWanted()
{
	if (FParse::Param(FCommandLine::Get(), TEXT("nullrhi")))
	{
		return false;
	}
	return HasEnvironment(TEXT("DISPLAY")) || HasEnvironment(TEXT("WAYLAND_DISPLAY")) || HasEnvironment(TEXT("SDL_VIDEODRIVER"));
}

bool FYelkStandinWindow::Open(FString* OutError)
{
	FWindowState& S = State();
	if (S.Window != nullptr)
	{
		return true;
	}
	auto Fail = [OutError](const char* What) {
		if (OutError != nullptr)
		{
			*OutError = FString(What) + TEXT(": ") + FString(SDL_GetError());
		}
		return false;
	};
	SDL_SetMainReady();
	// The game pad's buttons keep their meaning in the background too.
	SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
	if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
	{
		return Fail("no display");
	}
	S.bSdlStarted = true;
	TakeDisplayMetrics();
	const UGameUserSettings* User = UGameUserSettings::GetGameUserSettings();
	const FIntPoint Resolution = User != nullptr ? User->GetScreenResolution() : FIntPoint(1920, 1080);
	const EWindowMode::Type Mode = User != nullptr ? User->GetFullscreenMode() : EWindowMode::Windowed;
	// It opens small on the first display and takes its size and place there
	// (ApplyMode below), so that it never lies partly off the desktop. The
	// card draws into it when an OpenGL context can be made, else the
	// software renderer's pictures are shown.
	FString GlError;
	if (YelkWantedRenderer() != EYelkWantedRenderer::Software &&
		YelkOpenGlWindow("Yelk Rally", 640, 360, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI, S.Gl, GlError))
	{
		S.Window = S.Gl.Window;
		S.RendererName = TEXT("OpenGL (") + S.Gl.Renderer->GetDescription() + TEXT(")");
		FApp::SetStandinGraphicsRHI(TEXT("Stand-in OpenGL 3.3 renderer: ") + S.Gl.Renderer->GetDescription());
	}
	else if (!GlError.IsEmpty())
	{
		std::fprintf(stderr, "yelk: the OpenGL back end is not available (%s); the window draws with the software renderer\n",
			GlError.ToUtf8().c_str());
	}
	if (S.Window == nullptr)
	{
		S.Window = SDL_CreateWindow("Yelk Rally", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 360,
			SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
		if (S.Window == nullptr)
		{
			Close();
			return Fail("no window");
		}
		S.Renderer = SDL_CreateRenderer(S.Window, -1, 0);
		if (S.Renderer == nullptr)
		{
			S.Renderer = SDL_CreateRenderer(S.Window, -1, SDL_RENDERER_SOFTWARE);
		}
		if (S.Renderer == nullptr)
		{
			Close();
			return Fail("no renderer");
		}
		S.RendererName = TEXT("software");
	}
	SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
	ApplyMode(Resolution, Mode);
	for (int Index = 0; Index < SDL_NumJoysticks(); ++Index)
	{
		OpenController(Index);
	}
	SDL_StartTextInput();
	UGameViewportClient::SetStandinGameWindow(MakeShared<SWindow>(MakeShared<FYelkSdlWindow>()));
	return true;
}

void FYelkStandinWindow::Close()
{
	UGameViewportClient::SetStandinGameWindow(nullptr);
	FWindowState& S = State();
	// SDL's video is shut down only as far as the window started it: an
	// OpenGL context of a benchmark or check lives on.
	const bool bStarted = S.bSdlStarted;
	for (const auto& Entry : S.Controllers)
	{
		SDL_GameControllerClose(Entry.second);
	}
	if (S.Texture != nullptr)
	{
		SDL_DestroyTexture(S.Texture);
	}
	if (S.Renderer != nullptr)
	{
		SDL_DestroyRenderer(S.Renderer);
	}
	YelkCloseGlContext(S.Gl);
	FApp::SetStandinGraphicsRHI(FString());
	if (S.Window != nullptr)
	{
		SDL_DestroyWindow(S.Window);
	}
	if (bStarted)
	{
		SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
	}
	S = FWindowState();
}

namespace
{
	// The reset closes the window: the engine below never names it, so the
	// window adds its close to the reset wherever this file is part of the
	// program (every program that can open it).
	const bool bCloseOnReset = [] {
		YelkAddStandinResetStep(&FYelkStandinWindow::Close);
		return true;
	}();
}

bool FYelkStandinWindow::IsOpen()
{
	return State().Window != nullptr;
}

void FYelkStandinWindow::PumpEvents()
{
	if (!IsOpen())
	{
		return;
	}
	SDL_Event Event;
	while (SDL_PollEvent(&Event) != 0)
	{
		OnEvent(Event);
	}
}

void FYelkStandinWindow::FollowSettings()
{
	if (IsOpen())
	{
		FollowUserSettings();
	}
}

void FYelkStandinWindow::Present(const UWorld* World)
{
	FWindowState& S = State();
	if (!IsOpen())
	{
		return;
	}
	FollowUserSettings();
	const APlayerController* Player = FirstPlayer(World);
	FollowCursor(Player);
	FollowRumble(Player);

	const FIntPoint Size = ViewportSize();
	if (S.Gl.Renderer != nullptr)
	{
		// Queued on the card; the swap does not wait for the display.
		S.Gl.Renderer->DrawFrame(World, Size.X, Size.Y, true);
		int OutWidth = 0;
		int OutHeight = 0;
		OutputSize(OutWidth, OutHeight);
		const SDL_Rect Rect = PictureRect(Size, OutWidth, OutHeight);
		S.Gl.Renderer->ShowFrame(OutWidth, OutHeight, Rect.x, Rect.y, Rect.w, Rect.h);
		SDL_GL_SwapWindow(S.Window);
		return;
	}
	YelkRenderStandinFrame(World, Size.X, Size.Y, true, S.Presented);
	if (S.Texture == nullptr || S.TextureSize != Size)
	{
		if (S.Texture != nullptr)
		{
			SDL_DestroyTexture(S.Texture);
		}
		// FColor's memory order is B, G, R, A.
		S.Texture = SDL_CreateTexture(S.Renderer, SDL_PIXELFORMAT_BGRA32, SDL_TEXTUREACCESS_STREAMING, Size.X, Size.Y);
		S.TextureSize = Size;
	}
	SDL_SetRenderDrawColor(S.Renderer, 0, 0, 0, 255);
	SDL_RenderClear(S.Renderer);
	if (S.Texture != nullptr && S.Presented.Pixels.Num() == Size.X * Size.Y)
	{
		SDL_UpdateTexture(S.Texture, nullptr, S.Presented.Pixels.GetData(), Size.X * static_cast<int>(sizeof(FColor)));
		int OutWidth = 0;
		int OutHeight = 0;
		SDL_GetRendererOutputSize(S.Renderer, &OutWidth, &OutHeight);
		const SDL_Rect Rect = PictureRect(Size, OutWidth, OutHeight);
		SDL_RenderCopy(S.Renderer, S.Texture, nullptr, &Rect);
	}
	SDL_RenderPresent(S.Renderer);
}

int32 FYelkStandinWindow::GetRefreshRate()
{
	FWindowState& S = State();
	SDL_DisplayMode Mode{};
	if (S.Window != nullptr && SDL_GetWindowDisplayMode(S.Window, &Mode) == 0 && Mode.refresh_rate > 0)
	{
		return Mode.refresh_rate;
	}
	return 60;
}

FIntPoint FYelkStandinWindow::GetWindowSize()
{
	int Width = 0;
	int Height = 0;
	OutputSize(Width, Height);
	return FIntPoint(Width, Height);
}

FIntPoint FYelkStandinWindow::GetWindowPosition()
{
	int X = 0;
	int Y = 0;
	if (SDL_Window* Window = State().Window)
	{
		SDL_GetWindowPosition(Window, &X, &Y);
	}
	return FIntPoint(X, Y);
}

EWindowMode::Type FYelkStandinWindow::GetWindowMode()
{
	return State().Mode;
}

bool FYelkStandinWindow::IsCursorShown()
{
	return State().bCursorShown;
}

bool FYelkStandinWindow::IsMouseCaptured()
{
	return State().bMouseCaptured;
}

const FYelkStandinImage& FYelkStandinWindow::GetLastPresented()
{
	return State().Presented;
}

bool FYelkStandinWindow::ReadFramePixels(FYelkStandinImage& OutImage)
{
	FWindowState& S = State();
	if (S.Gl.Renderer != nullptr)
	{
		return S.Gl.Renderer->ReadFrame(OutImage);
	}
	OutImage = S.Presented;
	return OutImage.Width > 0;
}

bool FYelkStandinWindow::IsDrawingOnCard()
{
	return State().Gl.Renderer != nullptr;
}

FString FYelkStandinWindow::GetRendererName()
{
	return State().RendererName;
}

bool FYelkStandinWindow::ReadWindowPixels(FYelkStandinImage& OutImage)
{
	FWindowState& S = State();
	OutImage = FYelkStandinImage();
	if (S.Gl.Renderer != nullptr)
	{
		int OutWidth = 0;
		int OutHeight = 0;
		OutputSize(OutWidth, OutHeight);
		const SDL_Rect Rect = PictureRect(ViewportSize(), OutWidth, OutHeight);
		return S.Gl.Renderer->ReadWindow(OutWidth, OutHeight, Rect.x, Rect.y, Rect.w, Rect.h, OutImage);
	}
	if (S.Renderer == nullptr)
	{
		return false;
	}
	int Width = 0;
	int Height = 0;
	SDL_GetRendererOutputSize(S.Renderer, &Width, &Height);
	if (Width <= 0 || Height <= 0)
	{
		return false;
	}
	OutImage.Width = Width;
	OutImage.Height = Height;
	OutImage.Pixels.SetNum(Width * Height);
	if (SDL_RenderReadPixels(S.Renderer, nullptr, SDL_PIXELFORMAT_BGRA32, OutImage.Pixels.GetData(), Width * static_cast<int>(sizeof(FColor))) != 0)
	{
		OutImage = FYelkStandinImage();
		return false;
	}
	return true;
}

FVector2D FYelkStandinWindow::GetLastRumble()
{
	return State().Rumble;
}
