// The debug panel's rows: six sections of view switches, scene, car, sound,
// core overrides and actions. Every row works through the panel's actor;
// rows whose feature is missing are dimmed and cannot be selected. Each
// action is written to the log, so a tester's session can be followed.
#include "Debug/YelkDebugActor.h"
#include "Debug/YelkDebugPanel.h"
#include "Debug/YelkDebugReport.h"
#include "Debug/YelkDebugState.h"

#include "Camera/YelkCameraRig.h"
#include "Car/YelkCarPaints.h"
#include "Car/YelkCarVisualComponent.h"
#include "Car/YelkTrailerComponent.h"
#include "Car/YelkWheelChoices.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "Environment/YelkEnvironment.h"
#include "GameData/YelkCatalog.h"
#include "GameFramework/HUD.h"
#include "GameFramework/PlayerController.h"
#include "HAL/IConsoleManager.h"
#include "Hud/YelkHUD.h"
#include "Input/YelkInputConfig.h"
#include "Kismet/GameplayStatics.h"
#include "Loc/YelkLoc.h"
#include "Misc/DateTime.h"
#include "Misc/Paths.h"
#include "Pawn/YelkCarPawn.h"
#include "Settings/YelkQuality.h"
#include "Settings/YelkSettings.h"
#include "YelkCoreLibrary.h"
#include "YelkSimulation.h"

#include <cmath>

DEFINE_LOG_CATEGORY_STATIC(LogYelkDebug, Log, All);

namespace
{
	// A gravity in m/s² and the localisation key of its name.
	struct FGravityPreset
	{
		double Value;
		const TCHAR* Name;
	};
	// The order here is the order in which the row cycles. The 0.0 entry carries the default label
	// and must stay first, as stepping starts there from a value outside the list.
	constexpr FGravityPreset GravityPresets[] = {{0.0, TEXT("debug.grav_default")}, {9.81, TEXT("debug.grav_earth")},
		{1.62, TEXT("debug.grav_moon")}, {3.71, TEXT("debug.grav_mars")}, {24.8, TEXT("debug.grav_jupiter")}};
	// Must equal the number of entries above: it bounds the search and is the modulus when
	// stepping.
	constexpr int32 NumGravityPresets = 5;
	// The first five kinds cycle; the clock kind is reached by the hour row.
	constexpr int32 NamedTimeKinds = 5;
	// Indexed by the numeric value of EYelkTimeOfDay, so the order must follow that enum, with the
	// clock kind last at index 5.
	const TCHAR* const TimeNames[] = {TEXT("env.time_sunrise"), TEXT("env.time_noon"), TEXT("env.time_afternoon"),
		TEXT("env.time_sunset"), TEXT("env.time_night"), TEXT("env.time_clock")};
	// Shown in place of a value when there is nothing to read, such as no environment or no
	// running race.
	const FString Dash = TEXT("\u2013");

	FString L(const TCHAR* Key) { return FYelkLoc::Text(Key); }
	FString OnOff(bool bOn) { return L(bOn ? TEXT("debug.on") : TEXT("debug.off")); }

	// The key name is read while the rows are built, so a later change of binding shows in the
	// note only after a rebuild.
	FString KeyNote(EYelkAction Action)
	{
		return FYelkLoc::Format(TEXT("debug.note_key"), {GetKeyDisplayName(FYelkInputConfig::Get().Bindings[int32(Action)].Key1)});
	}

	// Returns the first environment the iterator meets, or null without a world or an environment;
	// callers look it up again at each use instead of keeping the pointer.
	AYelkEnvironment* EnvironmentOf(UWorld* World)
	{
		if (World != nullptr)
		{
			for (TActorIterator<AYelkEnvironment> It(World); It; ++It)
			{
				return *It;
			}
		}
		return nullptr;
	}

	AHUD* HudOf(UWorld* World)
	{
		APlayerController* Controller = World != nullptr ? World->GetFirstPlayerController() : nullptr;
		return Controller != nullptr ? Controller->GetHUD() : nullptr;
	}

