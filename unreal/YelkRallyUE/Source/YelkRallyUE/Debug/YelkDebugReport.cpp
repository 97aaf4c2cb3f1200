/*
 * Takes a snapshot of the game for a problem report. BuildDebugDump fills one JSON root from small
 * builders, each reading one subject (car, physics, camera, environment, console variables, debug
 * state) and returning its own object. CopyDebugDump builds that text once and passes the same
 * string to the clipboard, the file and the panel's message. Parts whose source is absent, such as
 * the car, camera, physics, environment or screen, are left out rather than written empty, so a
 * reader of the report has to treat them as optional.
 */
#include "Debug/YelkDebugReport.h"

#include "Common/YelkSwitches.h"

#include "Camera/YelkCameraRig.h"
#include "Car/YelkCarPaints.h"
#include "Car/YelkWheelChoices.h"
#include "Debug/YelkDebugActor.h"
#include "Debug/YelkDebugState.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "Environment/YelkEnvironment.h"
#include "GameFramework/PlayerController.h"
#include "HAL/IConsoleManager.h"
#include "HAL/PlatformApplicationMisc.h"
#include "Hud/YelkHUD.h"
#include "Loc/YelkLoc.h"
#include "Misc/App.h"
#include "Misc/DateTime.h"
#include "Misc/EngineVersion.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Net/YelkNetPassword.h"
#include "Pawn/YelkCarPawn.h"
#include "Policies/CondensedJsonPrintPolicy.h"
#include "RHI.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "Settings/YelkSettings.h"
#include "Track/YelkTrackActor.h"
#include "YelkCoreLibrary.h"
#include "YelkSimulation.h"

#include <cmath>

namespace
{
	// Counted in characters after masking; a shorter command line passes through whole.
	constexpr int32 MaxCommandLineChars = 400;

	// v rounded to a multiple of Step: floor(v / Step + 0.5) × Step, written
	// as a division so that 0.1 steps print as 0.1, not 0.10000000000000001.
	double RoundTo(double Value, double Inverse)
	{
		// Inverse is one over the step: 12.34 with 10 gives floor(123.9) / 10 = 12.3. Halves go
		// towards positive infinity, so -2.5 with 1 becomes -2.
		return std::floor(Value * Inverse + 0.5) / Inverse;
	}

	// A three-number array in X, Y, Z order with one precision for all parts; an Inverse of 100
	// keeps two decimals.
	TSharedPtr<FJsonValue> Vec(const FVector& V, double Inverse)
	{
		return MakeShared<FJsonValueArray>(TArray<TSharedPtr<FJsonValue>>{MakeShared<FJsonValueNumber>(RoundTo(V.X, Inverse)),
			MakeShared<FJsonValueNumber>(RoundTo(V.Y, Inverse)), MakeShared<FJsonValueNumber>(RoundTo(V.Z, Inverse))});
	}

	// Takes the first track actor the iterator meets; a null world or a level without a track
	// gives an empty string, so "track" is present in the report either way.
	FString TrackNameOf(UWorld* World)
	{
		if (World != nullptr)
		{
			for (TActorIterator<AYelkTrackActor> It(World); It; ++It)
			{
				return It->TrackName;
			}
		}
		return FString();
	}

	// Null unless the first player's pawn is a rally car whose simulation exists and is running.
	// CarObject dereferences Car.Sim without a test of its own, so it relies on this check.
	AYelkCarPawn* RunningCar(UWorld* World)
	{
		APlayerController* Controller = World != nullptr ? World->GetFirstPlayerController() : nullptr;
		AYelkCarPawn* Car = Controller != nullptr ? Cast<AYelkCarPawn>(Controller->GetPawn()) : nullptr;
		return Car != nullptr && Car->Sim != nullptr && Car->Sim->IsRunning() ? Car : nullptr;
	}

