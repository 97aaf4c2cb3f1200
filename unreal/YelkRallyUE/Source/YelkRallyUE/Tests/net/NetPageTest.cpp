// The online page against the test race server: the connection view fills
// from the client file, connects on Enter in the address and password boxes
// (not in the name box) with the name made safe, fails in red; logged in it
// turns into the lobby browser, a created lobby into the room, and leaving
// back into the browser; the chat column sends to the lobby inside one and
// to the server outside; Escape goes back without disconnecting. And the
// page's text rules, held against cases.
#include "NetSubsystemFixture.h"
#include "../Common/YelkProcessReset.h"

#include "Framework/Application/SlateApplication.h"
#include "GameData/YelkCatalog.h"
#include "Menu/YelkMenu.h"
#include "Net/YelkNetPage.h"
#include "Net/YelkNetStyle.h"
#include "Settings/YelkSettings.h"
#include "Standin/StandinSlateHarness.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Input/SEditableTextBox.h"
#include "YelkCarIds.h"

namespace
{
	// Every text the last frame drew, one per line.
	FString DrawnTexts(const FYelkSlateHarness& Harness)
	{
		FString All;
		for (const FSlateDrawElement& Element : Harness.GetDrawElements())
		{
			if (Element.Kind == EYelkDrawElementKind::Text)
			{
				All += Element.Text + TEXT("\n");
			}
		}
		return All;
	}

	bool Shows(const FYelkSlateHarness& Harness, const FString& Part)
	{
		return DrawnTexts(Harness).Find(Part, ESearchCase::CaseSensitive) != INDEX_NONE;
	}

	// The text element whose text starts with Start, or null.
	const FSlateDrawElement* FindTextStarting(const FYelkSlateHarness& Harness, const FString& Start)
	{
		for (const FSlateDrawElement& Element : Harness.GetDrawElements())
		{
			if (Element.Kind == EYelkDrawElementKind::Text && Element.Text.StartsWith(Start, ESearchCase::CaseSensitive))
			{
				return &Element;
			}
		}
		return nullptr;
	}
}

class FNetPageTest : public FNetSubsystemTest
{
protected:
	void SetUp() override
	{
		FNetSubsystemTest::SetUp();
		YelkResetProcessForTests();
	}

	void TearDown() override
	{
		Harness.reset();
		Page.Reset();
		// The game instances go first: the reset purges every object.
		FNetSubsystemTest::TearDown();
		YelkResetProcessForTests();
	}

	// The page in a window of the given size, laid out once.
	void OpenPage(int32 Width = 1280, int32 Height = 720)
	{
		Page = CreateNetPage(FSimpleDelegate::CreateLambda([this]() { ++Backs; }));
		Harness = std::make_unique<FYelkSlateHarness>(Page.ToSharedRef(), Width, Height);
		Frames(2);
	}

	void Frames(int32 Count)
	{
		Harness->Frames(Count);
	}

	// Simulated time with the page's frames in step.
	bool RunPageUntil(const std::function<bool()>& Done, double MaxMs = 20000.0)
	{
		return RunUntil(
			[&]() {
				Harness->Frame();
				return Done();
			},
			MaxMs);
	}

	// Types into a box the way a person does: focus, characters, Enter.
	void TypeInto(const TSharedPtr<SEditableTextBox>& Box, const FString& Text, bool bEnter)
	{
		ASSERT_TRUE(Box.IsValid());
		FSlateApplication::Get().SetKeyboardFocus(Box);
		Harness->TypeText(Text);
		if (bEnter)
		{
			Harness->PressKey(EKeys::Enter);
		}
	}

	bool ClickText(const FString& Text)
	{
		for (const FSlateDrawElement* Element : Harness->FindTexts(Text))
		{
			return Harness->Click(Element->Position + Element->Size * 0.5);
		}
		ADD_FAILURE() << "no text " << Text.ToUtf8();
		return false;
	}

	FString ClientFile() const { return FString::FromUtf8(ReadFile(FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("YelkNet/client.txt")))); }

	TSharedPtr<SYelkNetPage> Page;
	std::unique_ptr<FYelkSlateHarness> Harness;
	int32 Backs = 0;
};

