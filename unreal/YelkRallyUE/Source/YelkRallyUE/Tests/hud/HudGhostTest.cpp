// The ghost car and the race overlay: the ghost's colours by the light in
// the car's frame; in demo mode (the live run 30 steps behind) a copy of the
// player's body and wheels stands where the ghost component places it, with
// its fade on the material, hidden while it is not visible, and is seen in
// the picture where it stands; the overlay's bound values after a rewind and
// a message, its flash and text on the screen, neutral values without the
// ghost; and the ghost's actor and overlay leave with the component.
#include "HudFixture.h"

#include "../Common/YelkLapScript.h"
#include "../car/CarRace.h"

#include "Camera/YelkCameraRig.h"

#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "HAL/PlatformTime.h"
#include "Replay/YelkGhostCar.h"
#include "Replay/YelkRaceOverlay.h"
#include "Loc/YelkLoc.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Misc/Paths.h"
#include "YelkCoreLibrary.h"
#include "ProceduralMeshComponent.h"
#include "Replay/YelkGhost.h"
#include "Replay/YelkGhostPose.h"

#include <filesystem>

namespace
{
	int32 VisibleVertices(const UProceduralMeshComponent* Mesh)
	{
		int32 Count = 0;
		for (int32 Index = 0; Mesh != nullptr && Index < Mesh->GetNumSections(); ++Index)
		{
			const FProcMeshSection* Section = Mesh->GetProcMeshSection(Index);
			Count += Section != nullptr && Section->bSectionVisible ? Section->ProcVertexBuffer.Num() : 0;
		}
		return Count;
	}

	float FadeOf(UMaterialInstanceDynamic* Mid)
	{
		float Fade = -1.0f;
		Mid->GetScalarParameterValue(TEXT("Fade"), Fade);
		return Fade;
	}
}

TEST(GhostCar, ShadeFollowsTheLightInTheCarsFrame)
{
	const FVector Light = FVector(0.35, 0.25, 0.9).GetSafeNormal();
	struct FCase
	{
		FVector Normal;
		FLinearColor Expected;
		const char* What;
	};
	// Facing the light: d = 1, a = 1.1, h = 0.35; turned away: a = 0.35, h = 0.
	const FCase Cases[] = {
		{ Light, FLinearColor(0.526f, 0.79f, 1.45f, 1.0f), "facing the light" },
		{ FVector(0.0, 0.0, -1.0), FLinearColor(0.056f, 0.14f, 0.35f, 1.0f), "underneath" },
		{ -Light, FLinearColor(0.056f, 0.14f, 0.35f, 1.0f), "straight away" },
	};
	for (const FCase& Case : Cases)
	{
		const FLinearColor C = GhostShade(Case.Normal);
		EXPECT_NEAR(C.R, Case.Expected.R, 1e-5) << Case.What;
		EXPECT_NEAR(C.G, Case.Expected.G, 1e-5) << Case.What;
		EXPECT_NEAR(C.B, Case.Expected.B, 1e-5) << Case.What;
		EXPECT_EQ(C.A, 1.0f) << Case.What;
	}
	// Half-way (d = 0.5) the highlight is 0.35 / 256.
	const FVector Across = (Light + FVector::CrossProduct(Light, FVector(0, 1, 0)).GetSafeNormal() * FMath::Sqrt(3.0)).GetSafeNormal();
	EXPECT_NEAR(GhostShade(Across).B, 0.75 * 0.5 + 0.35 + 0.35 / 256.0, 1e-5);
}

