// Names from the command line for files the game writes under Saved.
#include "Misc/Paths.h"
#include "Common/YelkSavedFiles.h"

#include <gtest/gtest.h>

TEST(SavedFileNames, OnlyPlainRelativeNamesWithTheExtensionStayInTheFolder)
{
	struct FCase
	{
		FString Name;
		bool bAccepted;
	};
	const FCase Cases[] = {
		{ TEXT("race.wav"), true },
		{ TEXT("audio/race.wav"), true },
		{ TEXT("a/b/c/race.WAV"), true },
		{ TEXT("race-2_b.v1.wav"), true },
		// Leading out of the folder, or anywhere.
		{ TEXT("../race.wav"), false },
		{ TEXT("audio/../../race.wav"), false },
		{ TEXT("../../../../tmp/x/a.wav"), false },
		{ TEXT("/tmp/x/a.wav"), false },
		{ TEXT("//tmp/a.wav"), false },
		{ TEXT("C:/x/a.wav"), false },
		{ TEXT("..\\a.wav"), false },
		{ TEXT("audio\\a.wav"), false },
		{ TEXT("./a.wav"), false },
		// Hidden, empty or unended parts.
		{ TEXT(".wav"), false },
		{ TEXT(".hidden.wav"), false },
		{ TEXT("audio//a.wav"), false },
		{ TEXT("audio/"), false },
		{ TEXT(""), false },
		{ TEXT("/"), false },
		// The wrong kind of file: the CSV beside a "x.csv" dump would replace it.
		{ TEXT("race.csv"), false },
		{ TEXT("race"), false },
		{ TEXT("racewav"), false },
		// Odd characters.
		{ TEXT("ra ce.wav"), false },
		{ TEXT("race\n.wav"), false },
		{ TEXT("ra:ce.wav"), false },
		{ TEXT("r\u00e1ce.wav"), false },
		{ TEXT("a/b/c/d/e.wav"), false },
		{ FString::ChrN(61, TEXT('x')) + TEXT(".wav"), false },
		{ FString::ChrN(60, TEXT('x')) + TEXT(".wav"), true },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(YelkIsSavedFileName(Case.Name, TEXT(".wav")), Case.bAccepted) << Case.Name.ToUtf8();
		FString Path;
		EXPECT_EQ(YelkSavedFilePath(TEXT("/saved/here"), Case.Name, TEXT(".wav"), Path), Case.bAccepted);
		if (Case.bAccepted)
		{
			EXPECT_EQ(Path, TEXT("/saved/here/") + Case.Name);
		}
		else
		{
			EXPECT_TRUE(Path.IsEmpty()) << Path.ToUtf8();
		}
	}
}