TEST_F(FNetPageTest, AFreshStartShowsTheDefaultsWithTheAddressBoxFocused)
{
	MakeClient();
	OpenPage();
	EXPECT_EQ(Page->Mode, 0);
	EXPECT_EQ(Page->AddressBox->GetText().ToString(), TEXT("127.0.0.1:26262"));
	const FString Name = Page->NameBox->GetText().ToString();
	EXPECT_TRUE(Name.StartsWith(TEXT("Racer"), ESearchCase::CaseSensitive) && Name.Len() == 8) << Name.ToUtf8();
	EXPECT_TRUE(Page->AddressBox->HasKeyboardFocus());
	EXPECT_TRUE(Page->ServerPasswordBox->IsPassword());
	// Only the own key while offline.
	const FSlateDrawElement* Identity = FindTextStarting(*Harness, TEXT("Your key "));
	ASSERT_NE(Identity, nullptr);
	EXPECT_EQ(Identity->Text.Find(TEXT("\u00B7")), INDEX_NONE) << Identity->Text.ToUtf8();
	EXPECT_GT(Identity->Text.Len(), 9);
}

TEST_F(FNetPageTest, EnterInTheNameBoxDoesNothingAndConnectSendsAndSavesTheSafeName)
{
	UYelkNetSubsystem* Net = MakeClient();
	StartPeer();
	OpenPage();
	Page->AddressBox->SetText(FText::FromString(TEXT("  ") + Peer->GetAddress() + TEXT(" ")));
	Page->NameBox->SetText(FText::GetEmpty());
	TypeInto(Page->NameBox, TEXT(" Ana  Bet "), true);
	EXPECT_EQ(Net->ConnectionState, ConnectionState::Offline) << "Enter in the name box connects nothing";
	EXPECT_FALSE(Exists(FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("YelkNet/client.txt"))));

	TypeInto(Page->AddressBox, FString(), true);
	EXPECT_NE(Net->ConnectionState, ConnectionState::Offline);
	EXPECT_EQ(ClientFile(), TEXT("address=") + Peer->GetAddress() + TEXT("\r\nname=Ana__Bet\r\n")) << "trimmed address, spaces made _";
	ASSERT_TRUE(RunPageUntil([&]() { return Page->Mode == 1; }));
	Frames(1);
	EXPECT_EQ(Net->PlayerName, TEXT("Ana__Bet"));

	// Logged in: the identity line names the server, both keys and the ping
	// (drawn wrapped where it outgrows the title row).
	ASSERT_NE(FindTextStarting(*Harness, TEXT("Your key ")), nullptr);
	const FString Identity = YelkNetPageText::IdentityLine(Net);
	EXPECT_TRUE(Identity.StartsWith(TEXT("Your key ") + Net->GetIdentityFingerprint() + TEXT("   \u00B7   "), ESearchCase::CaseSensitive)) << Identity.ToUtf8();
	EXPECT_NE(Identity.Find(TEXT("Yelk test server (") + Net->ServerAddress + TEXT(")")), INDEX_NONE) << Identity.ToUtf8();
	EXPECT_NE(Identity.Find(TEXT("server key ") + Net->ServerKeyFingerprint), INDEX_NONE);
	EXPECT_TRUE(Identity.EndsWith(FString::Printf(TEXT("ping %.0f ms"), Net->PingMs), ESearchCase::CaseSensitive));
	EXPECT_TRUE(Page->ChatBox->HasKeyboardFocus()) << "a lobby view gives the chat box the focus";
}

TEST_F(FNetPageTest, ANameIsCutTo24CharactersAndEnterInThePasswordBoxConnects)
{
	UYelkNetSubsystem* Net = MakeClient();
	FYelkTestPeerOptions Options;
	Options.Password = TEXT("pit stop");
	StartPeer(Options);
	OpenPage();
	Page->AddressBox->SetText(FText::FromString(Peer->GetAddress()));
	Page->NameBox->SetText(FText::FromString(TEXT("abcdefghijklmnopqrstuvwxyz0123")));
	TypeInto(Page->ServerPasswordBox, TEXT("pit stop"), true);
	EXPECT_NE(ClientFile().Find(TEXT("name=abcdefghijklmnopqrstuvwx\r\n")), INDEX_NONE);
	EXPECT_EQ(ClientFile().Find(TEXT("pit")), INDEX_NONE) << "the password is never written";
	ASSERT_TRUE(RunPageUntil([&]() { return Net->ConnectionState == ConnectionState::LoggedIn; }));
	EXPECT_EQ(Net->PlayerName, TEXT("abcdefghijklmnopqrstuvwx"));
}

