/*
 * Keeps the viewport's widgets in one overlay, which it hands to Slate as the root to show. The
 * overlay is made by the first AddViewportWidgetContent; before that, removals do nothing and a
 * new size is only remembered. BeginDestroy takes the root out of Slate before it drops the
 * overlay.
 */
#include "Engine/GameViewportClient.h"

#include "Framework/Application/SlateApplication.h"
#include "Widgets/SOverlay.h"
#include "Widgets/SWindow.h"

namespace
{
	// One game window per process, whichever viewport asks.
	TSharedPtr<SWindow> GStandinGameWindow;
}

TSharedPtr<SWindow> UGameViewportClient::GetWindow() const
{
	return GStandinGameWindow;
}

void UGameViewportClient::SetStandinGameWindow(const TSharedPtr<SWindow>& Window)
{
	GStandinGameWindow = Window;
}

void UGameViewportClient::EnsureOverlay()
{
	if (!ViewportOverlay.IsValid())
	{
		ViewportOverlay = SNew(SOverlay);
	}
	// The viewport's layers are what the window shows.
	FSlateApplication& Slate = FSlateApplication::Get();
	// Repeated on each added widget, so the viewport that added last is the one shown, at its own
	// size.
	Slate.SetStandinRootWidget(ViewportOverlay);
	Slate.SetStandinViewportSize(ViewportSize);
}

void UGameViewportClient::SetStandinViewportSize(const FVector2D& Size)
{
	ViewportSize = Size;
	// Without an overlay this viewport shows nothing yet; EnsureOverlay passes the stored size on
	// later.
	if (ViewportOverlay.IsValid())
	{
		FSlateApplication::Get().SetStandinViewportSize(Size);
	}
}

void UGameViewportClient::AddViewportWidgetContent(TSharedRef<SWidget> ViewportContent, const int32 ZOrder)
{
	EnsureOverlay();
	ViewportOverlay->AddSlot(ZOrder)[ViewportContent];
}

void UGameViewportClient::RemoveViewportWidgetContent(TSharedRef<SWidget> ViewportContent)
{
	if (ViewportOverlay.IsValid())
	{
		ViewportOverlay->RemoveSlot(ViewportContent);
	}
}

void UGameViewportClient::RemoveAllViewportWidgets()
{
	if (ViewportOverlay.IsValid())
	{
		ViewportOverlay->ClearChildren();
	}
}

void UGameViewportClient::BeginDestroy()
{
	// The window shows nothing once its viewport is gone.
	if (ViewportOverlay.IsValid() && FSlateApplication::Get().GetStandinRootWidget() == ViewportOverlay)
	{
		// Done only while the root is still this overlay, since another viewport may have put its
		// own there.
		FSlateApplication::Get().SetStandinRootWidget(nullptr);
	}
	ViewportOverlay.Reset();
	Super::BeginDestroy();
}
