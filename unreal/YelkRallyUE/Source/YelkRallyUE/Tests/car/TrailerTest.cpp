// The towed trailer: its load in kilograms (command line, user settings, the
// debug tools' list, the options JSON), its procedural geometry, and in a
// race: placed at the bridge's interpolated trailer state every engine frame
// and seen behind the car where that state says, its skid marks restarting
// after a rewind, and the trailer reference replays ending on their hashes.
#include "CarPictures.h"
#include "CarRace.h"

#include "Logging/LogMacros.h"
#include "Misc/ConfigCacheIni.h"
#include "Car/YelkTrailerComponent.h"
#include "Effects/YelkCarEffects.h"
#include "Loc/YelkLoc.h"

using CarRace::HoldKey;

namespace
{
	// Reads the load straight from the user settings, past the component's own value. A missing
	// key leaves the -1, which no stored load can equal because negative loads are clamped to 0.
	double SavedLoad()
	{
		double Value = -1.0;
		GConfig->GetDouble(TEXT("Yelk.Trailer"), TEXT("LoadKg"), Value, GGameUserSettingsIni);
		return Value;
	}

	// Starts inside out, with Min above Max, so the first vertex sets both corners. Without
	// vertices it stays inside out.
	struct FBounds
	{
		FVector Min = FVector(1e30, 1e30, 1e30);
		FVector Max = FVector(-1e30, -1e30, -1e30);
		FVector GetCenter() const { return (Min + Max) * 0.5; }
	};

	FBounds BoundsOf(const FYelkMeshBuffers& Buffers)
	{
		FBounds Box;
		for (const FVector& V : Buffers.Vertices)
		{
			Box.Min = FVector(FMath::Min(Box.Min.X, V.X), FMath::Min(Box.Min.Y, V.Y), FMath::Min(Box.Min.Z, V.Z));
			Box.Max = FVector(FMath::Max(Box.Max.X, V.X), FMath::Max(Box.Max.Y, V.Y), FMath::Max(Box.Max.Z, V.Z));
		}
		return Box;
	}
}

TEST_F(PawnTest, TrailerLoadStepsThroughTheDebugList)
{
	struct FCase
	{
		double Kg;
		int32 Direction;
		double Expected;
	};
	// Loads between two entries go to the neighbour in the given direction: 200 goes down to 150
	// or up to 300. The list wraps at both ends: 30000, and 50000 beyond it, step up to 0, and 0
	// steps down to 30000. A hair above 1500 still steps down to 800 and does not stop at 1500.
	// Direction 0 steps down, as 10000 to 3000 shows.
	const FCase Cases[] = {
		{ 0, 1, 150 }, { 30000, 1, 0 }, { 0, -1, 30000 }, { 150, -1, 0 }, { 200, -1, 150 }, { 200, 1, 300 },
		{ 50000, 1, 0 }, { 1500.0000005, -1, 800 }, { 10000, 0, 3000 },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(UYelkTrailerComponent::StepTrailerLoad(Case.Kg, Case.Direction), Case.Expected)
			<< Case.Kg << " kg, direction " << Case.Direction;
	}
}