	// Callers follow Car->Sim without further checks once this is true, so the null tests must
	// stay ahead of IsRunning.
	bool RaceRuns(const AYelkDebugActor& Actor) { return Actor.Car != nullptr && Actor.Car->Sim != nullptr && Actor.Car->Sim->IsRunning(); }

	// The minute of the day the environment shows.
	double MinuteOfDay(const AYelkEnvironment& Env)
	{
		// ClockMinutes counts only under the Clock kind; for a named kind the minute is derived
		// from the kind itself.
		return Env.TimeOfDay == EYelkTimeOfDay::Clock ? Env.ClockMinutes : Env.ClockMinutesFor(Env.TimeOfDay);
	}

	// Finds the preset equal to the current gravity within a small tolerance. INDEX_NONE means a
	// value set from elsewhere, which the row then prints as a number.
	int32 GravityPresetIndex()
	{
		for (int32 I = 0; I < NumGravityPresets; ++I)
		{
			if (FMath::Abs(GravityPresets[I].Value - GYelkGravity) <= 0.000001)
			{
				return I;
			}
		}
		return INDEX_NONE;
	}

	// A "%d %%" value of a settings percentage, truncated.
	FString Percent(double Value) { return FString::Printf(TEXT("%d %%"), int32(Value)); }

	void AddViewSection(SYelkDebugPanel& Panel, AYelkDebugActor* Owner)
	{
		// The row functions outlive this call, so they hold the actor weakly and test it each time
		// they run.
		const TWeakObjectPtr<AYelkDebugActor> A = Owner;
		Panel.AddSection(L(TEXT("debug.sec_view")));
		Panel.AddRow(L(TEXT("debug.phys_view")), [] { return PhysViewModeName(GYelkPhysViewMode); },
			[A](int32 D) {
				if (A.Get() != nullptr)
				{
					// Adding 4 keeps the sum from going negative: mode 0 with a step of -1 gives
					// 3.
					A->SetPhysViewMode((GYelkPhysViewMode + D + 4) % 4);
					UE_LOG(LogYelkDebug, Log, TEXT("panel: physics view %d"), GYelkPhysViewMode);
				}
			},
			nullptr, KeyNote(EYelkAction::PhysView), true);
		// A switch ignores the direction, so Left, Right and Enter all flip it.
		Panel.AddRow(L(TEXT("debug.cg")), [] { return OnOff(GYelkShowCG); },
			[](int32) {
				GYelkShowCG = !GYelkShowCG;
				UE_LOG(LogYelkDebug, Log, TEXT("panel: centre of gravity %s"), GYelkShowCG ? TEXT("on") : TEXT("off"));
			},
			nullptr, L(TEXT("debug.note_cg")), true);
		Panel.AddRow(L(TEXT("debug.hud")),
			[A] {
				// The HUD is fetched at each read, so a HUD replaced during play is followed;
				// without one the row reads as off.
				AHUD* Hud = A.Get() != nullptr ? HudOf(A->GetWorld()) : nullptr;
				return OnOff(Hud != nullptr && Hud->bShowHUD);
			},
			[A](int32) {
				if (AHUD* Hud = A.Get() != nullptr ? HudOf(A->GetWorld()) : nullptr)
				{
					Hud->bShowHUD = !Hud->bShowHUD;
				}
			},
			nullptr, FString(), true);
		Panel.AddRow(L(TEXT("debug.text")), [] { return OnOff(GYelkDebugText); }, [](int32) { GYelkDebugText = !GYelkDebugText; },
			nullptr, KeyNote(EYelkAction::DebugText), true);
		// With no functions and bEnabled false this is only a faded label with its note; keys and
		// clicks pass it by.
		Panel.AddRow(L(TEXT("debug.freecam")), nullptr, nullptr, nullptr, L(TEXT("debug.note_freecam")), false);
	}

