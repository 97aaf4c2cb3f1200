/*
 * Turns a compile-time table of rows into the option list of the settings object, and turns rows
 * and their values into the text shown to the player. BuildOptionTable walks the table, appends
 * each row, fills in its range or items, some of them asked from the running system, and then
 * stores each row's default as its value. The order matters, since the language list changes its
 * row's default while items are added. The text functions derive language keys from a row's tab,
 * key, section and item index and pass the English text as the fallback. CollectOptionTextKeys
 * builds its list with the same key helpers, so lookups and the collected list have to be changed
 * together.
 */
#include "Settings/YelkOptionTable.h"

#include "Settings/YelkIniText.h"
#include "Loc/YelkLoc.h"

#include "GenericPlatform/GenericApplication.h"
#include "RHI.h"

#include <cmath>
#include <initializer_list>

namespace
{
	// Short aliases that keep each table row readable. They are plain constants of the enum types,
	// so the table stays a constant expression.
	constexpr auto Toggle = EYelkOptionKind::Toggle;
	constexpr auto Choice = EYelkOptionKind::Choice;
	constexpr auto Number = EYelkOptionKind::Number;
	constexpr auto Action = EYelkOptionKind::Action;
	constexpr auto Info = EYelkOptionKind::Info;
	constexpr auto Core = EYelkOptionScope::Core;
	constexpr auto Engine = EYelkOptionScope::Engine;
	constexpr auto Game = EYelkOptionScope::Game;
	constexpr auto Inert = EYelkOptionScope::Inert;
	// On and Off fill the bEnabled column of the table, not the value of a toggle; the value is
	// the number in front of them. "0.0, On" is an enabled row whose default is off.
	constexpr bool On = true;
	constexpr bool Off = false;

	void SetRange(FYelkOptionDef& Row, double Min, double Max, double Step, const TCHAR* UnitNote)
	{
		Row.Min = Min;
		Row.Max = Max;
		Row.Step = Step;
		Row.UnitNote = UnitNote;
	}

	// Adds a name and its number together, which keeps both arrays equally long so that one index
	// serves both. ValueIndex relies on that. Max is moved to the new last index each time.
	void AddItem(FYelkOptionDef& Row, const FString& Name, double Value)
	{
		Row.ValueNames.Add(Name);
		Row.ValueNumbers.Add(Value);
		Row.Max = static_cast<double>(Row.ValueNames.Num() - 1);
	}

	// The known languages by native name; the default is the position of the
	// current language (0 when it is not in the list).
	void AddLanguageItems(FYelkOptionDef& Row)
	{
		// Only names are added, no numbers, so the stored value of this row is the position in the
		// list and ValueIndex takes its rounding path.
		const TArray<FString> Codes = FYelkLoc::AvailableLanguages();
		const FString Current = FYelkLoc::CurrentLanguage();
		for (int32 Index = 0; Index < Codes.Num(); ++Index)
		{
			Row.ValueNames.Add(FYelkLoc::LanguageName(Codes[Index]));
			// The test for 0.0 makes the first match win. With the codes cs, en, de and the
			// current language "EN", Default becomes 1; a match at position 0 leaves it at 0.
			if (Codes[Index].Equals(Current, ESearchCase::IgnoreCase) && Row.Default == 0.0)
			{
				Row.Default = static_cast<double>(Index);
			}
		}
		// An empty list gives Max 0 and not -1, so the range does not turn upside down.
		Row.Max = static_cast<double>(Row.ValueNames.Num() > 0 ? Row.ValueNames.Num() - 1 : 0);
	}

	// "Desktop", then the fullscreen sizes of at least 1024 x 720, each once,
	// ascending by width, then height; the value of a size is
	// width x 10000 + height.
	void AddResolutionItems(FYelkOptionDef& Row)
	{
		// Desktop has the number 0, which no real size can produce, and being added before the
		// sizes it is item 0. IsItemLocalised depends on that position.
		AddItem(Row, TEXT("Desktop"), 0.0);
		struct FSize
		{
			int64 Width;
			int64 Height;
		};
		TArray<FSize> Sizes;
		FScreenResolutionArray Modes;
		// The second argument asks for modes without regard to refresh rate. The bKnown test still
		// drops a width and height pair that is reported more than once.
		if (RHIGetAvailableResolutions(Modes, true))
		{
			for (const FScreenResolutionRHI& Mode : Modes)
			{
				const FSize Size{ static_cast<int64>(Mode.Width), static_cast<int64>(Mode.Height) };
				const bool bKnown = Sizes.ContainsByPredicate(
					[&Size](const FSize& Known) { return Known.Width == Size.Width && Known.Height == Size.Height; });
				if (Size.Width > 1023 && Size.Height > 719 && !bKnown)
				{
					Sizes.Add(Size);
				}
			}
		}
		// Reached when the query fails and also when each reported mode is below the minimum, so
		// the row offers some sizes besides Desktop in either case.
		if (Sizes.Num() == 0)
		{
			Sizes = { { 1280, 720 }, { 1600, 900 }, { 1920, 1080 }, { 2560, 1440 }, { 3840, 2160 } };
		}
		// Width decides and height breaks ties: 1920 × 1080 comes before 1920 × 1200, and both
		// before 2560 × 1440.
		Sizes.StableSort([](const FSize& A, const FSize& B) {
			return A.Width != B.Width ? A.Width < B.Width : A.Height < B.Height;
		});
		for (const FSize& Size : Sizes)
		{
			// 1920 × 1080 is stored as 19201080. Dividing by 10000 gives the width back and the
			// remainder is the height, which holds while heights stay below 10000.
			AddItem(Row, FString::Printf(TEXT("%lld × %lld"), static_cast<long long>(Size.Width), static_cast<long long>(Size.Height)),
				static_cast<double>(Size.Width) * 10000.0 + static_cast<double>(Size.Height));
		}
	}