TEST_F(PawnTest, TrailerLoadIsRoundedClampedAndSavedOutsideAutomation)
{
	// With no switches set this is not an automation run, so each new load is written to the user
	// settings as well.
	FCommandLine::Set(TEXT(""));
	struct FCase
	{
		double Given;
		double Stored;
	};
	// Rounding takes a half upwards, 1234.5 to 1235, and the range is 0 to 50000. 0.4 rounds to 0
	// and so means no trailer.
	for (const FCase& Case : { FCase{ 1234.5, 1235 }, FCase{ -20, 0 }, FCase{ 60000, 50000 }, FCase{ 0.4, 0 } })
	{
		UYelkTrailerComponent::SetTrailerLoadKg(Case.Given);
		EXPECT_EQ(UYelkTrailerComponent::GetTrailerLoadKg(), Case.Stored) << Case.Given;
		EXPECT_EQ(SavedLoad(), Case.Stored) << Case.Given;
	}

	// A fresh process reads the saved load back.
	UYelkTrailerComponent::SetTrailerLoadKg(800);
	// Drops the value held in memory. Without this the getter could answer 800 without reading the
	// settings at all.
	UYelkTrailerComponent::ResetTrailerLoadForTests();
	EXPECT_EQ(UYelkTrailerComponent::GetTrailerLoadKg(), 800);

	// An automation run neither reads nor writes the user's settings.
	for (const TCHAR* Line : { TEXT("-YelkTrailerReplay"), TEXT("-YelkReplay"), TEXT("YelkShots=3"), TEXT("YelkQuit=5") })
	{
		FCommandLine::Set(Line);
		// The reset comes after the new command line, so the next read of the load is decided by
		// these switches.
		UYelkTrailerComponent::ResetTrailerLoadForTests();
		EXPECT_TRUE(UYelkTrailerComponent::IsTrailerAutomationRun()) << FString(Line).ToUtf8();
		// The settings still hold 800 here, so a 0 shows that they were not read.
		EXPECT_EQ(UYelkTrailerComponent::GetTrailerLoadKg(), 0) << FString(Line).ToUtf8();
		UYelkTrailerComponent::SetTrailerLoadKg(3000);
		// The new load counts for the running process, while the settings keep the 800 saved
		// above.
		EXPECT_EQ(UYelkTrailerComponent::GetTrailerLoadKg(), 3000);
		EXPECT_EQ(SavedLoad(), 800) << FString(Line).ToUtf8();
	}

	// The command line wins over the saved load and is clamped, not rounded.
	FCommandLine::Set(TEXT("YelkTrailer=60000"));
	UYelkTrailerComponent::ResetTrailerLoadForTests();
	EXPECT_EQ(UYelkTrailerComponent::GetTrailerLoadKg(), 50000);
	FCommandLine::Set(TEXT("YelkTrailer=412.7"));
	UYelkTrailerComponent::ResetTrailerLoadForTests();
	// Through the setter 412.7 would become 413; from the command line the fraction survives.
	EXPECT_EQ(UYelkTrailerComponent::GetTrailerLoadKg(), 412.7);
}

TEST_F(PawnTest, TrailerLoadGoesIntoTheOptionsJsonAndIsShownInKilograms)
{
	FCommandLine::Set(TEXT("YelkTrailer=1500"));
	// The JSON is parsed and written anew, so the compact input comes back with tabs and CRLF line
	// ends. The comparison is on the exact text.
	const FString With = UYelkTrailerComponent::AddTrailerToOptionsJson(TEXT("{\"hz\":1000}"));
	EXPECT_EQ(With, TEXT("{\r\n\t\"hz\": 1000,\r\n\t\"trl\": 1500\r\n}"));
	// Not an object: an object with only the load.
	EXPECT_EQ(UYelkTrailerComponent::AddTrailerToOptionsJson(TEXT("[1, 2")), TEXT("{\r\n\t\"trl\": 1500\r\n}"));
	EXPECT_EQ(UYelkTrailerComponent::AddTrailerToOptionsJson(TEXT("")), TEXT("{\r\n\t\"trl\": 1500\r\n}"));

	FCommandLine::Set(TEXT("YelkTrailer=0"));
	// The calls above worked with 1500 kg; the reset makes the next one read the new switch.
	UYelkTrailerComponent::ResetTrailerLoadForTests();
	// A load of 0 takes an existing trl out instead of writing 0, and leaves the other options
	// alone.
	EXPECT_EQ(UYelkTrailerComponent::AddTrailerToOptionsJson(TEXT("{\"trl\":500,\"hz\":1000}")), TEXT("{\r\n\t\"hz\": 1000\r\n}"));

	EXPECT_EQ(UYelkTrailerComponent::FormatTrailerLoad(1500), TEXT("1500 kg"));
	// Only a load of exactly 0 reads as off. 0.4 is still a load and is rounded just for display.
	EXPECT_EQ(UYelkTrailerComponent::FormatTrailerLoad(0.4), TEXT("0 kg"));
	EXPECT_EQ(UYelkTrailerComponent::FormatTrailerLoad(0), FYelkLoc::Text(TEXT("debug.off")));
	EXPECT_NE(UYelkTrailerComponent::FormatTrailerLoad(0), TEXT("debug.off")) << "the key has a text";
}

