// The online race's chat entry: T opens the overlay's box with the keys
// taken from the game, typed text goes into it, Enter sends it to the lobby
// (through the test race server) and closes it without opening it again,
// Escape closes it without sending, and the keys come back to the game a
// frame after the close.
#include "../flow/FlowFixture.h"
#include "NetSubsystemFixture.h"
#include "NetTestSupport.h"

#include "Camera/YelkCameraRig.h"
#include "Environment/YelkEnvironment.h"
#include "Flow/YelkCredits.h"
#include "Framework/Application/SlateApplication.h"
#include "Input/YelkInputConfig.h"
#include "Net/YelkNetChatEntry.h"
#include "Net/YelkNetHud.h"
#include "Net/YelkNetRace.h"
#include "Standin/StandinInput.h"
#include "Widgets/Input/SEditableTextBox.h"

namespace
{
	class FNetRaceChatTest : public FlowTest
	{
	protected:
		// The race world of an online race whose start is far ahead.
		AYelkNetRace* StartRace()
		{
			Loop.OnFrameStart = [this](FYelkStandinLoop&) { Clock.AdvanceMs(1000.0 / 60.0); };
			ChooseCarAndLanguage("ZUBR");
			FYelkSettings::Get().TrackName = TEXT("TEST");
			Boot(TEXT(""));
			RunSeconds(0.2f);
			if (Flow() && Flow()->Credits.IsValid())
			{
				Flow()->Credits->Skip();
			}
			RunSeconds(0.5f);
			UYelkNetSubsystem* Net = UYelkNetSubsystem::Get();
			if (Net == nullptr)
			{
				ADD_FAILURE() << "no net subsystem";
				return nullptr;
			}
			Net->ConnectionState = ConnectionState::LoggedIn;
			Net->bInLobby = true;
			Net->OwnId = 5;
			Net->Race = NetRaceInfo();
			Net->Race.bActive = true;
			Net->Race.bOwnDrives = true;
			Net->Race.RaceNo = 3;
			Net->Race.Track = TEXT("TEST");
			Net->Race.GoAtMs = Net->GetServerNowMs() + 600000.0;
			NetGridEntry& Entry = Net->Race.Grid.AddDefaulted_GetRef();
			Entry.Id = 5;
			Entry.Slot = 1;
			Net->PendingRaceStart = 1.0;
			RunSeconds(1.0f);
			for (AYelkNetRace* Actor : TActorRange<AYelkNetRace>(Loop.GetWorld()))
			{
				return Actor;
			}
			ADD_FAILURE() << "no race actor";
			return nullptr;
		}

		void TearDown() override
		{
			if (UYelkNetSubsystem* Net = UYelkNetSubsystem::Get())
			{
				Net->ConnectionState = ConnectionState::Offline;
			}
			FlowTest::TearDown();
		}

		void Tap(const FKey& Key)
		{
			FYelkStandinInput::TapKey(Key);
			Loop.Run(1, 1.0f / 60.0f);
		}

		// T pressed in the race, with T also bound to CameraAction (None: the
		// default keys).
		void ExpectTOnlyOpensTheChat(EYelkAction CameraAction)
		{
			AYelkNetRace* Race = StartRace();
			ASSERT_NE(Race, nullptr);
			ASSERT_TRUE(Race->Chat.Box.IsValid());
			AYelkEnvironment* Environment = nullptr;
			for (AYelkEnvironment* Actor : TActorRange<AYelkEnvironment>(Loop.GetWorld()))
			{
				Environment = Actor;
			}
			ASSERT_NE(Environment, nullptr);
			ASSERT_NE(Race->Pawn, nullptr);
			const UYelkCameraRig* Rig = Cast<UYelkCameraRig>(Race->Pawn->Camera);
			ASSERT_NE(Rig, nullptr);
			if (CameraAction != EYelkAction::None)
			{
				EYelkAction Conflict = EYelkAction::None;
				ASSERT_TRUE(FYelkInputConfig::Get().BindKey(CameraAction, 0, EKeys::T, true, Conflict));
			}
			const EYelkTimeOfDay Time = Environment->TimeOfDay;
			const int32 Mode = Rig->GetMode();
			const bool bFollow = Rig->bFollowOpponent;

			// Without its box the chat cannot open, and T still moves nothing
			// else: the key is the online race's, whoever ticks first.
			const TSharedPtr<SEditableTextBox> Box = MoveTemp(Race->Chat.Box);
			Tap(EKeys::T);
			Loop.Run(1, 1.0f / 60.0f);
			EXPECT_FALSE(Race->Chat.bOpen);
			EXPECT_EQ(Environment->TimeOfDay, Time);
			EXPECT_EQ(Rig->GetMode(), Mode);
			Race->Chat.Box = Box;

			Tap(EKeys::T);
			EXPECT_TRUE(Race->Chat.bOpen);
			EXPECT_EQ(Environment->TimeOfDay, Time);
			EXPECT_EQ(Rig->GetMode(), Mode);
			EXPECT_EQ(Rig->bFollowOpponent, bFollow);
		}

		YelkNetTest::FManualClock Clock;
	};

	class FNetChatEntryTest : public FNetSubsystemTest
	{
	};
}

