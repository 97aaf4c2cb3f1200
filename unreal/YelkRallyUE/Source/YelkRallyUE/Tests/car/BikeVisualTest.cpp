// The motorbike visual: the description's joints and limits, the rider's
// hang-off and tuck, the limbs reaching their grips and pegs, the pose
// between two steps, damaged descriptions; and in a race on SKOK the sample
// bike OREL ridden by the autopilot: built from the data set, seen near the
// middle of the player's view, its silhouette tilting with the lean, and the
// race replaying bit for bit through a rewind.
#include "CarPictures.h"
#include "CarRace.h"

#include "Logging/LogMacros.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Car/YelkBikeVisualComponent.h"
#include "Car/YelkCarVisualComponent.h"
#include "Track/YelkMeshLibrary.h"

namespace
{
	// A small bike: a frame, bars without a parent entry, a fork sliding on
	// them, a short swingarm with its wheel, the rider's hip and one leg.
	const TCHAR* const SmallBike = TEXT(R"({"bike": {"scale": 10, "O": [0, 0, 0], "block": {"rider": {"hang": 0.1, "tuck": 20}},
		"parts": [
		{"id": "frame", "parent": -1},
		{"id": "bars", "pos": [0, 1, 0.5], "abs": [0, 1, 0.5], "joint": {"drive": "STEER", "axis": [0, 1, 0], "limits": [-30, 30]}},
		{"id": "fork", "parent": 1, "abs": [0, 1, 0.5], "joint": {"drive": "fork", "axis": [0, -1, 0], "limits": [-0.05, 0.05], "type": "slider"}},
		{"id": "arm", "parent": 0, "pos": [0, 0.4, -0.2], "abs": [0, 0.4, -0.2], "joint": {"drive": "swing", "axis": [1, 0, 0]}},
		{"id": "wheel", "parent": 3, "pos": [0, 0, -0.1], "abs": [0, 0.4, -0.3], "joint": {"drive": "spin"}, "wheelSlot": 1},
		{"id": "hip", "parent": 0, "pos": [0, 0.9, -0.3], "abs": [0, 0.9, -0.3], "joint": {"drive": "rider_hip"}},
		{"id": "thigh", "parent": 5, "pos": [0.1, 0, 0], "abs": [0.1, 0.9, -0.3],
		 "ik": {"seg": 0, "to": ["frame", [0.15, 0.35, -0.3]], "len": [0.4, 0.4], "pole": [0, 0, 1], "side": 1, "limb": "leg"}},
		{"id": "shin", "parent": 6, "pos": [0, -0.3, 0.3], "abs": [0.12, 0.62, 0.0], "ik": {"seg": 1}}
		]}})");

	TSharedPtr<FJsonObject> Parse(const FString& Text)
	{
		TSharedPtr<FJsonObject> Object;
		FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object);
		return Object;
	}

	UYelkBikeVisualComponent* ReadBike(const FString& Text, TArray<FString>& Problems)
	{
		UYelkBikeVisualComponent* Bike = NewObject<UYelkBikeVisualComponent>();
		const TSharedPtr<FJsonObject> Description = Parse(Text);
		Bike->ReadDescription(*Description->GetObjectField(TEXT("bike")), Problems);
		return Bike;
	}

	// A bike state of 40 values with the given pose entries.
	TArray<double> State(std::initializer_list<std::pair<int32, double>> Values)
	{
		TArray<double> S;
		S.SetNumZeroed(40);
		for (const auto& [Index, Value] : Values)
		{
			S[Index] = Value;
		}
		return S;
	}

	double AngleOf(const FYelkMat3& R, const FVector& Axis, const FVector& Probe)
	{
		// The turn of Probe about Axis, radians.
		const FVector Turned = R * Probe;
		const FVector Across = Axis ^ Probe;
		return FMath::Atan2(Turned | Across, Turned | Probe);
	}

	bool IsBikeMagenta(const FColor& C)
	{
		return C.R >= 70 && C.B >= C.R * 0.5 && C.G * 2 <= C.B;
	}

	// The pixels where the two pictures differ: where the bike alone was drawn.
	TArray<FVector2D> Silhouette(const FYelkStandinImage& With, const FYelkStandinImage& Without)
	{
		TArray<FVector2D> Points;
		for (int32 Y = 0; Y < With.Height; ++Y)
		{
			for (int32 X = 0; X < With.Width; ++X)
			{
				if (With.At(X, Y) != Without.At(X, Y))
				{
					Points.Add(FVector2D(X, Y));
				}
			}
		}
		return Points;
	}

	// The silhouette's tilt from upright, degrees: its long axis from the
	// pixels' spread, positive when its top leans to the picture's right.
	double Tilt(const TArray<FVector2D>& Points, FVector2D& OutMean)
	{
		double MX = 0, MY = 0;
		for (const FVector2D& P : Points)
		{
			MX += P.X;
			MY += P.Y;
		}
		MX /= FMath::Max(Points.Num(), 1);
		MY /= FMath::Max(Points.Num(), 1);
		OutMean = FVector2D(MX, MY);
		double XX = 0, YY = 0, XY = 0;
		for (const FVector2D& P : Points)
		{
			XX += (P.X - MX) * (P.X - MX);
			YY += (P.Y - MY) * (P.Y - MY);
			XY += (P.X - MX) * (P.Y - MY);
		}
		// Up is -y: a top moved right gives a negative covariance.
		return FMath::RadiansToDegrees(0.5 * FMath::Atan2(-2.0 * XY, YY - XX));
	}
}

