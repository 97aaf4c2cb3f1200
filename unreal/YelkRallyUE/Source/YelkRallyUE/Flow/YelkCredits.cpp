/*
 * Builds the splash card once in Construct, as a tree of Slate widgets whose colours are
 * attributes that ask GetAlpha whenever they are read, so a fade needs no rebuild. Tick drives two
 * clocks: Elapsed, and FadeOut, which stays negative until the fade-out begins. The input handlers
 * do no more than start the second clock through Skip, and once it reaches half a second Tick
 * hands control on through OnFinished. Logos come from data/credits at run time, with text in
 * their place when a file cannot be used. GYelkCreditsShown is shared by the whole process and
 * limits the automatic showing to one.
 */
#include "Flow/YelkCredits.h"

#include "Brushes/SlateColorBrush.h"
#include "Brushes/SlateRoundedBoxBrush.h"
#include "Engine/Texture2D.h"
#include "Common/YelkFlowState.h"
#include "Framework/Application/SlateApplication.h"
#include "HAL/FileManager.h"
#include "ImageUtils.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Images/SImage.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/Layout/SScaleBox.h"
#include "Widgets/Layout/SSpacer.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/Text/STextBlock.h"
#include "YelkCoreLibrary.h"

namespace
{
	constexpr float FadeInSeconds = 0.6f;
	constexpr float HoldSeconds = 8.0f;
	constexpr float MaxFrameSeconds = 0.1f;
	// Logo files larger than this are not decoded: they are the data set's
	// small pictures, and a damaged or hostile file must not cost memory.
	constexpr int64 MaxLogoFileBytes = 4 * 1024 * 1024;
	constexpr int32 MaxLogoSide = 4096;

	// Takes 0xRRGGBB in sRGB and gives the linear colour Slate works with: 0xff8a3a is split into
	// red 255, green 138 and blue 58. The casts to uint8 cut off the higher bytes after each
	// shift.
	FLinearColor Srgb(uint32 Hex)
	{
		return FLinearColor::FromSRGBColor(FColor(uint8(Hex >> 16), uint8(Hex >> 8), uint8(Hex), 255));
	}

	// Sizes in pixels become font points × 0.75, rounded.
	FSlateFontInfo Font(const TCHAR* Typeface, float Pixels)
	{
		return FCoreStyle::GetDefaultFontStyle(Typeface, FMath::RoundToFloat(Pixels * 0.75f));
	}

	// Borders keep plain pointers to these brushes, so they live in a static that outlasts every
	// card instead of in the widget.
	struct FCreditsBrushes
	{
		FSlateColorBrush Backdrop{ Srgb(0x0c0c10) };
		FSlateRoundedBoxBrush Card{ Srgb(0x16151a), 0.0f, Srgb(0x2a2620), 1.0f };
		FSlateRoundedBoxBrush Partner{ Srgb(0xf4f2ee), 10.0f };
		FSlateRoundedBoxBrush Badge{ FLinearColor::Transparent, 14.0f, Srgb(0xff8a3a), 1.0f };
	};

	// Built once per process, on first use.
	const FCreditsBrushes& CreditsBrushes()
	{
		static const FCreditsBrushes Instance;
		return Instance;
	}
}

bool ShouldShowCredits(const FString& ScreenValue)
{
	// An explicit request returns before the flag is read or set, so it works after an earlier
	// showing and does not use up the automatic one.
	if (ScreenValue.Equals(TEXT("credits"), ESearchCase::IgnoreCase))
	{
		return true;
	}
	// Another screen value, such as "track", suppresses the card but leaves the flag alone, so a
	// later start with an empty value can still show it.
	if (GYelkCreditsShown || !ScreenValue.IsEmpty())
	{
		return false;
	}
	GYelkCreditsShown = true;
	return true;
}

FVector2D CreditsLogoSize(int32 TextureWidth, int32 TextureHeight, float Height)
{
	// The cast makes the whole product a double, so the division keeps its fraction; a 200 × 100
	// texture at height 64 gives 128 × 64. The Max keeps a height of zero from dividing by zero.
	return FVector2D(static_cast<double>(Height) * TextureWidth / FMath::Max(TextureHeight, 1), Height);
}