TEST_F(FNetPageTest, AFailedLoginTurnsTheStatusLineRedAndKeepsTheFields)
{
	UYelkNetSubsystem* Net = MakeClient();
	FYelkTestPeerOptions Options;
	Options.Faults = EYelkPeerFault::Reject;
	StartPeer(Options);
	OpenPage();
	Page->AddressBox->SetText(FText::FromString(Peer->GetAddress()));
	Page->NameBox->SetText(FText::FromString(TEXT("Ana")));
	TypeInto(Page->AddressBox, FString(), true);
	ASSERT_TRUE(RunPageUntil([&]() { return Net->ConnectionState == ConnectionState::ConnectFailed; }));
	Frames(1);
	EXPECT_EQ(Page->Mode, 0);
	const FSlateDrawElement* Status = FindTextStarting(*Harness, Net->StatusText.Left(12));
	ASSERT_NE(Status, nullptr) << Net->StatusText.ToUtf8();
	EXPECT_TRUE(Status->Tint.Equals(GetNetStyle().ErrorColor, 0.001f));
	EXPECT_EQ(Page->NameBox->GetText().ToString(), TEXT("Ana")) << "no rebuild: the fields keep their values";
}

TEST_F(FNetPageTest, CreatingALobbyOpensTheRoomAndLeavingItTheBrowser)
{
	UYelkNetSubsystem* Net = MakeClient();
	StartPeer();
	OpenPage();
	ASSERT_TRUE(LogIn(*Net, TEXT("Ana")));
	Frames(2);
	ASSERT_EQ(Page->Mode, 1);
	EXPECT_TRUE(Shows(*Harness, TEXT("No lobby yet \u2013 create one.")));
	EXPECT_EQ(Page->NewLobbyNameBox->GetText().ToString(), TEXT("Ana's lobby"));

	ClickText(TEXT("Create"));
	ASSERT_TRUE(RunPageUntil([&]() { return Page->Mode == 2; }));
	ASSERT_TRUE(RunPageUntil([&]() { return Shows(*Harness, TEXT("Ana  (admin)  (you)")); }));
	EXPECT_TRUE(Shows(*Harness, TEXT("Ana's lobby  \u00B7  waiting")));
	EXPECT_TRUE(Shows(*Harness, TEXT("not ready")));

	// Ready is switched on for the player; the list follows the change counter.
	ClickText(TEXT("Ready / not ready"));
	ASSERT_TRUE(RunPageUntil([&]() { return Net->FindOwnMember() && Net->FindOwnMember()->bReady; }));
	Frames(1);
	const FSlateDrawElement* Ready = Harness->FindTexts(TEXT("ready")).IsEmpty() ? nullptr : Harness->FindTexts(TEXT("ready"))[0];
	ASSERT_NE(Ready, nullptr);
	EXPECT_TRUE(Ready->Tint.Equals(GetNetStyle().ReadyColor, 0.001f));
	EXPECT_FALSE(Shows(*Harness, TEXT("Back to the race"))) << "no race: the way back is collapsed";

	ClickText(TEXT("Leave lobby"));
	ASSERT_TRUE(RunPageUntil([&]() { return Page->Mode == 1; }));
	ASSERT_TRUE(RunPageUntil([&]() { return Shows(*Harness, TEXT("Ana's lobby   \u00B7   ")) || Shows(*Harness, TEXT("No lobby yet")); }));
}