	void AddSceneSection(SYelkDebugPanel& Panel, AYelkDebugActor* Owner)
	{
		const TWeakObjectPtr<AYelkDebugActor> A = Owner;
		// Copied into the row functions below, so each runs its own fresh search through the
		// actor's world.
		auto Env = [A]() { return A.Get() != nullptr ? EnvironmentOf(A->GetWorld()) : nullptr; };
		Panel.AddSection(L(TEXT("debug.sec_scene")));
		Panel.AddRow(L(TEXT("debug.time")),
			[Env] {
				const AYelkEnvironment* E = Env();
				return E != nullptr ? L(TimeNames[FMath::Min(int32(E->TimeOfDay), 5)]) : Dash;
			},
			[Env](int32 D) {
				if (AYelkEnvironment* E = Env())
				{
					// The clock kind counts as 5 here, so from it a step right gives (5 + 1 + 5) %
					// 5 = 1, noon, and a step left gives 4, night.
					const int32 Kind = FMath::Min(int32(E->TimeOfDay), NamedTimeKinds);
					E->SetTimeOfDay(EYelkTimeOfDay((Kind + D + NamedTimeKinds) % NamedTimeKinds));
				}
			},
			nullptr, TEXT("T"), true);
		Panel.AddRow(L(TEXT("debug.hour")),
			[Env] {
				const AYelkEnvironment* E = Env();
				if (E == nullptr)
				{
					return Dash;
				}
				// Rounded to the nearest minute. 1439.7 becomes 1440, which the % 24 below shows
				// as 0:00 instead of 24:00.
				const int32 M = int32(std::floor(MinuteOfDay(*E) + 0.5));
				return FString::Printf(TEXT("%d:%02d"), (M / 60) % 24, M % 60);
			},
			[Env](int32 D) {
				AYelkEnvironment* E = Env();
				if (E == nullptr)
				{
					return;
				}
				// The first step from a named kind snaps to the quarter hour.
				const double M0 = E->TimeOfDay == EYelkTimeOfDay::Clock ? E->ClockMinutes
																		   : std::floor(E->ClockMinutesFor(E->TimeOfDay) / 15.0 + 0.5) * 15.0;
				// Adding a whole day keeps the fmod positive: 0:00 with a step of -1 gives 1425,
				// which is 23:45. A named kind at minute 1013 snaps to 1020, so one step right
				// gives 1035, or 17:15. The minute is stored before the kind changes, so Clock is
				// never set with the old minute.
				E->ClockMinutes = float(std::fmod(M0 + 15.0 * D + 1440.0, 1440.0));
				E->SetTimeOfDay(EYelkTimeOfDay::Clock);
			},
			nullptr, L(TEXT("debug.note_hour")), true);
		// The level stops at 0 and 3 and does not wrap round like the rows that cycle.
		Panel.AddRow(L(TEXT("debug.quality")), [] { return FString::FromInt(GetQualityLevel()); },
			[A](int32 D) {
				FYelkSettings::Get().ApplyQualityPreset(FMath::Clamp(GetQualityLevel() + D, 0, 3), A.Get() != nullptr ? A->GetWorld() : nullptr);
			},
			nullptr, L(TEXT("debug.note_reload")), true);
		Panel.AddSettingRow(L(TEXT("debug.clouds")), TEXT("clouds"), FString(), true);
		Panel.AddSettingRow(L(TEXT("debug.vegetation")), TEXT("vegetation"), L(TEXT("debug.note_reload")), false);
		Panel.AddSettingRow(L(TEXT("debug.flowers")), TEXT("flowers"), L(TEXT("debug.note_reload")), false);
		Panel.AddSettingRow(L(TEXT("debug.speed")), TEXT("speed"), FString(), false);
	}

