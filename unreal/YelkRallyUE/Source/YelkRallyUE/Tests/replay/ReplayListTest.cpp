// The replay list: the order of the two folders, damaged files marked,
// playability, the car column, its keys and focus, and a choice that
// starts the replay through the screen flow.
#include "ReplayFixture.h"

#include "Car/YelkOpponentCar.h"
#include "Flow/YelkRaceStart.h"
#include "Framework/Application/SlateApplication.h"
#include "Input/Events.h"
#include "Layout/Geometry.h"
#include "Loc/YelkLoc.h"
#include "Replay/YelkReplayList.h"
#include "Replay/YelkReplayToast.h"
#include "Settings/YelkSettingsServices.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Widgets/Input/SButton.h"
#include "../Common/YelkPageChecks.h"
#include "Standin/StandinSlateHarness.h"

#include <chrono>
#include <filesystem>
#include <fstream>

namespace
{
	const std::string Supplied = std::string(YELK_SOURCE_DIR) + "/data/replays/";

	// Both arguments are stems without an extension, and ToStem includes its folder. With bRpx
	// false only the .RPL is copied, which makes a replay that is listed but cannot be played.
	void CopyPair(const std::string& Stem, const std::string& ToStem, bool bRpx = true)
	{
		std::filesystem::create_directories(std::filesystem::path(ToStem).parent_path());
		std::filesystem::copy_file(Supplied + Stem + ".RPL", ToStem + ".RPL", std::filesystem::copy_options::overwrite_existing);
		if (bRpx)
		{
			std::filesystem::copy_file(Supplied + Stem + ".RPX", ToStem + ".RPX", std::filesystem::copy_options::overwrite_existing);
		}
	}

	// Moves the write time back by whole minutes, so the order by age does not hang on how quickly
	// two copies follow each other or how finely the file system keeps time.
	void AgeFile(const std::string& Path, int Minutes)
	{
		std::filesystem::last_write_time(Path, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(Minutes));
	}

	std::vector<std::string> Stems(const TArray<ReplayListEntry>& Rows)
	{
		std::vector<std::string> Out;
		for (const ReplayListEntry& Row : Rows)
		{
			Out.push_back(Row.Stem.ToUtf8());
		}
		return Out;
	}

	// Returns a pointer into Rows, or null if the stem is not listed. It holds only as long as the
	// array lives and is not changed.
	const ReplayListEntry* Find(const TArray<ReplayListEntry>& Rows, const TCHAR* Stem)
	{
		for (const ReplayListEntry& Row : Rows)
		{
			if (Row.Stem == Stem)
			{
				return &Row;
			}
		}
		return nullptr;
	}

	// Hands the key straight to the widget, whether or not it has the keyboard focus, and expects
	// it to be handled. That also works on a list that has already been closed.
	void Key(SYelkReplayList& List, const FKey& Key)
	{
		EXPECT_TRUE(List.OnKeyDown(FGeometry(), FKeyEvent(Key, FModifierKeysState(), 0, false)).IsEventHandled());
	}
}

class ReplayListTest : public ReplayTest
{
protected:
	std::string Saved() const { return Root + "/Saved/Replays/"; }
};

