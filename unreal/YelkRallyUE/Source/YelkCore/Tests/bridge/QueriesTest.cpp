// The pose, telemetry and race-state queries, without a race, with a race,
// and for the models the core does not run yet (the bike).
#include "BridgeTestRoot.h"
#include "YelkRaceSetup.h"

#include "rivlox/memory_map.hpp"
#include "rivlox/state_hash.hpp"

#include <cstring>

using namespace BridgeTest;

TEST(BridgeQueries, WithoutARaceEveryQueryIsEmpty)
{
	FSim Sim;
	EXPECT_FALSE(Sim->IsRunning());
	const FYelkCarPose Pose = Sim->GetPose();
	EXPECT_FALSE(Pose.bValid);
	EXPECT_EQ(Pose.Rotation, FQuat(0, 0, 0, 1));
	EXPECT_FALSE(Sim->GetOpponentPose().bValid);
	const FYelkTelemetry T = Sim->GetTelemetry();
	EXPECT_EQ(T.Surface.Num(), 0);
	EXPECT_EQ(T.StateHash, 0);
	EXPECT_EQ(T.Frame, 0);
	EXPECT_EQ(T.SpeedMph, 0.0f);
	EXPECT_TRUE(Sim->GetCarId().IsEmpty());
	EXPECT_TRUE(Sim->GetTrackName().IsEmpty());
	EXPECT_FALSE(Sim->IsManualGear());
	TArray<uint8> Map{ 1, 2, 3 };
	EXPECT_FALSE(Sim->GetTrackMap(Map));
	EXPECT_EQ(Map.Num(), 0);
	EXPECT_EQ(Sim->GetFrame(), 0);
	EXPECT_EQ(Sim->GetSimModel(), 0);
	EXPECT_FALSE(Sim->IsBike());
	EXPECT_FALSE(Sim->HasOpponent());
	FYelkGameCarState Car;
	EXPECT_FALSE(Sim->GetGameCarState(Car));

	// A keyframe policy makes the holder, not a race.
	Sim->SetKeyframePolicy(0, -4);
	EXPECT_FALSE(Sim->IsRunning());
	ASSERT_TRUE(Sim->Holder.IsValid());
	EXPECT_EQ(SessionOf(*Sim).keyInterval, 1);
	EXPECT_EQ(SessionOf(*Sim).keyLimit, 1);
}

TEST(BridgeQueries, TelemetryOfARunningRace)
{
	FBridgeRoot Root;
	FSim Sim;
	StartOrFail(*Sim);
	for (int32 Frame = 0; Frame < 40; ++Frame)
	{
		Sim->StepFrame(Throttle());
	}
	const FYelkTelemetry T = Sim->GetTelemetry();
	EXPECT_EQ(T.Surface.Num(), 4);
	EXPECT_EQ(T.Frame, 40);
	EXPECT_GT(T.SpeedMph, 0.0f);
	EXPECT_FLOAT_EQ(T.SpeedKmh, static_cast<float>(static_cast<double>(WorldOf(*Sim).player.car_speed2) / 256 * 1.609344));
	EXPECT_EQ(T.StateHash, static_cast<int64>(rivlox::state_hash(WorldOf(*Sim), 0, rivlox::kFrameHashEnd)));
	EXPECT_GE(T.StateHash, 0) << "the 32-bit hash is zero-extended";

	// Reversing reads as a negative speed.
	WorldOf(*Sim).player.car_speed2 = -512;
	EXPECT_FLOAT_EQ(Sim->GetTelemetry().SpeedMph, -2.0f);
	EXPECT_FLOAT_EQ(Sim->GetTelemetry().SpeedKmh, -3.218688f);
}