	// "Current", then "<n>: <name>" per monitor, " (primary)" behind the
	// primary one. The value is the item index.
	void AddMonitorItems(FYelkOptionDef& Row)
	{
		// Takes index 0, so the monitor at position Index of the metrics becomes item Index + 1.
		// That is also the number printed before its name.
		Row.ValueNames.Add(TEXT("Current"));
		FDisplayMetrics Metrics;
		FDisplayMetrics::RebuildDisplayMetrics(Metrics);
		for (int32 Index = 0; Index < Metrics.MonitorInfo.Num(); ++Index)
		{
			const FMonitorInfo& Monitor = Metrics.MonitorInfo[Index];
			Row.ValueNames.Add(FString::Printf(TEXT("%d: %s%s"), Index + 1, *Monitor.Name,
				Monitor.bIsPrimary ? TEXT(" (primary)") : TEXT("")));
		}
		Row.Max = static_cast<double>(Row.ValueNames.Num() - 1);
	}

	// 20 to 500 Hz in steps of 10, then to 1150 Hz in steps of 50: 62 rates.
	void AddRateItems(FYelkOptionDef& Row)
	{
		// The step is chosen from the current rate: 490 goes to 500, and 500 goes to 550. That
		// makes 49 rates up to 500 and 13 above it; the default 1000 lands on item 58.
		for (int32 Rate = 20; Rate <= 1150; Rate += (Rate < 500 ? 10 : 50))
		{
			AddItem(Row, FString::Printf(TEXT("%d Hz"), Rate), static_cast<double>(Rate));
		}
	}

	// ASCII letters to lower case, everything else kept.
	FString AsciiLower(const FString& Text)
	{
		// FName compares without regard to case and may hand back another spelling of the same
		// name. Lowering the letters gives language keys one fixed form, so "loadReplay" yields
		// "loadreplay".
		FString Result = Text;
		for (TCHAR& C : Result)
		{
			if (C >= 'A' && C <= 'Z')
			{
				C = static_cast<TCHAR>(C - 'A' + 'a');
			}
		}
		return Result;
	}

	FString KeyPrefix(const FYelkOptionDef& Row)
	{
		// Rows of the graphics tab have keys under "gpu.", those of all other tabs under
		// "options.". Moving a row into or out of tab 1 therefore changes its language keys.
		return Row.Tab == 1 ? FString(TEXT("gpu.")) : FString(TEXT("options."));
	}

	FString SectionKey(const FYelkOptionDef& Row)
	{
		// Keeps ASCII letters and digits only, in lower case: "Graphics card" on tab 1 becomes
		// "gpu.sec.graphicscard". Section names that differ just in spaces or punctuation share
		// one key within the same prefix.
		FString Reduced;
		for (TCHAR C : Row.Section)
		{
			if ((C >= 'a' && C <= 'z') || (C >= '0' && C <= '9'))
			{
				Reduced.AppendChar(C);
			}
			else if (C >= 'A' && C <= 'Z')
			{
				Reduced.AppendChar(static_cast<TCHAR>(C - 'A' + 'a'));
			}
		}
		return KeyPrefix(Row) + TEXT("sec.") + Reduced;
	}

	FString ItemKey(const FYelkOptionDef& Row, int32 Index)
	{
		// Appends the item's position to the label key, so the fifth preset is "gpu.preset.4".
		// Reordering a row's names shifts their translations with the positions.
		return FString::Printf(TEXT("%s.%d"), *GetOptionLabelKey(Row), Index);
	}

	// Whether item Index of Row is shown through the language tables.
	bool IsItemLocalised(const FYelkOptionDef& Row, int32 Index)
	{
		// Language names are shown in their own language and rates are a number with a unit, so
		// neither goes through the tables.
		if (Row.Key == FName(TEXT("language")) || Row.Key == FName(TEXT("hz")))
		{
			return false;
		}
		// In these rows only item 0 is a word: "Current", "Desktop" or "Unlimited". The rest are
		// numbers or text from the system, for which no fixed key could be prepared.
		if (Row.Key == FName(TEXT("monitor")) || Row.Key == FName(TEXT("resolution")) || Row.Key == FName(TEXT("fpsLimit")))
		{
			return Index == 0;
		}
		return true;
	}

	FString Localised(const FString& Key, const FString& Default)
	{
		return FYelkLoc::Text(*Key, *Default);
	}

	// Where a row's items come from: none, the fixed names of the table, or a
	// list the running system gives when the table is built.
	enum class EItemSource : uint8
	{
		// AddRow switches on this value. For a source other than Fixed it ignores the spec's Names
		// and Numbers.
		None,
		Fixed,
		Languages,
		Resolutions,
		Monitors,
		Rates,
	};

	// Size of the fixed arrays in each spec, set by the longest rows, "fpsLimit" and "crash", with
	// six items each. A row with more names needs a larger value here.
	constexpr int32 MaxFixedItems = 6;

	// One row of the option table as data. A Choice row's Max becomes the
	// index of its last item when the items are added.
	struct FOptionRowSpec
	{
		int32 Tab = 0;
		// The text members point at string literals, which live as long as the program. AddOption
		// and AddRow turn them into FStrings when the table is built.
		const TCHAR* Section = TEXT("");
		const TCHAR* Key = TEXT("");
		const TCHAR* Label = TEXT("");
		const TCHAR* Hint = TEXT("");
		EYelkOptionKind Kind = EYelkOptionKind::Toggle;
		EYelkOptionScope Scope = EYelkOptionScope::Inert;
		double Default = 0.0;
		bool bEnabled = true;
		// Says that Min, Max, Step and UnitNote were given on purpose. Without it AddRow leaves
		// the range of the new option as it is and does not copy the defaults below.
		bool bRange = false;
		double Min = 0.0;
		double Max = 1.0;
		double Step = 1.0;
		const TCHAR* UnitNote = TEXT("");
		EItemSource Items = EItemSource::None;
		const TCHAR* Names[MaxFixedItems] = {};
		int32 NameCount = 0;
		// Optional values that belong to Names at the same index. A NumberCount of 0 means the
		// value of an item is its index.
		double Numbers[MaxFixedItems] = {};
		int32 NumberCount = 0;