TEST_F(FNetPageTest, ChatGoesToTheLobbyInsideOneAndToTheServerOutside)
{
	UYelkNetSubsystem* Net = MakeClient();
	StartPeer();
	OpenPage();
	ASSERT_TRUE(LogIn(*Net, TEXT("Ana")));
	Frames(2);

	TypeInto(Page->ChatBox, TEXT("  hello all "), true);
	ASSERT_TRUE(RunPageUntil([&]() { return Shows(*Harness, TEXT("[server] Ana: hello all")); }));
	EXPECT_TRUE(Page->ChatBox->GetText().IsEmpty());
	EXPECT_TRUE(Page->ChatBox->HasKeyboardFocus()) << "the box keeps the focus after sending";

	const int32 Lines = Net->ChatLines.Num();
	TypeInto(Page->ChatBox, TEXT("   "), true);
	RunPageUntil([]() { return false; }, 300.0);
	EXPECT_EQ(Net->ChatLines.Num(), Lines) << "an empty text sends nothing";
	EXPECT_TRUE(Page->ChatBox->GetText().IsEmpty());

	Net->CreateLobby(TEXT("Fun"), FString(), TEXT("TEST"));
	ASSERT_TRUE(RunPageUntil([&]() { return Page->Mode == 2 && Page->ChatBox.IsValid() && Page->ChatBox->HasKeyboardFocus(); }));
	TypeInto(Page->ChatBox, TEXT("in the lobby"), true);
	ASSERT_TRUE(RunPageUntil([&]() { return Shows(*Harness, TEXT("Ana: in the lobby")); }));
	EXPECT_EQ(Net->ChatLines.Last().Scope, TEXT("lobby"));
	EXPECT_FALSE(Shows(*Harness, TEXT("[server] Ana: in the lobby")));

	// A full column keeps its newest line in view.
	for (int32 Index = 0; Index < 30; ++Index)
	{
		Net->AddChatLine(TEXT("lobby"), TEXT("Bob"), FString::Printf(TEXT("a line long enough to wrap twice in the chat column, so that fourteen of them fill more than its height: number %d of the thirty"), Index), false);
	}
	Frames(3);
	// The lowest drawn piece of the newest line, wrapped as it is.
	const FString Newest = YelkNetPageText::ChatLine(Net->ChatLines.Last());
	const FSlateDrawElement* Last = nullptr;
	for (const FSlateDrawElement& Element : Harness->GetDrawElements())
	{
		if (Element.Kind == EYelkDrawElementKind::Text && Element.Text.Len() > 4 && Newest.EndsWith(Element.Text, ESearchCase::CaseSensitive)
			&& (Last == nullptr || Element.Position.Y > Last->Position.Y))
		{
			Last = &Element;
		}
	}
	ASSERT_NE(Last, nullptr) << DrawnTexts(*Harness).ToUtf8();
	EXPECT_LE(Last->Position.Y + Last->Size.Y, Last->ClipRect.Bottom + 0.5f) << "the newest line is not cut off below";
}

TEST_F(FNetPageTest, EscapeGoesBackWithoutDisconnecting)
{
	UYelkNetSubsystem* Net = MakeClient();
	StartPeer();
	OpenPage();
	ASSERT_TRUE(LogIn(*Net, TEXT("Ana")));
	Frames(2);
	ASSERT_TRUE(Page->ChatBox->HasKeyboardFocus());
	Harness->PressKey(EKeys::Escape);
	EXPECT_EQ(Backs, 1) << "the chat box leaves Escape to the page";
	Harness->PressKey(EKeys::Gamepad_FaceButton_Right);
	EXPECT_EQ(Backs, 2);
	EXPECT_EQ(Net->ConnectionState, ConnectionState::LoggedIn);
	// Without the subsystem's state changing, a new page shows the same view.
	Harness.reset();
	OpenPage();
	EXPECT_EQ(Page->Mode, 1);
}