TEST(BridgeQueries, StateHashIsComputedOncePerStep)
{
	FBridgeRoot Root;
	FSim Sim;
	StartOrFail(*Sim);
	Sim->StepFrame(Throttle());
	const int64 First = Sim->GetTelemetry().StateHash;
	// A change the bridge did not make is not looked for between steps: the
	// hash of the frame is reused, not computed again for every reader.
	WorldOf(*Sim).memory[100] ^= 0xFF;
	EXPECT_EQ(Sim->GetTelemetry().StateHash, First);
	Sim->StepFrame(Throttle());
	EXPECT_EQ(Sim->GetTelemetry().StateHash, static_cast<int64>(rivlox::state_hash(WorldOf(*Sim), 0, rivlox::kFrameHashEnd)));
	// A rewind is a new state too.
	Sim->Rewind(1);
	EXPECT_EQ(Sim->GetTelemetry().StateHash, static_cast<int64>(rivlox::state_hash(WorldOf(*Sim), 0, rivlox::kFrameHashEnd)));
}

TEST(BridgeQueries, NamesAndGearboxComeFromTheStartImage)
{
	FBridgeRoot Root;
	FSim Sim;
	FString Error;
	ASSERT_TRUE(Sim->StartTrack(TEXT("VELKA"), TEXT("SRNA"), true, DrivingOptions(), Error)) << Error.ToUtf8();
	EXPECT_EQ(Sim->GetTrackName().ToUtf8(), "VELKA");
	EXPECT_EQ(Sim->GetCarId().ToUtf8(), "SRNA");
	EXPECT_TRUE(Sim->IsManualGear());

	// A snapshot whose set-up block holds a nine-character name gives all nine.
	std::vector<uint8_t> Image = SessionOf(*Sim).startImage;
	std::memcpy(&Image[YelkRaceSetupByte + rivlox::kRplTrackName], "DEVITZNAK", 9);
	WriteBytes(Root.Path("nine.mem"), Image);
	ASSERT_TRUE(Sim->StartRace(Root.FPath("nine.mem"), FString(), TEXT(""), Error)) << Error.ToUtf8();
	EXPECT_EQ(Sim->GetTrackName().ToUtf8(), "DEVITZNAK");

	// After a failed start the stored image still answers.
	EXPECT_FALSE(Sim->StartTrack(TEXT("PORUCHA"), TEXT("ZUBR"), false, TEXT(""), Error));
	EXPECT_FALSE(Sim->IsRunning());
	EXPECT_EQ(Sim->GetTrackName().ToUtf8(), "DEVITZNAK");
	EXPECT_EQ(Sim->GetCarId().ToUtf8(), "SRNA");
	TArray<uint8> Map;
	EXPECT_TRUE(Sim->GetTrackMap(Map));
	EXPECT_EQ(Sim->GetFrame(), 0);
}

TEST(BridgeQueries, TrackMapRowsAreReversed)
{
	FBridgeRoot Root;
	FSim Sim;
	StartOrFail(*Sim);
	std::vector<uint8_t> Image = SessionOf(*Sim).startImage;
	// Mark the first and last image rows of both grids.
	namespace ds = rivlox::ds;
	const auto RowAddress = [&](rivlox::DsVar<rivlox::FarPtr> Grid, rivlox::DsTable<uint16_t, 30> Rows, int32 Row) {
		return rivlox::ds_get(Image, Grid).linear() + rivlox::ds_get(Image, Rows[Row]);
	};
	const uint64 Element0 = RowAddress(ds::kElementGrid, ds::kGridRowsByRow, 0);
	const uint64 Element29 = RowAddress(ds::kElementGrid, ds::kGridRowsByRow, 29);
	const uint64 Terrain0 = RowAddress(ds::kTerrainGrid, ds::kGridRowsByZ, 0);
	Image[Element0 + 3] = 0xA1;
	Image[Element29 + 4] = 0xA2;
	Image[Terrain0 + 5] = 0xA3;
	WriteBytes(Root.Path("marked.mem"), Image);
	FString Error;
	ASSERT_TRUE(Sim->StartRace(Root.FPath("marked.mem"), FString(), TEXT(""), Error)) << Error.ToUtf8();

	TArray<uint8> Map;
	ASSERT_TRUE(Sim->GetTrackMap(Map));
	ASSERT_EQ(Map.Num(), 1800);
	EXPECT_EQ(Map[29 * 30 + 3], 0xA1) << "image row 0 is map row 29";
	EXPECT_EQ(Map[0 * 30 + 4], 0xA2) << "image row 29 is map row 0";
	EXPECT_EQ(Map[900 + 29 * 30 + 5], 0xA3);

	// A grid pointer outside the image: no map.
	rivlox::ds_set(Image, ds::kElementGrid, rivlox::FarPtr{ 0xFFF0, 0xFFFF });
	WriteBytes(Root.Path("broken.mem"), Image);
	ASSERT_TRUE(Sim->StartRace(Root.FPath("broken.mem"), FString(), TEXT(""), Error)) << Error.ToUtf8();
	EXPECT_FALSE(Sim->GetTrackMap(Map));
	EXPECT_EQ(Map.Num(), 0);
}