	// Moves the design or the finish of the current car's wheels by Delta through the catalogue
	// and saves it. Does nothing without a running race, since the car's id comes from the
	// simulation.
	void StepWheel(AYelkDebugActor* Actor, int32 Delta, bool bDesign)
	{
		if (Actor == nullptr || !RaceRuns(*Actor))
		{
			return;
		}
		const FYelkCatalog& Catalog = FYelkCatalog::Get();
		// An empty list would make the modulus below zero. Both lists are required, whichever of
		// the two is stepped.
		if (Catalog.Designs.Num() == 0 || Catalog.Finishes.Num() == 0)
		{
			return;
		}
		const FString CarId = Actor->Car->Sim->GetCarId();
		FYelkWheelChoice Choice = GetWheelChoice(CarId);
		// A reference into the local Choice: only this field changes, and the other keeps its
		// value when the whole choice is saved.
		FString& Current = bDesign ? Choice.Design : Choice.Finish;
		const int32 Count = bDesign ? Catalog.Designs.Num() : Catalog.Finishes.Num();
		// A saved id that the catalogue does not know counts as the first entry, so a step right
		// from it gives the second.
		int32 Index = 0;
		for (int32 I = 0; I < Count; ++I)
		{
			if ((bDesign ? Catalog.Designs[I].Id : Catalog.Finishes[I].Id).Equals(Current, ESearchCase::IgnoreCase))
			{
				Index = I;
				break;
			}
		}
		Index = ((Index + Count + Delta) % Count + Count) % Count;
		Current = bDesign ? Catalog.Designs[Index].Id : Catalog.Finishes[Index].Id;
		SaveWheelChoices(CarId, Choice);
	}

	void AddCarSection(SYelkDebugPanel& Panel, AYelkDebugActor* Owner)
	{
		const TWeakObjectPtr<AYelkDebugActor> A = Owner;
		// The number of colours of the running car, or -1 when no race runs or the catalogue lacks
		// the car; callers must tell -1 from a real 0.
		auto PaintCount = [A]() -> int32 {
			const FYelkCarInfo* Info = A.Get() != nullptr && RaceRuns(*A) ? FYelkCatalog::Get().FindCar(A->Car->Sim->GetCarId()) : nullptr;
			return Info != nullptr ? Info->Colors.Num() : -1;
		};
		Panel.AddSection(L(TEXT("debug.sec_car")));
		Panel.AddRow(L(TEXT("debug.paint")),
			[PaintCount] {
				const int32 N = PaintCount();
				return FString::Printf(TEXT("%d / %d"), GetCarPaintChoice() + 1, N < 0 ? 1 : FMath::Max(N, 1));
			},
			[A, PaintCount](int32 D) {
				const int32 N = PaintCount();
				// Never zero, so the modulus below is valid. With 4 colours, choice 3 and a step
				// of +1 give (4 + 3 + 1) % 4 = 0; an unknown count cycles through 7.
				const int32 C = N < 0 ? 7 : FMath::Clamp(N, 1, 7);
				SetCarPaintChoice(((C + GetCarPaintChoice() + D) % C + C) % C);
				UE_LOG(LogYelkDebug, Log, TEXT("panel: paint %d"), GetCarPaintChoice());
				if (AYelkDebugActor* Actor = A.Get(); Actor != nullptr && Actor->Car != nullptr)
				{
					// The choice is stored above even when there is no car; the repaint follows
					// only if the car has a visual component.
					if (UYelkCarVisualComponent* Visual = Actor->Car->FindComponentByClass<UYelkCarVisualComponent>())
					{
						Visual->ReapplyPaint();
					}
				}
			},
			nullptr, TEXT("yelk.CarPaint"), true);
		// Decided once while the rows are built: a catalogue without designs dims both wheel rows
		// and replaces their note.
		const bool bWheels = FYelkCatalog::Get().Designs.Num() > 0;
		const FString WheelNote = L(bWheels ? TEXT("debug.note_reload") : TEXT("debug.note_missing"));
		Panel.AddRow(L(TEXT("debug.wheels")),
			[A] { return A.Get() != nullptr && RaceRuns(*A) ? GetWheelChoice(A->Car->Sim->GetCarId()).Design : Dash; },
			[A](int32 D) { StepWheel(A.Get(), D, true); }, nullptr, WheelNote, bWheels);
		Panel.AddRow(L(TEXT("debug.wheel_finish")),
			[A] { return A.Get() != nullptr && RaceRuns(*A) ? GetWheelChoice(A->Car->Sim->GetCarId()).Finish : Dash; },
			[A](int32 D) { StepWheel(A.Get(), D, false); }, nullptr, WheelNote, bWheels);
	}

