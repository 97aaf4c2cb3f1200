// Every text the game shows is in the English and the Czech table, and no
// page shows a raw key.
//
// The keys are gathered from everywhere the game asks for them: the lookups
// written out in the game module's sources, the option table, the input
// actions, groups, axes and key names, the camera modes, and whatever each
// page asks for while it is built and painted in its states (the text
// service's key log). A page added to Scenes() below is checked both ways; a
// lookup with a written-out key anywhere in the module is checked without
// further ado.
#include "PageWidgetsFixture.h"

#include "Camera/YelkCameraRig.h"
#include "Input/YelkTouchPad.h"
#include "Pages/YelkControls.h"
#include "Menu/YelkMenu.h"
#include "Net/YelkNetPage.h"
#include "../netpages/NetPageStates.h"
#include "Pages/YelkLanguagePage.h"
#include "Replay/YelkReplayList.h"
#include "GameData/YelkCatalog.h"
#include "Selectors/YelkCarSelect.h"
#include "Selectors/YelkTrackSelect.h"
#include "Settings/YelkSettings.h"
#include "Standin/StandinInput.h"

#include "HAL/FileManager.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace
{
	// Key -> where it was asked for (the first place found).
	using FKeyOrigins = std::map<std::string, std::string>;

	void Note(FKeyOrigins& Keys, const FString& Key, const std::string& Origin)
	{
		if (!Key.IsEmpty())
		{
			Keys.emplace(Key.ToLower().ToUtf8(), Origin);
		}
	}

	void NoteLog(FKeyOrigins& Keys, const TArray<FString>& Logged, const std::string& Origin)
	{
		for (const FString& Key : Logged)
		{
			Note(Keys, Key, Origin);
		}
	}

	// ---- The lookups written out in the sources --------------------------

	// The text with comments blanked, string and character literals kept.
	std::string WithoutComments(const std::string& Code)
	{
		std::string Out = Code;
		for (size_t I = 0; I < Out.size(); ++I)
		{
			if (Out[I] == '"' || Out[I] == '\'')
			{
				const char Quote = Out[I];
				for (++I; I < Out.size() && Out[I] != Quote; ++I)
				{
					I += Out[I] == '\\' ? 1 : 0;
				}
			}
			else if (Out.compare(I, 2, "//") == 0)
			{
				for (; I < Out.size() && Out[I] != '\n'; ++I)
				{
					Out[I] = ' ';
				}
			}
			else if (Out.compare(I, 2, "/*") == 0)
			{
				const size_t End = Out.find("*/", I + 2);
				const size_t Stop = End == std::string::npos ? Out.size() : End + 2;
				for (; I < Stop; ++I)
				{
					Out[I] = Out[I] == '\n' ? '\n' : ' ';
				}
				--I;
			}
		}
		return Out;
	}

	// The arguments of the call whose "(" is at Open, split at the commas of
	// its own level (brackets and literals skipped over).
	std::vector<std::string> CallArguments(const std::string& Code, size_t Open)
	{
		std::vector<std::string> Arguments(1);
		int Depth = 0;
		for (size_t I = Open + 1; I < Code.size(); ++I)
		{
			const char C = Code[I];
			if (C == '"' || C == '\'')
			{
				const size_t Start = I;
				for (++I; I < Code.size() && Code[I] != C; ++I)
				{
					I += Code[I] == '\\' ? 1 : 0;
				}
				Arguments.back() += Code.substr(Start, I - Start + 1);
				continue;
			}
			if (C == '(' || C == '{' || C == '[')
			{
				++Depth;
			}
			else if (C == ')' || C == '}' || C == ']')
			{
				if (Depth == 0)
				{
					return Arguments;
				}
				--Depth;
			}
			else if (C == ',' && Depth == 0)
			{
				Arguments.emplace_back();
				continue;
			}
			Arguments.back() += C;
		}
		return Arguments;
	}

	// The TEXT("...") literals of an expression ("a ? TEXT(x) : TEXT(y)" gives both).
	std::vector<std::string> TextLiterals(const std::string& Expression)
	{
		std::vector<std::string> Out;
		for (size_t At = Expression.find("TEXT(\""); At != std::string::npos; At = Expression.find("TEXT(\"", At + 1))
		{
			const size_t Start = At + 6;
			const size_t End = Expression.find('"', Start);
			if (End != std::string::npos)
			{
				Out.push_back(Expression.substr(Start, End - Start));
			}
		}
		return Out;
	}

	bool IsIdentifierChar(char C) { return std::isalnum(static_cast<unsigned char>(C)) != 0 || C == '_'; }

	// The calls that fetch a text by key, and which argument is the key: the
	// service's own lookups and the pages' one-line wrappers named Loc.
	struct FLookup
	{
		const char* Name;
		size_t KeyArgument;
	};
	constexpr FLookup Lookups[] = {
		{ "FYelkLoc::Text", 0 }, { "FYelkLoc::Format", 0 }, { "FYelkLoc::Plural", 0 }, { "FYelkLoc::TextStable", 0 },
		{ "FYelkLoc::TextAsFText", 0 }, { "FYelkLoc::TextIn", 1 }, { "Loc", 0 },
	};

	// Every written-out key of a lookup in the module's sources outside Tests/
	// and outside the service itself.
	void GatherSourceLookups(FKeyOrigins& Keys, int32& OutFiles)
	{
		const std::filesystem::path Module = std::filesystem::path(YELK_SOURCE_DIR) / "unreal/YelkRallyUE/Source/YelkRallyUE";
		OutFiles = 0;
		for (const auto& Entry : std::filesystem::recursive_directory_iterator(Module))
		{
			const std::string Relative = std::filesystem::relative(Entry.path(), Module).generic_string();
			const std::string Extension = Entry.path().extension().string();
			if (!Entry.is_regular_file() || (Extension != ".cpp" && Extension != ".h") || Relative.rfind("Tests/", 0) == 0 ||
				Relative.rfind("Loc/", 0) == 0)
			{
				continue;
			}
			++OutFiles;
			std::ifstream In(Entry.path(), std::ios::binary);
			const std::string Code = WithoutComments(std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()));
			for (const FLookup& Lookup : Lookups)
			{
				const std::string Name = Lookup.Name;
				for (size_t At = Code.find(Name); At != std::string::npos; At = Code.find(Name, At + 1))
				{
					const size_t After = At + Name.size();
					if ((At > 0 && (IsIdentifierChar(Code[At - 1]) || (Name == "Loc" && Code[At - 1] == ':'))) || After >= Code.size() ||
						Code[After] != '(')
					{
						continue;
					}
					const std::vector<std::string> Arguments = CallArguments(Code, After);
					if (Arguments.size() <= Lookup.KeyArgument)
					{
						continue;
					}
					for (const std::string& Key : TextLiterals(Arguments[Lookup.KeyArgument]))
					{
						Note(Keys, FString::FromUtf8(Key), Relative);
					}
				}
			}
		}
	}

	// ---- The tables ---------------------------------------------------------

	void GatherTables(FKeyOrigins& Keys)
	{
		TMap<FString, FString> OptionKeys;
		FYelkSettings::CollectOptionTextKeys(OptionKeys);
		for (const auto& Pair : OptionKeys)
		{
			Note(Keys, Pair.Key, "the option table");
		}

		FYelkLoc::BeginKeyLog();
		for (int32 Action = 0; Action < YelkNumActions; ++Action)
		{
			FYelkInputConfig::GetActionText(static_cast<EYelkAction>(Action));
			FYelkInputConfig::GetGroupText(static_cast<EYelkAction>(Action));
		}
		for (int32 Axis = 0; Axis < YelkNumAxes; ++Axis)
		{
			FYelkInputConfig::GetAxisText(static_cast<EYelkAxis>(Axis));
		}
		NoteLog(Keys, FYelkLoc::EndKeyLog(), "the input actions and axes");

		FYelkLoc::BeginKeyLog();
		TArray<FKey> AllKeys;
		EKeys::GetAllKeys(AllKeys);
		GetKeyDisplayName(FKey());
		for (const FKey& Key : AllKeys)
		{
			GetKeyDisplayName(Key);
		}
		NoteLog(Keys, FYelkLoc::EndKeyLog(), "the key names");

		FYelkLoc::BeginKeyLog();
		for (int32 Mode = 1; Mode <= 7; ++Mode)
		{
			UYelkCameraRig::GetCameraModeName(Mode);
		}
		NoteLog(Keys, FYelkLoc::EndKeyLog(), "the camera modes");
	}

	// ---- The pages ----------------------------------------------------------

	// One page driven through its states; Look is called in each state with
	// the harness that shows it.
	struct FScene
	{
		const char* Name;
		void (*Run)(const TFunction<void(FYelkSlateHarness&)>& Look);
	};

	// Tall enough that the binding table needs no scrolling: every row is painted.
	constexpr int32 SceneWidth = 1920;
	constexpr int32 SceneHeight = 2400;

	void RunControlsPage(const TFunction<void(FYelkSlateHarness&)>& Look)
	{
		FYelkInputConfig& Config = FYelkInputConfig::Get();
		TSharedRef<SYelkControlsPage> Page = MakeControlsPage(nullptr, FSimpleDelegate());
		FYelkSlateHarness Harness(Page, SceneWidth, SceneHeight);
		for (const bool bPad : { false, true })
		{
			FYelkStandinInput::SetGamepadAttached(bPad);
			Harness.Frame();
			Look(Harness);
		}
		for (const int32 Touch : { 1, 2 })
		{
			Config.Touch = Touch;
			Harness.Frame();
			Look(Harness);
		}
		Config.Curve = 2.0f;
		Harness.Frame();
		Look(Harness);
		// Defaults: armed, then confirmed (with its notice).
		for (int32 Click = 0; Click < 2; ++Click)
		{
			Page->OnDefaultsClicked();
			Harness.Frame();
			Look(Harness);
		}
		EXPECT_FALSE(Page->GetModel().Notice.IsEmpty()) << "the defaults restored";
		FYelkStandinInput::SetGamepadAttached(false);
	}

	void RunBindingCapture(const TFunction<void(FYelkSlateHarness&)>& Look)
	{
		FYelkInputConfig& Config = FYelkInputConfig::Get();
		TSharedRef<SYelkControlsPage> Page = MakeControlsPage(nullptr, FSimpleDelegate());
		FYelkSlateHarness Harness(Page, SceneWidth, SceneHeight);
		Harness.Frame();
		const FYelkBindingCapture& Capture = Page->GetCapture();
		const int32 Throttle = static_cast<int32>(EYelkAction::Throttle);
		const auto Press = [&](const FKey& Key) {
			Harness.PressKey(Key);
			Harness.Frame();
			Look(Harness);
		};

		// A key slot: its prompt and help, a pad button refused, another
		// action's key warned about, then taken over (the notice).
		Page->StartCapture(Throttle, 0);
		Harness.Frame();
		Look(Harness);
		Press(EKeys::Gamepad_FaceButton_Left);
		EXPECT_FALSE(Capture.CaptureMessage.IsEmpty()) << "a pad button is refused in a key slot";
		const FKey BrakeKey = Config.Keys(EYelkAction::Brake).Key1;
		Press(BrakeKey);
		EXPECT_TRUE(Capture.IsCapturing()) << "the warning about Brake's key";
		Press(BrakeKey);
		EXPECT_FALSE(Capture.IsCapturing());
		EXPECT_FALSE(Page->GetModel().Notice.IsEmpty()) << "the key taken over from Brake";

		// The pad slot: its prompt and help, a keyboard key refused.
		Page->StartCapture(Throttle, 2);
		Harness.Frame();
		Look(Harness);
		Press(EKeys::W);
		EXPECT_FALSE(Capture.CaptureMessage.IsEmpty()) << "a keyboard key is refused in the pad slot";
		Page->EndCapture();

		// An axis: bound only by moving it.
		Page->StartCapture(static_cast<int32>(EYelkAxis::Steer), 3);
		Harness.Frame();
		Look(Harness);
		Press(EKeys::W);
		EXPECT_FALSE(Capture.CaptureMessage.IsEmpty()) << "a key pressed for an axis";
		Page->EndCapture();
	}

	void RunLanguagePage(const TFunction<void(FYelkSlateHarness&)>& Look)
	{
		TSharedRef<SYelkLanguagePage> Page = MakeLanguagePage(nullptr, FSimpleDelegate());
		FYelkSlateHarness Harness(Page, 1920, 1080);
		Harness.Frames(2);
		Look(Harness);
	}

	void RunTouchPad(const TFunction<void(FYelkSlateHarness&)>& Look)
	{
		TSharedRef<SYelkTouchPad> Pad = SNew(SYelkTouchPad);
		FYelkSlateHarness Harness(Pad, 1920, 1080);
		Harness.Frame();
		Look(Harness);
	}

	// The selection pages: the track page, then with a refused pick's
	// message; the car page, then with a refused car's message.
	void RunSelectorPages(const TFunction<void(FYelkSlateHarness&)>& Look)
	{
		{
			TSharedRef<SYelkTrackSelect> Page = MakeTrackSelect(TEXT("TEST"), nullptr, nullptr);
			FYelkSlateHarness Harness(Page, SceneWidth, SceneHeight);
			Harness.Frames(2);
			Look(Harness);
			for (int32 Index = 0; Index < Page->GetItems().Num(); ++Index)
			{
				if (!Page->GetItems()[Index].bPlayable)
				{
					Page->TryConfirm(Index);
					Harness.Frames(2);
					Look(Harness);
					break;
				}
			}
		}
		FYelkCarInfo Missing;
		Missing.Id = TEXT("NOPE");
		Missing.Name = TEXT("Nope");
		FYelkCatalog::Get().Cars.Add(Missing);
		TSharedRef<SYelkCarSelect> Page = MakeCarSelect(TEXT("NOPE"), nullptr, nullptr);
		FYelkSlateHarness Harness(Page, SceneWidth, SceneHeight);
		Harness.Frames(2);
		Look(Harness);
		Page->Confirm();
		Page->SelectCar(0);
		Harness.Frames(2);
		Look(Harness);
		FYelkCatalog::Get().Cars.Pop();
	}

	// The menu's pages: the main page without and with an opponent and with
	// a custom weather mix, every options tab, the pause and race-end pages.
	void RunMenuPages(const TFunction<void(FYelkSlateHarness&)>& Look)
	{
		struct FPageState
		{
			EYelkMenuPage Page;
			int32 Tab;
		};
		const FPageState States[] = {
			{ EYelkMenuPage::Main, 0 },
			{ EYelkMenuPage::Options, 0 },
			{ EYelkMenuPage::Options, 1 },
			{ EYelkMenuPage::Options, 2 },
			{ EYelkMenuPage::Options, 3 },
			{ EYelkMenuPage::Pause, 0 },
			{ EYelkMenuPage::RaceEnd, 0 },
			{ EYelkMenuPage::TrackSelect, 0 },
		};
		for (const FPageState& State : States)
		{
			TSharedRef<SYelkMenu> Menu = SNew(SYelkMenu, nullptr, State.Page, State.Tab);
			FYelkSlateHarness Harness(Menu, SceneWidth, SceneHeight);
			Harness.Frames(2);
			Look(Harness);
			if (State.Page == EYelkMenuPage::Main)
			{
				FYelkSettings::Get().Opponent = 3;
				FYelkSettings::Get().SetValue(TEXT("rain"), 40.0, nullptr);
				Menu->MarkDirty();
				// The rebuild, its layout, and the wrapped lines measured at
				// their arranged width.
				Harness.Frames(3);
				Look(Harness);
				FYelkSettings::Get().Opponent = 0;
			}
			else if (State.Page == EYelkMenuPage::Options && State.Tab == 0)
			{
				// Opened from the pause page.
				Menu->SetPage(EYelkMenuPage::Pause);
				Harness.Frames(2);
				Menu->SetPage(EYelkMenuPage::Options);
				Harness.Frames(2);
				Look(Harness);
			}
		}
	}

	// The replay list over the supplied replays, some of them unplayable.
	void RunReplayList(const TFunction<void(FYelkSlateHarness&)>& Look)
	{
		FYelkSlateHarness Harness(SNew(SYelkReplayList), SceneWidth, SceneHeight);
		Harness.Frames(2);
		Look(Harness);
	}

	// The online page in each view: offline, after a failed connection, the
	// lobby browser and the lobby room.
	void RunNetPage(const TFunction<void(FYelkSlateHarness&)>& Look)
	{
		UGameInstance* Instance = YelkNetPageStates::MakeInstance();
		UYelkNetSubsystem& Net = *Instance->GetSubsystem<UYelkNetSubsystem>();
		{
			FYelkSlateHarness Harness(CreateNetPage(FSimpleDelegate()), SceneWidth, SceneHeight);
			Harness.Frames(2);
			Look(Harness);
		}
		for (const YelkNetPageStates::EState State :
			{ YelkNetPageStates::EState::Failed, YelkNetPageStates::EState::Browser, YelkNetPageStates::EState::Room })
		{
			YelkNetPageStates::Script(Net, State);
			FYelkSlateHarness Harness(CreateNetPage(FSimpleDelegate()), SceneWidth, SceneHeight);
			// The lists are filled again on the first tick, and their wrapped
			// lines measured at their widths on the next.
			Harness.Frames(3);
			Look(Harness);
		}
		Instance->Shutdown();
		Instance->MarkAsGarbage();
		CollectGarbage();
	}

	const TArray<FScene>& Scenes()
	{
		static const TArray<FScene> List = {
			{ "controls page", &RunControlsPage },
			{ "binding capture", &RunBindingCapture },
			{ "language page", &RunLanguagePage },
			{ "touch pad", &RunTouchPad },
			{ "menu pages", &RunMenuPages },
			{ "selector pages", &RunSelectorPages },
			{ "replay list", &RunReplayList },
			{ "online page", &RunNetPage },
		};
		return List;
	}

	// Every text painted in every state of a scene.
	TArray<FString> PaintedTexts(const FScene& Scene)
	{
		TArray<FString> Texts;
		Scene.Run([&Texts](FYelkSlateHarness& Harness) {
			for (const FSlateDrawElement& Element : Harness.GetDrawElements())
			{
				if (Element.Kind == EYelkDrawElementKind::Text)
				{
					Texts.Add(Element.Text);
				}
			}
		});
		return Texts;
	}

	// A text is in a table when the table holds it, or for a plural, its
	// "other" form.
	bool TableHolds(const TCHAR* Code, const std::string& Key)
	{
		const FString Text = FString::FromUtf8(Key);
		return !FYelkLoc::TextIn(Code, Text).IsEmpty() || !FYelkLoc::TextIn(Code, Text + TEXT(".other")).IsEmpty();
	}
}