TEST_F(HudRace, TheGhostCarIsACopyOfThePlayersCarWhereTheGhostIsPlacedFadedByTheCamerasDistance)
{
	const std::vector<uint8_t> Script = YelkLapScript::Read("YKREF_OKRUH_ZUBR.script");
	ASSERT_GT(Script.size(), 400u);
	AYelkHUD* Hud = Boot(TEXT("YelkTrack=OKRUH YelkCar=ZUBR -YelkGhostDemo"));
	ASSERT_NE(Hud, nullptr);
	AYelkCarPawn* Pawn = Cast<AYelkCarPawn>(Hud->GetOwningPawn());
	ASSERT_NE(Pawn, nullptr);
	UYelkGhost* Ghost = Pawn->Ghost;
	ASSERT_NE(Ghost, nullptr);
	ASSERT_EQ(Ghost->DemoDelay, 30);
	EXPECT_TRUE(Ghost->Overlay.IsValid()) << "the overlay is on the game viewport";
	UYelkSimulation* Sim = Pawn->Sim;
	Loop.OnFrameStart = [&](FYelkStandinLoop&) { YelkLapScript::HoldKeys(YelkLapScript::At(Script, Sim->GetFrame())); };

	int32 Placed = 0;
	int32 Shown = 0;
	for (int32 Frame = 0; Frame < 600; ++Frame)
	{
		Loop.Tick(1.0f / 60.0f);
		if (!Ghost->bGhostPlaced)
		{
			ASSERT_TRUE(Ghost->Mesh == nullptr || Ghost->Mesh->GetOwner()->IsHidden()) << "frame " << Frame;
			continue;
		}
		++Placed;
		ASSERT_NE(Ghost->Mesh, nullptr) << "built the first time the ghost is placed";
		ASSERT_NE(Ghost->Mid, nullptr);
		ASSERT_LT(FVector::Distance(Ghost->Mesh->GetComponentLocation(), Ghost->GhostLocation), 1e-9);
		ASSERT_LT(Ghost->Mesh->GetComponentQuat().AngularDistance(Ghost->GhostRotation), 1e-9);
		ASSERT_FLOAT_EQ(FadeOf(Ghost->Mid), static_cast<float>(Ghost->GhostFadeValue));
		ASSERT_EQ(Ghost->Mesh->GetOwner()->IsHidden(), !Ghost->bGhostVisible);
		Shown += Ghost->bGhostVisible ? 1 : 0;
	}
	EXPECT_GT(Placed, 400);
	EXPECT_GT(Shown, 0);

	// One section: the body and every wheel, moved into the car root's frame.
	UProceduralMeshComponent* Mesh = Ghost->Mesh;
	ASSERT_NE(Mesh, nullptr);
	EXPECT_EQ(Mesh->GetName(), TEXT("YelkGhostMesh"));
	AActor* GhostActor = Mesh->GetOwner();
	EXPECT_NE(GhostActor, Pawn);
	EXPECT_EQ(GhostActor->GetRootComponent(), Mesh);
	ASSERT_EQ(Mesh->GetNumSections(), 1);
	int32 Expected = VisibleVertices(Pawn->Body);
	for (const UProceduralMeshComponent* Wheel : Pawn->WheelMeshes)
	{
		Expected += VisibleVertices(Wheel);
	}
	EXPECT_EQ(VisibleVertices(Mesh), Expected);
	// Where the copy's first vertex lies from the ghost, the body's lies from the car root.
	const FProcMeshSection* Copy = Mesh->GetProcMeshSection(0);
	const FProcMeshSection* Body = Pawn->Body->GetProcMeshSection(0);
	ASSERT_TRUE(Copy != nullptr && Body != nullptr && Body->ProcVertexBuffer.Num() > 0);
	const FVector InRoot = Pawn->CarRoot->GetComponentTransform().InverseTransformPosition(
		Pawn->Body->GetComponentTransform().TransformPosition(Body->ProcVertexBuffer[0].Position));
	EXPECT_LT(FVector::Distance(Copy->ProcVertexBuffer[0].Position, InRoot), 1e-6);
	EXPECT_EQ(Copy->ProcVertexBuffer[0].Color, GhostShade(Copy->ProcVertexBuffer[0].Normal).ToFColor(false));

	// The fade follows the camera's distance (none within 300 units, 0.5
	// from 1300): the ghost's tick saw the camera before it moved this frame.
	const FVector Camera = Loop.GetWorld()->GetFirstPlayerController()->PlayerCameraManager->GetCameraLocation();
	EXPECT_NEAR(FadeOf(Ghost->Mid), GhostFade(FVector::Distance(Camera, Ghost->GhostLocation)), 0.02);

	// Seen from above, the ghost car is drawn where it stands: its blue
	// around the point it projects to, gone when its actor is hidden.
	UYelkCameraRig* Rig = Cast<UYelkCameraRig>(Pawn->Camera);
	ASSERT_NE(Rig, nullptr);
	Rig->SetMode(6);
	for (int32 Frame = 0; Frame < 60; ++Frame)
	{
		Loop.Tick(1.0f / 60.0f);
	}
	ASSERT_TRUE(Ghost->bGhostVisible) << "far enough from the camera above";
	FYelkStandinView View;
	ASSERT_TRUE(YelkMakePlayerView(Loop.GetWorld(), 640, 360, View));
	FVector2D Where;
	ASSERT_TRUE(CarRace::Project(View, Ghost->GhostLocation, Where));
	ASSERT_TRUE(Where.X > 40.0 && Where.X < 600.0 && Where.Y > 40.0 && Where.Y < 320.0) << Where.X << " " << Where.Y;
	auto GhostBlue = [&](const FYelkStandinImage& Image)
	{
		int32 Count = 0;
		for (int32 Y = FMath::FloorToInt(Where.Y - 40.0); Y < FMath::CeilToInt(Where.Y + 40.0); ++Y)
		{
			for (int32 X = FMath::FloorToInt(Where.X - 40.0); X < FMath::CeilToInt(Where.X + 40.0); ++X)
			{
				const FColor C = Image.At(X, Y);
				Count += C.B > 150 && C.B > C.R + 60 && C.B > C.G + 20 ? 1 : 0;
			}
		}
		return Count;
	};
	FYelkStandinImage Drawn;
	ASSERT_TRUE(YelkRenderStandinView(Loop.GetWorld(), View, Drawn));
	const int32 WithGhost = GhostBlue(Drawn);
	Ghost->Mesh->GetOwner()->SetActorHiddenInGame(true);
	FYelkStandinImage Hidden;
	ASSERT_TRUE(YelkRenderStandinView(Loop.GetWorld(), View, Hidden));
	EXPECT_GT(WithGhost, 30);
	EXPECT_LT(GhostBlue(Hidden), WithGhost / 10);

	// Leaving play takes the ghost's actor and the overlay along.
	Ghost->EndPlay(EEndPlayReason::Destroyed);
	EXPECT_EQ(Ghost->Mesh, nullptr);
	EXPECT_FALSE(Ghost->Overlay.IsValid());
	EXPECT_FALSE(IsValid(GhostActor));
}