	void AddCoreSection(SYelkDebugPanel& Panel, AYelkDebugActor* Owner)
	{
		const TWeakObjectPtr<AYelkDebugActor> A = Owner;
		Panel.AddSection(L(TEXT("debug.sec_core")));
		Panel.AddRow(L(TEXT("debug.gravity")),
			[] {
				const int32 I = GravityPresetIndex();
				return I != INDEX_NONE ? L(GravityPresets[I].Name) : FString::Printf(TEXT("%.2f m/s\u00b2"), GYelkGravity);
			},
			[A](int32 D) {
				// A gravity outside the presets counts as index 0, so a step right gives 9.81 and
				// a step left wraps to 24.8.
				const int32 I = FMath::Max(GravityPresetIndex(), 0);
				GYelkGravity = GravityPresets[(I + D + NumGravityPresets) % NumGravityPresets].Value;
				UE_LOG(LogYelkDebug, Log, TEXT("panel: gravity %g m/s2"), GYelkGravity);
				if (A.Get() != nullptr)
				{
					// The global must hold the new value before the restart begins, so this comes
					// last.
					A->RestartWithOptions(true);
				}
			},
			nullptr, L(TEXT("debug.note_gravity")), true);
		Panel.AddRow(L(TEXT("debug.trailer")),
			[] { return UYelkTrailerComponent::FormatTrailerLoad(UYelkTrailerComponent::GetTrailerLoadKg()); },
			[A](int32 D) {
				// StepTrailerLoad picks the next load from the current one and the direction; the
				// row sets no limits of its own.
				UYelkTrailerComponent::SetTrailerLoadKg(
					UYelkTrailerComponent::StepTrailerLoad(UYelkTrailerComponent::GetTrailerLoadKg(), D));
				UE_LOG(LogYelkDebug, Log, TEXT("panel: trailer %.0f kg"), UYelkTrailerComponent::GetTrailerLoadKg());
				// The restart hands the new load to the simulation, which
				// hitches or drops the trailer with it.
				if (A.Get() != nullptr)
				{
					A->RestartWithOptions(true);
				}
			},
			nullptr, L(TEXT("debug.note_trailer_kg")), true);
		Panel.AddRow(L(TEXT("debug.damage")), nullptr, nullptr, nullptr, L(TEXT("debug.note_damage")), false);
		Panel.AddRow(L(TEXT("debug.carparams")), nullptr, nullptr, nullptr, L(TEXT("debug.note_carparams")), false);
		for (const TCHAR* Key : {TEXT("rain"), TEXT("snow")})
		{
			const FString LabelKey = FString(TEXT("debug.")) + Key;
			// The row functions capture this FName by value, since the loop's variables are gone
			// when they run.
			const FName Option(Key);
			Panel.AddRow(FYelkLoc::Text(*LabelKey, FCString::Strcmp(Key, TEXT("rain")) == 0 ? TEXT("Rain") : TEXT("Snow")),
				[Option] { return Percent(FYelkSettings::Get().GetValue(Option)); },
				[A, Option](int32 D) {
					// Ten points a step, stopping at the ends: 95 goes to 100, and 0 stays at 0 on
					// a step left.
					const double V = FMath::Clamp(FYelkSettings::Get().GetValue(Option) + 10.0 * D, 0.0, 100.0);
					FYelkSettings::Get().SetValue(Option, V, A.Get() != nullptr ? A->GetWorld() : nullptr);
				},
				nullptr, FYelkLoc::Text(TEXT("debug.note_weather"), TEXT("looks only (wet road, puddles, flakes) \u2013 grip is unchanged")), true);
		}
	}

