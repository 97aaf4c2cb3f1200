// client.txt: reading with its defaults and writing in the automatic encoding.
#include "../Common/YelkTestProject.h"
#include "Net/YelkClientFile.h"

#include <sys/stat.h>

namespace
{
	class FClientFileTest : public FYelkTestProject
	{
	protected:
		void SetUp() override { SetUpProject("clientfile"); }
		void TearDown() override { TearDownProject(); }
		// Writes the bytes exactly as given, so a case decides its own line ends and encoding.
		void Write(const std::string& Bytes) { WriteFile(GetClientSettingsPath(), Bytes); }
	};

	// Accepts "Racer" and three more characters whose number is 1 to 999, such as "Racer007", read
	// as 7. Text without a leading number gives 0 from Atoi and is refused by the range.
	bool IsDefaultName(const FString& Name)
	{
		if (Name.Len() != 8 || !Name.StartsWith(TEXT("Racer"), ESearchCase::CaseSensitive))
		{
			return false;
		}
		const int32 Number = FCString::Atoi(*Name.RightChop(5));
		return Number >= 1 && Number <= 999;
	}
}

TEST_F(FClientFileTest, ReadsKeysWithoutCaseAndValuesAsWritten)
{
	struct FCase
	{
		const char* File;
		const char* Address; // null: the default
		const char* Name;    // null: a default name
	};
	// The cases fix these rules: a key with a space before "=" is not recognised, the value starts
	// after the first "=", an empty address keeps the default, the later of two equal keys wins,
	// and spaces in a value stay.
	const FCase Cases[] = {
		{ "Address=10.1.1.1:5\r\nNAME=Ana\r\n", "10.1.1.1:5", "Ana" },
		{ "address =10.1.1.1\nname=Ana\n", nullptr, "Ana" },
		{ "name=a=b=c\n", nullptr, "a=b=c" },
		{ "address=\r\nname=Bob\r\n", nullptr, "Bob" },
		{ "address=one\naddress=two\nname= spaced \n", "two", " spaced " },
		{ "junk line\n=value\nport=1\n", nullptr, nullptr },
		{ "", nullptr, nullptr },
	};
	for (const FCase& Case : Cases)
	{
		Write(Case.File);
		const FYelkClientSettings Settings = LoadClientSettings();
		EXPECT_EQ(Settings.Address.ToUtf8(), Case.Address ? Case.Address : "127.0.0.1:26262") << Case.File;
		if (Case.Name)
		{
			EXPECT_EQ(Settings.Name.ToUtf8(), Case.Name) << Case.File;
		}
		else
		{
			EXPECT_TRUE(IsDefaultName(Settings.Name)) << Settings.Name.ToUtf8();
		}
	}
}

TEST_F(FClientFileTest, AMissingFileGivesTheDefaultsAndIsNotWritten)
{
	const FYelkClientSettings Settings = LoadClientSettings();
	EXPECT_EQ(Settings.Address.ToUtf8(), "127.0.0.1:26262");
	EXPECT_TRUE(IsDefaultName(Settings.Name));
	EXPECT_FALSE(Exists(GetClientSettingsPath()));
}

TEST_F(FClientFileTest, AnOversizedFileOrANamedPipeGivesTheDefaultsWithAWarning)
{
	CaptureWarnings();
	// The two valid lines take 30 bytes, so the file is 65566 bytes long, over the limit of 65536.
	// Its good values at the front must be dropped too, not half used.
	Write("address=10.1.1.1:5\r\nname=Ana\r\n" + std::string(65536, '#'));
	FYelkClientSettings Settings = LoadClientSettings();
	EXPECT_EQ(Settings.Address.ToUtf8(), "127.0.0.1:26262");
	EXPECT_TRUE(IsDefaultName(Settings.Name));

	// mkfifo fails if the path already exists, so the oversized file has to go first.
	std::filesystem::remove(GetClientSettingsPath().ToUtf8());
	ASSERT_EQ(mkfifo(GetClientSettingsPath().ToUtf8().c_str(), 0600), 0);
	// Opening a pipe for reading normally waits for a writer. None comes here, so a loader that
	// did not check the file type would hang the test.
	Settings = LoadClientSettings();
	EXPECT_EQ(Settings.Address.ToUtf8(), "127.0.0.1:26262");
	std::filesystem::remove(GetClientSettingsPath().ToUtf8());

	ASSERT_EQ(Warnings.Num(), 2);
	EXPECT_EQ(Warnings[0], GetClientSettingsPath() + TEXT(": more than the 64 KiB read; defaults kept"));
	EXPECT_EQ(Warnings[1], GetClientSettingsPath() + TEXT(": not a regular file; defaults kept"));
}

TEST_F(FClientFileTest, WritesTwoLinesInAsciiOrUtf16WithAByteOrderMark)
{
	ASSERT_TRUE(SaveClientSettings(TEXT("10.0.0.5"), TEXT("Ana")));
	EXPECT_EQ(ReadFile(GetClientSettingsPath()), "address=10.0.0.5\r\nname=Ana\r\n");

	ASSERT_TRUE(SaveClientSettings(TEXT("10.0.0.5"), TEXT("\u0160t\u011bp\u00e1n")));
	const std::string Bytes = ReadFile(GetClientSettingsPath());
	ASSERT_GE(Bytes.size(), 2u);
	EXPECT_EQ(Bytes.substr(0, 2), "\xFF\xFE");
	// The xs stand for the six letters of the name, each one UTF-16 unit. That makes 31
	// characters, so 2 + 2 * 31 = 64 bytes with the mark.
	EXPECT_EQ(Bytes.size(), 2u + 2u * std::string("address=10.0.0.5\r\nname=xxxxxx\r\n").size());
	const FYelkClientSettings Settings = LoadClientSettings();
	EXPECT_EQ(Settings.Address.ToUtf8(), "10.0.0.5");
	EXPECT_EQ(Settings.Name, FString(TEXT("\u0160t\u011bp\u00e1n")));
}