FYelkImageBrushHolder::FYelkImageBrushHolder(UTexture2D* InTexture, const FVector2D& Size) : Texture(InTexture), Brush(MakeUnique<FSlateBrush>())
{
	Brush->DrawAs = ESlateBrushDrawType::Image;
	Brush->SetImageSize(Size);
	Brush->SetResourceObject(Texture);
	if (Texture != nullptr)
	{
		// The garbage collector does not see references held by a plain struct, so the texture is
		// put in the root set here and taken out in the destructor. Rooting is a flag and not a
		// count: two holders of one texture would lose it when the first of them goes.
		Texture->AddToRoot();
	}
}

FYelkImageBrushHolder::~FYelkImageBrushHolder()
{
	if (Texture != nullptr)
	{
		Texture->RemoveFromRoot();
	}
}

// Gives the picture or, when the file is missing, empty, too large or cannot be decoded, the
// fallback as text. Construct gets a widget in both cases, so the layout needs no special path.
TSharedRef<SWidget> SYelkCredits::MakeLogo(const TCHAR* File, float Height, const TCHAR* Fallback)
{
	const FString Path = FPaths::Combine(UYelkCoreLibrary::RepoDir(), TEXT("data/credits"), File);
	TArray<uint8> Bytes;
	UTexture2D* Texture = nullptr;
	// FileSize gives -1 for a missing file, so the test for more than zero rejects missing and
	// empty files alike. The upper limit is tested before the load, so an oversized file is never
	// read into memory.
	if (!UYelkCoreLibrary::RepoDir().IsEmpty() && IFileManager::Get().FileSize(*Path) > 0 && IFileManager::Get().FileSize(*Path) <= MaxLogoFileBytes &&
		FFileHelper::LoadFileToArray(Bytes, *Path))
	{
		// The side is checked in the file's header, before decoding: a small
		// file can claim a picture of gigabytes.
		Texture = FImageUtils::ImportBufferAsTexture2D(Bytes, MaxLogoSide);
	}
	// The colour lambdas end up inside the card's own children. A shared pointer in them would
	// close a cycle and keep the card alive for good, hence the weak one.
	TWeakPtr<SYelkCredits> WeakThis = StaticCastSharedRef<SYelkCredits>(AsShared());
	if (Texture == nullptr)
	{
		return SNew(STextBlock)
			.Text(FText::FromString(Fallback))
			.Font(Font(TEXT("Bold"), 23.0f / 0.75f))
			.ColorAndOpacity_Lambda([WeakThis]() {
				const TSharedPtr<SYelkCredits> Self = WeakThis.Pin();
				FLinearColor Colour = Srgb(0xeceae6);
				Colour.A = Self ? Self->GetAlpha() : 1.0f;
				return FSlateColor(Colour);
			});
	}
	const TSharedPtr<FYelkImageBrushHolder> Holder = MakeShared<FYelkImageBrushHolder>(Texture, CreditsLogoSize(Texture->GetSizeX(), Texture->GetSizeY(), Height));
	// The image below takes only a raw pointer to the brush, so the holder must stay in Brushes
	// for as long as the card exists.
	Brushes.Add(Holder);
	return SNew(SImage).Image(Holder->Brush.Get()).ColorAndOpacity_Lambda([WeakThis]() {
		const TSharedPtr<SYelkCredits> Self = WeakThis.Pin();
		return FSlateColor(FLinearColor(1.0f, 1.0f, 1.0f, Self ? Self->GetAlpha() : 1.0f));
	});
}