TEST_F(FNetPageTest, TheRoomSwitchesItsControlsByAdminAndLobbyState)
{
	// A scripted lobby: the player (id 7) is not the admin (id 3).
	UYelkNetSubsystem* Net = MakeClient();
	Net->ConnectionState = ConnectionState::LoggedIn;
	Net->bInLobby = true;
	Net->OwnId = 7;
	Net->Lobby.AdminId = 3;
	Net->Lobby.Name = TEXT("Fun");
	Net->Lobby.Track = TEXT("TEST");
	NetLobbyMember Own;
	Own.Id = 7;
	Own.Slot = 2;
	Own.Name = TEXT("Ana");
	Own.Car = TEXT("NOPE");
	Net->Lobby.Members.Add(Own);
	FYelkCatalog& Catalog = FYelkCatalog::Get();
	Catalog.Cars.Reset();
	for (const TCHAR* Id : { TEXT("AAAA"), TEXT("BBBB"), TEXT("CCCC") })
	{
		FYelkCarInfo Car;
		Car.Id = Id;
		Car.Name = Id;
		Car.bDrivable = FString(Id) != TEXT("BBBB");
		Catalog.Cars.Add(Car);
	}
	OpenPage();
	ASSERT_EQ(Page->Mode, 2);

	// Each case: the lobby state, the arrow clicked, the car id the menu's
	// selection then holds (unchanged: "-").
	struct FCase
	{
		const TCHAR* State;
		const TCHAR* Arrow;
		const TCHAR* MemberCar;
		const TCHAR* Expected;
	};
	const FCase Cases[] = {
		{ TEXT("waiting"), TEXT("\u203A"), TEXT("NOPE"), TEXT("CCCC") }, // not in the list: the second with ›
		{ TEXT("WAITING"), TEXT("\u2039"), TEXT("NOPE"), TEXT("CCCC") }, // ... and the last with ‹
		{ TEXT("results"), TEXT("\u203A"), TEXT("CCCC"), TEXT("AAAA") }, // wraps from the last to the first
		{ TEXT("countdown"), TEXT("\u203A"), TEXT("AAAA"), TEXT("-") },
		{ TEXT("racing"), TEXT("\u2039"), TEXT("AAAA"), TEXT("-") },
	};
	for (const FCase& Case : Cases)
	{
		Net->Lobby.State = Case.State;
		Net->Lobby.Members[0].Car = Case.MemberCar;
		FYelkSettings::Get().CarId = TEXT("-");
		Frames(1);
		// The car row's arrows are the second pair on the page.
		const TArray<const FSlateDrawElement*> Arrows = Harness->FindTexts(Case.Arrow);
		ASSERT_EQ(Arrows.Num(), 2);
		Harness->Click(Arrows[1]->Position + Arrows[1]->Size * 0.5);
		EXPECT_EQ(FYelkSettings::Get().CarId, Case.Expected) << FString(Case.State).ToUtf8() << " " << FString(Case.Arrow).ToUtf8();
	}

	// Not the admin: the track arrows and Start race take no click even
	// while waiting; Ready and Leave do.
	Net->Lobby.State = TEXT("waiting");
	Frames(1);
	auto Hit = [&](const FSlateDrawElement* Element) { return FSlateApplication::Get().LocateWidgetsUnder(Element->Position + Element->Size * 0.5).Num() > 0; };
	auto HitText = [&](const FString& Text, int32 Index = 0) {
		const TArray<const FSlateDrawElement*> Found = Harness->FindTexts(Text);
		return Found.IsValidIndex(Index) && Hit(Found[Index]);
	};
	auto IsButtonUnder = [&](const FString& Text, int32 Index = 0) {
		const TArray<const FSlateDrawElement*> Found = Harness->FindTexts(Text);
		if (!Found.IsValidIndex(Index))
		{
			return false;
		}
		for (const TSharedRef<SWidget>& Widget : FSlateApplication::Get().LocateWidgetsUnder(Found[Index]->Position + Found[Index]->Size * 0.5))
		{
			if (dynamic_cast<SButton*>(&Widget.Get()) != nullptr)
			{
				return true;
			}
		}
		return false;
	};
	EXPECT_FALSE(IsButtonUnder(TEXT("\u203A"), 0)) << "track arrow";
	EXPECT_FALSE(IsButtonUnder(TEXT("Start race")));
	EXPECT_TRUE(IsButtonUnder(TEXT("Ready / not ready")));
	EXPECT_TRUE(IsButtonUnder(TEXT("Leave lobby")));
	EXPECT_TRUE(HitText(TEXT("Leave lobby")));

	// The admin may, until the countdown.
	Net->Lobby.AdminId = 7;
	++Net->ChangeCounter;
	Frames(1);
	EXPECT_TRUE(IsButtonUnder(TEXT("\u203A"), 0));
	EXPECT_TRUE(IsButtonUnder(TEXT("Start race")));
	EXPECT_TRUE(Shows(*Harness, TEXT("Ana  (admin)  (you)"))) << "the list follows the counter";
	Net->Lobby.State = TEXT("countdown");
	Frames(1);
	EXPECT_FALSE(IsButtonUnder(TEXT("\u203A"), 0));
	EXPECT_FALSE(IsButtonUnder(TEXT("Start race")));
	EXPECT_FALSE(IsButtonUnder(TEXT("Ready / not ready")));

	// A race with the player's car in its grid shows the way back; pressing it
	// arms the race start.
	EXPECT_FALSE(Shows(*Harness, TEXT("Back to the race")));
	Net->Race.bActive = true;
	Net->Race.bOwnDrives = true;
	Frames(1);
	ASSERT_TRUE(Shows(*Harness, TEXT("Back to the race")));
	ClickText(TEXT("Back to the race"));
	EXPECT_GT(Net->PendingRaceStart, 0.0);
}