TEST_F(PawnTest, TrailerCargoHeightFollowsTheLoadAndAnEmptyBedHasNoCargo)
{
	struct FCase
	{
		double Kg;
		double Top;
	};
	// The height is 9.5 plus 25 times a fill share: 100 kg gives 9.5 + 25 * 0.05 = 10.75, and 5000
	// kg gives 9.5 + 25 * 0.95 = 33.25. From there it no longer grows, so 40000 kg has the same
	// top.
	for (const FCase& Case : { FCase{ 100, 10.75 }, FCase{ 5000, 33.25 }, FCase{ 40000, 33.25 }, FCase{ 1000, 9.5 + 25 * 0.43219096617154874 } })
	{
		EXPECT_NEAR(UYelkTrailerComponent::CargoTopHeight(Case.Kg), Case.Top, 1e-9) << Case.Kg;
		FYelkMeshBuffers Body, Cargo, Frame, Lights;
		UYelkTrailerComponent::BuildTrailerBuffers(Case.Kg, Body, Cargo, Frame, Lights);
		// Mesh units are five times the height's units: 10.75 becomes 53.75.
		EXPECT_NEAR(BoundsOf(Cargo).Max.Z, Case.Top * 5.0, 1e-6) << Case.Kg;
		// Six double-sided faces; every normal points away from the heap.
		ASSERT_EQ(Cargo.NumTriangles(), 24);
		const FVector Centre = BoundsOf(Cargo).GetCenter();
		for (int32 Face = 0; Face < 6; ++Face)
		{
			// Each face has eight vertices, four for the front and then four for the back. Face 2
			// starts at vertex 16 and its back at 20.
			const int32 First = Face * 8;
			// The | operator is the dot product. A positive result means the front normal points
			// the same way as the line from the centre to the vertex, so outwards.
			EXPECT_GT(Cargo.Normals[First] | (Cargo.Vertices[First] - Centre), 0.0) << "face " << Face;
			EXPECT_EQ(Cargo.Normals[First + 4], -Cargo.Normals[First]);
		}
	}
	FYelkMeshBuffers Body, Cargo, Frame, Lights;
	UYelkTrailerComponent::BuildTrailerBuffers(0, Body, Cargo, Frame, Lights);
	EXPECT_EQ(Cargo.NumTriangles(), 0);
	// Floor, two side walls, two end walls and four posts; five frame boxes; two lamps.
	EXPECT_EQ(Body.NumTriangles(), 9 * 24);
	EXPECT_EQ(Frame.NumTriangles(), 6 * 24);
	EXPECT_EQ(Lights.NumTriangles(), 2 * 24);
	const FBounds Bed = BoundsOf(Body);
	// The bed lies behind the hitch, which is the origin, along negative X. Its middle is at (-375
	// - 125) / 2 = -250, the X used for the wheels and for the projected bed point in the tests
	// below.
	EXPECT_EQ(Bed.Min, FVector(-375, -86.75, 40));
	EXPECT_EQ(Bed.Max, FVector(-125, 86.75, 100));
	// The coupling reaches the hitch at the trailer's origin.
	EXPECT_EQ(BoundsOf(Frame).Max.X, 7.5);

	FYelkMeshBuffers Tyre, Rim;
	UYelkTrailerComponent::BuildTrailerWheelMesh(Tyre, Rim);
	EXPECT_EQ(Tyre.NumTriangles(), 20 * 3 * 4);
	EXPECT_EQ(Rim.NumTriangles(), 20 * 2);
	// The tyre radius of 35 equals the height at which the wheels are mounted, so the tyres reach
	// down to Z = 0 of the trailer.
	EXPECT_NEAR(BoundsOf(Tyre).Max.Z, 35.0, 0.01);
	EXPECT_NEAR(BoundsOf(Tyre).Max.Y, 6.5, 1e-9);
}