	// View.bDetail decides the shape of the result: without it the load, force and attitude
	// members are missing rather than zero, both here and in each wheel.
	TSharedPtr<FJsonObject> PhysicsObject(const FYelkPhysicsView& View)
	{
		TSharedPtr<FJsonObject> P = MakeShared<FJsonObject>();
		P->SetBoolField(TEXT("chassis6dof"), View.bChassis6Dof);
		P->SetField(TEXT("cgUE"), Vec(View.CgUE, 10.0));
		P->SetNumberField(TEXT("massKg"), RoundTo(View.MassKg, 1.0));
		if (View.bDetail)
		{
			// Metres to three decimals, because a height or a spring travel would lose its meaning
			// at the precision used for forces: 0.5236 is written as 0.524, while loads are whole
			// newtons.
			P->SetNumberField(TEXT("cgHeightM"), RoundTo(View.CgHeightM, 1000.0));
			P->SetNumberField(TEXT("ax"), RoundTo(View.Ax, 100.0));
			P->SetNumberField(TEXT("ay"), RoundTo(View.Ay, 100.0));
			P->SetNumberField(TEXT("rollDeg"), RoundTo(View.RollDeg, 100.0));
			P->SetNumberField(TEXT("pitchDeg"), RoundTo(View.PitchDeg, 100.0));
			P->SetNumberField(TEXT("weightN"), RoundTo(View.WeightN, 1.0));
		}
		TArray<TSharedPtr<FJsonValue>> Wheels;
		// The array keeps the order of View.Wheels, and the wheels carry no name of their own, so
		// the index is what identifies them.
		for (const FYelkPhysicsWheel& W : View.Wheels)
		{
			TSharedPtr<FJsonObject> Wheel = MakeShared<FJsonObject>();
			Wheel->SetBoolField(TEXT("contact"), W.bContact);
			Wheel->SetField(TEXT("pointUE"), Vec(W.PointUE, 10.0));
			if (View.bDetail)
			{
				Wheel->SetNumberField(TEXT("loadN"), RoundTo(W.LoadN, 1.0));
				Wheel->SetNumberField(TEXT("staticN"), RoundTo(W.StaticN, 1.0));
				Wheel->SetNumberField(TEXT("fx"), RoundTo(W.Fx, 1.0));
				Wheel->SetNumberField(TEXT("fy"), RoundTo(W.Fy, 1.0));
				Wheel->SetNumberField(TEXT("compressionM"), RoundTo(W.CompressionM, 1000.0));
			}
			Wheels.Add(MakeShared<FJsonValueObject>(Wheel));
		}
		P->SetArrayField(TEXT("wheels"), Wheels);
		return P;
	}

	// Telemetry and pose are copied once at the top, so the members taken from them describe one
	// state. Car.Sim must not be null; RunningCar sees to that.
	TSharedPtr<FJsonObject> CarObject(AYelkCarPawn& Car)
	{
		UYelkSimulation& Sim = *Car.Sim;
		const FYelkTelemetry T = Sim.GetTelemetry();
		const FYelkCarPose Pose = Sim.GetPose();
		TSharedPtr<FJsonObject> C = MakeShared<FJsonObject>();
		C->SetStringField(TEXT("id"), Sim.GetCarId());
		C->SetStringField(TEXT("snapshot"), Car.Race.TrackName);
		C->SetStringField(TEXT("options"), Car.Race.OptionsJson);
		C->SetNumberField(TEXT("subSteps"), Sim.SubSteps);
		C->SetNumberField(TEXT("frame"), T.Frame);
		// Only the low 32 bits are shown, as eight hex digits with leading zeros: a state hash of
		// 0x1000000ab prints as 000000ab. A string keeps those zeros, which a JSON number would
		// drop.
		C->SetStringField(TEXT("hash"), FString::Printf(TEXT("%08x"), uint32(uint64(T.StateHash) & 0xffffffffu)));
		C->SetField(TEXT("pos"), Vec(Pose.GamePos, 100.0));
		C->SetField(TEXT("posUE"), Vec(Pose.Location, 10.0));
		// Direction vectors have parts between -1 and 1, so they get three decimals where
		// positions get one or two.
		C->SetField(TEXT("forward"), Vec(Pose.Forward, 1000.0));
		C->SetField(TEXT("up"), Vec(Pose.Up, 1000.0));
		C->SetNumberField(TEXT("steerDeg"), RoundTo(Pose.SteerDeg, 10.0));
		C->SetNumberField(TEXT("kmh"), RoundTo(T.SpeedKmh, 10.0));
		C->SetNumberField(TEXT("rpm"), RoundTo(T.Rpm, 1.0));
		C->SetNumberField(TEXT("gear"), T.Gear);
		C->SetNumberField(TEXT("crash"), T.Crash);
		C->SetNumberField(TEXT("unsupported"), T.Unsupported);
		TArray<TSharedPtr<FJsonValue>> Surface;
		for (const int32 S : T.Surface)
		{
			Surface.Add(MakeShared<FJsonValueNumber>(S));
		}
		C->SetArrayField(TEXT("surface"), Surface);
		C->SetNumberField(TEXT("replayFrame"), Sim.GetReplayFrame());
		C->SetNumberField(TEXT("replayLength"), Sim.GetReplayLength());
		C->SetNumberField(TEXT("paint"), GetCarPaintChoice());
		const FYelkWheelChoice Wheels = GetWheelChoice(Sim.GetCarId());
		// Design and finish joined by a colon into one value.
		C->SetStringField(TEXT("wheels"), Wheels.Design + TEXT(":") + Wheels.Finish);
		FYelkPhysicsView View;
		// When the simulation has no physics view to give, the "physics" member is left out.
		if (Sim.GetPhysicsView(View))
		{
			C->SetObjectField(TEXT("physics"), PhysicsObject(View));
		}
		return C;
	}

