/*
 * Builds a Slate layer whose colours, texts and visibilities are lambdas that Slate calls again
 * while the layer is shown, so no code pushes values into it. Construct wires each lambda through
 * a helper that pins the widget weakly; the lambda then asks RewindAge, MessageAlpha and the other
 * readers. These readers go from the weak ghost pointer to the component or its owning pawn and
 * fall back to a neutral value when either is gone. Ages are measured on the platform clock, so
 * the times stored by the ghost and the pawn must come from that same clock.
 */
#include "Replay/YelkRaceOverlay.h"

#include "Common/YelkFlowState.h"
#include "HAL/PlatformTime.h"
#include "Loc/YelkLoc.h"
#include "Pawn/YelkCarPawn.h"
#include "Replay/YelkGhost.h"
#include "Replay/YelkGhostPose.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SSpacer.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SOverlay.h"
#include "Widgets/Text/STextBlock.h"
#include "YelkSimulation.h"

namespace
{
	// Null when the ghost is gone, has no owner, or is owned by something other than a car pawn;
	// callers have to test the result.
	const AYelkCarPawn* PawnOf(const TWeakObjectPtr<UYelkGhost>& Ghost)
	{
		const UYelkGhost* Component = Ghost.Get();
		return Component != nullptr ? Cast<AYelkCarPawn>(Component->GetOwner()) : nullptr;
	}

	double Now() { return FPlatformTime::Seconds(); }
}

void SYelkRaceOverlay::Construct(const FArguments& InArgs)
{
	Ghost = InArgs._Ghost;
	const FSlateBrush* White = FCoreStyle::Get().GetBrush(TEXT("GenericWhiteBox"));
	TWeakPtr<SYelkRaceOverlay> Weak = SharedThis(this);
	// Wraps a reader so that it runs on the live widget, or yields Neutral once the widget is
	// destroyed. The weak pointer matters because the widget stores these lambdas itself, and a
	// shared one would keep it alive for good. Read and Neutral must have the same type, which is
	// why the colours are wrapped in FSlateColor on both sides.
	auto Bound = [Weak](auto Read, auto Neutral)
	{
		return [Weak, Read, Neutral]() {
			const TSharedPtr<SYelkRaceOverlay> Self = Weak.Pin();
			return Self ? Read(*Self) : Neutral;
		};
	};

	TSharedRef<SBorder> Flash = SNew(SBorder)
		.BorderImage(White)
		.Padding(FMargin(0.0f))
		.BorderBackgroundColor(TAttribute<FSlateColor>::CreateLambda(Bound(
			[](const SYelkRaceOverlay& O) {
				const double R = O.RewindAge(Now());
				// The tint falls in a straight line from 0.22 at the rewind to 0 at 0.35 s; at
				// 0.175 s it is 0.11. The clamp holds it at 0 for the 100 that stands for no pawn.
				return FSlateColor(FLinearColor(0.25f, 0.5f, 1.0f, static_cast<float>(0.22 * FMath::Clamp(1.0 - R / 0.35, 0.0, 1.0))));
			},
			FSlateColor(FLinearColor::Transparent))));
	Flash->SetVisibility(TAttribute<EVisibility>::CreateLambda(Bound(
		[](const SYelkRaceOverlay& O) { return O.RewindAge(Now()) < 0.35 ? EVisibility::HitTestInvisible : EVisibility::Collapsed; },
		EVisibility::Collapsed)));

	TSharedRef<STextBlock> Message = SNew(STextBlock)
		.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), 26))
		.Text(TAttribute<FText>::CreateLambda(Bound([](const SYelkRaceOverlay& O) { return FText::FromString(O.MessageText()); }, FText())))
		.ColorAndOpacity(TAttribute<FSlateColor>::CreateLambda(Bound(
			[](const SYelkRaceOverlay& O) {
				FLinearColor C = O.MessageColour();
				C.A = static_cast<float>(O.MessageAlpha(Now()));
				return FSlateColor(C);
			},
			FSlateColor(FLinearColor::Transparent))));
	TSharedRef<SBorder> Plate = SNew(SBorder)
		.BorderImage(White)
		.Padding(FMargin(16.0f, 4.0f, 16.0f, 4.0f))
		.BorderBackgroundColor(TAttribute<FSlateColor>::CreateLambda(Bound(
			[](const SYelkRaceOverlay& O) { return FSlateColor(FLinearColor(0.0f, 0.0f, 0.0f, static_cast<float>(0.55 * O.MessageAlpha(Now())))); },
			FSlateColor(FLinearColor::Transparent))))
		[Message];
	// Hidden, unlike Collapsed, keeps the plate's space in the column, so the rewind text below
	// does not jump up when a message ends.
	Plate->SetVisibility(TAttribute<EVisibility>::CreateLambda(Bound(
		[](const SYelkRaceOverlay& O) { return O.MessageAlpha(Now()) > 0.0 ? EVisibility::HitTestInvisible : EVisibility::Hidden; },
		EVisibility::Hidden)));

	TSharedRef<STextBlock> Rewind = SNew(STextBlock)
		.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), 34))
		.Text(TAttribute<FText>::CreateLambda(Bound([](const SYelkRaceOverlay& O) { return FText::FromString(O.RewindText()); }, FText())))
		.ColorAndOpacity(TAttribute<FSlateColor>::CreateLambda(Bound(
			[](const SYelkRaceOverlay& O) {
				const double R = O.RewindAge(Now());
				// Fully opaque up to 1.1 s, then fading over the last half second: at 1.35 s the
				// alpha is (1.6 - 1.35) * 2 = 0.5.
				return FSlateColor(FLinearColor(0.55f, 0.78f, 1.0f, static_cast<float>(FMath::Clamp((1.6 - R) * 2.0, 0.0, 1.0))));
			},
			FSlateColor(FLinearColor::Transparent))));
	Rewind->SetVisibility(TAttribute<EVisibility>::CreateLambda(Bound(
		[](const SYelkRaceOverlay& O) { return O.RewindAge(Now()) >= 1.6 ? EVisibility::Hidden : EVisibility::HitTestInvisible; },
		EVisibility::Hidden)));

	// The fill weights share the height left over by the two automatic rows. If those take 100 of
	// 1000 units, the spacers get 180, 90 and 630. The flash has its own slot behind the texts and
	// covers the whole layer.
	ChildSlot
	[
		SNew(SOverlay)
		+ SOverlay::Slot()[Flash]
		+ SOverlay::Slot()
		[
			SNew(SVerticalBox)
			+ SVerticalBox::Slot().FillHeight(0.2f)[SNew(SSpacer)]
			+ SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Center)[Plate]
			+ SVerticalBox::Slot().FillHeight(0.1f)[SNew(SSpacer)]
			+ SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Center)[Rewind]
			+ SVerticalBox::Slot().FillHeight(0.7f)[SNew(SSpacer)]
		]
	];
	SetVisibility(TAttribute<EVisibility>::CreateLambda(Bound([](const SYelkRaceOverlay& O) { return O.OverlayVisibility(); }, EVisibility::Collapsed)));
}