TEST_F(FNetPageTest, InTheMenuTabAndTheArrowsMoveBetweenTheFieldsAndEscapeGoesToTheMainPage)
{
	MakeClient();
	TSharedRef<SYelkMenu> Menu = SNew(SYelkMenu, nullptr, EYelkMenuPage::Online, 0);
	Harness = std::make_unique<FYelkSlateHarness>(Menu, 1280, 720);
	Frames(3);
	const TSharedPtr<SWidget> Focused = FSlateApplication::Get().GetKeyboardFocusedWidget();
	const SEditableTextBox* Address = dynamic_cast<const SEditableTextBox*>(Focused.Get());
	ASSERT_NE(Address, nullptr) << "the address box has the focus";
	EXPECT_EQ(Address->GetText().ToString(), TEXT("127.0.0.1:26262"));

	Harness->PressKey(EKeys::Tab);
	const SEditableTextBox* Name = dynamic_cast<const SEditableTextBox*>(FSlateApplication::Get().GetKeyboardFocusedWidget().Get());
	ASSERT_NE(Name, nullptr);
	EXPECT_TRUE(Name->GetText().ToString().StartsWith(TEXT("Racer"), ESearchCase::CaseSensitive));
	Harness->PressKey(EKeys::Down);
	const SEditableTextBox* Password = dynamic_cast<const SEditableTextBox*>(FSlateApplication::Get().GetKeyboardFocusedWidget().Get());
	ASSERT_NE(Password, nullptr);
	EXPECT_TRUE(Password->IsPassword());
	// Left and Right stay the caret's inside a box.
	Harness->PressKey(EKeys::Left);
	EXPECT_EQ(FSlateApplication::Get().GetKeyboardFocusedWidget().Get(), Password);

	Harness->PressKey(EKeys::Escape);
	Frames(2);
	EXPECT_EQ(Menu->GetPage(), EYelkMenuPage::Main);
}

TEST_F(FNetPageTest, ALockedLobbyRowJoinsWithTheLobbyPasswordTypedAndAWrongOneShowsTheServersError)
{
	// The host is made first: the page follows the subsystem made last.
	UYelkNetSubsystem* Host = MakeClient();
	UYelkNetSubsystem* Net = MakeClient();
	ASSERT_EQ(UYelkNetSubsystem::Get(), Net);
	StartPeer();
	ASSERT_TRUE(LogIn(*Host, TEXT("Host")));
	Host->CreateLobby(TEXT("Secret"), TEXT("pw1"), TEXT("TEST"));
	ASSERT_TRUE(RunUntil([&]() { return Host->bInLobby; }, 5000.0));
	OpenPage();
	ASSERT_TRUE(LogIn(*Net, TEXT("Ana")));
	Frames(2);
	ClickText(TEXT("Refresh"));
	const FString Row = TEXT("Secret [pw]   \u00B7   1/");
	ASSERT_TRUE(RunPageUntil([&]() { return FindTextStarting(*Harness, Row) != nullptr; }));

	TypeInto(Page->LobbyPasswordBox, TEXT("nope"), false);
	const FSlateDrawElement* Locked = FindTextStarting(*Harness, Row);
	Harness->Click(Locked->Position + Locked->Size * 0.5);
	ASSERT_TRUE(RunPageUntil([&]() { return Shows(*Harness, TEXT("! wrong lobby password")); })) << DrawnTexts(*Harness).ToUtf8();
	EXPECT_EQ(Page->Mode, 1) << "refused: still in the browser";
	EXPECT_FALSE(Shows(*Harness, TEXT("nope"))) << "the lobby password box paints no characters";

	Page->LobbyPasswordBox->SetText(FText::FromString(TEXT("pw1")));
	Frames(1);
	Locked = FindTextStarting(*Harness, Row);
	ASSERT_NE(Locked, nullptr);
	Harness->Click(Locked->Position + Locked->Size * 0.5);
	ASSERT_TRUE(RunPageUntil([&]() { return Page->Mode == 2; }));
	ASSERT_TRUE(RunPageUntil([&]() { return Shows(*Harness, TEXT("Ana  (you)")) && Shows(*Harness, TEXT("Host  (admin)")); }));
	EXPECT_TRUE(Shows(*Harness, TEXT("Secret [pw]  \u00B7  waiting")));
}