TEST_F(PawnTest, ARaceWithoutALoadShowsNoTrailer)
{
	AYelkCarPawn* Pawn = Boot(TEXT("YelkTrack=OKRUH YelkCar=ZUBR"));
	ASSERT_NE(Pawn, nullptr);
	UYelkTrailerComponent* Trailer = Pawn->FindComponentByClass<UYelkTrailerComponent>();
	ASSERT_NE(Trailer, nullptr) << "the pawn always has the component";
	EXPECT_EQ(Trailer->GetFName(), FName(TEXT("YelkTrailer")));
	for (int32 Tick = 0; Tick < 30; ++Tick)
	{
		Loop.Tick(1.0f / 60.0f);
	}
	// The meshes are made only once there is a load to show; after half a second without one there
	// is still no body.
	EXPECT_EQ(Trailer->BodyMesh, nullptr);
	EXPECT_FALSE(Trailer->bVisible);
}

// Both trailer models, towed round the first corners: every engine frame the
// body stands at the interpolated trailer state and lands on the picture
// where that state projects; a picture with the trailer differs from one
// without it there, behind the car.
TEST_F(PawnTest, TheTrailerFollowsTheBridgesPoseEveryFrameAndIsSeenBehindTheCar)
{
	for (const TCHAR* Model : { TEXT("false"), TEXT("true") })
	{
		SCOPED_TRACE(testing::Message() << "trl6 " << FString(Model).ToUtf8());
		// Both models run in one test, so the level is torn down and set up again to give the
		// second a fresh race.
		TearDownLevel();
		SetUp();
		AYelkCarPawn* Pawn = Boot(*FString::Printf(TEXT("YelkTrack=OKRUH YelkCar=ZUBR YelkOpts=tm:true,trl:500,trl6:%s"), Model));
		ASSERT_NE(Pawn, nullptr);
		UYelkSimulation* Sim = Pawn->Sim;
		UYelkTrailerComponent* Trailer = Pawn->FindComponentByClass<UYelkTrailerComponent>();
		ASSERT_NE(Trailer, nullptr);

		// Runs at the start of each engine frame and steers by simulation frame: throttle until
		// 149, left from 60 to 99. Passing false releases the key.
		Loop.OnFrameStart = [&](FYelkStandinLoop&) {
			const int32 Frame = Sim->GetFrame();
			HoldKey(TEXT("Up"), Frame < 150);
			HoldKey(TEXT("Left"), Frame >= 60 && Frame < 100);
		};
		double MinYaw = 1e9;
		double MaxYaw = -1e9;
		int32 Checked = 0;
		// 160 simulation frames at 20 per second are 8 s, about 480 engine frames at 60 per
		// second. The count of more than 400 checked pictures below rests on this.
		while (Sim->GetFrame() < 160)
		{
			Loop.Tick(1.0f / 60.0f);
			FYelkTrailerState State;
			ASSERT_TRUE(Sim->GetTrailerState(State) && State.bValid);
			ASSERT_NE(Trailer->BodyMesh, nullptr);
			ASSERT_TRUE(Trailer->bVisible);
			EXPECT_EQ(State.bSixDof, FString(Model) == TEXT("true"));
			const FYelkTrailerState& Previous = Sim->PreviousTrailer;
			FVector P = State.Location;
			FQuat Q = FRotationMatrix::MakeFromXZ(State.Forward, State.Up).ToQuat();
			// Works out the expected pose independently of the component. 1562500 is 1250 squared:
			// if the trailer moved that far or more between two states it is a jump, and the
			// newest state is used without blending.
			if (Previous.bValid && (P - Previous.Location).SizeSquared() < 1562500.0)
			{
				// The accumulator holds the seconds not yet simulated. Times 20 it is the share of
				// a 0.05 s step: 0.025 s gives 0.5, halfway between the two states.
				const double Alpha = FMath::Clamp(Sim->Accumulator * 20.0, 0.0, 1.0);
				P = Previous.Location + (P - Previous.Location) * Alpha;
				Q = FQuat::Slerp(FRotationMatrix::MakeFromXZ(Previous.Forward, Previous.Up).ToQuat(), Q, Alpha);
			}
			// The body sits 1.5 units below the state's location along the trailer's own up axis,
			// so the offset tilts with the trailer.
			const FVector Expected = P - 1.5 * Q.RotateVector(FVector(0, 0, 1));
			ASSERT_LT(FVector::Distance(Trailer->BodyMesh->GetComponentLocation(), Expected), 1e-6) << "frame " << Sim->GetFrame();
			ASSERT_LT(Trailer->BodyMesh->GetComponentQuat().AngularDistance(Q), 1e-6);

			// On the picture: the bed's centre where the bridge's state puts it.
			FYelkStandinView View;
			ASSERT_TRUE(YelkMakePlayerView(Loop.GetWorld(), 640, 360, View));
			FVector2D Shown, Bridge;
			const FVector Bed(-250, 0, 45);
			// Frames in which either point cannot be projected are not compared and not counted,
			// which is why the count is checked after the loop.
			if (CarRace::Project(View, Trailer->BodyMesh->GetComponentTransform().TransformPosition(Bed), Shown) &&
				CarRace::Project(View, Expected + Q.RotateVector(Bed), Bridge))
			{
				ASSERT_LT(FVector2D::Distance(Shown, Bridge), 0.01);
				++Checked;
			}
			// Hitched: the coupling stays at the car's tail.
			EXPECT_LT(FVector::Distance(State.Location, Pawn->CarRoot->GetComponentLocation()), 700.0);
			MinYaw = FMath::Min(MinYaw, double(State.Yaw));
			MaxYaw = FMath::Max(MaxYaw, double(State.Yaw));
		}
		EXPECT_GT(Checked, 400) << "the trailer was in view";
		EXPECT_GT(MaxYaw - MinYaw, 0.3) << "it followed the car through the corner";

		// The picture: the trailer's pixels lie behind the car, round the
		// projected bed, and hiding the trailer changes them.
		FYelkStandinView View;
		ASSERT_TRUE(YelkMakePlayerView(Loop.GetWorld(), 640, 360, View));
		FYelkStandinImage With, Without;
		ASSERT_TRUE(YelkRenderStandinView(Loop.GetWorld(), View, With));
		// The same view is drawn again with only the trailer's meshes hidden, so the differing
		// pixels come from the trailer. The wheels are separate components and must be hidden as
		// well as the body.
		View.Hidden.Add(Trailer->BodyMesh);
		for (UProceduralMeshComponent* Wheel : Trailer->Wheels)
		{
			View.Hidden.Add(Wheel);
		}
		ASSERT_TRUE(YelkRenderStandinView(Loop.GetWorld(), View, Without));
		int32 Changed = 0;
		FVector2D Sum(0, 0);
		for (int32 Y = 0; Y < With.Height; ++Y)
		{
			for (int32 X = 0; X < With.Width; ++X)
			{
				if (With.At(X, Y) != Without.At(X, Y))
				{
					++Changed;
					// Adds up the positions of the changed pixels; divided by their number they
					// give the centre of the trailer's picture.
					Sum += FVector2D(X, Y);
				}
			}
		}
		FVector2D Bed;
		ASSERT_TRUE(CarRace::Project(View, Trailer->BodyMesh->GetComponentTransform().TransformPosition(FVector(-250, 0, 45)), Bed));
		// Must stop the test when it fails, because the next check divides by the number of
		// changed pixels.
		ASSERT_GT(Changed, 300) << "the trailer is seen";
		EXPECT_LT(FVector2D::Distance(Sum / Changed, Bed), 60.0);
		YelkWriteStandinPng(FString((CarPictures::OutputFolder() / (FString(Model) == TEXT("true") ? "trailer_6dof.png" : "trailer.png")).string().c_str()), With);
	}
}