TEST(BridgeQueries, OpponentQueries)
{
	FBridgeRoot Root;
	FSim Sim;
	StartOrFail(*Sim);
	FYelkOpponentInfo Info;
	Info.OpponentNumber = 9;
	EXPECT_FALSE(Sim->GetOpponentInfo(Info));
	EXPECT_EQ(Info.OpponentNumber, 0);
	EXPECT_TRUE(Info.bPlayerLeads);
	EXPECT_EQ(Info.OppFinishFrame, -1);
	EXPECT_EQ(Info.PlayerFinishFrame, -1);
	EXPECT_TRUE(Sim->GetOpponentCarId().IsEmpty());
	EXPECT_FALSE(Sim->GetOpponentPose().bValid);

	Sim->Opponent = 1;
	Sim->OppCar = TEXT("SRNA");
	StartOrFail(*Sim);
	for (int32 Frame = 0; Frame < 60; ++Frame)
	{
		Sim->StepFrame(FYelkInput());
	}
	ASSERT_TRUE(Sim->GetOpponentInfo(Info));
	EXPECT_EQ(Info.OpponentNumber, 1);
	EXPECT_EQ(Info.OppCarId.ToUtf8(), "SRNA");
	EXPECT_GT(Info.OppSpeedKmh, 0.0f) << "the opponent drives off while the player stands";
	EXPECT_EQ(Info.OppState, 0);
	EXPECT_TRUE(Sim->GetOpponentPose().bValid);
	EXPECT_FALSE(Sim->GetOpponentPose().Location.Equals(Sim->GetPose().Location, 1.0));
}

TEST(BridgeQueries, GameCarStateNeedsTheWholeRecord)
{
	FBridgeRoot Root;
	FSim Sim;
	StartOrFail(*Sim);
	for (int32 Frame = 0; Frame < 20; ++Frame)
	{
		Sim->StepFrame(Throttle());
	}
	FYelkGameCarState Car;
	ASSERT_TRUE(Sim->GetGameCarState(Car));
	const rivlox::World& W = WorldOf(*Sim);
	EXPECT_NEAR(Car.X, W.player.carPosition[0], 1.0);
	EXPECT_NEAR(Car.Y, W.player.carPosition[1], 1.0);
	EXPECT_NEAR(Car.Z, W.player.carPosition[2], 1.0);
	EXPECT_EQ(Car.AngleA, static_cast<int32>(W.player.carAngles[0]));
	EXPECT_EQ(Car.Status, 0);

	// The state byte is the record's last byte read (image byte 223151).
	WorldOf(*Sim).memory.resize(223152);
	EXPECT_TRUE(Sim->GetGameCarState(Car));
	WorldOf(*Sim).memory.resize(223151);
	FYelkGameCarState Untouched;
	Untouched.X = 77;
	EXPECT_FALSE(Sim->GetGameCarState(Untouched));
	EXPECT_EQ(Untouched.X, 77);
}