// The repository's own language tables in a throw-away data root.
class ShownTextsTest : public PageWidgetsTest
{
protected:
	void SetUp() override
	{
		PageWidgetsTest::SetUp();
		UseTables(std::filesystem::path(YELK_SOURCE_DIR) / "lang");
	}

	void UseTables(const std::filesystem::path& Folder)
	{
		std::filesystem::remove_all((Root / TEXT("repo/lang")).ToUtf8());
		std::filesystem::create_directories((Root / TEXT("repo/lang")).ToUtf8());
		for (const auto& Entry : std::filesystem::directory_iterator(Folder))
		{
			if (Entry.path().extension() == ".json")
			{
				std::filesystem::copy_file(Entry.path(), std::filesystem::path((Root / TEXT("repo/lang")).ToUtf8()) / Entry.path().filename());
			}
		}
		FYelkLoc::Get().Init();
	}

	// Every key the game can show, each with where it is asked for.
	static FKeyOrigins GatherShownKeys()
	{
		FKeyOrigins Keys;
		int32 Files = 0;
		GatherSourceLookups(Keys, Files);
		EXPECT_GT(Files, 100) << "the module's sources were found";
		GatherTables(Keys);
		for (const FScene& Scene : Scenes())
		{
			FYelkLoc::BeginKeyLog();
			PaintedTexts(Scene);
			NoteLog(Keys, FYelkLoc::EndKeyLog(), std::string("the ") + Scene.Name);
		}
		FYelkInputConfig::Get() = FYelkInputConfig();
		return Keys;
	}

