// The debug panel over a running race: its sections and rows, selection and
// keys, the drag bar, and rows whose actions reach the race and the log.
#include "../Common/YelkLevelTest.h"

#include "Car/YelkTrailerComponent.h"
#include "Debug/YelkDebugActor.h"
#include "Debug/YelkDebugDragBar.h"
#include "Debug/YelkDebugPanel.h"
#include "Debug/YelkDebugState.h"
#include "Dom/JsonObject.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "Environment/YelkEnvironment.h"
#include "Common/YelkFlowState.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "HAL/IConsoleManager.h"
#include "HAL/PlatformApplicationMisc.h"
#include "Misc/CommandLine.h"
#include "Pawn/YelkCarPawn.h"
#include "Game/YelkGameMode.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Settings/YelkSettings.h"
#include "Standin/StandinLevels.h"
#include "YelkSimulation.h"

namespace
{
	FKeyEvent Key(const FKey& K, bool bRepeat = false) { return FKeyEvent(K, FModifierKeysState(), 0, bRepeat); }

	class DebugPanel : public FYelkLevelTest
	{
	protected:
		void SetUp() override
		{
			SetUpLevel("debugpanel");
			YelkRegisterStandinLevel(FYelkStandinLevel{TEXT("Race"), AYelkGameMode::StaticClass(), {}});
			LogSink = FYelkLog::AddSink([this](const TCHAR*, ELogVerbosity::Type, const FString& Message) { Log.Add(Message); });
		}
		void TearDown() override
		{
			FYelkLog::RemoveSink(LogSink);
			TearDownLevel();
		}

		// A race with the panel open (it opens 0.3 s into the level).
		SYelkDebugPanel* Open(const TCHAR* CommandLine = TEXT(""))
		{
			FCommandLine::Set(*(FString(TEXT("-YelkDebugPanel ")) + CommandLine));
			GYelkRaceMode = true;
			if (!Loop.Boot(TEXT("Race")))
			{
				return nullptr;
			}
			Loop.Run(30, 1.0f / 60.0f);
			Actor = GYelkCurrentDebugActor.Get();
			return Actor != nullptr && Actor->GetPanel().IsValid() ? Actor->GetPanel().Get() : nullptr;
		}

		int32 Row(SYelkDebugPanel& Panel, const TCHAR* LabelKey)
		{
			const int32 Index = Panel.FindRow(FYelkLoc::Text(LabelKey));
			EXPECT_NE(Index, INDEX_NONE) << FString(LabelKey).ToUtf8();
			return Index;
		}

		FString Value(SYelkDebugPanel& Panel, int32 Index) { return Panel.GetRows()[Index].ValueText(); }

		bool Logged(const TCHAR* Text) const
		{
			return Log.ContainsByPredicate([Text](const FString& Line) { return Line.Contains(Text); });
		}

		AYelkDebugActor* Actor = nullptr;
		int32 LogSink = 0;
		TArray<FString> Log;
	};
}

TEST_F(DebugPanel, SixSectionsInOrderWithTheFirstUsableRowSelected)
{
	SYelkDebugPanel* Panel = Open();
	ASSERT_NE(Panel, nullptr);
	TArray<FString> Sections;
	for (const FYelkDebugRow& R : Panel->GetRows())
	{
		if (R.bHeader)
		{
			Sections.Add(R.Label);
			EXPECT_FALSE(R.bSelectable);
		}
	}
	const TArray<FString> Expected = {FYelkLoc::Text(TEXT("debug.sec_view")), FYelkLoc::Text(TEXT("debug.sec_scene")),
		FYelkLoc::Text(TEXT("debug.sec_car")), FYelkLoc::Text(TEXT("debug.sec_sound")), FYelkLoc::Text(TEXT("debug.sec_core")),
		FYelkLoc::Text(TEXT("debug.sec_actions"))};
	EXPECT_EQ(Sections, Expected);
	EXPECT_EQ(Panel->GetSelected(), Row(*Panel, TEXT("debug.phys_view")));
	// Information rows are dimmed; action buttons have no arrows.
	EXPECT_FALSE(Panel->GetRows()[Row(*Panel, TEXT("debug.freecam"))].bSelectable);
	const FYelkDebugRow& Copy = Panel->GetRows()[Row(*Panel, TEXT("debug.copy"))];
	EXPECT_TRUE(Copy.bSelectable && Copy.Click && !Copy.Step);
	EXPECT_TRUE(GYelkPanelOpen);
	EXPECT_EQ(FSlateApplication::Get().GetKeyboardFocusedWidget(), Actor->GetPanel());
	EXPECT_TRUE(Loop.GetWorld()->GetFirstPlayerController()->bShowMouseCursor);
}