		// Like the other With functions it returns a changed copy, so calls can be chained inside
		// the constant table and the receiver stays as it was.
		constexpr FOptionRowSpec WithRange(double InMin, double InMax, double InStep, const TCHAR* InUnitNote) const
		{
			FOptionRowSpec Spec = *this;
			Spec.bRange = true;
			Spec.Min = InMin;
			Spec.Max = InMax;
			Spec.Step = InStep;
			Spec.UnitNote = InUnitNote;
			return Spec;
		}
		constexpr FOptionRowSpec WithNames(std::initializer_list<const TCHAR*> InNames) const
		{
			FOptionRowSpec Spec = *this;
			Spec.Items = EItemSource::Fixed;
			for (const TCHAR* Name : InNames)
			{
				// The table is evaluated at compile time, so writing past MaxFixedItems stops the
				// build instead of overrunning the array at run time.
				Spec.Names[Spec.NameCount++] = Name;
			}
			return Spec;
		}
		constexpr FOptionRowSpec WithNumbers(std::initializer_list<double> InNumbers) const
		{
			// Leaves Items alone, so it has to be combined with WithNames for AddRow to read the
			// numbers. Give as many numbers as names and in the same order, since they are matched
			// by index alone.
			FOptionRowSpec Spec = *this;
			for (double Value : InNumbers)
			{
				Spec.Numbers[Spec.NumberCount++] = Value;
			}
			return Spec;
		}
		constexpr FOptionRowSpec WithItems(EItemSource Source) const
		{
			FOptionRowSpec Spec = *this;
			Spec.Items = Source;
			return Spec;
		}
	};

	// Takes the columns each row must state, in fixed order; range and items are added by the With
	// functions. Being constexpr, it lets the whole table be built without start-up code.
	constexpr FOptionRowSpec Row(int32 Tab, const TCHAR* Section, const TCHAR* Key, const TCHAR* Label, const TCHAR* Hint,
		EYelkOptionKind Kind, EYelkOptionScope Scope, double Default, bool bEnabled)
	{
		FOptionRowSpec Spec;
		Spec.Tab = Tab;
		Spec.Section = Section;
		Spec.Key = Key;
		Spec.Label = Label;
		Spec.Hint = Hint;
		Spec.Kind = Kind;
		Spec.Scope = Scope;
		Spec.Default = Default;
		Spec.bEnabled = bEnabled;
		return Spec;
	}