TEST(BridgeQueries, CarPoseFollowsTheForwardSign)
{
	FBridgeRoot Root;
	FSim Sim;
	StartOrFail(*Sim);
	Sim->StepFrame(Throttle());
	const FYelkCarPose Plus = Sim->GetPose();
	Sim->ModelForwardSign = -1;
	const FYelkCarPose Minus = Sim->GetPose();
	ASSERT_TRUE(Plus.bValid);
	EXPECT_TRUE(Minus.Forward.Equals(Plus.Forward, 1e-12));
	EXPECT_TRUE(Minus.Up.Equals(Plus.Up, 1e-12));
	EXPECT_TRUE(Minus.Rotation.RotateVector(FVector(1, 0, 0)).Equals(-Plus.Rotation.RotateVector(FVector(1, 0, 0)), 1e-9));
	EXPECT_TRUE(Minus.Rotation.RotateVector(FVector(0, 0, 1)).Equals(Plus.Rotation.RotateVector(FVector(0, 0, 1)), 1e-9));
	// The previous pose is the one before the last step.
	Sim->ModelForwardSign = 1;
	Sim->StepFrame(Throttle());
	EXPECT_TRUE(Sim->GetPreviousPose().Location.Equals(Plus.Location, 1e-9));
}

TEST(BridgeQueries, BikeAnswersOnlyOnceTheCoreRunsOne)
{
	FBridgeRoot Root;
	FSim Sim;
	StartOrFail(*Sim);
	Sim->StepFrame(Throttle());
	// No bike in the scene: the bike queries are empty and the car pose stands.
	EXPECT_FALSE(Sim->IsBike());
	TArray<double> State{ 1.0 };
	EXPECT_FALSE(Sim->GetBikeState(State));
	EXPECT_EQ(State.Num(), 0);
	EXPECT_EQ(Sim->GetSimModel(), 1);
	const FYelkCarPose CarPose = Sim->GetPose();

	// A bike as its model leaves the world: in the scene's bike map, with its
	// body state written. Right along game -Z, up along game +Y, forward +X.
	rivlox::World& W = WorldOf(*Sim);
	W.jsonBikes[Sim->GetCarId().ToUtf8()];
	W.bikeActive = true;
	W.player.bikeStateVector.assign(4, 0.0);
	W.bikeState.fill(0.0);
	W.bikeState[3] = 0; W.bikeState[4] = 0; W.bikeState[5] = -1;
	W.bikeState[6] = 0; W.bikeState[7] = 1; W.bikeState[8] = 0;
	W.bikeState[9] = 1; W.bikeState[10] = 0; W.bikeState[11] = 0;
	W.bikeState[34] = 2; W.bikeState[35] = 0.5; W.bikeState[36] = 3; // metres
	ASSERT_TRUE(Sim->IsBike());
	ASSERT_TRUE(Sim->GetBikeState(State));
	EXPECT_EQ(State.Num(), 88);
	EXPECT_EQ(State[34], 2.0);

	Sim->ModelForwardSign = -1; // does not apply to bikes
	const FYelkCarPose Bike = Sim->GetPose();
	EXPECT_TRUE(Bike.bValid);
	EXPECT_TRUE(Bike.Location.Equals(FVector(2, -3, 0.5) * 82.02099737532808, 1e-9));
	EXPECT_TRUE(Bike.Right.Equals(FVector(0, 1, 0), 1e-12));
	EXPECT_TRUE(Bike.Forward.Equals(FVector(1, 0, 0), 1e-12));
	EXPECT_TRUE(Bike.Rotation.RotateVector(FVector(1, 0, 0)).Equals(FVector(0, 1, 0), 1e-9));
	EXPECT_TRUE(Bike.Rotation.RotateVector(FVector(0, -1, 0)).Equals(FVector(1, 0, 0), 1e-9));
	// The wheels and the steering stay the car pose's.
	EXPECT_EQ(Bike.Wheels.Num(), CarPose.Wheels.Num());
	EXPECT_TRUE(Bike.GamePos.Equals(CarPose.GamePos, 1e-12));
}

TEST(BridgeQueries, DestroyingTheObjectFreesTheSession)
{
	FBridgeRoot Root;
	UYelkSimulation* Sim = NewObject<UYelkSimulation>();
	StartOrFail(*Sim);
	Sim->StepFrame(Throttle());
	Sim->ConditionalBeginDestroy();
	EXPECT_FALSE(Sim->Holder.IsValid());
	EXPECT_FALSE(Sim->IsRunning());
	delete Sim;
}