TEST_F(DebugPanel, SelectionWrapsAndSkipsHeadersAndDisabledRows)
{
	SYelkDebugPanel* Panel = Open();
	ASSERT_NE(Panel, nullptr);
	const int32 First = Panel->GetSelected();
	// Up from the first usable row wraps to the last one (the close button).
	Panel->OnKeyDown(FGeometry(), Key(EKeys::Up));
	EXPECT_EQ(Panel->GetSelected(), Row(*Panel, TEXT("debug.close")));
	Panel->OnKeyDown(FGeometry(), Key(EKeys::Down));
	EXPECT_EQ(Panel->GetSelected(), First);
	// Down past "debug text" skips the disabled free camera and the next
	// section's header.
	Panel->MoveSelection(+1);
	Panel->MoveSelection(+1);
	Panel->MoveSelection(+1);
	EXPECT_EQ(Panel->GetSelected(), Row(*Panel, TEXT("debug.text")));
	Panel->MoveSelection(+1);
	EXPECT_EQ(Panel->GetSelected(), Row(*Panel, TEXT("debug.time")));
	for (int32 I = 0; I < Panel->GetRows().Num() * 2; ++I)
	{
		Panel->MoveSelection(+1);
		ASSERT_TRUE(Panel->GetRows()[Panel->GetSelected()].bSelectable);
	}
}

TEST_F(DebugPanel, KeysStepActivateCloseAndHandBack)
{
	SYelkDebugPanel* Panel = Open();
	ASSERT_NE(Panel, nullptr);
	// Right and Left step the selected row, repeats included.
	EXPECT_TRUE(Panel->OnKeyDown(FGeometry(), Key(EKeys::Right)).IsEventHandled());
	EXPECT_EQ(GYelkPhysViewMode, 1);
	Panel->OnKeyDown(FGeometry(), Key(EKeys::Right, true));
	EXPECT_EQ(GYelkPhysViewMode, 2);
	Panel->OnKeyDown(FGeometry(), Key(EKeys::Left));
	Panel->OnKeyDown(FGeometry(), Key(EKeys::Left));
	Panel->OnKeyDown(FGeometry(), Key(EKeys::Left));
	EXPECT_EQ(GYelkPhysViewMode, 3);
	EXPECT_TRUE(Logged(TEXT("panel: physics view 3")));
	// Enter steps a value row once; a held Enter does nothing more.
	Panel->OnKeyDown(FGeometry(), Key(EKeys::Enter));
	EXPECT_EQ(GYelkPhysViewMode, 0);
	EXPECT_FALSE(Panel->OnKeyDown(FGeometry(), Key(EKeys::Enter, true)).IsEventHandled());
	EXPECT_EQ(GYelkPhysViewMode, 0);
	// Keys the panel does not use reach the game.
	EXPECT_FALSE(Panel->OnKeyDown(FGeometry(), Key(EKeys::SpaceBar)).IsEventHandled());

	// Tab hands the keys back to the game; the panel stays.
	EXPECT_TRUE(Panel->OnKeyDown(FGeometry(), Key(EKeys::Tab)).IsEventHandled());
	EXPECT_FALSE(FSlateApplication::Get().GetKeyboardFocusedWidget().IsValid());
	EXPECT_TRUE(Actor->IsPanelOpen());
	// Escape closes it and gives the game its mouse back.
	Panel->OnKeyDown(FGeometry(), Key(EKeys::Escape));
	EXPECT_FALSE(Actor->IsPanelOpen());
	EXPECT_FALSE(GYelkPanelOpen);
	EXPECT_FALSE(Loop.GetWorld()->GetFirstPlayerController()->bShowMouseCursor);
}

