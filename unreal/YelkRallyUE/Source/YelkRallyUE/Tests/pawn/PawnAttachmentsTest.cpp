// The pawn without the pieces above it: a program whose wiring fills none of
// the pawn's attachments still races, and the pieces are simply absent.
#include "PawnFixture.h"

#include "Debug/YelkDebugActor.h"
#include "EngineUtils.h"
#include "Pawn/YelkPawnAttachments.h"
#include "Replay/YelkGhost.h"
#include "Replay/YelkReplayControl.h"

namespace
{
	// Empties the attachments for one test and puts the game's back after it.
	struct FWithoutAttachments
	{
		FYelkPawnAttachments Saved = FYelkPawnAttachments::Get();
		FWithoutAttachments() { FYelkPawnAttachments::Get() = FYelkPawnAttachments(); }
		~FWithoutAttachments() { FYelkPawnAttachments::Get() = Saved; }
	};
}

TEST_F(PawnTest, WithoutItsAttachmentsTheCarRacesAndCarriesNoneOfThem)
{
	ASSERT_TRUE(FYelkPawnAttachments::Get().BeforeRace) << "the game's wiring is linked into every program";
	const FWithoutAttachments Without;
	FYelkSettings::Get().TrackName = TEXT("OKRUH");
	FYelkSettings::Get().CarId = TEXT("ZUBR");
	AYelkCarPawn* Pawn = Boot(TEXT(""));
	ASSERT_NE(Pawn, nullptr);
	ASSERT_TRUE(Pawn->Sim->IsRunning());

	// Steps at the frame's own time: 40 frames of 0.05 s are 40 steps.
	Loop.Run(40, 0.05f);
	EXPECT_GE(Pawn->Sim->GetFrame(), 39);
	EXPECT_TRUE(Pawn->RewindSeconds(1.0f)) << "a rewind needs no ghost";

	EXPECT_EQ(Pawn->Ghost, nullptr);
	EXPECT_EQ(Pawn->FindComponentByClass<UYelkReplayControl>(), nullptr);
	EXPECT_FALSE(TActorIterator<AYelkDebugActor>(Loop.GetWorld())) << "no debug actor";
}