TEST_F(ReplayListTest, SavedNewestFirstThenSuppliedByName)
{
	// Saved: the newer file first, whatever the names; a file of another
	// extension is left out.
	CopyPair("YKREF_OKRUH_ZUBR", Saved() + "A_OLD");
	CopyPair("YKREF_VELKA_SRNA", Saved() + "Z_NEW");
	AgeFile(Saved() + "A_OLD.RPL", 30);
	std::ofstream(Saved() + "NOTES.txt") << "x";
	// The second argument is the label that ends up in each row's Source; the last one picks
	// newest first (true) or order by name (false).
	const TArray<ReplayListEntry> SavedRows = ScanReplayFolder(FString(Root + "/Saved/Replays"), TEXT("Saved/Replays"), true);
	EXPECT_EQ(Stems(SavedRows), (std::vector<std::string>{ "Z_NEW", "A_OLD" }));

	// By name, ignoring letter case.
	const std::string Other = Root + "/other/";
	// Mixed case on purpose: a plain comparison of character codes would give A, C, b, as capitals
	// come before small letters.
	CopyPair("YKREF_OKRUH_ZUBR", Other + "b");
	CopyPair("YKREF_OKRUH_ZUBR", Other + "A");
	CopyPair("YKREF_OKRUH_ZUBR", Other + "C");
	EXPECT_EQ(Stems(ScanReplayFolder(FString(Root + "/other"), TEXT("data/replays"), false)), (std::vector<std::string>{ "A", "b", "C" }));
	EXPECT_TRUE(ScanReplayFolder(FString(Root + "/missing"), TEXT("x"), true).IsEmpty());

	// The whole list: the saved rows, then the supplied ones.
	const TArray<ReplayListEntry> Rows = BuildReplayList();
	// More than two rows means at least one supplied row follows the two saved ones, which the
	// check of Rows[2] relies on.
	ASSERT_GT(Rows.Num(), 2);
	EXPECT_EQ(Rows[0].Stem, FString(TEXT("Z_NEW")));
	EXPECT_EQ(Rows[1].Stem, FString(TEXT("A_OLD")));
	EXPECT_EQ(Rows[1].Source, FString(TEXT("Saved/Replays")));
	EXPECT_EQ(Rows[2].Source, FString(TEXT("data/replays")));
	EXPECT_EQ(Rows[1].Track, FString(TEXT("OKRUH")));
	EXPECT_EQ(Rows[1].Frames, 1077);
	EXPECT_EQ(Rows[0].Path, FString(Saved() + "Z_NEW.RPL"));
}

// Files that are no replay are listed as damaged and never played: one too
// short for header and track, one of all zero bytes (it parses, but names no
// track or car) and sparse files of 64 MiB, larger than the format holds,
// which are not read at all.
TEST_F(ReplayListTest, DamagedFilesAreListedAsDamagedWithinTheFormatsSize)
{
	CopyPair("YKREF_OKRUH_ZUBR", Saved() + "GOOD");
	std::ofstream(Saved() + "SHORT.RPL") << "not a replay";
	std::ofstream(Saved() + "ZERO.RPL").close();
	// Growing the empty file fills it with zero bytes.
	std::filesystem::resize_file(Saved() + "ZERO.RPL", 1828 + 600);
	constexpr int32 Large = 50;
	for (int32 Index = 0; Index < Large; ++Index)
	{
		const std::string Path = Saved() + "LARGE" + std::to_string(Index) + ".RPL";
		std::filesystem::copy_file(Supplied + "YKREF_OKRUH_ZUBR.RPL", Path);
		// The start is still that of a valid replay, so only the size, 64 << 20 = 67108864 bytes,
		// can mark the file as damaged. The cast makes the shift run in the wide type that
		// resize_file takes.
		std::filesystem::resize_file(Path, std::uintmax_t(64) << 20);
	}
	const auto Start = std::chrono::steady_clock::now();
	const TArray<ReplayListEntry> Rows = ScanReplayFolder(FString(Root + "/Saved/Replays"), TEXT("Saved/Replays"), false);
	// Reading all the large files would mean 50 × 64 = 3200 MiB. The limit is loose, so that a
	// slow machine does not fail it.
	EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(20));
	// GOOD, SHORT and ZERO plus the 50 large files make 53 rows: a damaged file keeps its place in
	// the list.
	ASSERT_EQ(Rows.Num(), 3 + Large);
	for (const TCHAR* Stem : { TEXT("SHORT"), TEXT("ZERO"), TEXT("LARGE0"), TEXT("LARGE49") })
	{
		const ReplayListEntry* Row = Find(Rows, Stem);
		ASSERT_NE(Row, nullptr) << FString(Stem).ToUtf8();
		EXPECT_TRUE(Row->bDamaged) << FString(Stem).ToUtf8();
		EXPECT_FALSE(Row->bPlayable);
		// Empty for the large files too, although their intact start belongs to a replay on OKRUH.
		EXPECT_TRUE(Row->Track.IsEmpty());
	}
	const ReplayListEntry* Good = Find(Rows, TEXT("GOOD"));
	ASSERT_NE(Good, nullptr);
	EXPECT_FALSE(Good->bDamaged);
	EXPECT_EQ(Good->Track, FString(TEXT("OKRUH")));
	EXPECT_EQ(Good->Frames, 1077);

	// The list shows the row's state and refuses to play it.
	const TSharedRef<SYelkReplayList> List = SNew(SYelkReplayList);
	const ReplayListEntry* Zero = Find(List->Rows, TEXT("ZERO"));
	ASSERT_NE(Zero, nullptr);
	// The list scans the folders itself, so its row numbers need not match those above. Rows lie
	// one after another in memory, and the distance from the first one is the index.
	List->Selected = static_cast<int32>(Zero - List->Rows.GetData());
	List->PlaySelected();
	EXPECT_EQ(GetReplayToast(), FYelkLoc::Format(TEXT("replay.list.damagedfile"), { TEXT("ZERO") }));
	EXPECT_NE(FYelkLoc::Text(TEXT("replay.list.damaged")), FString(TEXT("replay.list.damaged"))) << "the key is in the tables";
}

