#include "Pages/YelkControlsScreen.h"

#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "Pages/YelkControls.h"

namespace
{
	constexpr int32 ControlsPageZOrder = 100;

	// The controls page opened by YelkScreen=controls, until it is left. The
	// viewport owns it; this reference only finds it again, so a page still
	// open at exit goes with the viewport, not with the process's statics.
	TWeakPtr<SYelkControlsPage>& GetOpenedControlsPage()
	{
		static TWeakPtr<SYelkControlsPage> Page;
		return Page;
	}

	void CloseOpenedControlsPage()
	{
		const TSharedPtr<SYelkControlsPage> Page = GetOpenedControlsPage().Pin();
		if (Page.IsValid() && GEngine != nullptr && GEngine->GameViewport != nullptr)
		{
			GEngine->GameViewport->RemoveViewportWidgetContent(Page.ToSharedRef());
		}
		GetOpenedControlsPage().Reset();
	}
}

void ShowControlsScreen(UWorld* World)
{
	if (World == nullptr || !World->IsGameWorld() || GEngine == nullptr || GEngine->GameViewport == nullptr || !FSlateApplication::IsInitialized())
	{
		return;
	}
	// A page left open by the previous level goes first.
	CloseOpenedControlsPage();
	const TSharedRef<SYelkControlsPage> Page = MakeControlsPage(World, FSimpleDelegate::CreateStatic(&CloseOpenedControlsPage));
	GetOpenedControlsPage() = Page;
	GEngine->GameViewport->AddViewportWidgetContent(Page, ControlsPageZOrder);
	FSlateApplication::Get().SetKeyboardFocus(Page, EFocusCause::SetDirectly);
}