TEST_F(PawnTest, BikeJointsFollowTheirLimitsAndTheSwingarmItsWheel)
{
	TArray<FString> Problems;
	UYelkBikeVisualComponent* Bike = ReadBike(SmallBike, Problems);
	EXPECT_TRUE(Problems.IsEmpty()) << FString::Join(Problems, TEXT(", ")).ToUtf8();
	ASSERT_EQ(Bike->Parts.Num(), 8);
	EXPECT_EQ(Bike->ModelScale, 10.0);
	EXPECT_EQ(Bike->Parts[1].Parent, 0) << "a part without a parent entry hangs under part 0";
	EXPECT_EQ(Bike->Parts[0].Parent, -1);
	EXPECT_EQ(Bike->Parts[1].Drive, TEXT("steer")) << "drives compare without regard to case";
	EXPECT_NEAR(Bike->Parts[1].Max, 30 * 0.017453293005625408, 1e-12);
	EXPECT_EQ(Bike->Parts[2].Max, 0.05) << "a slider's limits are model units";
	EXPECT_EQ(Bike->Parts[4].SwingLength, 0.2) << "a wheel 0.1 from the pivot uses the length 0.2";
	ASSERT_EQ(Bike->IkChains.Num(), 1);
	EXPECT_TRUE(Bike->IkChains[0].bLeg);
	EXPECT_EQ(Bike->IkChains[0].Side, 1);

	struct FCase
	{
		double Steer, Fork, Swing;
		double ExpectSteer, ExpectForkOffset, ExpectSwing;
	};
	const double Deg = 0.017453293005625408;
	const FCase Cases[] = {
		{ 0.2, 0.035, 0.03, 0.2, 0.0, 0.0 },
		{ 1.0, 0.235, 0.07, 30 * Deg, 0.05, 0.2 },  // steering and travel held at their limits
		{ -1.0, -0.5, -0.01, -30 * Deg, -0.05, -0.2 },
	};
	for (const FCase& Case : Cases)
	{
		Bike->PrevState = Bike->CurState = State({ { 12, Case.Steer }, { 13, Case.Fork }, { 14, Case.Swing } });
		TArray<FYelkBoneTransform> T;
		Bike->ComputePartTransforms(Bike->InterpolatePose(1.0), T);
		EXPECT_NEAR(AngleOf(T[1].R, FVector(0, 1, 0), FVector(0, 0, 1)), Case.ExpectSteer, 1e-9) << Case.Steer;
		// The fork rides on the turned bars: its travel is along the bars' axis.
		EXPECT_NEAR((T[2].T - T[1].T).Y, -Case.ExpectForkOffset, 1e-9) << Case.Fork;
		EXPECT_NEAR(AngleOf(T[3].R, FVector(1, 0, 0), FVector(0, 1, 0)), Case.ExpectSwing, 1e-9) << Case.Swing;
		// The wheel hangs on the arm.
		EXPECT_LT(FVector::Distance(T[4].T, T[3].R * FVector(0, 0, -0.1) + T[3].T), 1e-12);
	}
}

