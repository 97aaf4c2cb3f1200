// The clipboard of a headless run: process memory that a copy replaces, a
// paste reads and the stand-in's reset empties.
#include "HAL/PlatformApplicationMisc.h"
#include "Standin/StandinReset.h"

#include <gtest/gtest.h>

TEST(ClipboardTest, CopyReplacesPasteReadsResetEmpties)
{
	YelkResetStandin();
	FString Text = TEXT("left over");
	FPlatformApplicationMisc::ClipboardPaste(Text);
	EXPECT_TRUE(Text.IsEmpty());

	// UTF-16 text survives whole, long lines included.
	const FString Report = FString(TEXT("YELK UE DEBUG {\"track\":\"Okruh \u00e9\u010d\"}")) + FString::ChrN(5000, TEXT('x'));
	FPlatformApplicationMisc::ClipboardCopy(*Report);
	FPlatformApplicationMisc::ClipboardPaste(Text);
	EXPECT_EQ(Text, Report);

	FPlatformApplicationMisc::ClipboardCopy(TEXT("second"));
	FPlatformApplicationMisc::ClipboardPaste(Text);
	EXPECT_EQ(Text, FString(TEXT("second")));
	FPlatformApplicationMisc::ClipboardCopy(nullptr);
	FPlatformApplicationMisc::ClipboardPaste(Text);
	EXPECT_TRUE(Text.IsEmpty());

	FPlatformApplicationMisc::ClipboardCopy(TEXT("kept until the reset"));
	YelkResetStandin();
	FPlatformApplicationMisc::ClipboardPaste(Text);
	EXPECT_TRUE(Text.IsEmpty());
}