TEST_F(PawnTest, ARewindRestartsTheTrailersSkidMarksWithoutASegmentAcrossTheJump)
{
	AYelkCarPawn* Pawn = Boot(TEXT("YelkTrack=OKRUH YelkCar=ZUBR YelkOpts=tm:true,trl:500,trl6:true"));
	ASSERT_NE(Pawn, nullptr);
	UYelkTrailerComponent* Trailer = Pawn->FindComponentByClass<UYelkTrailerComponent>();
	ASSERT_NE(Trailer, nullptr);
	Loop.OnFrameStart = [&](FYelkStandinLoop&) { HoldKey(TEXT("Up"), true); };
	// 120 frames are 6 s of race, which leaves room for the rewind of 5 s.
	while (Pawn->Sim->GetFrame() < 120)
	{
		Loop.Tick(1.0f / 60.0f);
	}
	// Marks in progress, then the race goes back.
	Trailer->bSkidActive[0] = true;
	Trailer->bSkidActive[1] = true;
	// A point far off the track: a mark carried over the rewind would draw a segment from here to
	// the wheel.
	Trailer->SkidPoints[0] = Trailer->SkidPoints[1] = FVector(1e6, 0, 0);
	ASSERT_TRUE(Pawn->RewindSeconds(5.0f));
	Loop.OnFrameStart = nullptr;
	// One tick far shorter than the 0.05 s simulation step lets the component notice the rewind
	// before the race has moved on much.
	Loop.Tick(0.001f);
	EXPECT_FALSE(Trailer->bSkidActive[0]);
	EXPECT_FALSE(Trailer->bSkidActive[1]);
	EXPECT_EQ(Trailer->LastFrame, Pawn->Sim->GetFrame());

	// A mark point that jumped 1250 units or more starts a new mark.
	FYelkTrailerState State;
	ASSERT_TRUE(Pawn->Sim->GetTrailerState(State));
	// Makes the left wheel slide, whatever the race is doing at this moment; the right wheel's
	// values stay as they were.
	State.bExtraA = true;
	State.ExtraValueA = 1.0f;
	Trailer->bSkidActive[0] = true;
	// 5000 units away is well past the limit of 1250, so the old mark may not be joined to the new
	// point.
	Trailer->SkidPoints[0] = State.Location + FVector(5000, 0, 0);
	Trailer->UpdateTrailerSkidMarks(State);
	EXPECT_TRUE(Trailer->bSkidActive[0]);
	// The wheel is about 266 units from the hitch, from 250 back and 90.625 to the side, so 400
	// leaves some room while the old point at 5000 fails.
	EXPECT_LT(FVector::Distance(Trailer->SkidPoints[0], State.Location), 400.0) << "the mark restarted at the wheel";
	EXPECT_FALSE(Trailer->bSkidActive[1]) << "the right wheel does not slide";
}