TEST_F(ReplayListTest, PlayableOnlyWithItsDataAndRpx)
{
	CopyPair("YKREF_OKRUH_ZUBR", Saved() + "WITH_RPX");
	CopyPair("YKREF_OKRUH_ZUBR", Saved() + "NO_RPX", false);
	CopyPair("YKREF_OKRUH_ZUBR", Saved() + "LOWER");
	// Leaves LOWER.RPL with a companion in small letters, which must still count as its .RPX.
	std::filesystem::rename(Saved() + "LOWER.RPX", Saved() + "LOWER.rpx");
	const TArray<ReplayListEntry> Rows = BuildReplayList();
	struct FCase
	{
		const TCHAR* Stem;
		bool bPlayable;
	};
	// The last two stems are not copied by this test; BuildReplayList finds them in the supplied
	// folder.
	for (const FCase& Case : { FCase{ TEXT("WITH_RPX"), true }, FCase{ TEXT("NO_RPX"), false }, FCase{ TEXT("LOWER"), true },
			 FCase{ TEXT("YKREF_VELKA_SRNA"), true },
			 // The bike's track has its generated road, though no catalogue entry.
			 FCase{ TEXT("YKREF_SKOK_OREL"), true } })
	{
		const ReplayListEntry* Row = Find(Rows, Case.Stem);
		ASSERT_NE(Row, nullptr) << FString(Case.Stem).ToUtf8();
		EXPECT_EQ(Row->bPlayable, Case.bPlayable) << FString(Case.Stem).ToUtf8();
	}
}

TEST_F(ReplayListTest, CarColumn)
{
	ReplayListEntry Row;
	Row.Car = TEXT("ZUBR");
	// With nothing but the car set, the text is the car's name alone: no gear mark and no
	// opponent.
	EXPECT_EQ(ReplayCarText(Row), GetCarDisplayName(TEXT("ZUBR")));
	Row.bManual = true;
	// Now every part appears in order: the car, (M) for manual gears, the separator, the driver's
	// name and the opponent's car in brackets.
	Row.Opponent = 3;
	Row.OppCar = TEXT("SRNA");
	EXPECT_EQ(ReplayCarText(Row), GetCarDisplayName(TEXT("ZUBR")) + TEXT(" (M)  ·  ") + OpponentDriverName(3) + TEXT(" (") +
									  GetCarDisplayName(TEXT("SRNA")) + TEXT(")"));
	EXPECT_NE(GetCarDisplayName(TEXT("SRNA")), FString(TEXT("SRNA"))) << "the catalogue's name, not the id";
}