	// The keys of Keys that language Code has no text for, one line each.
	static std::string Missing(const TCHAR* Code, const FKeyOrigins& Keys)
	{
		std::ostringstream Out;
		for (const auto& [Key, Origin] : Keys)
		{
			if (Key[0] != '_' && !TableHolds(Code, Key))
			{
				Out << "  " << Key << "  (" << Origin << ")\n";
			}
		}
		return Out.str();
	}

	// The texts of the scene in the current language that are keys the game
	// asks for.
	static std::string RawKeysShown(const FScene& Scene, const FKeyOrigins& Keys)
	{
		std::set<std::string> Shown;
		for (const FString& Text : PaintedTexts(Scene))
		{
			const std::string Lower = Text.TrimStartAndEnd().ToLower().ToUtf8();
			if (Keys.count(Lower) != 0)
			{
				Shown.insert(Text.ToUtf8());
			}
		}
		FYelkInputConfig::Get() = FYelkInputConfig();
		std::string Out;
		for (const std::string& Text : Shown)
		{
			Out += "  " + Text + "\n";
		}
		return Out;
	}
};

TEST_F(ShownTextsTest, EnglishAndCzechHoldEveryKeyTheGameCanShow)
{
	const FKeyOrigins Keys = GatherShownKeys();
	// Each source of keys was read: a sample of each must be among them.
	for (const char* Sample : { "error.core", "options.tab.0", "options.dmgmode.2", "action.cam_zoom_in", "group.driving", "axis.steer",
			 "key.space", "key.none", "key.dpad", "camera.mode7", "controls.title", "controls.cap_conflict", "controls.defaults_done",
			 "common.defaults", "lang.note", "touch.throttle" })
	{
		EXPECT_EQ(Keys.count(Sample), 1u) << Sample;
	}
	EXPECT_EQ(Missing(TEXT("en"), Keys), "") << "keys missing from lang/en.json";
	EXPECT_EQ(Missing(TEXT("cs"), Keys), "") << "keys missing from lang/cs.json";
}

