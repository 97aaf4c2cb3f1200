// FYelkDebugKeys: keeps the two debug keys (the panel, the physics view)
// working while a page holds the keyboard (the controls page, a chat
// entry), where the debug actor's own key reading stands aside. It sees
// every key before the widgets do; repeats and every other key pass on.
//
// Made once per process; the debug actor of each level registers it with
// the Slate application at BeginPlay and takes it off at EndPlay.
#pragma once

#include "CoreMinimal.h"
#include "Framework/Application/IInputProcessor.h"

class YELKRALLYUE_API FYelkDebugKeys : public IInputProcessor
{
public:
	~FYelkDebugKeys() override;
	void Tick(const float DeltaTime, FSlateApplication& SlateApp, TSharedRef<ICursor> Cursor) override;
	bool HandleKeyDownEvent(FSlateApplication& SlateApp, const FKeyEvent& InKeyEvent) override;
	const TCHAR* GetDebugName() const override { return TEXT("YelkDebugKeys"); }
};

// The process's preprocessor, made on first use.
YELKRALLYUE_API TSharedPtr<FYelkDebugKeys> GetDebugKeys();