	// The 94 rows in display order.
	constexpr FOptionRowSpec OptionRows[] = {
	// Tab 0: the game
	Row(0, TEXT("Language"), TEXT("language"), TEXT("Language / Jazyk"), TEXT(""),
		Choice, Game, 0.0, On).WithItems(EItemSource::Languages),
	Row(0, TEXT("In the game"), TEXT("music"), TEXT("Music"), TEXT("title and menu music"),
		Toggle, Inert, 0.0, Off),
	Row(0, TEXT("In the game"), TEXT("sfx"), TEXT("Sound effects"), TEXT("engine, tyres and crashes"),
		Toggle, Inert, 0.0, Off),
	Row(0, TEXT("In the game"), TEXT("loadReplay"), TEXT("Load replay…"), TEXT("watch a saved replay (.rpl)"),
		Action, Game, 0.0, On),
	Row(0, TEXT("In the game"), TEXT("timeOfDay"), TEXT("Time of day"), TEXT("sun, sky and lights in the race"),
		Choice, Game, 2.0, On).WithNames({ TEXT("Sunrise"), TEXT("Noon"), TEXT("Afternoon"), TEXT("Sunset"), TEXT("Night") }),
	Row(0, TEXT("Speed"), TEXT("speed"), TEXT("Game speed"), TEXT("1× is the original"),
		Number, Game, 1.0, On).WithRange(0.5, 2.0, 0.05, TEXT("×")),
	Row(0, TEXT("Damage"), TEXT("dmgMode"), TEXT("Damage"), TEXT("dents, loose parts, broken glass, engine smoke"),
		Choice, Game, 1.0, On).WithNames({ TEXT("Off"), TEXT("Visual only"), TEXT("Realistic"), TEXT("Extreme") }),
	Row(0, TEXT("Damage"), TEXT("dmgRepair"), TEXT("Repair"), TEXT("when the car is fixed"),
		Choice, Game, 0.0, On).WithNames({ TEXT("On Re-Start"), TEXT("Never"), TEXT("Pit zone") }),
	Row(0, TEXT("Settings"), TEXT("defaults"), TEXT("Restore default settings"), TEXT("all tabs"),
		Action, Game, 0.0, On),

	// Tab 1: graphics
	Row(1, TEXT("Graphics card"), TEXT("gpuInfo"), TEXT("GPU"), TEXT(""),
		Info, Inert, 0.0, On),
	Row(1, TEXT("Graphics card"), TEXT("preset"), TEXT("Preset"), TEXT("Web = look of the web version, for weak hardware"),
		Choice, Engine, 3.0, On).WithNames({ TEXT("Web – low-end hardware"), TEXT("Medium"), TEXT("High"), TEXT("Ultra"), TEXT("Custom") }),
	Row(1, TEXT("Graphics card"), TEXT("autoDetect"), TEXT("Auto-detect"), TEXT("short benchmark, then picks a preset"),
		Action, Game, 0.0, On),
	Row(1, TEXT("Display"), TEXT("resolution"), TEXT("Resolution"), TEXT("fullscreen and windowed"),
		Choice, Engine, 0.0, On).WithItems(EItemSource::Resolutions),
	Row(1, TEXT("Display"), TEXT("windowMode"), TEXT("Window mode"), TEXT(""),
		Choice, Engine, 1.0, On).WithNames({ TEXT("Windowed"), TEXT("Borderless"), TEXT("Fullscreen") }),
	Row(1, TEXT("Display"), TEXT("monitor"), TEXT("Monitor"), TEXT("where the game window opens"),
		Choice, Engine, 0.0, On).WithItems(EItemSource::Monitors),
	Row(1, TEXT("Display"), TEXT("vsync"), TEXT("VSync"), TEXT("wait for the monitor refresh"),
		Toggle, Engine, 1.0, On),
	Row(1, TEXT("Display"), TEXT("fpsLimit"), TEXT("Target FPS"), TEXT("frame rate limit"),
		Choice, Engine, 0.0, On).WithNames({ TEXT("Unlimited"), TEXT("30"), TEXT("60"), TEXT("120"), TEXT("144"), TEXT("240") }).WithNumbers({ 0.0, 30.0, 60.0, 120.0, 144.0, 240.0 }),
	Row(1, TEXT("Display"), TEXT("hdr"), TEXT("HDR output"), TEXT("needs an HDR display"),
		Toggle, Engine, 0.0, On),
	Row(1, TEXT("Display"), TEXT("fov"), TEXT("Field of view"), TEXT("multiplier for all cameras"),
		Number, Engine, 100.0, On).WithRange(80.0, 125.0, 5.0, TEXT(" %")),
	Row(1, TEXT("Display"), TEXT("fpsOn"), TEXT("FPS counter"), TEXT("frames per second in the corner"),
		Toggle, Game, 0.0, On),
	Row(1, TEXT("Display"), TEXT("units"), TEXT("Units"), TEXT("speed on the dashboard and minimap"),
		Choice, Engine, 0.0, On).WithNames({ TEXT("Metric (km/h)"), TEXT("Imperial (mph)") }),
	Row(1, TEXT("Display"), TEXT("dashOn"), TEXT("Dashboard"), TEXT("rev counter, speedometer and gear in the race (key D)"),
		Toggle, Game, 1.0, On),
	Row(1, TEXT("Rendering"), TEXT("screenPct"), TEXT("Resolution scale"), TEXT("render resolution; TSR upscales to the display"),
		Number, Engine, 100.0, On).WithRange(50.0, 100.0, 5.0, TEXT(" %")),
	Row(1, TEXT("Rendering"), TEXT("aa"), TEXT("Antialiasing / upscaling"), TEXT("smooth edges of the 3D picture"),
		Choice, Engine, 3.0, On).WithNames({ TEXT("Off"), TEXT("FXAA"), TEXT("TAA"), TEXT("TSR") }),
	Row(1, TEXT("Rendering"), TEXT("shadows"), TEXT("Shadows"), TEXT("High and Ultra use virtual shadow maps"),
		Choice, Engine, 4.0, On).WithNames({ TEXT("Off"), TEXT("Low"), TEXT("Medium"), TEXT("High"), TEXT("Ultra") }),
	Row(1, TEXT("Rendering"), TEXT("gi"), TEXT("Global illumination"), TEXT("Lumen; hardware RT needs ray tracing"),
		Choice, Engine, 2.0, On).WithNames({ TEXT("Off"), TEXT("Lumen (software)"), TEXT("Lumen (hardware RT)") }),
	Row(1, TEXT("Rendering"), TEXT("reflections"), TEXT("Reflections"), TEXT("paint, glass, chrome"),
		Choice, Engine, 2.0, On).WithNames({ TEXT("Off"), TEXT("Screen space"), TEXT("Lumen") }),
	Row(1, TEXT("Rendering"), TEXT("rayTracing"), TEXT("Ray tracing"), TEXT("takes effect after the game is restarted"),
		Toggle, Engine, 1.0, On),
	Row(1, TEXT("Rendering"), TEXT("textures"), TEXT("Textures"), TEXT(""),
		Choice, Engine, 3.0, On).WithNames({ TEXT("Low"), TEXT("Medium"), TEXT("High"), TEXT("Ultra") }),
	Row(1, TEXT("Rendering"), TEXT("postProcess"), TEXT("Post-processing"), TEXT("ambient occlusion, depth of field, lens effects"),
		Choice, Engine, 3.0, On).WithNames({ TEXT("Low"), TEXT("Medium"), TEXT("High"), TEXT("Ultra") }),
	Row(1, TEXT("Rendering"), TEXT("effects"), TEXT("Effects"), TEXT("fog, particles, shading"),
		Choice, Engine, 3.0, On).WithNames({ TEXT("Low"), TEXT("Medium"), TEXT("High"), TEXT("Ultra") }),
	Row(1, TEXT("Rendering"), TEXT("viewDist"), TEXT("View distance"), TEXT("how far the track is drawn"),
		Choice, Engine, 3.0, On).WithNames({ TEXT("Near"), TEXT("Medium"), TEXT("Far"), TEXT("Very far") }),
	Row(1, TEXT("Rendering"), TEXT("motionBlur"), TEXT("Motion blur"), TEXT(""),
		Toggle, Engine, 1.0, On),
	Row(1, TEXT("Rendering"), TEXT("bloom"), TEXT("Bloom"), TEXT("glow of bright lights"),
		Toggle, Engine, 1.0, On),
	Row(1, TEXT("Rendering"), TEXT("skidmarks"), TEXT("Skid marks"), TEXT(""),
		Toggle, Game, 1.0, On),
	Row(1, TEXT("Rendering"), TEXT("particles"), TEXT("Smoke, dust and sparks"), TEXT(""),
		Toggle, Game, 1.0, On),
	Row(1, TEXT("Scenery"), TEXT("vegetation"), TEXT("Vegetation"), TEXT("from the next race"),
		Choice, Engine, 2.0, On).WithNames({ TEXT("Off"), TEXT("Trees as on the web"), TEXT("Dense"), TEXT("Maximum") }),
	Row(1, TEXT("Scenery"), TEXT("flowers"), TEXT("Flowers"), TEXT("wild flowers in the grass"),
		Toggle, Engine, 1.0, On),
	Row(1, TEXT("Scenery"), TEXT("clouds"), TEXT("Clouds"), TEXT("sky above the track"),
		Choice, Engine, 2.0, On).WithNames({ TEXT("Off"), TEXT("As on the web"), TEXT("Volumetric") }),
	Row(1, TEXT("Scenery"), TEXT("ambient"), TEXT("Ambient life"), TEXT("balloons, banner plane, birds, waving flags"),
		Toggle, Game, 1.0, On),

	// Tab 2: audio
	Row(2, TEXT("Race sound"), TEXT("sndMaster"), TEXT("Race sound volume"), TEXT("master volume"),
		Number, Game, 100.0, On).WithRange(0.0, 150.0, 5.0, TEXT(" %")),
	Row(2, TEXT("Race sound"), TEXT("sndImpacts"), TEXT("Impacts"), TEXT(""),
		Number, Inert, 100.0, Off).WithRange(0.0, 200.0, 5.0, TEXT(" %")),
	Row(2, TEXT("Race sound"), TEXT("sndScrape"), TEXT("Scrape"), TEXT(""),
		Number, Inert, 100.0, Off).WithRange(0.0, 200.0, 5.0, TEXT(" %")),
	Row(2, TEXT("Audio"), TEXT("musicDev"), TEXT("Music"), TEXT("title, menus, results"),
		Choice, Inert, 0.0, Off).WithNames({ TEXT("AdLib"), TEXT("Roland MT-32") }),

	// Tab 3: race and physics
	Row(3, TEXT("Opponent"), TEXT("oppPathFix"), TEXT("Fixed opponent route choice"), TEXT(""),
		Toggle, Inert, 0.0, Off),
	Row(3, TEXT("Opponent"), TEXT("humanOpp"), TEXT("Human controlled opponent"), TEXT("player 2"),
		Toggle, Inert, 0.0, Off),
	Row(3, TEXT("Race"), TEXT("float"), TEXT("New physics"), TEXT("floating point, many steps per second (always on in Unreal)"),
		Toggle, Inert, 1.0, Off),
	Row(3, TEXT("Race"), TEXT("hz"), TEXT("Rate"), TEXT("physics steps per second (replays keep their own rate)"),
		Choice, Core, 1000.0, On).WithItems(EItemSource::Rates),
	Row(3, TEXT("Race"), TEXT("body"), TEXT("Body contact"), TEXT("the nose lifts instead of cutting in"),
		Toggle, Core, 1.0, On),
	Row(3, TEXT("Race"), TEXT("crash"), TEXT("Crashes"), TEXT("how hard a hit ends the run"),
		Choice, Core, 4.0, On).WithNames({ TEXT("off"), TEXT("very easy"), TEXT("easy"), TEXT("normal"), TEXT("hard"), TEXT("very hard") }).WithNumbers({ 1.0, 2.0, 3.0, 4.0, 5.0, 6.0 }),
	Row(3, TEXT("Race"), TEXT("nocol"), TEXT("No collisions between cars"), TEXT(""),
		Toggle, Inert, 0.0, Off),
	Row(3, TEXT("Race"), TEXT("simCC"), TEXT("Car contact physics"), TEXT(""),
		Toggle, Inert, 1.0, Off),
	Row(3, TEXT("Race"), TEXT("rb"), TEXT("Rubberband"), TEXT("a beaten opponent catches up"),
		Toggle, Inert, 0.0, Off),
	Row(3, TEXT("Race"), TEXT("slip"), TEXT("Slipstream"), TEXT("less drag right behind another car"),
		Toggle, Inert, 0.0, Off),
	Row(3, TEXT("Race"), TEXT("lt"), TEXT("Load transfer"), TEXT("weight shifts between the wheels, body pitch and roll"),
		Toggle, Core, 1.0, On),
	Row(3, TEXT("Race"), TEXT("wg"), TEXT("Wheel grip"), TEXT("grip per wheel and axle – understeer / oversteer"),
		Toggle, Core, 1.0, On),
	Row(3, TEXT("Race"), TEXT("df"), TEXT("Downforce"), TEXT("race cars grip more at speed"),
		Toggle, Core, 1.0, On),
	Row(3, TEXT("Race"), TEXT("eb"), TEXT("Engine braking"), TEXT("the engine slows the car without throttle"),
		Toggle, Core, 1.0, On),
	Row(3, TEXT("Race"), TEXT("ab"), TEXT("Progressive brake"), TEXT("brake force builds up while the key is held"),
		Toggle, Core, 1.0, On),
	Row(3, TEXT("Race"), TEXT("ss"), TEXT("Speed-sensitive steering"), TEXT("less steering lock at speed"),
		Toggle, Core, 1.0, On),
	Row(3, TEXT("Race"), TEXT("tm"), TEXT("Tyre model (experimental)"), TEXT("tyre forces and yaw inertia – drifts, spins, countersteer"),
		Toggle, Core, 1.0, On),
	Row(3, TEXT("Race"), TEXT("sim"), TEXT("Model"), TEXT("Arcade = original feel, Simulation = wheels, engine, clutch, differential"),
		Choice, Core, 0.0, On).WithNames({ TEXT("Arcade"), TEXT("Simulation") }),
	Row(3, TEXT("Race"), TEXT("tc"), TEXT("Traction & stability control"), TEXT("full throttle or brakes in corners without spinning"),
		Toggle, Core, 1.0, On),
	Row(3, TEXT("Race"), TEXT("ch6"), TEXT("Chassis"), TEXT("body physics (tyre model)"),
		Choice, Core, 0.0, On).WithNames({ TEXT("Classic"), TEXT("6DOF (experimental)") }),
	Row(3, TEXT("Race"), TEXT("tyres"), TEXT("Tyres"), TEXT("compound (tyre model)"),
		Choice, Core, 2.0, On).WithNames({ TEXT("Slicks"), TEXT("Soft"), TEXT("Medium"), TEXT("Hard") }),
	Row(3, TEXT("Race"), TEXT("drvKg"), TEXT("Driver weight"), TEXT(""),
		Number, Core, 90.0, On).WithRange(40.0, 150.0, 1.0, TEXT(" kg")),
	Row(3, TEXT("Race"), TEXT("drvRight"), TEXT("Driver seat"), TEXT("side of the car"),
		Choice, Core, 0.0, On).WithNames({ TEXT("Left side"), TEXT("Right side") }),
	Row(3, TEXT("Race"), TEXT("gb"), TEXT("Grip balance"), TEXT(""),
		Number, Core, 5.0, On).WithRange(-15.0, 15.0, 1.0, TEXT(" %")),
	Row(3, TEXT("Race"), TEXT("bb"), TEXT("Brake balance"), TEXT(""),
		Number, Core, 0.0, On).WithRange(-10.0, 10.0, 1.0, TEXT("")),
	Row(3, TEXT("Race"), TEXT("arb"), TEXT("Anti-roll bars"), TEXT(""),
		Number, Core, 0.0, On).WithRange(-10.0, 10.0, 1.0, TEXT("")),
	Row(3, TEXT("Race"), TEXT("rh"), TEXT("Ride height"), TEXT(""),
		Number, Core, 0.0, On).WithRange(-5.0, 5.0, 1.0, TEXT("")),
	Row(3, TEXT("Race"), TEXT("arc"), TEXT("Arcade ↔ Sim"), TEXT(""),
		Number, Core, 100.0, On).WithRange(0.0, 100.0, 5.0, TEXT("")),
	Row(3, TEXT("Race"), TEXT("esp"), TEXT("Stability assist"), TEXT(""),
		Number, Core, 0.0, On).WithRange(0.0, 10.0, 1.0, TEXT("")),
	Row(3, TEXT("Race"), TEXT("lsd"), TEXT("Differential (LSD)"), TEXT(""),
		Number, Core, 100.0, On).WithRange(0.0, 100.0, 10.0, TEXT(" %")),
	Row(3, TEXT("Race"), TEXT("dff"), TEXT("Downforce front"), TEXT(""),
		Number, Core, 0.0, On).WithRange(-5.0, 5.0, 1.0, TEXT("")),
	Row(3, TEXT("Race"), TEXT("dfr"), TEXT("Downforce rear"), TEXT(""),
		Number, Core, 0.0, On).WithRange(-5.0, 5.0, 1.0, TEXT("")),
	Row(3, TEXT("Race"), TEXT("susp"), TEXT("Suspension stiffness"), TEXT(""),
		Number, Core, 0.0, On).WithRange(-5.0, 5.0, 1.0, TEXT("")),
	Row(3, TEXT("Race"), TEXT("cmb"), TEXT("Camber"), TEXT(""),
		Number, Core, 0.0, On).WithRange(0.0, 5.0, 1.0, TEXT("")),
	Row(3, TEXT("Race"), TEXT("toe"), TEXT("Rear toe"), TEXT(""),
		Number, Core, 0.0, On).WithRange(-5.0, 5.0, 1.0, TEXT("")),
	Row(3, TEXT("Race"), TEXT("fd"), TEXT("Final drive"), TEXT(""),
		Number, Core, 0.0, On).WithRange(-10.0, 10.0, 1.0, TEXT(" %")),
	Row(3, TEXT("Race"), TEXT("abs"), TEXT("ABS"), TEXT("anti-lock brakes"),
		Toggle, Core, 1.0, On),
	Row(3, TEXT("Race"), TEXT("steerSpd"), TEXT("Keyboard steering speed"), TEXT("of the front wheels"),
		Number, Core, 14.0, On).WithRange(4.0, 60.0, 1.0, TEXT(" °/s")),
	Row(3, TEXT("Race"), TEXT("roll"), TEXT("Rolling release start"), TEXT("extra opponents start one by one"),
		Toggle, Inert, 0.0, Off),
	Row(3, TEXT("Race"), TEXT("cd"), TEXT("Start countdown"), TEXT("3 – 2 – 1 – DRIVE!"),
		Toggle, Inert, 1.0, Off),
	Row(3, TEXT("Ghost car"), TEXT("ghostSolo"), TEXT("Ghost car (solo)"), TEXT("best run on the track and split times"),
		Toggle, Game, 1.0, On),
	Row(3, TEXT("Ghost car"), TEXT("ghostMulti"), TEXT("Ghost car (multiplayer)"), TEXT(""),
		Toggle, Inert, 0.0, Off),
	Row(3, TEXT("Ghost car"), TEXT("ghostClear"), TEXT("Clear stored best runs"), TEXT("ghost cars of all tracks"),
		Action, Game, 0.0, On),
	Row(3, TEXT("Smooth track surfaces"), TEXT("physLoop"), TEXT("Loop"), TEXT(""),
		Toggle, Inert, 1.0, Off),
	Row(3, TEXT("Smooth track surfaces"), TEXT("physCork"), TEXT("Corkscrew"), TEXT(""),
		Toggle, Inert, 1.0, Off),
	Row(3, TEXT("Smooth track surfaces"), TEXT("physBank"), TEXT("Banked corner"), TEXT(""),
		Toggle, Inert, 1.0, Off),
	Row(3, TEXT("Smooth track surfaces"), TEXT("physSpiral"), TEXT("Spiral ramp"), TEXT(""),
		Toggle, Inert, 1.0, Off),
	Row(3, TEXT("Physics fixes"), TEXT("physOn"), TEXT("Fixed physics"), TEXT("from the next race"),
		Toggle, Inert, 0.0, Off),
	Row(3, TEXT("Weather"), TEXT("rain"), TEXT("Rain"), TEXT("wet road, puddles, drops on the glass – looks only, grip is unchanged"),
		Number, Game, 0.0, On).WithRange(0.0, 100.0, 5.0, TEXT(" %")),
	Row(3, TEXT("Weather"), TEXT("snow"), TEXT("Snow"), TEXT("snowflakes and snowy landscape – looks only, grip is unchanged"),
		Number, Game, 0.0, On).WithRange(0.0, 100.0, 5.0, TEXT(" %")),
	};
	// Adding or removing a row breaks the build until this number is changed too, so a row cannot
	// vanish unnoticed from the long list.
	static_assert(sizeof(OptionRows) / sizeof(OptionRows[0]) == 94, "the options window has 94 rows");