TEST_F(ShownTextsTest, TheEnglishTableKeepsTheBuiltInTextsOfTheOptionTable)
{
	// The option table carries its English texts for a game without files;
	// the English table must say the same, or the language would change the
	// moment its file is found.
	TMap<FString, FString> OptionKeys;
	FYelkSettings::CollectOptionTextKeys(OptionKeys);
	for (const auto& Pair : OptionKeys)
	{
		EXPECT_EQ(FYelkLoc::TextIn(TEXT("en"), Pair.Key).ToUtf8(), Pair.Value.ToUtf8()) << Pair.Key.ToUtf8();
	}
}

TEST_F(ShownTextsTest, NoPageShowsItsOwnKeysInEnglishOrCzech)
{
	const FKeyOrigins Keys = GatherShownKeys();
	for (const TCHAR* Code : { TEXT("en"), TEXT("cs") })
	{
		FYelkLoc::SetLanguage(Code);
		ASSERT_EQ(FYelkLoc::CurrentLanguage(), FString(Code));
		for (const FScene& Scene : Scenes())
		{
			EXPECT_EQ(RawKeysShown(Scene, Keys), "") << Scene.Name << " in " << FString(Code).ToUtf8() << " shows raw keys";
		}
	}
}

TEST_F(ShownTextsTest, EveryStateOfEveryPageStaysTidyInEnglishAndCzech)
{
	// Translations run longer than the English: each text must still fit
	// the widget that draws it.
	for (const TCHAR* Code : { TEXT("en"), TEXT("cs") })
	{
		FYelkLoc::SetLanguage(Code);
		for (const FScene& Scene : Scenes())
		{
			const std::string What = std::string(Scene.Name) + " in " + FString(Code).ToUtf8();
			int32 Looks = 0;
			Scene.Run([&](FYelkSlateHarness& Harness) {
				ExpectTidy(Harness, (What + ", look " + std::to_string(++Looks)).c_str());
			});
			EXPECT_GT(Looks, 0) << What;
			FYelkInputConfig::Get() = FYelkInputConfig();
		}
	}
}

