#include "Flow/YelkFlowServices.h"

#include "Fonts/SlateFontInfo.h"
#include "Framework/Application/SlateApplication.h"
#include "Net/YelkNetSubsystem.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/SOverlay.h"
#include "Widgets/Text/STextBlock.h"

void SetPendingReplayFile(const FString& File)
{
}

bool PreparePendingReplay(FString& OutTrack)
{
	return false;
}

bool ApplyReplaySelection(AYelkCarPawn* Pawn)
{
	return false;
}

bool LoadLastRaceReplay(AYelkCarPawn* Pawn)
{
	return false;
}

bool WantsOnlinePage()
{
	UYelkNetSubsystem* Net = UYelkNetSubsystem::Get();
	if (Net == nullptr)
	{
		return false;
	}
	const bool bWants = Net->ConnectionState == ConnectionState::LoggedIn || Net->bReturnToLobby;
	Net->bReturnToLobby = false;
	return bWants;
}

bool IsInOnlineRace()
{
	const UYelkNetSubsystem* Net = UYelkNetSubsystem::Get();
	return Net != nullptr && Net->bInOnlineRace;
}

TSharedRef<SWidget> MakeFpsCounter()
{
	// The frame rate of the last frame, read at every paint, in a small box
	// in the top left corner of the viewport layer it fills.
	return SNew(SOverlay)
		+ SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(8.0f))[SNew(SBorder)
				.BorderImage(FCoreStyle::Get().GetBrush(TEXT("WhiteBrush")))
				.BorderBackgroundColor(FLinearColor(0.0f, 0.0f, 0.0f, 0.5f))
				.Padding(FMargin(6.0f, 2.0f))[SNew(STextBlock)
					.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 10))
					.ColorAndOpacity(FSlateColor(FLinearColor(0.9f, 0.9f, 0.9f, 1.0f)))
					.Text_Lambda([]() {
						const float Delta = FSlateApplication::Get().GetDeltaTime();
						return FText::FromString(FString::Printf(TEXT("%.0f fps"), Delta > 0.0f ? 1.0f / Delta : 0.0f));
					})]];
}