TEST_F(PawnTest, TheRiderHangsOffIntoTheLeanAndTucksInAtSpeed)
{
	TArray<FString> Problems;
	UYelkBikeVisualComponent* Bike = ReadBike(SmallBike, Problems);
	struct FCase
	{
		double Lean, HipShift, Speed;
		double ExpectShift, ExpectTuckDeg;
	};
	const FCase Cases[] = {
		{ 0.2, 0, 10, 0.028, 0 },      // (0.2 - 0.12) x 0.35
		{ -0.2, 0, 22, -0.028, 0 },    // no tuck up to 22
		{ 0.1, 0, 34.5, 0, 10 },       // upright enough not to hang off; half tucked
		{ 0.6, 0, 47, 0.1, 20 },       // held at the hang; fully tucked
		{ -0.6, 0, -80, -0.1, 20 },    // the speed counts without its sign
		{ 0.4, 0.05, 10, 0.05, 0 },    // the model's own hip shift stays
	};
	for (const FCase& Case : Cases)
	{
		Bike->PrevState = Bike->CurState = State({ { 24, Case.Lean }, { 26, Case.HipShift }, { 31, Case.Speed } });
		const FYelkBikePose Pose = Bike->InterpolatePose(1.0);
		EXPECT_NEAR(Pose.HipShift, Case.ExpectShift, 1e-12) << Case.Lean;
		EXPECT_NEAR(Pose.Tuck, Case.ExpectTuckDeg * 0.017453293005625408, 1e-12) << Case.Speed;
	}

	// Without a state the bike stands in its sag.
	Bike->PrevState.Reset();
	Bike->CurState.Reset();
	const FYelkBikePose Rest = Bike->InterpolatePose(0.5);
	EXPECT_EQ(Rest.Fork, Bike->ForkSag);
	EXPECT_EQ(Rest.Swing, Bike->SwingSag);
	EXPECT_EQ(Rest.Lean, 0.0);
}

TEST_F(PawnTest, TheLegReachesItsPegAndItsKneeOpensIntoTheLean)
{
	TArray<FString> Problems;
	UYelkBikeVisualComponent* Bike = ReadBike(SmallBike, Problems);
	const FYelkBikeIkChain& Leg = Bike->IkChains[0];
	const FVector Peg(0.15, 0.35, -0.3);
	EXPECT_NEAR(FVector::Distance(Bike->Parts[6].Abs, Leg.RestKnee), 0.4, 1e-9);
	EXPECT_NEAR(FVector::Distance(Leg.RestKnee, Peg), 0.4, 1e-9);
	EXPECT_GT(Leg.RestKnee.Z, -0.3) << "the knee bends forward, towards the pole";

	double LastKneeX = -1e9;
	for (const double Lean : { -0.4, 0.0, 0.3, 0.6 })
	{
		Bike->PrevState = Bike->CurState = State({ { 24, Lean }, { 25, Lean * 0.5 } });
		TArray<FYelkBoneTransform> T;
		Bike->ComputePartTransforms(Bike->InterpolatePose(1.0), T);
		// The lower bone's end, carried from its rest place, sits on the peg;
		// the bones meet at the knee.
		const FVector Foot = T[7].R * (Peg - Bike->Parts[7].Abs) + T[7].T;
		EXPECT_LT(FVector::Distance(Foot, T[0].R * Peg + T[0].T), 1e-9) << Lean;
		const FVector KneeFromUpper = T[6].R * (Leg.RestKnee - Bike->Parts[6].Abs) + T[6].T;
		const FVector KneeFromLower = T[7].R * (Leg.RestKnee - Bike->Parts[7].Abs) + T[7].T;
		EXPECT_LT(FVector::Distance(KneeFromUpper, KneeFromLower), 1e-9) << Lean;
		EXPECT_NEAR(FVector::Distance(T[6].T, KneeFromUpper), 0.4, 1e-9);
		// A right leg's knee swings out to the right only in a right lean.
		if (Lean > 0.08)
		{
			EXPECT_GT(KneeFromUpper.X, LastKneeX) << Lean;
		}
		LastKneeX = KneeFromUpper.X;
	}
}