TEST_F(ShownTextsTest, BothChecksNameAKeyRemovedFromATable)
{
	// The repository's tables without one key in each: English loses a
	// label, Czech a message.
	const std::filesystem::path Folder = std::filesystem::path(Root.ToUtf8()) / "trimmed";
	std::filesystem::create_directories(Folder);
	for (const auto& [File, Removed] : { std::pair{ "en.json", "\"controls.title\"" }, std::pair{ "cs.json", "\"controls.cap_need_key\"" } })
	{
		std::string Text = ReadFile(FString::FromUtf8((std::filesystem::path(YELK_SOURCE_DIR) / "lang" / File).string()));
		const size_t At = Text.find(Removed);
		ASSERT_NE(At, std::string::npos) << Removed;
		const size_t LineStart = Text.rfind('\n', At);
		const size_t LineEnd = Text.find('\n', At);
		Text.erase(LineStart, LineEnd - LineStart);
		WriteFile(FString::FromUtf8((Folder / File).string()), Text);
	}
	UseTables(Folder);
	const FKeyOrigins Keys = GatherShownKeys();
	EXPECT_NE(Missing(TEXT("en"), Keys).find("controls.title"), std::string::npos);
	EXPECT_NE(Missing(TEXT("cs"), Keys).find("controls.cap_need_key"), std::string::npos);
	EXPECT_EQ(Missing(TEXT("cs"), Keys).find("controls.title"), std::string::npos) << "Czech still has the title";

	FYelkLoc::SetLanguage(TEXT("en"));
	EXPECT_EQ(RawKeysShown(Scenes()[0], Keys), "  controls.title\n");
	FYelkLoc::SetLanguage(TEXT("cs"));
	EXPECT_EQ(RawKeysShown(Scenes()[0], Keys), "") << "the Czech title shows";
	EXPECT_EQ(RawKeysShown(Scenes()[1], Keys), "") << "a message missing in Czech falls back to English";
}

TEST_F(ShownTextsTest, ControlsPageScreenshotsInEnglishAndCzech)
{
	for (const TCHAR* Code : { TEXT("en"), TEXT("cs") })
	{
		FYelkLoc::SetLanguage(Code);
		TSharedRef<SYelkControlsPage> Page = MakeControlsPage(nullptr, FSimpleDelegate());
		FYelkSlateHarness Harness(Page, 1920, 1080);
		Harness.Frame();
		const std::string Name = "game_pages_controls_" + FString(Code).ToUtf8();
		ExpectTidy(Harness, Name.c_str());
		KeepPicture(Harness, Name);
	}
}