void SYelkCredits::Construct(const FArguments& InArgs)
{
	bHold = InArgs._bHold;
	const FCreditsBrushes& Look = CreditsBrushes();
	TWeakPtr<SYelkCredits> WeakThis = StaticCastSharedRef<SYelkCredits>(AsShared());
	// Every colour of the card takes the current alpha, so the whole card fades.
	auto Faded = [WeakThis](uint32 Hex) {
		return TAttribute<FSlateColor>::CreateLambda([WeakThis, Hex]() {
			const TSharedPtr<SYelkCredits> Self = WeakThis.Pin();
			FLinearColor Colour = Srgb(Hex);
			Colour.A = Self ? Self->GetAlpha() : 1.0f;
			return FSlateColor(Colour);
		});
	};
	// LetterSpacing in thousandths of an em, as the font takes it.
	auto Line = [&Faded](const TCHAR* Text, const TCHAR* Typeface, float Points, uint32 Hex, float WrapAt = 0.0f, int32 LetterSpacing = 0) {
		// Font expects pixels, so the points are divided by 0.75 here and multiplied back there:
		// 23 points go in as 30.67 and come out as 23.
		FSlateFontInfo LineFont = Font(Typeface, Points / 0.75f);
		LineFont.LetterSpacing = LetterSpacing;
		return SNew(STextBlock)
			.Text(FText::FromString(Text))
			.Font(LineFont)
			.AutoWrapText(WrapAt > 0.0f)
			.WrapTextAt(WrapAt)
			.Justification(ETextJustify::Center)
			.ColorAndOpacity(Faded(Hex));
	};

	TSharedRef<SHorizontalBox> Logos = SNew(SHorizontalBox);
	Logos->AddSlot().AutoWidth().VAlign(VAlign_Center)[MakeLogo(TEXT("yelk_logo.png"), 64.0f, TEXT("yelkrally.example"))];
	Logos->AddSlot().AutoWidth().VAlign(VAlign_Center).Padding(34.0f, 0.0f, 34.0f, 0.0f)[Line(TEXT("&"), TEXT("Light"), 23.0f, 0x8a847a)];
	// White leaves the brush's own tint as it is when the two are multiplied, so this colour
	// contributes just the fading alpha. The other borders do the same.
	Logos->AddSlot().AutoWidth().VAlign(VAlign_Center)[SNew(SBorder)
			.BorderImage(&Look.Partner)
			.BorderBackgroundColor(Faded(0xffffff))
			.Padding(FMargin(18.0f, 10.0f))[MakeLogo(TEXT("quorel_logo.png"), 40.0f, TEXT("quorel.example"))]];

	TSharedRef<SVerticalBox> Rows = SNew(SVerticalBox);
	Rows->AddSlot().AutoHeight().HAlign(HAlign_Center)[Logos];
	Rows->AddSlot().AutoHeight().HAlign(HAlign_Center).Padding(0.0f, 18.0f, 0.0f, 0.0f)[Line(TEXT("PRESENTS"), TEXT("Regular"), 10.0f, 0x9c968c, 0.0f, 400)];
	Rows->AddSlot().AutoHeight().HAlign(HAlign_Center).Padding(0.0f, 26.0f, 0.0f, 0.0f)[SNew(SBox).WidthOverride(760.0f)[SNew(SVerticalBox)
			+ SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Center)[Line(
				TEXT("a game made as a tribute to the greatest racing games of our youth –"), TEXT("Regular"), 14.0f, 0xc9c4ba, 760.0f)]
			+ SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Center).Padding(0.0f, 4.0f, 0.0f, 0.0f)[Line(
				TEXT("and to everyone we raced them with"), TEXT("Bold"), 14.0f, 0xffcf9a)]]];
	Rows->AddSlot().AutoHeight().HAlign(HAlign_Center).Padding(0.0f, 30.0f, 0.0f, 0.0f)[Line(TEXT("YELK RALLY"), TEXT("Bold"), 48.0f, 0xff8f3a, 0.0f, 100)];
	Rows->AddSlot().AutoHeight().HAlign(HAlign_Center).Padding(0.0f, 14.0f, 0.0f, 0.0f)[SNew(SBorder)
			.BorderImage(&Look.Badge)
			.BorderBackgroundColor(Faded(0xffffff))
			.Padding(FMargin(14.0f, 5.0f))[Line(TEXT("EARLY ACCESS · ALPHA BUILD"), TEXT("Bold"), 10.0f, 0xffb27a, 0.0f, 300)]];
	Rows->AddSlot().AutoHeight().HAlign(HAlign_Center).Padding(0.0f, 40.0f, 0.0f, 0.0f)[Line(TEXT("The Yelk Rally team"), TEXT("Bold"), 23.0f, 0xeceae6)];
	Rows->AddSlot().AutoHeight().HAlign(HAlign_Center).Padding(0.0f, 22.0f, 0.0f, 0.0f)[Line(
		TEXT("with thanks to our families for their patience and to our testers for every lap"), TEXT("Italic"), 14.0f, 0xd6d2ca)];
	// The spacer takes all the height left over and so presses the notices against the bottom of
	// the card.
	Rows->AddSlot().FillHeight(1.0f)[SNew(SSpacer)];
	TSharedRef<SVerticalBox> Notices = SNew(SVerticalBox);
	for (const TCHAR* Notice : {
			 TEXT("All trademarks of other games and their publishers belong to their owners. Yelk Rally is an independent product, not "
				  "affiliated with, endorsed or sponsored by them."),
			 TEXT("The engine's name and logo are trademarks of their owner, used under the engine's licence terms."),
			 TEXT("Motorcycle and rider models, sound effects and fonts are used under their licences; the full attribution list comes "
				  "with the game."),
		 })
	{
		Notices->AddSlot().AutoHeight().HAlign(HAlign_Center).Padding(0.0f, 3.0f, 0.0f, 3.0f)[Line(Notice, TEXT("Regular"), 8.0f, 0x7d786f, 880.0f)];
	}
	Rows->AddSlot().AutoHeight().HAlign(HAlign_Center)[SNew(SBox).WidthOverride(880.0f)[Notices]];

	// The card is laid out at a fixed 1024 × 768 and then scaled as a whole with its aspect kept.
	// In an area of 1920 × 1080 the smaller factor, 1080 / 768 = 1.41, wins: the card becomes 1440
	// × 1080 and the backdrop fills the sides.
	ChildSlot[SNew(SBorder)
			.BorderImage(&Look.Backdrop)
			.BorderBackgroundColor(Faded(0xffffff))
			.Padding(FMargin(0.0f))[SNew(SScaleBox).Stretch(EStretch::ScaleToFit)[SNew(SBox).WidthOverride(1024.0f).HeightOverride(768.0f)[SNew(SBorder)
					.BorderImage(&Look.Card)
					.BorderBackgroundColor(Faded(0xffffff))
					.Padding(FMargin(80.0f, 54.0f, 80.0f, 34.0f))[Rows]]]]];
}