double SYelkRaceOverlay::RewindAge(double InNow) const
{
	const AYelkCarPawn* Pawn = PawnOf(Ghost);
	// The fallback of 100 lies beyond both limits, 0.35 s for the flash and 1.6 s for the text, so
	// a missing pawn hides both without a test of its own.
	return Pawn != nullptr ? InNow - Pawn->LastRewindTime : 100.0;
}

FString SYelkRaceOverlay::RewindText() const
{
	const AYelkCarPawn* Pawn = PawnOf(Ghost);
	return FYelkLoc::Format(TEXT("race.rewind"), { Pawn != nullptr ? RewindSecondsText(Pawn->LastRewindSteps) : FString(TEXT("0")) });
}

double SYelkRaceOverlay::MessageAlpha(double InNow) const
{
	const UYelkGhost* Component = Ghost.Get();
	return Component != nullptr ? GhostMessageAlpha(InNow - Component->MessageTime, Component->bMessageLong) : 0.0;
}

FString SYelkRaceOverlay::MessageText() const
{
	const UYelkGhost* Component = Ghost.Get();
	return Component != nullptr ? Component->Message : FString();
}

FLinearColor SYelkRaceOverlay::MessageColour() const
{
	const UYelkGhost* Component = Ghost.Get();
	return Component != nullptr ? Component->MessageColor : FLinearColor::White;
}

EVisibility SYelkRaceOverlay::OverlayVisibility() const
{
	// Menu mode is tested first, before the pawn is looked up. A missing pawn or simulation counts
	// as no replay; the layer then stays visible, but its parts hide themselves through their
	// neutral values.
	if (IsMenuMode())
	{
		return EVisibility::Collapsed;
	}
	// A replay plays back a finished race: its messages and rewinds are not the player's now.
	const AYelkCarPawn* Pawn = PawnOf(Ghost);
	if (Pawn != nullptr && Pawn->Sim != nullptr && Pawn->Sim->GetReplayLength() > 0)
	{
		return EVisibility::Collapsed;
	}
	return EVisibility::HitTestInvisible;
}