TEST_F(ReplayListTest, KeysWrapAndAnUnplayableRowStaysOpen)
{
	// Saved rows come before supplied ones, and this is the only saved replay, so it becomes row
	// 0.
	CopyPair("YKREF_OKRUH_ZUBR", Saved() + "NO_RPX", false);
	Pawn = Boot(TEXT("YelkQuit=999"));
	ASSERT_NE(Pawn, nullptr);
	SetAutoTestLogEnabled(true);
	// A focusable widget on the viewport holds the keyboard before.
	const TSharedRef<SWidget> Before = SNew(SButton);
	GEngine->GameViewport->AddViewportWidgetContent(Before, 1);
	Loop.Tick(Dt);
	FSlateApplication::Get().SetKeyboardFocus(Before);
	ASSERT_EQ(FSlateApplication::Get().GetKeyboardFocusedWidget(), StaticCastSharedRef<SWidget>(Before));
	ShowReplayList(Loop.GetWorld());
	// This pointer keeps the widget alive after it is closed, so the test can still send it a key
	// at the end.
	const TSharedPtr<SYelkReplayList> List = GetOpenReplayList();
	ASSERT_TRUE(List.IsValid());
	EXPECT_EQ(FSlateApplication::Get().GetKeyboardFocusedWidget(), StaticCastSharedPtr<SWidget>(List));
	ShowReplayList(Loop.GetWorld());
	EXPECT_EQ(GetOpenReplayList(), List) << "a second open does nothing";
	const int32 Count = List->Rows.Num();
	EXPECT_NE(AutoLog().find("replay: seznam replayů (" + std::to_string(Count) + ")\r\n"), std::string::npos) << AutoLog();

	ASSERT_EQ(List->Selected, 0);
	// Up from row 0 wraps to the last row, Count - 1, and Down from there wraps back to 0.
	Key(*List, EKeys::Up);
	EXPECT_EQ(List->Selected, Count - 1);
	Key(*List, EKeys::Down);
	EXPECT_EQ(List->Selected, 0);
	// The pad's up and the stick's down cancel out, again across the wrap, so the selection ends
	// on row 0.
	Key(*List, EKeys::Gamepad_DPad_Up);
	Key(*List, EKeys::Gamepad_LeftStick_Down);
	EXPECT_EQ(List->Selected, 0);

	// Row 0 is the saved replay without its .RPX.
	ASSERT_EQ(List->Rows[0].Stem, FString(TEXT("NO_RPX")));
	// Enter on a row that cannot be played leaves the list open and names the replay and its track
	// in the toast.
	Key(*List, EKeys::Enter);
	EXPECT_EQ(GetOpenReplayList(), List);
	EXPECT_EQ(GetReplayToast(), FYelkLoc::Format(TEXT("replay.list.cannot"), { TEXT("NO_RPX"), TEXT("OKRUH") }));

	Key(*List, EKeys::Escape);
	EXPECT_FALSE(GetOpenReplayList().IsValid());
	EXPECT_EQ(FSlateApplication::Get().GetKeyboardFocusedWidget(), StaticCastSharedRef<SWidget>(Before)) << "focus goes back";
	Key(*List, EKeys::Escape); // a second close does nothing
}