// FadeOut counts from 0 to 0.5, so doubling it takes its factor from 1 to 0. After a skip at 0.3 s
// the alpha starts from 0.5; 0.25 s later Elapsed is 0.55, the factors are 0.92 and 0.5, and the
// alpha is 0.46.
float SYelkCredits::GetAlpha() const
{
	const float FadeIn = FMath::Clamp(Elapsed / FadeInSeconds, 0.0f, 1.0f);
	// The fade-out multiplies the fade-in, so a skip while fading in never
	// flashes the card to full opacity.
	return FadeOut >= 0.0f ? FadeIn * FMath::Clamp(1.0f - 2.0f * FadeOut, 0.0f, 1.0f) : FadeIn;
}

void SYelkCredits::Skip()
{
	// Only a fade-out that has not begun may be started; without this test each further key press
	// would set it back to the beginning.
	if (FadeOut < 0.0f)
	{
		FadeOut = 0.0f;
	}
}

void SYelkCredits::Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime)
{
	// Key events go to the focused widget, so the card takes the focus back whenever it has lost
	// it. Once finished it must stop, or it would steal the focus from the page that follows.
	if (!bFinished && !HasKeyboardFocus() && FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().SetKeyboardFocus(AsShared(), EFocusCause::SetDirectly);
	}
	// A long frame (loading) advances the splash by 0.1 s at most.
	const float Dt = FMath::Clamp(InDeltaTime, 0.0f, MaxFrameSeconds);
	Elapsed += Dt;
	// bHold switches off only this timed start; Skip still works. A fade-out already begun by Skip
	// is not reset when the hold time passes.
	if (!bHold && Elapsed > HoldSeconds && FadeOut < 0.0f)
	{
		FadeOut = 0.0f;
	}
	if (FadeOut >= 0.0f)
	{
		FadeOut += Dt;
	}
	if (FadeOut >= 0.5f && !bFinished)
	{
		bFinished = true;
		if (OnFinished)
		{
			// The callback is moved to a local before it runs, so it may clear OnFinished or let
			// go of the card without destroying the function being executed. No member is touched
			// after the call.
			const TFunction<void()> Callback = MoveTemp(OnFinished);
			OnFinished = nullptr;
			Callback();
		}
	}
}

FReply SYelkCredits::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	// Every key counts, without a look at which one it is, and Handled keeps the press from
	// bubbling up to parent widgets.
	Skip();
	return FReply::Handled();
}

FReply SYelkCredits::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	Skip();
	return FReply::Handled();
}

FReply SYelkCredits::OnTouchStarted(const FGeometry& MyGeometry, const FPointerEvent& InTouchEvent)
{
	Skip();
	return FReply::Handled();
}