	void SaveReplayFromPanel(AYelkDebugActor& Actor)
	{
		if (!RaceRuns(Actor))
		{
			Actor.SetMessage(L(TEXT("debug.no_race")));
			return;
		}
		const FString Dir = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Replays"));
		// Only the time of day goes into the name: a save at 14:05:09 gives YK140509. Both files
		// of the replay share this stem.
		const FString Stem = FDateTime::Now().ToString(TEXT("YK%H%M%S"));
		const FString Base = FPaths::Combine(Dir, Stem);
		FString Error;
		if (Actor.Car->Sim->SaveReplay(Base + TEXT(".RPL"), Base + TEXT(".RPX"), Error))
		{
			Actor.SetMessage(FYelkLoc::Format(TEXT("replay.saved"), {Base}));
		}
		else
		{
			Actor.SetMessage(Error);
		}
		// The message holds either the saved path or the error by now, so one log line serves both
		// outcomes.
		UE_LOG(LogYelkDebug, Log, TEXT("panel: save replay %s"), *Actor.GetMessage());
	}

	// Runs the check within the click, so the panel does not respond until it returns. The message
	// shows the verdict and at most the first 600 characters of the report.
	void RunReferenceCheckFromPanel(AYelkDebugActor& Actor)
	{
		FString Report;
		const bool bOk = UYelkCoreLibrary::RunReferenceReplays(Report);
		Actor.SetMessage(L(bOk ? TEXT("replay.check_ok") : TEXT("replay.check_fail")) + TEXT("\n") + Report.Left(600));
		UE_LOG(LogYelkDebug, Log, TEXT("panel: reference check %s"), bOk ? TEXT("passed") : TEXT("failed"));
	}

	void ReloadLevelFromPanel(AYelkDebugActor& Actor)
	{
		UE_LOG(LogYelkDebug, Log, TEXT("panel: reload level"));
		UGameplayStatics::SetGamePaused(&Actor, false);
		// The level's name is taken without the prefix that play-in-editor adds, and the last
		// argument makes the travel absolute, so options of the current level are not carried
		// over.
		UGameplayStatics::OpenLevel(&Actor, FName(*UGameplayStatics::GetCurrentLevelName(&Actor, true)), true);
	}

	void AddActionsSection(SYelkDebugPanel& Panel, AYelkDebugActor* Owner)
	{
		const TWeakObjectPtr<AYelkDebugActor> A = Owner;
		// Makes a row with only a Click, which the panel draws in bold and without arrows. Panel
		// is captured by reference because this helper runs only inside this function; the stored
		// row function keeps just the weak actor and the plain function pointer.
		auto Button = [&Panel, A](const TCHAR* Label, const FString& Note, void (*Action)(AYelkDebugActor&)) {
			Panel.AddRow(L(Label), nullptr, nullptr,
				[A, Action] {
					if (AYelkDebugActor* Actor = A.Get())
					{
						Action(*Actor);
					}
				},
				Note, true);
		};
		Panel.AddSection(L(TEXT("debug.sec_actions")));
		Button(TEXT("debug.copy"), L(TEXT("debug.note_copy")), [](AYelkDebugActor& Actor) {
			CopyDebugDump(&Actor);
			UE_LOG(LogYelkDebug, Log, TEXT("panel: report copied"));
		});
		Button(TEXT("debug.save_replay"), KeyNote(EYelkAction::ReplaySave), SaveReplayFromPanel);
		Button(TEXT("debug.run_refs"), KeyNote(EYelkAction::ReplayCheck), RunReferenceCheckFromPanel);
		Button(TEXT("debug.reload"), L(TEXT("debug.note_reload_btn")), ReloadLevelFromPanel);
		Button(TEXT("debug.close"), TEXT("Esc"), [](AYelkDebugActor& Actor) { Actor.ClosePanel(); });
	}
}

