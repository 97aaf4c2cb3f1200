// The key T in a plain race has one owner: the time of day. The camera's
// follow-the-opponent has no key until the player binds one; binding T to
// it takes T from the time of day, so one press never moves both, and a
// page holding the keyboard keeps T from either.
#include "../car/CarRace.h"

#include "Camera/YelkCameraRig.h"
#include "EngineUtils.h"
#include "Environment/YelkEnvironment.h"
#include "Input/YelkFocusStack.h"
#include "Input/YelkInputConfig.h"

TEST_F(PawnTest, InAPlainRaceTMovesOnlyItsOneOwner)
{
	AYelkCarPawn* Pawn = Boot(TEXT("YelkTrack=OKRUH YelkCar=ZUBR YelkOpp=1 YelkOppCar=ZUBR"));
	ASSERT_NE(Pawn, nullptr);
	UYelkCameraRig* Rig = Cast<UYelkCameraRig>(Pawn->Camera);
	ASSERT_NE(Rig, nullptr);
	AYelkEnvironment* Environment = nullptr;
	for (AYelkEnvironment* Actor : TActorRange<AYelkEnvironment>(Loop.GetWorld()))
	{
		Environment = Actor;
	}
	ASSERT_NE(Environment, nullptr);
	auto Frame = [this]() { Loop.Tick(1.0f / 60.0f); };
	auto TapT = [&]() {
		FYelkStandinInput::PressKey(EKeys::T);
		Frame();
		FYelkStandinInput::ReleaseKey(EKeys::T);
		Frame();
	};
	Frame();
	ASSERT_TRUE(Rig->CanFollowOpponent()) << "an opponent the camera could follow";
	const int32 Mode = Rig->GetMode();

	// Default bindings: T is the time of day's.
	const EYelkTimeOfDay Before = Environment->TimeOfDay;
	TapT();
	const EYelkTimeOfDay After = Environment->TimeOfDay;
	EXPECT_NE(After, Before);
	EXPECT_FALSE(Rig->bFollowOpponent) << "the camera does not act on the time of day's key";
	EXPECT_EQ(Rig->GetMode(), Mode);

	// A page holding the keyboard (the pause page, the chat) keeps T from the
	// time of day: a T typed there changes nothing.
	{
		FYelkFocusHold Page;
		Page.Take(EYelkFocusKind::Page);
		TapT();
		EXPECT_EQ(Environment->TimeOfDay, After);
	}

	// T bound to following the opponent: it leaves the time of day.
	FYelkInputConfig& Input = FYelkInputConfig::Get();
	EYelkAction Conflict = EYelkAction::None;
	ASSERT_TRUE(Input.BindKey(EYelkAction::CamFollow, 0, EKeys::T, true, Conflict));
	EXPECT_EQ(Conflict, EYelkAction::TimeOfDay);
	TapT();
	EXPECT_TRUE(Rig->bFollowOpponent);
	EXPECT_EQ(Environment->TimeOfDay, After) << "the time of day gave T up";
	TapT();
	EXPECT_FALSE(Rig->bFollowOpponent);
}
