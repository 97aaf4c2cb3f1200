#include "Debug/YelkDebugKeys.h"
#include "Debug/Testing/YelkDebugKeysForTests.h"

#include "Debug/YelkDebugActor.h"
#include "Debug/YelkDebugState.h"
#include "Input/YelkInputConfig.h"

namespace
{
	TSharedPtr<FYelkDebugKeys>& Keys()
	{
		static TSharedPtr<FYelkDebugKeys> Instance;
		return Instance;
	}
}

FYelkDebugKeys::~FYelkDebugKeys() = default;

void FYelkDebugKeys::Tick(const float DeltaTime, FSlateApplication& SlateApp, TSharedRef<ICursor> Cursor)
{
}

bool FYelkDebugKeys::HandleKeyDownEvent(FSlateApplication& SlateApp, const FKeyEvent& InKeyEvent)
{
	AYelkDebugActor* Actor = GYelkCurrentDebugActor.Get();
	// Without a page holding the keyboard the actor's tick reads the keys.
	if (InKeyEvent.IsRepeat() || Actor == nullptr || !FYelkFocusStack::Get().HoldsTextEntry())
	{
		return false;
	}
	const FYelkInputConfig& Input = FYelkInputConfig::Get();
	if (Input.IsKeyEventFor(InKeyEvent, EYelkAction::DebugPanel))
	{
		ToggleDebugPanel(Actor->GetWorld());
		return true;
	}
	// The motorbike keeps no claim on a key while a page has the keyboard.
	if (Input.IsKeyEventFor(InKeyEvent, EYelkAction::PhysView))
	{
		Actor->SetPhysViewMode((GYelkPhysViewMode + 1) % 4);
		return true;
	}
	return false;
}

TSharedPtr<FYelkDebugKeys> GetDebugKeys()
{
	if (!Keys().IsValid())
	{
		Keys() = MakeShared<FYelkDebugKeys>();
	}
	return Keys();
}

void ResetDebugKeysForTests()
{
	Keys().Reset();
}