	// Appends the row of a spec with its range and items.
	void AddRow(FYelkSettings& Settings, const FOptionRowSpec& Spec)
	{
		// The reference points into Settings.Options and holds until the next option is appended.
		// The code below finishes this row first and appends no other.
		FYelkOptionDef& Option = AddOption(Settings, Spec.Tab, Spec.Section, Spec.Key, Spec.Label, Spec.Hint, Spec.Kind,
			Spec.Scope, Spec.Default, Spec.bEnabled);
		if (Spec.bRange)
		{
			SetRange(Option, Spec.Min, Spec.Max, Spec.Step, Spec.UnitNote);
		}
		switch (Spec.Items)
		{
		case EItemSource::None:
			break;
		case EItemSource::Fixed:
			for (int32 Index = 0; Index < Spec.NameCount; ++Index)
			{
				Option.ValueNames.Add(FString(Spec.Names[Index]));
			}
			// Most choice rows have no numbers, so this loop does nothing and the item index is
			// the value. For "crash" it adds 1 to 6, so its default 4 means item 3, "normal".
			for (int32 Index = 0; Index < Spec.NumberCount; ++Index)
			{
				Option.ValueNumbers.Add(Spec.Numbers[Index]);
			}
			// The last index follows from the names, so no choice row has to state it: the five
			// times of day give Max 4.
			Option.Max = static_cast<double>(Option.ValueNames.Num() - 1);
			break;
		case EItemSource::Languages:
			AddLanguageItems(Option);
			break;
		case EItemSource::Resolutions:
			AddResolutionItems(Option);
			break;
		case EItemSource::Monitors:
			AddMonitorItems(Option);
			break;
		case EItemSource::Rates:
			AddRateItems(Option);
			break;
		}
	}
}

