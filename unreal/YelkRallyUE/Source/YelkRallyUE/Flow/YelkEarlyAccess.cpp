/*
 * Finds the version text of the game data and builds two small labels that show it next to the
 * early-access text. The first result stays in GVersionText, where an empty string means not yet
 * computed, so later calls touch neither files nor configuration. The labels take their texts when
 * they are built; a change of language shows only in a newly made widget.
 */
#include "Flow/YelkEarlyAccess.h"
#include "Flow/Testing/YelkEarlyAccessForTests.h"

#include "Brushes/SlateRoundedBoxBrush.h"
#include "Loc/YelkLoc.h"
#include "HAL/FileManager.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/Text/STextBlock.h"
#include "YelkCoreLibrary.h"

namespace
{
	FString GVersionText;

	// The data index is a small text: anything larger is not one.
	constexpr int64 MaxIndexBytes = 64 * 1024 * 1024;

	FLinearColor Srgb(uint32 Hex, float Alpha = 1.0f)
	{
		FLinearColor Colour = FLinearColor::FromSRGBColor(FColor(uint8(Hex >> 16), uint8(Hex >> 8), uint8(Hex), 255));
		Colour.A = Alpha;
		return Colour;
	}

	// Static because the border keeps a pointer to the brush and not a copy.
	const FSlateBrush& BannerBrush()
	{
		static const FSlateRoundedBoxBrush Brush(Srgb(0x2a2016), 5.0f, Srgb(0xf0a050), 1.0f);
		return Brush;
	}
}

FString VersionFromIndexLine(const FString& Text)
{
	// Only the first line counts, and a text without a line break is taken whole. "YELKDATA 3
	// 1.2.0" gives "v1.2.0"; with fewer than three words or another first word the result is
	// empty. Trimming also removes the carriage return of a Windows line end.
	int32 End = INDEX_NONE;
	const FString First = Text.FindChar(TEXT('\n'), End) ? Text.Left(End) : Text;
	TArray<FString> Words;
	First.TrimStartAndEnd().ParseIntoArrayWS(Words);
	if (Words.Num() > 2 && Words[0].Equals(TEXT("YELKDATA"), ESearchCase::IgnoreCase))
	{
		return TEXT("v") + Words[2];
	}
	return FString();
}

FString GetVersionText()
{
	if (!GVersionText.IsEmpty())
	{
		return GVersionText;
	}
	// The first folder with a usable index wins. An index that is missing, too large or without a
	// version just moves the search on.
	for (const FString& Folder : { UYelkCoreLibrary::RepoDir(), FPaths::Combine(FPaths::ProjectContentDir(), TEXT("YelkData")) })
	{
		if (Folder.IsEmpty())
		{
			continue;
		}
		const FString Path = FPaths::Combine(Folder, TEXT("yelkdata.index"));
		FString Text;
		// A missing file has size -1 and passes the size test; the load then fails and leads to
		// the same continue.
		if (IFileManager::Get().FileSize(*Path) > MaxIndexBytes || !FFileHelper::LoadFileToString(Text, *Path))
		{
			continue;
		}
		const FString Version = VersionFromIndexLine(Text);
		if (!Version.IsEmpty())
		{
			GVersionText = Version;
			return GVersionText;
		}
	}
	FString ProjectVersion;
	if (!GConfig->GetString(TEXT("/Script/EngineSettings.GeneralProjectSettings"), TEXT("ProjectVersion"), ProjectVersion, GGameIni) ||
		ProjectVersion.IsEmpty())
	{
		ProjectVersion = TEXT("0.0.0");
	}
	// The " dev" ending tells a project version from a data version. This fallback is kept too, so
	// an index that appears later is not noticed in the same process.
	GVersionText = TEXT("v") + ProjectVersion + TEXT(" dev");
	return GVersionText;
}

void ResetVersionTextForTests()
{
	// Empty is the mark for not yet computed, so the next GetVersionText searches again.
	GVersionText.Empty();
}

FString GetEarlyAccessText()
{
	return FYelkLoc::Text(TEXT("common.early_access"), TEXT("Early Access · alpha build"));
}

TSharedRef<SWidget> MakeEarlyAccessBanner()
{
	return SNew(SHorizontalBox)
		+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[SNew(SBorder)
				.BorderImage(&BannerBrush())
				.Padding(FMargin(9.0f, 3.0f))[SNew(STextBlock)
					.Text(FText::FromString(GetEarlyAccessText()))
					.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), 10))
					.ColorAndOpacity(FSlateColor(Srgb(0xffb35c)))]]
		+ SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(9.0f, 0.0f, 0.0f, 0.0f)[SNew(STextBlock)
				.Text(FText::FromString(GetVersionText()))
				.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 9))
				.ColorAndOpacity(FSlateColor(Srgb(0x8f877a)))];
}

TSharedRef<SWidget> MakeEarlyAccessLine()
{
	return SNew(STextBlock)
		.Text(FText::FromString(GetEarlyAccessText() + FYelkLoc::Text(TEXT("common.sep"), TEXT("  ·  ")) + GetVersionText()))
		.Font(FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 8))
		.ColorAndOpacity(FSlateColor(Srgb(0x8f877a, 0.8f)));
}