void SYelkDebugPanel::AddSettingRow(const FString& Label, const TCHAR* OptionKey, const FString& Note, bool bRefreshLighting)
{
	const FName Key(OptionKey);
	if (FYelkSettings::Get().FindOption(Key) == nullptr)
	{
		// A missing option still gets its row, so the tester sees that it exists but cannot be
		// used. The caller's note gives way to the missing note.
		AddRow(Label, nullptr, nullptr, nullptr, FYelkLoc::Text(TEXT("debug.note_missing")), false);
		return;
	}
	// Copied to a local so that the lambdas hold the weak actor and not the panel itself.
	const TWeakObjectPtr<AYelkDebugActor> A = Actor;
	AddRow(Label,
		[Key] {
			// Searched by key at each read, so no pointer into the settings is kept between reads.
			const FYelkOptionDef* Row = FYelkSettings::Get().FindOption(Key);
			return Row != nullptr ? FYelkSettings::Get().GetOptionValueText(*Row) : Dash;
		},
		[A, Key, bRefreshLighting](int32 D) {
			UWorld* World = A.Get() != nullptr ? A->GetWorld() : nullptr;
			FYelkSettings::Get().StepValue(Key, D, true, World);
			if (AYelkEnvironment* Env = bRefreshLighting ? EnvironmentOf(World) : nullptr)
			{
				// Sets the kind that is already set: the time does not change, the call is made
				// only for its effect on the environment. Rows added with bRefreshLighting false
				// skip it.
				Env->SetTimeOfDay(Env->TimeOfDay);
			}
		},
		nullptr, Note, true);
}

void SYelkDebugPanel::AddConsoleVariableRow(const FString& Label, const TCHAR* VariableName)
{
	// Copied into an FString that the lambdas own, so they do not depend on the caller's pointer.
	const FString Name = VariableName;
	AddRow(Label,
		[Name] {
			// Looked up by name at each use, so a variable registered after the panel was built
			// still works; until then the row shows the dash.
			IConsoleVariable* V = IConsoleManager::Get().FindConsoleVariable(*Name);
			return V != nullptr ? FString::Printf(TEXT("%d %%"), int32(std::floor(V->GetFloat() * 100.0 + 0.5))) : Dash;
		},
		[Name](int32 D) {
			IConsoleVariable* V = IConsoleManager::Get().FindConsoleVariable(*Name);
			if (V == nullptr)
			{
				return;
			}
			// Steps of 5 %, on the grid of twentieths, within 0..1.
			const double Value = FMath::Clamp(std::floor(double(V->GetFloat()) * 20.0 + D + 0.5) * 0.05, 0.0, 1.0);
			// From 0.35, a step right gives floor(7 + 1 + 0.5) = 8 twentieths, written as 0.4. A
			// value off the grid lands on it: 0.33 goes to 0.4 on the right and 0.3 on the left.
			V->Set(*FString::Printf(TEXT("%g"), Value));
		},
		nullptr, Name, true);
}

// The order of the calls is the order on the screen. The panel's actor must be set first, as the
// rows take their weak pointers from it; with none, they are built all the same and do nothing.
void BuildDebugPanelContent(SYelkDebugPanel& Panel)
{
	AYelkDebugActor* Owner = Panel.GetActor();
	// Clearing first means a second call replaces the rows instead of doubling them.
	Panel.ClearRows();
	AddViewSection(Panel, Owner);
	AddSceneSection(Panel, Owner);
	AddCarSection(Panel, Owner);
	Panel.AddSection(FYelkLoc::Text(TEXT("debug.sec_sound")));
	Panel.AddConsoleVariableRow(FYelkLoc::Text(TEXT("debug.vol_master")), TEXT("yelk.Vol.Master"));
	Panel.AddConsoleVariableRow(FYelkLoc::Text(TEXT("debug.vol_engine")), TEXT("yelk.Vol.Engine"));
	Panel.AddConsoleVariableRow(FYelkLoc::Text(TEXT("debug.vol_sfx")), TEXT("yelk.Vol.Sfx"));
	Panel.AddConsoleVariableRow(FYelkLoc::Text(TEXT("debug.vol_music")), TEXT("yelk.Vol.Music"));
	AddCoreSection(Panel, Owner);
	AddActionsSection(Panel, Owner);
}