	TSharedPtr<FJsonObject> CameraObject(const UYelkCameraRig& Rig)
	{
		TSharedPtr<FJsonObject> C = MakeShared<FJsonObject>();
		C->SetNumberField(TEXT("mode"), Rig.GetMode());
		C->SetStringField(TEXT("name"), UYelkCameraRig::GetCameraModeName(Rig.GetMode()));
		C->SetField(TEXT("posUE"), Vec(Rig.GetComponentLocation(), 10.0));
		const FRotator R = Rig.GetComponentRotation();
		// The rotator travels in an FVector just to reuse Vec, so the array reads pitch, yaw,
		// roll, as the member's name says.
		C->SetField(TEXT("pitchYawRoll"), Vec(FVector(R.Pitch, R.Yaw, R.Roll), 100.0));
		C->SetNumberField(TEXT("fov"), Rig.FieldOfView);
		return C;
	}

	TSharedPtr<FJsonObject> EnvironmentObject(const AYelkEnvironment& Env)
	{
		TSharedPtr<FJsonObject> E = MakeShared<FJsonObject>();
		E->SetNumberField(TEXT("timeOfDay"), int32(Env.TimeOfDay));
		// In clock mode the environment's own minutes count; any other time of day is turned into
		// minutes by ClockMinutesFor, so this member is in minutes either way.
		E->SetNumberField(TEXT("minutes"), Env.TimeOfDay == EYelkTimeOfDay::Clock ? Env.ClockMinutes : Env.ClockMinutesFor(Env.TimeOfDay));
		E->SetNumberField(TEXT("night"), Env.NightFactor);
		return E;
	}

	// Looks each name up at run time and writes its value as text. A variable that is not
	// registered is skipped, so a missing member means unknown, not zero. A new variable needs
	// just its name in the list.
	TSharedPtr<FJsonObject> ConsoleVariablesObject()
	{
		static const TCHAR* const Names[] = {TEXT("yelk.Quality"), TEXT("yelk.Vegetation"), TEXT("yelk.Flowers"),
			TEXT("yelk.Clouds"), TEXT("yelk.Units"), TEXT("yelk.FovScale"), TEXT("yelk.CarPaint"), TEXT("yelk.Vol.Master"),
			TEXT("yelk.Vol.Engine"), TEXT("yelk.Vol.Sfx"), TEXT("yelk.Vol.Music"), TEXT("r.ScreenPercentage"),
			TEXT("r.RayTracing")};
		TSharedPtr<FJsonObject> V = MakeShared<FJsonObject>();
		for (const TCHAR* Name : Names)
		{
			if (IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(Name))
			{
				V->SetStringField(Name, Variable->GetString());
			}
		}
		return V;
	}

	TSharedPtr<FJsonObject> DebugObject()
	{
		TSharedPtr<FJsonObject> D = MakeShared<FJsonObject>();
		D->SetNumberField(TEXT("physView"), GYelkPhysViewMode);
		D->SetBoolField(TEXT("cg"), GYelkShowCG);
		D->SetNumberField(TEXT("gravity"), GYelkGravity);
		// The load has no global here: it is asked for through the function, which reads it from
		// the trailer component.
		D->SetNumberField(TEXT("trailerKg"), GetDebugTrailerLoadKg());
		D->SetBoolField(TEXT("debugText"), GYelkDebugText);
		return D;
	}

	// Gives major.minor.patch-changelist, then a plus sign and the branch if there is one, for
	// example 1.2.3-456+Name.
	FString EngineVersionText()
	{
		const FEngineVersion& V = FEngineVersion::Current();
		FString Text = FString::Printf(TEXT("%u.%u.%u-%u"), V.GetMajor(), V.GetMinor(), V.GetPatch(), V.GetChangelist());
		if (!V.GetBranch().IsEmpty())
		{
			Text += TEXT("+") + V.GetBranch();
		}
		return Text;
	}
}