// Maps a stored value to an item position. Rows with numbers are searched for an equal number;
// rows without them treat the value itself as the position, rounded and held inside the list.
int32 FYelkOptionDef::ValueIndex(double V) const
{
	if (ValueNumbers.Num() > 0)
	{
		for (int32 Index = 0; Index < ValueNumbers.Num(); ++Index)
		{
			// The small tolerance accepts a number that picked up a rounding error on its way. A
			// value matching no item, NaN included, falls through to item 0: 75 on "fpsLimit"
			// gives "Unlimited".
			if (std::fabs(ValueNumbers[Index] - V) <= 1e-8)
			{
				return Index;
			}
		}
		return 0;
	}
	// A row without items also answers 0, though it has no item 0. GetValueName checks the index
	// and returns an empty text for it.
	const int32 Last = ValueNames.Num() - 1;
	if (Last < 0)
	{
		return 0;
	}
	// Rounds halves upward: 1.5 gives 2 and 2.4 gives 2.
	const double Rounded = std::floor(V + 0.5);
	if (!(Rounded >= 0.0))
	{
		return 0; // also NaN
	}
	// The comparison is done in double before the cast, so infinity or a huge value becomes the
	// last item and never reaches the integer conversion. In a list of five items the value 9
	// gives 4.
	return Rounded >= static_cast<double>(Last) ? Last : static_cast<int32>(Rounded);
}