TEST_F(DebugPanel, GravityPresetsStepAndRestartTheRace)
{
	SYelkDebugPanel* Panel = Open(TEXT("YelkGravity=5"));
	ASSERT_NE(Panel, nullptr);
	const int32 Gravity = Row(*Panel, TEXT("debug.gravity"));
	EXPECT_EQ(Value(*Panel, Gravity), FString(TEXT("5.00 m/s\u00b2")));
	Loop.Run(30, 1.0f / 60.0f);
	const int32 FrameBefore = Actor->Car->Sim->GetTelemetry().Frame;
	ASSERT_GT(FrameBefore, 5);

	// No preset matches 5: a step up goes to the one after the default.
	Panel->StepRow(Gravity, +1);
	EXPECT_EQ(GYelkGravity, 9.81);
	EXPECT_EQ(Value(*Panel, Gravity), FYelkLoc::Text(TEXT("debug.grav_earth")));
	EXPECT_LT(Actor->Car->Sim->GetTelemetry().Frame, FrameBefore);
	TSharedPtr<FJsonObject> Options;
	ASSERT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Actor->Car->OptionsJson), Options));
	EXPECT_EQ(Options->GetNumberField(TEXT("grav")), 9.81);
	EXPECT_TRUE(Logged(TEXT("panel: gravity 9.81")));

	GYelkGravity = 5.0;
	Panel->StepRow(Gravity, -1);
	EXPECT_EQ(GYelkGravity, 24.8);
	// Back to the simulation's own gravity: "grav" leaves the options.
	Panel->StepRow(Gravity, +1);
	EXPECT_EQ(GYelkGravity, 0.0);
	EXPECT_FALSE(Actor->Car->OptionsJson.Contains(TEXT("grav")));
}

TEST_F(DebugPanel, TrailerLoadStepsHitchesAndDropsTheTrailer)
{
	SYelkDebugPanel* Panel = Open(TEXT("YelkTrailer=800"));
	ASSERT_NE(Panel, nullptr);
	const int32 Trailer = Row(*Panel, TEXT("debug.trailer"));
	ASSERT_TRUE(Panel->GetRows()[Trailer].bSelectable);
	EXPECT_EQ(Value(*Panel, Trailer), FString(TEXT("800 kg")));
	Loop.Run(30, 1.0f / 60.0f);
	const int32 FrameBefore = Actor->Car->Sim->GetTelemetry().Frame;
	ASSERT_GT(FrameBefore, 5);

	// A step up takes the next load, restarts the race and tows it.
	Panel->StepRow(Trailer, +1);
	EXPECT_EQ(UYelkTrailerComponent::GetTrailerLoadKg(), 1500.0);
	EXPECT_EQ(Value(*Panel, Trailer), FString(TEXT("1500 kg")));
	EXPECT_LT(Actor->Car->Sim->GetTelemetry().Frame, FrameBefore);
	EXPECT_TRUE(Logged(TEXT("panel: trailer 1500 kg")));
	TSharedPtr<FJsonObject> Options;
	ASSERT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Actor->Car->OptionsJson), Options));
	EXPECT_EQ(Options->GetNumberField(TEXT("trl")), 1500.0);
	Loop.Run(3, 1.0f / 60.0f);
	FYelkTrailerState State;
	ASSERT_TRUE(Actor->Car->Sim->GetTrailerState(State));
	EXPECT_EQ(State.CargoKg, 1500.0);

	// Down through the list to no load: "trl" leaves and the trailer with it.
	Panel->StepRow(Trailer, -1);
	Panel->StepRow(Trailer, -1);
	EXPECT_EQ(Value(*Panel, Trailer), FString(TEXT("300 kg")));
	Panel->StepRow(Trailer, -1);
	Panel->StepRow(Trailer, -1);
	EXPECT_EQ(Value(*Panel, Trailer), FYelkLoc::Text(TEXT("debug.off")));
	EXPECT_FALSE(Actor->Car->OptionsJson.Contains(TEXT("trl")));
	Loop.Run(3, 1.0f / 60.0f);
	EXPECT_FALSE(Actor->Car->Sim->GetTrailerState(State) && State.bValid);
	// Below none the list wraps to its heaviest load.
	Panel->StepRow(Trailer, -1);
	EXPECT_EQ(Value(*Panel, Trailer), FString(TEXT("30000 kg")));
}

TEST_F(DebugPanel, RowsThatCannotBeUsedAreDrawnFaded)
{
	SYelkDebugPanel* Panel = Open();
	ASSERT_NE(Panel, nullptr);
	int32 Dimmed = 0;
	for (const FYelkDebugRow& R : Panel->GetRows())
	{
		ASSERT_TRUE(R.Widget.IsValid()) << R.Label.ToUtf8();
		// Section headers are no rows to use and keep their full colour.
		const float Expected = R.bSelectable || R.bHeader ? 1.0f : 0.45f;
		EXPECT_EQ(R.Widget->GetRenderOpacity(), Expected) << R.Label.ToUtf8();
		Dimmed += R.bSelectable || R.bHeader ? 0 : 1;
	}
	EXPECT_GT(Dimmed, 0);
	EXPECT_EQ(Panel->GetRows()[Row(*Panel, TEXT("debug.damage"))].Widget->GetRenderOpacity(), 0.45f);
}