TEST_F(PawnTest, ALoadChangeRebuildsTheBodyOnlyBeyondHalfAKilogram)
{
	AYelkCarPawn* Pawn = Boot(TEXT("YelkTrack=OKRUH YelkCar=ZUBR YelkOpts=tm:true,trl:1500"));
	ASSERT_NE(Pawn, nullptr);
	UYelkTrailerComponent* Trailer = Pawn->FindComponentByClass<UYelkTrailerComponent>();
	Loop.Tick(1.0f / 60.0f);
	ASSERT_NE(Trailer->BodyMesh, nullptr);
	EXPECT_EQ(Trailer->BuiltLoadKg, 1500.0);
	// The list follows the order of the mesh sections. Without cargo its entry drops out and the
	// lights move from index 3 to 2, as the build with no load below shows.
	EXPECT_EQ(Trailer->SectionClasses, (TArray<int32>{ 0, 7, 0, 5 })) << "body, frame, cargo, lights";
	ASSERT_EQ(Trailer->Wheels.Num(), 2);
	EXPECT_EQ(Trailer->Wheels[0]->GetFName(), FName(TEXT("TrailerWheelL")));
	EXPECT_EQ(Trailer->Wheels[0]->GetRelativeLocation(), FVector(-250, -90.625, 35));

	// Built as if for 1500.4 kg: the reported 1500 is close enough.
	Trailer->BuiltLoadKg = 1500.4;
	Loop.Tick(1.0f / 60.0f);
	// A rebuild would have written 1500 here, so the kept 1500.4 shows that a difference of 0.4 kg
	// triggers none.
	EXPECT_EQ(Trailer->BuiltLoadKg, 1500.4);
	// Now the difference is 1 kg, over the limit of half a kilogram, and the rebuild records the
	// reported load again.
	Trailer->BuiltLoadKg = 1501.0;
	Loop.Tick(1.0f / 60.0f);
	EXPECT_EQ(Trailer->BuiltLoadKg, 1500.0);

	Trailer->BuildTrailerMesh(0.0);
	EXPECT_EQ(Trailer->SectionClasses, (TArray<int32>{ 0, 7, 5 }));
	EXPECT_EQ(Trailer->BodyMesh->GetNumSections(), 3);
	EXPECT_EQ(Trailer->Wheels.Num(), 2) << "the wheels are never rebuilt";
}