// Appends without looking for an existing row of the same key, so keys have to be unique among the
// callers. The returned reference is good until the next append, which may move the array.
FYelkOptionDef& AddOption(FYelkSettings& Settings, int32 Tab, const TCHAR* Section, const TCHAR* Key, const TCHAR* Label,
	const TCHAR* Hint, EYelkOptionKind Kind, EYelkOptionScope Scope, double Default, bool bEnabled)
{
	FYelkOptionDef Row;
	Row.Key = FName(Key);
	Row.Tab = Tab;
	Row.Section = Section;
	Row.Label = Label;
	Row.Hint = Hint;
	Row.Kind = Kind;
	Row.Scope = Scope;
	Row.Default = Default;
	Row.bEnabled = bEnabled;
	const int32 Index = Settings.Options.Add(std::move(Row));
	return Settings.Options[Index];
}

void BuildOptionTable(FYelkSettings& Settings)
{
	// Rows are appended, so the list keeps table order, and calling this twice on one object would
	// add each row a second time.
	for (const FOptionRowSpec& Spec : OptionRows)
	{
		AddRow(Settings, Spec);
	}
	// A second pass is needed because AddLanguageItems may change Default after the row was added.
	// It writes over values already stored under these keys, so saved values have to be applied
	// after this call.
	for (const FYelkOptionDef& Row : Settings.Options)
	{
		Settings.Values.Add(Row.Key, Row.Default);
	}
}

// Base of all keys of a row: "windowMode" on tab 1 gives "gpu.windowmode". The hint adds ".sub" to
// it and an item adds its index.
FString GetOptionLabelKey(const FYelkOptionDef& Row)
{
	return KeyPrefix(Row) + AsciiLower(Row.Key.ToString());
}

const TArray<FString>& GetOptionTabs()
{
	// The position in this list is the Tab number used in the table, so the order must not change
	// on its own. The table fills tabs 0 to 3; it has no rows for "Controls", which is tab 4.
	static const TArray<FString> Tabs = { FString(TEXT("Game")), FString(TEXT("Graphics")), FString(TEXT("Audio")),
		FString(TEXT("Race & physics")), FString(TEXT("Controls")) };
	return Tabs;
}

FString GetOptionTabName(int32 Index)
{
	const TArray<FString>& Tabs = GetOptionTabs();
	if (!Tabs.IsValidIndex(Index))
	{
		return FString();
	}
	// Tab names use "options.tab." for each tab, the graphics tab included: it is "options.tab.1",
	// although its rows have keys under "gpu.".
	return Localised(FString::Printf(TEXT("options.tab.%d"), Index), Tabs[Index]);
}

FString FYelkSettings::GetOptionLabel(const FYelkOptionDef& Row)
{
	return Localised(GetOptionLabelKey(Row), Row.Label);
}

FString FYelkSettings::GetOptionHint(const FYelkOptionDef& Row)
{
	// A row without a hint does no lookup, in step with CollectOptionTextKeys, which lists no
	// ".sub" key for it.
	if (Row.Hint.IsEmpty())
	{
		return FString();
	}
	return Localised(GetOptionLabelKey(Row) + TEXT(".sub"), Row.Hint);
}