TEST_F(ReplayListTest, WithoutReplaysTheListIsEmpty)
{
	Pawn = Boot(TEXT(""));
	ASSERT_NE(Pawn, nullptr);
	// A data root without supplied replays.
	const std::string Empty = Root + "/emptyrepo";
	std::filesystem::create_directories(Empty + "/cpp/include/rivlox");
	// The only file under this root; there is no data/replays beside it, so the scan finds nothing
	// supplied.
	std::ofstream(Empty + "/cpp/include/rivlox/session.hpp") << "//";
	FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), *FString(Empty));
	const TSharedRef<SYelkReplayList> List = SNew(SYelkReplayList);
	// The list has read its folders while it was built, so the variable can go back at once. It
	// belongs to the whole process, so it is restored before any check.
	FPlatformMisc::SetEnvironmentVar(TEXT("YELK_REPO"), TEXT(YELK_SOURCE_DIR));
	EXPECT_EQ(List->Rows.Num(), 0);
	EXPECT_EQ(List->Selected, -1);
	bool bPlayed = false;
	List->OnPlay = [&bPlayed](const FString&) { bPlayed = true; };
	// With no rows the selection is -1, so Enter must neither look up a row nor call OnPlay.
	Key(*List, EKeys::Enter);
	EXPECT_FALSE(bPlayed);
}

TEST_F(ReplayListTest, ChoosingARowPlaysIt)
{
	FYelkSettings::Get().TrackName = TEXT("OKRUH");
	Pawn = Boot(TEXT(""));
	ASSERT_NE(Pawn, nullptr);
	ShowReplayList(Loop.GetWorld());
	TSharedPtr<SYelkReplayList> List = GetOpenReplayList();
	ASSERT_TRUE(List.IsValid());
	int32 Row = -1;
	for (int32 Index = 0; Index < List->Rows.Num(); ++Index)
	{
		// Keeps the index of the matching row; without a match Row stays -1 and the assertion
		// below stops the test.
		Row = List->Rows[Index].Stem == TEXT("YKREF_VELKA_SRNA") ? Index : Row;
	}
	ASSERT_GE(Row, 0);
	List->Selected = Row;
	Key(*List, EKeys::SpaceBar);
	EXPECT_FALSE(GetOpenReplayList().IsValid());
	// Lets go of the test's own reference, so it does not keep the closed widget alive while the
	// level is reopened.
	List.Reset();
	// The flow reopens the level in race mode with the chosen replay.
	for (int32 Frame = 0; Frame < 10; ++Frame)
	{
		Loop.Tick(Dt);
	}
	APlayerController* Player = Loop.GetWorld()->GetFirstPlayerController();
	// Looked up again from the current world, because Pawn still points to the car of the level
	// that was replaced.
	AYelkCarPawn* Racing = Player != nullptr ? Cast<AYelkCarPawn>(Player->GetPawn()) : nullptr;
	ASSERT_NE(Racing, nullptr);
	// Boot loads the level once and the chosen replay must load it again, hence at least 2.
	EXPECT_GE(Loop.GetLevelLoads(), 2);
	EXPECT_EQ(Racing->Sim->GetTrackName(), FString(TEXT("VELKA")));
	EXPECT_GT(Racing->Sim->GetReplayLength(), 0);
	EXPECT_EQ(GYelkLoadedReplayPath, FString(Supplied + "YKREF_VELKA_SRNA.RPL"));
}

TEST_F(ReplayListTest, ARaceSavedAtItsEndComesFirst)
{
	CopyPair("YKREF_OKRUH_ZUBR", Saved() + "EARLIER");
	// Five minutes back, so the race saved below is clearly the newer file.
	AgeFile(Saved() + "EARLIER.RPL", 5);
	Pawn = Boot(TEXT(""));
	ASSERT_NE(Pawn, nullptr);
	Loop.Run(60, Dt);
	ASSERT_TRUE(SaveCurrentReplay(Pawn));
	const TArray<ReplayListEntry> Rows = BuildReplayList();
	ASSERT_GE(Rows.Num(), 2);
	// The saved name is generated, so only its start is checked. Supplied stems begin with YK too,
	// but they come after the saved rows, and EARLIER in second place confirms the order.
	EXPECT_TRUE(Rows[0].Stem.StartsWith(TEXT("YK"))) << Rows[0].Stem.ToUtf8();
	EXPECT_TRUE(Rows[0].bPlayable);
	EXPECT_EQ(Rows[0].Track, Pawn->Sim->GetTrackName());
	EXPECT_EQ(Rows[1].Stem, FString(TEXT("EARLIER")));
}