TEST_F(PawnTest, BikePoseInterpolatesBetweenStepsAndTurnsWheelsTheShortWay)
{
	TArray<FString> Problems;
	UYelkBikeVisualComponent* Bike = ReadBike(SmallBike, Problems);
	Bike->PrevState = State({ { 16, 3.1 }, { 17, -3.1 }, { 24, 0.0 } });
	Bike->CurState = State({ { 16, -3.1 }, { 17, 3.1 }, { 24, 0.4 } });
	const FYelkBikePose Half = Bike->InterpolatePose(0.5);
	EXPECT_NEAR(Half.SpinFront, 3.1 + 0.5 * (2 * 3.1415927410125732 - 6.2), 1e-12);
	EXPECT_NEAR(Half.SpinRear, -3.1 - 0.5 * (2 * 3.1415927410125732 - 6.2), 1e-12);
	EXPECT_NEAR(Half.Lean, 0.2, 1e-12);
	EXPECT_NEAR(Bike->InterpolatePose(7.0).Lean, 0.4, 1e-12) << "the fraction is held to 0..1";
	EXPECT_NEAR(Bike->InterpolatePose(-1.0).Lean, 0.0, 1e-12);
}

TEST_F(PawnTest, ADamagedBikeDescriptionKeepsItsDefaultsAndSaysSoOnce)
{
	int32 Warnings = 0;
	FString Line;
	const int32 Sink = FYelkLog::AddSink([&](const TCHAR* Category, ELogVerbosity::Type Verbosity, const FString& Message) {
		if (FString(Category) == TEXT("LogYelkBike") && Verbosity == ELogVerbosity::Warning)
		{
			++Warnings;
			Line = Message;
		}
	});
	FString Text = SmallBike;
	Text.ReplaceInline(TEXT("\"scale\": 10"), TEXT("\"scale\": \"ten\""));
	Text.ReplaceInline(TEXT("\"len\": [0.4, 0.4]"), TEXT("\"len\": [-0.4, 0.4]"));
	Text.ReplaceInline(TEXT("\"pos\": [0, 0.4, -0.2]"), TEXT("\"pos\": [0, \"x\", -0.2]"));
	const TSharedPtr<FJsonObject> Description = Parse(Text);
	ASSERT_TRUE(Description.IsValid());
	FString Error;
	const TSharedPtr<const FYelkMeshLibrary> Library = GetMeshLibrary(Error);
	ASSERT_TRUE(Library.IsValid()) << Error.ToUtf8();
	FCommandLine::Set(TEXT(""));
	GYelkRaceMode = true;
	ASSERT_TRUE(Loop.Boot(TEXT("Race")));
	AYelkCarPawn* Pawn = Cast<AYelkCarPawn>(Loop.GetWorld()->GetFirstPlayerController()->GetPawn());
	ASSERT_NE(Pawn, nullptr);
	UYelkBikeVisualComponent* Bike = NewObject<UYelkBikeVisualComponent>(Pawn, TEXT("BikeVisual"));
	Bike->RegisterComponent();
	Warnings = 0;
	EXPECT_FALSE(Bike->BuildBike(*Library, *Description, Pawn->CarRoot, Pawn->Sim)) << "none of its meshes is in the library";
	FYelkLog::RemoveSink(Sink);
	EXPECT_EQ(Warnings, 1);
	EXPECT_NE(Line.Find(TEXT("scale")), INDEX_NONE) << Line.ToUtf8();
	EXPECT_NE(Line.Find(TEXT("arm.pos")), INDEX_NONE) << Line.ToUtf8();
	EXPECT_NE(Line.Find(TEXT("thigh.len")), INDEX_NONE) << Line.ToUtf8();
	EXPECT_EQ(Bike->ModelScale, 25.0) << "the default scale";
	EXPECT_EQ(Bike->Parts[3].Pos, FVector::ZeroVector);
	EXPECT_TRUE(Bike->IkChains.IsEmpty()) << "a leg without lengths stays rigid";
}