FString FYelkSettings::GetSectionLabel(const FYelkOptionDef& Row)
{
	return Localised(SectionKey(Row), Row.Section);
}

FString FYelkSettings::GetValueName(const FYelkOptionDef& Row, int32 Index)
{
	// Guards against lists that differ between runs, such as monitors, and against rows without
	// any items: an index outside the list gives an empty text.
	if (!Row.ValueNames.IsValidIndex(Index))
	{
		return FString();
	}
	if (!IsItemLocalised(Row, Index))
	{
		return Row.ValueNames[Index];
	}
	return Localised(ItemKey(Row, Index), Row.ValueNames[Index]);
}

FString FYelkSettings::GetOptionValueText(const FYelkOptionDef& Row) const
{
	const double Value = GetValue(Row.Key);
	switch (Row.Kind)
	{
	case EYelkOptionKind::Toggle:
		// Any value other than exactly 0 reads as on.
		return Value == 0.0 ? FYelkLoc::Text(TEXT("options.off"), TEXT("Off")) : FYelkLoc::Text(TEXT("options.on"), TEXT("On"));
	case EYelkOptionKind::Choice:
	{
		// The value goes through ValueIndex first, so an outdated or out-of-range number still
		// shows an existing item. An "hz" value that is not in the list shows the first rate, 20
		// Hz.
		const int32 Index = Row.ValueIndex(Value);
		FString Text = GetValueName(Row, Index);
		// Index 4 is "Custom". The preset it started from is added behind it, so a quality of 2
		// reads "Custom (from High)" with the English texts.
		if (Row.Key == FName(TEXT("preset")) && Index == 4)
		{
			// "quality" is a stored value without a row in the table. The clamp keeps it on the
			// four real presets, so the text cannot say that Custom came from Custom.
			const int32 Quality = FMath::Clamp(IntValue(TEXT("quality")), 0, 3);
			Text += TEXT(" (") + FYelkLoc::Text(TEXT("gpu.preset_from"), TEXT("from")) + TEXT(" ") + GetValueName(Row, Quality) +
				TEXT(")");
		}
		return Text;
	}
	case EYelkOptionKind::Number:
	{
		// Fractional steps need decimals: the game speed, with its step of 0.05, shows 1.25 as
		// "1.25×". Rows with whole steps go on to the integer form below.
		if (Row.Step < 1.0)
		{
			return FString::Printf(TEXT("%.2f%s"), Value, *Row.UnitNote);
		}
		// A plus sign marks rows that can also go below zero, so the grip balance shows "+5 %"
		// while the driver weight shows "90 kg". A negative number brings its own sign, and zero
		// gets none.
		const TCHAR* Sign = (Row.Min < 0.0 && Value > 0.0) ? TEXT("+") : TEXT("");
		// The space before a unit is part of UnitNote, which is why the format has none and "×"
		// can follow the number directly.
		return FString::Printf(TEXT("%s%d%s"), Sign, YelkTruncToInt32(std::floor(Value + 0.5)), *Row.UnitNote);
	}
	case EYelkOptionKind::Info:
	{
		// The text of an info row is made by code for its key, so a new info row shows nothing
		// until it gets a branch here.
		if (Row.Key != FName(TEXT("gpuInfo")))
		{
			return FString();
		}
		FString Text = GRHIAdapterName;
		FTextureMemoryStats Memory;
		RHIGetTextureMemoryStats(Memory);
		// The size is left out when the driver reports zero or a negative number. Otherwise bytes
		// are divided by 2 to the power 30, so 8589934592 bytes read "8 GB VRAM".
		if (Memory.DedicatedVideoMemory > 0)
		{
			Text += FString::Printf(TEXT(" · %.0f GB VRAM"), static_cast<double>(Memory.DedicatedVideoMemory) / 1073741824.0);
		}
		// The status is joined with the same dot as the memory size, and both parts are optional,
		// so the adapter name can stand alone.
		if (!GpuStatus.IsEmpty())
		{
			Text += TEXT(" · ") + GpuStatus;
		}
		return Text;
	}
	// Action rows end here: they start something and have no value to show.
	default:
		return FString();
	}
}

void FYelkSettings::CollectOptionTextKeys(TMap<FString, FString>& KeyMap)
{
	const TArray<FString>& Tabs = GetOptionTabs();
	for (int32 Index = 0; Index < Tabs.Num(); ++Index)
	{
		// Adds the same keys that GetOptionTabName asks for, each with its English text as the
		// value.
		KeyMap.Add(FString::Printf(TEXT("options.tab.%d"), Index), Tabs[Index]);
	}
	// These keys belong to no single row, so the loop below cannot find them and they are listed
	// by hand. Key and English text must match the calls that look them up.
	KeyMap.Add(TEXT("options.on"), TEXT("On"));
	KeyMap.Add(TEXT("options.off"), TEXT("Off"));
	KeyMap.Add(TEXT("gpu.preset_from"), TEXT("from"));
	KeyMap.Add(TEXT("gpu.benchmark_result"), TEXT("benchmark:"));
	// Reads the options of the shared settings object and not the constant table, so the keys
	// follow the rows as they were really built.
	for (const FYelkOptionDef& Row : Get().Options)
	{
		KeyMap.Add(GetOptionLabelKey(Row), Row.Label);
		if (!Row.Hint.IsEmpty())
		{
			KeyMap.Add(GetOptionLabelKey(Row) + TEXT(".sub"), Row.Hint);
		}
		// Rows of one section add the same key again with the same text, which leaves a single
		// entry in the map.
		KeyMap.Add(SectionKey(Row), Row.Section);
		for (int32 Index = 0; Index < Row.ValueNames.Num(); ++Index)
		{
			// Uses the same test as GetValueName, so the monitor names and screen sizes of the
			// machine that builds the list stay out of it, while "Current" and "Desktop" are
			// included.
			if (IsItemLocalised(Row, Index))
			{
				KeyMap.Add(ItemKey(Row, Index), Row.ValueNames[Index]);
			}
		}
	}
}