TEST_F(ReplayListTest, LongNamesAreCutInsideTheirColumn)
{
	Pawn = Boot(TEXT(""));
	ASSERT_NE(Pawn, nullptr);
	ShowReplayList(Loop.GetWorld());
	const TSharedPtr<SYelkReplayList> List = GetOpenReplayList();
	ASSERT_TRUE(List.IsValid());
	FYelkSlateHarness Harness(List.ToSharedRef(), 1920, 1080);
	// The widget has to be laid out and drawn before its rectangles and texts can be read.
	Harness.Frames(2);
	// The list names the run's own temporary Saved folder: kept to look at,
	// not compared between builds.
	YelkWritePagePicture(Harness, "replay_list_1920");

	// The rows shown in the scroll box, above the key hint.
	const TArray<const FSlateDrawElement*> Hint = Harness.FindTexts(FYelkLoc::Text(TEXT("replay.list.hint")));
	ASSERT_EQ(Hint.Num(), 1);
	int32 Cut = 0;
	for (int32 Index = 0; Index < List->Rows.Num(); ++Index)
	{
		const FSlateRect Row = Harness.GetRect(List->RowWidgets[Index]);
		// Skips rows that have no visible area and those that reach down to the hint, less a
		// margin of 10, where their texts could be cut off or mixed with others.
		if (Row.IsEmpty() || Row.Bottom > Hint[0]->Position.Y - 10.0)
		{
			continue;
		}
		// The row's texts from left to right: each ends before the next begins.
		TArray<const FSlateDrawElement*> Texts;
		for (const FSlateDrawElement& Element : Harness.GetDrawElements())
		{
			// A text belongs to the row that contains its centre, so one that slightly overhangs
			// the row's edge still counts.
			if (Element.Kind == EYelkDrawElementKind::Text && Row.ContainsPoint(Element.Position + Element.Size * 0.5))
			{
				Texts.Add(&Element);
			}
		}
		// One text for each of the five columns. Stopping here on any other count also protects
		// the access to Texts[0] below.
		ASSERT_EQ(Texts.Num(), 5) << List->Rows[Index].Stem.ToUtf8();
		// Sorted by position because the order of drawing need not follow the columns. The five
		// texts then give four neighbouring pairs to compare.
		Texts.Sort([](const FSlateDrawElement* A, const FSlateDrawElement* B) { return A->Position.X < B->Position.X; });
		for (int32 Column = 0; Column + 1 < Texts.Num(); ++Column)
		{
			EXPECT_LT(Texts[Column]->Position.X + Texts[Column]->Size.X, Texts[Column + 1]->Position.X)
				<< List->Rows[Index].Stem.ToUtf8() << ": \"" << Texts[Column]->Text.ToUtf8() << "\" runs into \"" << Texts[Column + 1]->Text.ToUtf8() << "\"";
		}
		// A stem too long for its column keeps its start and ends with "…".
		const FString& Shown = Texts[0]->Text;
		if (Shown != List->Rows[Index].Stem)
		{
			++Cut;
			EXPECT_TRUE(Shown.EndsWith(TEXT("\u2026"))) << Shown.ToUtf8();
			// LeftChop(1) takes off the ellipsis, which is a single character; what is left must
			// be the beginning of the full stem.
			EXPECT_TRUE(List->Rows[Index].Stem.StartsWith(Shown.LeftChop(1))) << Shown.ToUtf8();
		}
	}
	// Without this the test would also pass if no name had been cut or every row had been skipped.
	EXPECT_GT(Cut, 0) << "the supplied set has stems longer than their column (YKREF_STAVBA_ZUBR_CHASSIS)";
}