// OREL on SKOK under the autopilot: the bike of the data set, placed under
// the pawn, seen near the middle of the picture, its silhouette tilting the
// way the bike leans.
TEST_F(PawnTest, TheBikeIsRiddenNearTheMiddleOfTheViewAndLeansInTheTurns)
{
	AYelkCarPawn* Pawn = Boot(TEXT("YelkTrack=SKOK YelkCar=OREL -YelkDrive YelkAmbient=0"));
	ASSERT_NE(Pawn, nullptr);
	UYelkSimulation* Sim = Pawn->Sim;
	ASSERT_TRUE(Sim->IsRunning());
	ASSERT_TRUE(Sim->IsBike());
	UYelkBikeVisualComponent* Bike = Pawn->FindComponentByClass<UYelkBikeVisualComponent>();
	ASSERT_NE(Bike, nullptr);
	EXPECT_EQ(Bike->GetFName(), FName(TEXT("BikeVisual")));
	EXPECT_EQ(Pawn->FindComponentByClass<UYelkCarVisualComponent>(), nullptr);
	EXPECT_EQ(Bike->Meshes.Num(), Bike->Parts.Num()) << "every part of OREL has its mesh";
	EXPECT_EQ(Bike->IkChains.Num(), 4) << "two arms, two legs";
	EXPECT_EQ(Bike->MaxRpm, 11000.0f);
	for (UProceduralMeshComponent* Mesh : Bike->Meshes)
	{
		EXPECT_EQ(Mesh->GetAttachParent(), Pawn->CarRoot);
	}

	int32 Frames = 0;
	int32 Seen = 0;
	int32 Leaning = 0;
	int32 SameWay = 0;
	double MinLeaningTilt = 1e9;
	// The upright bike's own tilt on the run-up (its exhaust sits on one
	// side, the camera a little off its axis): the lean is measured from it.
	double UprightLow = 1e9;
	double UprightHigh = -1e9;
	while (Sim->GetFrame() < 200 && Frames < 2000)
	{
		Loop.Tick(1.0f / 60.0f);
		++Frames;
		const double Lean = Bike->Pose.Lean;
		const bool bClearLean = FMath::Abs(Lean) > 0.3;

		if (Frames % 20 != 0 && !bClearLean)
		{
			continue;
		}
		// The player's view, and the same view with only the bike drawn and
		// with nothing drawn: the bike's pixels are where those two differ.
		FYelkStandinView View;
		ASSERT_TRUE(YelkMakePlayerView(Loop.GetWorld(), 640, 360, View));
		FYelkStandinImage Shot;
		ASSERT_TRUE(YelkRenderStandinView(Loop.GetWorld(), View, Shot));
		View.bUseShowOnlyList = true;
		FYelkStandinImage Empty;
		ASSERT_TRUE(YelkRenderStandinView(Loop.GetWorld(), View, Empty));
		for (UProceduralMeshComponent* Mesh : Bike->Meshes)
		{
			View.ShowOnly.Add(Mesh);
		}
		FYelkStandinImage Alone;
		ASSERT_TRUE(YelkRenderStandinView(Loop.GetWorld(), View, Alone));
		const TArray<FVector2D> Points = Silhouette(Alone, Empty);
		ASSERT_GT(Points.Num(), 150) << "frame " << Sim->GetFrame();
		FVector2D Mean;
		const double Degrees = Tilt(Points, Mean);
		EXPECT_NEAR(Mean.X / Shot.Width, 0.5, 0.12) << "frame " << Sim->GetFrame();
		EXPECT_NEAR(Mean.Y / Shot.Height, 0.65, 0.15) << "frame " << Sim->GetFrame();
		// The bike's own paint shows in the full picture round the same place.
		int32 Paint = 0;
		for (const FVector2D& P : Points)
		{
			Paint += IsBikeMagenta(Shot.At(P.X, P.Y)) || CarPictures::IsCarYellow(Shot.At(P.X, P.Y)) ? 1 : 0;
		}
		EXPECT_GT(Paint, Points.Num() / 4) << "frame " << Sim->GetFrame();
		++Seen;
		if (Sim->GetFrame() < 30)
		{
			// The run-up, before the first press.
			UprightLow = FMath::Min(UprightLow, Degrees);
			UprightHigh = FMath::Max(UprightHigh, Degrees);
		}
		else if (bClearLean)
		{
			const double Upright = (UprightLow + UprightHigh) / 2.0;
			++Leaning;
			SameWay += (Degrees - Upright) * Lean > 0.0 ? 1 : 0;
			MinLeaningTilt = FMath::Min(MinLeaningTilt, FMath::Abs(Degrees - Upright));
		}
	}
	EXPECT_GT(Seen, 10);
	ASSERT_GT(Leaning, 4) << "the autopilot's presses lean the bike";
	EXPECT_TRUE(SameWay == 0 || SameWay == Leaning) << "the tilt follows the lean's side: " << SameWay << " of " << Leaning;
	EXPECT_GT(MinLeaningTilt, 8.0) << "a clear lean is seen as a clear tilt";
	EXPECT_LT(UprightHigh - UprightLow, 5.0) << "upright on the run-up";
}