TEST_F(DebugPanel, VolumesWeatherAndPaintStepWithinTheirRanges)
{
	SYelkDebugPanel* Panel = Open();
	ASSERT_NE(Panel, nullptr);
	IConsoleVariable* Master = IConsoleManager::Get().FindConsoleVariable(TEXT("yelk.Vol.Master"));
	ASSERT_NE(Master, nullptr);
	const int32 Volume = Row(*Panel, TEXT("debug.vol_master"));
	const struct
	{
		const TCHAR* Start;
		int32 Delta;
		float Expected;
		const TCHAR* Shown;
	} Cases[] = {{TEXT("0.98"), +1, 1.0f, TEXT("100 %")}, {TEXT("1"), +1, 1.0f, TEXT("100 %")}, {TEXT("0.02"), -1, 0.0f, TEXT("0 %")},
		{TEXT("0.5"), -1, 0.45f, TEXT("45 %")}};
	for (const auto& Case : Cases)
	{
		Master->Set(Case.Start);
		Panel->StepRow(Volume, Case.Delta);
		EXPECT_NEAR(Master->GetFloat(), Case.Expected, 1e-6) << FString(Case.Start).ToUtf8();
		EXPECT_EQ(Value(*Panel, Volume), FString(Case.Shown)) << FString(Case.Start).ToUtf8();
	}

	const int32 Rain = Panel->FindRow(FYelkLoc::Text(TEXT("debug.rain"), TEXT("Rain")));
	ASSERT_NE(Rain, INDEX_NONE);
	FYelkSettings::Get().SetValue(TEXT("rain"), 95.0, Loop.GetWorld());
	Panel->StepRow(Rain, +1);
	EXPECT_EQ(FYelkSettings::Get().GetValue(TEXT("rain")), 100.0);
	EXPECT_EQ(Value(*Panel, Rain), FString(TEXT("100 %")));

	const int32 Paint = Row(*Panel, TEXT("debug.paint"));
	const FString Before = Value(*Panel, Paint);
	Panel->StepRow(Paint, +1);
	EXPECT_NE(Value(*Panel, Paint), Before);
	EXPECT_TRUE(Logged(TEXT("panel: paint")));
}

TEST_F(DebugPanel, HourStepsInQuartersAndTimeOfDayCycles)
{
	SYelkDebugPanel* Panel = Open();
	ASSERT_NE(Panel, nullptr);
	AYelkEnvironment* Env = nullptr;
	for (TActorIterator<AYelkEnvironment> It(Loop.GetWorld()); It; ++It)
	{
		Env = *It;
	}
	if (Env == nullptr)
	{
		GTEST_SKIP() << "the race level has no environment";
	}
	const int32 Hour = Row(*Panel, TEXT("debug.hour"));
	const int32 Time = Row(*Panel, TEXT("debug.time"));
	Env->SetTimeOfDay(EYelkTimeOfDay::Noon);
	const double Noon = std::floor(Env->ClockMinutesFor(EYelkTimeOfDay::Noon) / 15.0 + 0.5) * 15.0;
	Panel->StepRow(Hour, +1);
	EXPECT_EQ(Env->TimeOfDay, EYelkTimeOfDay::Clock);
	EXPECT_EQ(Env->ClockMinutes, float(Noon + 15.0));
	Env->ClockMinutes = 0.0f;
	Panel->StepRow(Hour, -1);
	EXPECT_EQ(Env->ClockMinutes, 1425.0f);
	EXPECT_EQ(Value(*Panel, Hour), FString(TEXT("23:45")));
	// From the clock, the named kinds: Noon up, Night down.
	Panel->StepRow(Time, +1);
	EXPECT_EQ(Env->TimeOfDay, EYelkTimeOfDay::Noon);
	Env->SetTimeOfDay(EYelkTimeOfDay::Clock);
	Panel->StepRow(Time, -1);
	EXPECT_EQ(Env->TimeOfDay, EYelkTimeOfDay::Night);
}