// The committed trailer references replayed through the trailer check: the
// race ends on the recorded hash and the report names the model and load.
TEST_F(PawnTest, TheTrailerReferenceReplaysMatch)
{
	struct FCase
	{
		const TCHAR* Name; // empty: the check's own reference
		const TCHAR* Options;
		const char* Model;
		const char* Load;
	};
	for (const FCase& Case : { FCase{ TEXT(""), TEXT("trl:800,trl6:true"), "6DOF", "800" },
			 FCase{ TEXT("YKREF_OKRUH_ZUBR_TRL6"), TEXT("trl:500,trl6:true"), "6DOF", "500" },
			 FCase{ TEXT("YKREF_OKRUH_ZUBR_TRL"), TEXT("trl:500"), "trailer.js", "500" } })
	{
		SCOPED_TRACE(testing::Message() << FString(Case.Name).ToUtf8());
		TearDownLevel();
		SetUp();
		// The switch starts with a space because it is joined directly to the one before it.
		const FString NameSwitch = *Case.Name != 0 ? FString(TEXT(" YelkReplayName=")) + Case.Name : FString();
		AYelkCarPawn* Pawn = Boot(*FString::Printf(
			TEXT("YelkTrack=OKRUH YelkCar=ZUBR YelkOpts=tm:true,%s -YelkTrailerReplay%s"), Case.Options, *NameSwitch));
		ASSERT_NE(Pawn, nullptr);
		UYelkTrailerComponent* Trailer = Pawn->FindComponentByClass<UYelkTrailerComponent>();
		ASSERT_TRUE(Trailer->bReplayPending);
		int32 Ticks = 0;
		// A replay is first pending and then running, so both flags have to clear. 4000 ticks are
		// about 67 s and keep a stuck replay from hanging the test.
		while ((Trailer->bReplayPending || Trailer->bReplayRunning) && Ticks < 4000)
		{
			Loop.Tick(1.0f / 60.0f);
			++Ticks;
		}
		const std::string Log = AutoLog();
		// Without a name switch the component picks its own reference, and the log must show that
		// name.
		const std::string Name = *Case.Name != 0 ? FString(Case.Name).ToUtf8() : std::string("YKREF_TRL6_6DOF");
		EXPECT_NE(Log.find("replay " + Name + " (přívěs) <- "), std::string::npos) << Log;
		// The text is matched only up to the φ, so the figure after it may vary.
		EXPECT_NE(Log.find("replay " + Name + ": konec – SHODA s webem (přívěs " + Case.Model + ", náklad " + Case.Load + " kg, φ "),
			std::string::npos)
			<< Log;
		EXPECT_NE(Log.find("model vidět)"), std::string::npos) << Log;
	}
}