TEST_F(PawnTest, TheBikeRaceReplaysBitForBitThroughARewind)
{
	AYelkCarPawn* Pawn = Boot(TEXT("YelkTrack=SKOK YelkCar=OREL -YelkDrive YelkRewindAt=6"));
	ASSERT_NE(Pawn, nullptr);
	UYelkBikeVisualComponent* Bike = Pawn->FindComponentByClass<UYelkBikeVisualComponent>();
	ASSERT_NE(Bike, nullptr);
	int32 Ticks = 0;
	bool bSawRewind = false;
	while (Pawn->Sim->GetFrame() < 200 && Ticks < 3000)
	{
		const int32 Before = Pawn->RewindCount;
		Loop.Tick(1.0f / 60.0f);
		++Ticks;
		if (Pawn->RewindCount != Before)
		{
			// The shown bike does not sweep back through the jump.
			bSawRewind = true;
			EXPECT_EQ(Bike->PrevState, Bike->CurState);
		}
	}
	EXPECT_TRUE(bSawRewind);
	EXPECT_GT(Pawn->Sim->GetTelemetry().SpeedMph, 10.0f) << "the bike was ridden";
	EXPECT_EQ(Pawn->RewindCount, 1);
	EXPECT_GT(Pawn->FingerprintMatches, 50);
	EXPECT_EQ(Pawn->FingerprintDiffs, 0);
	EXPECT_EQ(Pawn->RewoundSteps, 100);
}