TEST_F(DebugPanel, DragBarMovesClampsAndCentres)
{
	SYelkDebugPanel* Panel = Open();
	ASSERT_NE(Panel, nullptr);
	FSlateApplication& App = FSlateApplication::Get();
	const FVector2D Screen = App.GetStandinViewportSize();
	// It opens in the top-right corner, clear of the radar and the version
	// label at the top left, and stays there while the window changes size.
	const FVector2D Start(Screen.X - 640.0 - 36.0, 56.0);
	EXPECT_EQ(GYelkPanelPosition, Start);
	App.SetStandinViewportSize(FVector2D(1280.0, 720.0));
	Loop.Run(1, 1.0f / 60.0f);
	EXPECT_EQ(GYelkPanelPosition, FVector2D(1280.0 - 640.0 - 36.0, 56.0));
	App.SetStandinViewportSize(Screen);
	Loop.Run(1, 1.0f / 60.0f);
	ASSERT_EQ(GYelkPanelPosition, Start);

	const FVector2D Grab = Start + FVector2D(200.0, 12.0);
	ASSERT_TRUE(App.ProcessMouseButtonDownEvent(FPointerEvent(Grab, Grab, EKeys::LeftMouseButton)));
	App.ProcessMouseMoveEvent(FPointerEvent(Grab + FVector2D(30, 20), Grab, EKeys::Invalid));
	EXPECT_EQ(GYelkPanelPosition, Start + FVector2D(30.0, 20.0));
	// Once dragged, it stays where it was put.
	Loop.Run(1, 1.0f / 60.0f);
	EXPECT_EQ(GYelkPanelPosition, Start + FVector2D(30.0, 20.0));
	// Far off the screen: the tick keeps 120 x 40 units of the panel on it.
	App.ProcessMouseMoveEvent(FPointerEvent(Grab + FVector2D(5000, 5000), Grab + FVector2D(30, 20), EKeys::Invalid));
	App.ProcessMouseButtonUpEvent(FPointerEvent(Grab + FVector2D(5000, 5000), Grab + FVector2D(5000, 5000), EKeys::LeftMouseButton));
	Loop.Run(1, 1.0f / 60.0f);
	EXPECT_EQ(GYelkPanelPosition, FVector2D(Screen.X - 120.0, Screen.Y - 40.0));
	// Moving without a press drags nothing.
	App.ProcessMouseMoveEvent(FPointerEvent(Grab, Grab + FVector2D(9, 9), EKeys::Invalid));
	EXPECT_EQ(GYelkPanelPosition, FVector2D(Screen.X - 120.0, Screen.Y - 40.0));

	// A double click centres the panel at the next tick.
	TSharedRef<SYelkDragBar> Bar = SNew(SYelkDragBar)[SNullWidget::NullWidget];
	EXPECT_TRUE(Bar->OnMouseButtonDoubleClick(FGeometry(), FPointerEvent()).IsEventHandled());
	Loop.Run(1, 1.0f / 60.0f);
	EXPECT_GT(GYelkPanelPosition.X, 0.0);
	EXPECT_LT(GYelkPanelPosition.X, Screen.X * 0.5);
	EXPECT_GE(GYelkPanelPosition.Y, 0.0);
	// The right button does not grab the bar.
	EXPECT_FALSE(Bar->OnMouseButtonDown(FGeometry(), FPointerEvent(Grab, Grab, EKeys::RightMouseButton)).IsEventHandled());
}

TEST_F(DebugPanel, CopyActionAndTheWayTheRowsBehaveWithoutTheirActor)
{
	SYelkDebugPanel* Panel = Open();
	ASSERT_NE(Panel, nullptr);
	Panel->ActivateRow(Row(*Panel, TEXT("debug.copy")));
	FString Clipboard;
	FPlatformApplicationMisc::ClipboardPaste(Clipboard);
	EXPECT_TRUE(Clipboard.StartsWith(TEXT("YELK UE DEBUG {")));
	EXPECT_EQ(Actor->GetMessage(), FYelkLoc::Format(TEXT("debug.copied"), {FString::FromInt(Clipboard.Len())}));
	EXPECT_TRUE(Logged(TEXT("panel: report copied")));
	// Out-of-range and unusable rows do nothing.
	Panel->ActivateRow(-1);
	Panel->ActivateRow(Panel->GetRows().Num());
	Panel->StepRow(Row(*Panel, TEXT("debug.freecam")), +1);

	// A panel whose actor went does nothing.
	const TSharedPtr<SYelkDebugPanel> Kept = Actor->GetPanel();
	Loop.Shutdown();
	ASSERT_EQ(Kept->GetActor(), nullptr);
	const int32 Mode = GYelkPhysViewMode;
	Kept->StepRow(Kept->FindRow(FYelkLoc::Text(TEXT("debug.phys_view"))), +1);
	EXPECT_EQ(GYelkPhysViewMode, Mode);
}