TEST_F(PawnTest, AMissingTrailerReferenceIsReportedOnce)
{
	AYelkCarPawn* Pawn = Boot(TEXT("YelkTrack=OKRUH YelkCar=ZUBR YelkOpts=tm:true,trl:500 -YelkTrailerReplay YelkReplayName=YKREF_NONE"));
	ASSERT_NE(Pawn, nullptr);
	// A little over 3 s of race gives a repeated report time to show up in the log.
	for (int32 Tick = 0; Tick < 200; ++Tick)
	{
		Loop.Tick(1.0f / 60.0f);
	}
	const std::string Log = AutoLog();
	const size_t First = Log.find("replay přívěsu: ");
	EXPECT_NE(First, std::string::npos) << Log;
	// Searches again from just after the first hit; any second report would be found.
	EXPECT_EQ(Log.find("replay přívěsu: ", First + 1), std::string::npos) << "one line";
	EXPECT_TRUE(Pawn->Sim->IsRunning()) << "the race goes on";
}

// An owner without a root component has nothing to hang the trailer on: it
// stays unseen, says so once, and the tick goes on without it.
TEST_F(PawnTest, ATrailerWithNothingToHangOnStaysUnseenAndSaysSoOnce)
{
	int32 Warnings = 0;
	const int32 Sink = FYelkLog::AddSink([&](const TCHAR* Category, ELogVerbosity::Type Verbosity, const FString&) {
		// Counts warnings of the trailer mesh category only, so other log output during boot does
		// not disturb the count.
		Warnings += FString(Category) == TEXT("LogYelkTrailerMesh") && Verbosity == ELogVerbosity::Warning ? 1 : 0;
	});
	FCommandLine::Set(TEXT(""));
	GYelkRaceMode = true;
	ASSERT_TRUE(Loop.Boot(TEXT("Race")));
	AActor* Bare = Loop.GetWorld()->SpawnActor<AActor>(FVector::ZeroVector, FRotator::ZeroRotator);
	ASSERT_NE(Bare, nullptr);
	ASSERT_EQ(Bare->GetRootComponent(), nullptr);
	// The bare actor is passed as the outer, which makes it the component's owner, and it has no
	// root to attach to.
	UYelkTrailerComponent* Trailer = NewObject<UYelkTrailerComponent>(Bare, TEXT("YelkTrailer"));
	Trailer->RegisterComponent();
	Trailer->BuildTrailerMesh(500.0);
	// The second build meets the same missing root. The failure flag left by the first keeps it
	// from warning again.
	Trailer->BuildTrailerMesh(500.0);
	// The sink writes to a local counter, so it is removed before that goes out of scope.
	FYelkLog::RemoveSink(Sink);
	EXPECT_EQ(Trailer->BodyMesh, nullptr);
	EXPECT_TRUE(Trailer->Wheels.IsEmpty());
	EXPECT_TRUE(Trailer->bBuildFailed);
	EXPECT_EQ(Warnings, 1);
}