TEST_F(FNetRaceChatTest, TOpensTheBoxEnterSendsAndClosesItAndEscapeClosesIt)
{
	AYelkNetRace* Race = StartRace();
	ASSERT_NE(Race, nullptr);
	ASSERT_TRUE(Race->Chat.Box.IsValid()) << "the overlay hands its box to the race";
	const TSharedPtr<SEditableTextBox> Box = Race->Chat.Box;
	EXPECT_FALSE(Box->WasPaintedLastFrame()) << "collapsed while closed";

	Tap(EKeys::T);
	ASSERT_TRUE(Race->Chat.bOpen);
	EXPECT_TRUE(Box->HasKeyboardFocus());
	EXPECT_TRUE(FYelkFocusStack::Get().HoldsTextEntry());
	EXPECT_TRUE(FYelkFocusStack::Get().BlocksGameInput()) << "typing does not drive";
	Loop.Run(1, 1.0f / 60.0f);
	EXPECT_TRUE(Box->WasPaintedLastFrame());
	EXPECT_TRUE(Box->GetText().IsEmpty()) << "the T that opened it is not typed into it";

	FYelkStandinInput::TypeText(TEXT("go go"));
	Loop.Run(1, 1.0f / 60.0f);
	EXPECT_EQ(Box->GetText().ToString(), TEXT("go go"));

	// Enter sends and closes; the same Enter opens no new chat, and the keys
	// come back to the game on the next frame.
	Tap(EKeys::Enter);
	EXPECT_FALSE(Race->Chat.bOpen);
	EXPECT_TRUE(Box->GetText().IsEmpty());
	EXPECT_FALSE(Box->HasKeyboardFocus());
	Loop.Run(1, 1.0f / 60.0f);
	EXPECT_FALSE(Race->Chat.bOpen);
	EXPECT_FALSE(FYelkFocusStack::Get().HoldsTextEntry());
	EXPECT_FALSE(FYelkFocusStack::Get().BlocksGameInput());

	// Enter opens it too; Escape closes it without sending. Through the frame
	// of the close the game's keys stay silenced, so that Escape is the
	// chat's alone (it is the pause key).
	Tap(EKeys::Enter);
	ASSERT_TRUE(Race->Chat.bOpen);
	FYelkStandinInput::TypeText(TEXT("never sent"));
	Loop.Run(1, 1.0f / 60.0f);
	EXPECT_EQ(Box->GetText().ToString(), TEXT("never sent"));
	Tap(EKeys::Escape);
	EXPECT_FALSE(Race->Chat.bOpen);
	EXPECT_TRUE(Box->GetText().IsEmpty());
	EXPECT_TRUE(FYelkFocusStack::Get().BlocksGameInput());
	Loop.Run(1, 1.0f / 60.0f);
	EXPECT_FALSE(FYelkFocusStack::Get().BlocksGameInput());
	EXPECT_FALSE(FYelkFocusStack::Get().HoldsTextEntry());
	EXPECT_FALSE(Race->Chat.bOpen);
}

// In an online race T is the chat's alone: the time of day keeps its kind
// and the camera its view, also when the player has bound T to a camera
// action as well (the chat's keys are its own while the race runs).
TEST_F(FNetRaceChatTest, InAnOnlineRaceTOnlyOpensTheChat)
{
	ExpectTOnlyOpensTheChat(EYelkAction::None);
}

TEST_F(FNetRaceChatTest, InAnOnlineRaceTOnlyOpensTheChatAlsoWhenACameraActionHoldsIt)
{
	ExpectTOnlyOpensTheChat(EYelkAction::CamFree);
}

TEST_F(FNetChatEntryTest, EnterSendsTheLineToTheLobbyAndALostFocusSendsNothing)
{
	UYelkNetSubsystem* Net = MakeClient();
	StartPeer();
	ASSERT_TRUE(LogIn(*Net, TEXT("Ana")));
	Net->CreateLobby(TEXT("Fun"), FString(), TEXT("TEST"));
	ASSERT_TRUE(RunUntil([&]() { return Net->bInLobby; }, 5000.0));

	FYelkNetChatEntry Chat;
	Chat.Box = SNew(SEditableTextBox);
	Chat.Open();
	ASSERT_TRUE(Chat.bOpen);
	Chat.Box->SetText(FText::FromString(TEXT("  see you at the line  ")));
	Chat.OnCommitted(Net, ETextCommit::OnEnter);
	EXPECT_FALSE(Chat.bOpen);
	ASSERT_TRUE(RunUntil([&]() { return !Net->ChatLines.IsEmpty() && Net->ChatLines.Last().Text == TEXT("see you at the line"); }, 5000.0));
	EXPECT_EQ(Net->ChatLines.Last().Scope, TEXT("lobby"));

	const int32 Lines = Net->ChatLines.Num();
	Chat.Open();
	Chat.Box->SetText(FText::FromString(TEXT("kept back")));
	Chat.OnCommitted(Net, ETextCommit::OnUserMovedFocus);
	EXPECT_FALSE(Chat.bOpen);
	// A commit after the close (the focus the close moves) does nothing more.
	Chat.OnCommitted(Net, ETextCommit::OnEnter);
	RunUntil([]() { return false; }, 500.0);
	EXPECT_EQ(Net->ChatLines.Num(), Lines);
	Chat.End();
	EXPECT_FALSE(FYelkFocusStack::Get().HoldsTextEntry()) << "the end gives the keys back at once";
	EXPECT_FALSE(FYelkFocusStack::Get().BlocksGameInput());
}