FString MaskedCommandLine(const FString& CommandLine)
{
	// Masked before the cut, so that no part of a password can show.
	return YelkMaskNetPassword(CommandLine).Left(MaxCommandLineChars);
}

FString BuildDebugDump(UWorld* World)
{
	TSharedPtr<FJsonObject> Root = MakeShared<FJsonObject>();
	Root->SetStringField(TEXT("time"), FDateTime::UtcNow().ToIso8601());
	Root->SetStringField(TEXT("engine"), EngineVersionText());
	Root->SetStringField(TEXT("build"), LexToString(FApp::GetBuildConfiguration()));
	Root->SetNumberField(TEXT("coreVersion"), UYelkCoreLibrary::CoreVersion());
	Root->SetStringField(TEXT("gpu"), GRHIAdapterName);
	Root->SetStringField(TEXT("rhi"), FApp::GetGraphicsRHI());
	Root->SetStringField(TEXT("language"), FYelkLoc::CurrentLanguage());
	Root->SetStringField(TEXT("track"), TrackNameOf(World));
	Root->SetBoolField(TEXT("paused"), World != nullptr && World->IsPaused());
	const double Dt = FApp::GetDeltaTime();
	// Taken from the last frame alone, not an average: 0.0167 s gives floor(59.88 + 0.5) = 60. A
	// zero delta would divide by zero, so it reports 0.
	Root->SetNumberField(TEXT("fps"), Dt > 0.0 ? std::floor(1.0 / Dt + 0.5) : 0.0);
	if (GEngine != nullptr && GEngine->GameViewport != nullptr)
	{
		FVector2D Size;
		GEngine->GameViewport->GetViewportSize(Size);
		Root->SetStringField(TEXT("screen"), FString::Printf(TEXT("%d x %d"), int32(Size.X), int32(Size.Y)));
	}
	// The camera is nested in this branch, so a report made without a running car has neither
	// member.
	if (AYelkCarPawn* Car = RunningCar(World))
	{
		Root->SetObjectField(TEXT("car"), CarObject(*Car));
		if (const UYelkCameraRig* Rig = Cast<UYelkCameraRig>(Car->Camera))
		{
			Root->SetObjectField(TEXT("camera"), CameraObject(*Rig));
		}
	}
	if (World != nullptr)
	{
		// The loop serves just to reach the first environment actor, hence the break.
		for (TActorIterator<AYelkEnvironment> It(World); It; ++It)
		{
			Root->SetObjectField(TEXT("environment"), EnvironmentObject(**It));
			break;
		}
	}
	Root->SetObjectField(TEXT("cvars"), ConsoleVariablesObject());
	Root->SetObjectField(TEXT("debug"), DebugObject());
	// These come from the stored settings, while the "car" object comes from the running
	// simulation, so the two can differ in one report.
	const FYelkSettings& Settings = FYelkSettings::Get();
	Root->SetStringField(TEXT("menuTrack"), Settings.TrackName);
	Root->SetStringField(TEXT("menuCar"), Settings.CarId);
	Root->SetStringField(TEXT("menuOptions"), Settings.BuildCoreOptionsJson());
	Root->SetStringField(TEXT("cmdline"), MaskedCommandLine(YelkCommandLineText()));

	FString Json;
	// The condensed policy writes no line breaks between members, which keeps the whole report on
	// one line.
	FJsonSerializer::Serialize(Root.ToSharedRef(), TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Json));
	return TEXT("YELK UE DEBUG ") + Json;
}

FString DebugDumpPath()
{
	return FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("yelk_debug.txt"));
}

void WriteDebugDumpFile(const FString& Report)
{
	// The line end is added here and not in BuildDebugDump, so the clipboard text stays without
	// one.
	FFileHelper::SaveStringToFile(Report + TEXT("\r\n"), *DebugDumpPath(), FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM);
}

void CopyDebugDump(AYelkDebugActor* Actor)
{
	if (Actor == nullptr)
	{
		return;
	}
	// Built once, so the clipboard and the file describe the same moment; a second build could
	// show a later frame.
	const FString Report = BuildDebugDump(Actor->GetWorld());
	FPlatformApplicationMisc::ClipboardCopy(*Report);
	WriteDebugDumpFile(Report);
	// The length counts the report as copied, without the line end that the file adds.
	Actor->SetMessage(FYelkLoc::Format(TEXT("debug.copied"), {FString::FromInt(Report.Len())}));
}