TEST_F(HudRace, TheRaceOverlayShowsTheRewindAndTheMessageForTheirTimes)
{
	AYelkHUD* Hud = Boot(TEXT("YelkTrack=OKRUH YelkCar=ZUBR"));
	ASSERT_NE(Hud, nullptr);
	AYelkCarPawn* Pawn = Cast<AYelkCarPawn>(Hud->GetOwningPawn());
	ASSERT_NE(Pawn, nullptr);
	UYelkGhost* Ghost = Pawn->Ghost;
	ASSERT_NE(Ghost, nullptr);
	ASSERT_TRUE(Ghost->Overlay.IsValid());
	const SYelkRaceOverlay& Overlay = *Ghost->Overlay;
	const double Now = FPlatformTime::Seconds();

	EXPECT_GE(Overlay.RewindAge(Now), 100.0) << "no rewind yet";
	struct FRewind
	{
		int32 Steps;
		const TCHAR* Seconds;
	};
	for (const FRewind& Case : { FRewind{ 100, TEXT("5") }, FRewind{ 30, TEXT("1.5") }, FRewind{ 20, TEXT("1") } })
	{
		Pawn->LastRewindSteps = Case.Steps;
		EXPECT_EQ(Overlay.RewindText(), FYelkLoc::Format(TEXT("race.rewind"), { FString(Case.Seconds) })) << Case.Steps;
	}
	Pawn->LastRewindTime = Now - 0.2;
	EXPECT_NEAR(Overlay.RewindAge(Now), 0.2, 1e-9);

	Ghost->Message = TEXT("-0.42");
	Ghost->MessageColor = FLinearColor(0.4f, 1.0f, 0.5f, 1.0f);
	struct FMessage
	{
		double Age;
		bool bLong;
		double Alpha;
	};
	const FMessage Messages[] = { { 0.0, false, 1.0 }, { 1.8, false, 1.0 }, { 2.0, false, 0.5 }, { 2.3, false, 0.0 }, { 4.0, true, 1.0 },
		{ 4.3, true, 0.25 }, { 4.5, true, 0.0 }, { -1.0, false, 0.0 } };
	for (const FMessage& Case : Messages)
	{
		Ghost->MessageTime = Now - Case.Age;
		Ghost->bMessageLong = Case.bLong;
		EXPECT_NEAR(Overlay.MessageAlpha(Now), Case.Alpha, 1e-9) << Case.Age << (Case.bLong ? " long" : "");
	}
	EXPECT_EQ(Overlay.MessageText(), TEXT("-0.42"));
	EXPECT_EQ(Overlay.MessageColour(), FLinearColor(0.4f, 1.0f, 0.5f, 1.0f));
	EXPECT_EQ(Overlay.OverlayVisibility(), EVisibility::HitTestInvisible) << "shown over the race, never taking input";
	GYelkRaceMode = false;
	EXPECT_EQ(Overlay.OverlayVisibility(), EVisibility::Collapsed) << "not over the menu";
	GYelkRaceMode = true;

	// On the screen: a rewind a tenth of a second ago tints the whole picture
	// blue and writes its text a third of the way down; long after, nothing.
	// A frame is ticked first: the screenshot paints the interface as that frame laid it out.
	auto Shoot = [&](const char* Name)
	{
		Loop.Tick(1.0f / 60.0f);
		FYelkScreenshot Shot;
		Shot.Filename = FString((std::filesystem::path(Root) / Name).string().c_str());
		Shot.bShowUI = true;
		FYelkStandinImage Image;
		EXPECT_TRUE(YelkWriteStandinScreenshot(Loop.GetWorld(), Shot)) << TCHAR_TO_UTF8(*Shot.Error);
		EXPECT_TRUE(YelkReadStandinPng(Shot.WrittenPath, Image));
		return Image;
	};
	Ghost->MessageTime = -100.0;
	Pawn->LastRewindSteps = 100;
	Pawn->LastRewindTime = -100.0;
	const FYelkStandinImage Before = Shoot("calm.png");
	Pawn->LastRewindTime = FPlatformTime::Seconds() - 0.1;
	const FYelkStandinImage After = Shoot("rewound.png");
	ASSERT_EQ(Before.Width, After.Width);
	ASSERT_GT(Before.Width, 0);
	int32 Bluer = 0;
	int32 Samples = 0;
	for (int32 Y = 0; Y < After.Height; Y += 37)
	{
		for (int32 X = 0; X < After.Width; X += 41)
		{
			++Samples;
			Bluer += After.At(X, Y).B > Before.At(X, Y).B ? 1 : 0;
		}
	}
	EXPECT_GT(Bluer, Samples * 0.8) << "the flash covers the screen";
	int32 TextPixels = 0;
	const int32 Band = After.Height / 10;
	for (int32 Y = After.Height * 3 / 10 - Band; Y < After.Height * 3 / 10 + 2 * Band; ++Y)
	{
		for (int32 X = After.Width / 3; X < After.Width * 2 / 3; ++X)
		{
			auto PaleBlue = [](const FColor& C) { return C.B > 230 && C.G > 180 && C.R > 120 && C.R < 200; };
			TextPixels += PaleBlue(After.At(X, Y)) && !PaleBlue(Before.At(X, Y)) ? 1 : 0;
		}
	}
	EXPECT_GT(TextPixels, 100) << "the rewind's text in its pale blue";

	// A loaded replay plays a finished race back: not the player's rewinds and messages now.
	const FString Replays = FPaths::Combine(UYelkCoreLibrary::RepoDir(), TEXT("data/replays"));
	FString Error;
	ASSERT_TRUE(Pawn->Sim->LoadReplay(FPaths::Combine(Replays, TEXT("YKREF_OKRUH_ZUBR.RPL")), FPaths::Combine(Replays, TEXT("YKREF_OKRUH_ZUBR.RPX")), Error))
		<< TCHAR_TO_UTF8(*Error);
	ASSERT_GT(Pawn->Sim->GetReplayLength(), 0);
	EXPECT_EQ(Overlay.OverlayVisibility(), EVisibility::Collapsed);


	// Without its ghost the overlay shows nothing.
	const TSharedRef<SYelkRaceOverlay> Orphan = SNew(SYelkRaceOverlay);
	EXPECT_GE(Orphan->RewindAge(Now), 100.0);
	EXPECT_EQ(Orphan->MessageAlpha(Now), 0.0);
	EXPECT_TRUE(Orphan->MessageText().IsEmpty());
	EXPECT_EQ(Orphan->MessageColour(), FLinearColor::White);
	EXPECT_EQ(Orphan->RewindText(), FYelkLoc::Format(TEXT("race.rewind"), { FString(TEXT("0")) }));
}
