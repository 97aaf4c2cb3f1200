/*
 * Checks how FYelkInputConfig keeps key bindings and settings: its defaults, its text form, the
 * rules of each slot and the search for conflicts. Text goes in through Load or LoadFile and comes
 * out through BuildIniText or Save, and many tests compare that output, or the three slots of one
 * action, with an expected string. DefaultIni is the common reference, both as the expected output
 * and as the text that other tests edit, cut or damage. The fixture gives each test its own
 * project folder and collects warnings; most tests use a local config, so they share no bindings.
 */
#include "Input/YelkInputConfig.h"
#include "Loc/YelkLoc.h"
#include "../Common/YelkTestProject.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace std::string_literals;

namespace
{
	// The file of the default bindings, line by line.
	std::string DefaultIni()
	{
		// The text is compared byte for byte, so the order of the lines, the spelling of the keys
		// and the three decimals are all part of the expectation. A new action or setting needs
		// its line at the very place where BuildIniText writes it.
		const char* Lines[] = {
			"; Yelk Rally UE – ovládání (YelkInput). Klávesy: jména FKey enginu, None = nic. Akce = klávesa 1, klávesa 2, ovladač.",
			"[YelkInput]",
			"Version=1",
			"Action.Throttle=Up,W,Gamepad_RightTriggerAxis",
			"Action.Brake=Down,S,Gamepad_LeftTriggerAxis",
			"Action.Left=Left,None,Gamepad_DPad_Left",
			"Action.Right=Right,None,Gamepad_DPad_Right",
			"Action.Handbrake=SpaceBar,None,Gamepad_FaceButton_Bottom",
			"Action.ShiftUp=A,LeftShift,Gamepad_RightShoulder",
			"Action.ShiftDown=Z,LeftControl,Gamepad_LeftShoulder",
			"Action.Reset=R,None,Gamepad_Special_Left",
			"Action.Pause=Escape,P,Gamepad_Special_Right",
			"Action.Cam1=F1,None,None",
			"Action.Cam2=F2,None,None",
			"Action.Cam3=F3,None,None",
			"Action.Cam4=F4,None,None",
			"Action.Cam5=F5,None,None",
			"Action.Cam6=F6,None,None",
			"Action.CamNext=C,None,Gamepad_FaceButton_Top",
			"Action.CamZoomIn=Insert,None,None",
			"Action.CamZoomOut=PageUp,None,None",
			"Action.CamLeft=Delete,None,None",
			"Action.CamRight=PageDown,None,None",
			"Action.CamUp=Home,None,None",
			"Action.CamDown=End,None,None",
			"Action.CamReset=BackSpace,None,Gamepad_RightThumbstick",
			"Action.Map=M,None,Gamepad_FaceButton_Left",
			"Action.DebugText=F7,None,None",
			"Action.ReplaySave=F8,None,None",
			"Action.ReplayCheck=F9,None,None",
			"Action.ReplayRef=F10,None,None",
			"Action.DebugPanel=Semicolon,None,None",
			"Action.PhysView=V,None,None",
			"Action.Dashboard=D,None,None",
			"Action.TimeOfDay=T,None,None",
			"Action.CamFree=Seven,None,None",
			"Action.CamFollow=None,None,None",
			"Action.RiderForward=F,None,None",
			"Action.RiderBack=V,None,None",
			"Action.Chat=T,Enter,None",
			"Action.ReplayPlay=SpaceBar,None,Gamepad_FaceButton_Bottom",
			"Action.ReplayBack=Left,None,Gamepad_DPad_Left",
			"Action.ReplayForward=Right,None,Gamepad_DPad_Right",
			"Action.ReplayFaster=Up,None,Gamepad_DPad_Up",
			"Action.ReplaySlower=Down,None,Gamepad_DPad_Down",
			"Action.ReplayToEnd=LeftControl,RightControl,None",
			"Action.ReplayJump=LeftShift,RightShift,None",
			"Axis.Steer=Gamepad_LeftX,0",
			"Axis.CamX=Gamepad_RightX,0",
			"Axis.CamY=Gamepad_RightY,0",
			"DeadZone=0.100",
			"Sensitivity=1.000",
			"Curve=1.000",
			"PedalMin=0.030",
			"SmoothSteer=1",
			"PulsePedals=0",
			"Vibration=1",
			"PadOn=1",
			"Touch=0",
		};
		std::string Text;
		for (const char* Line : Lines)
		{
			Text += Line;
			// The last line gets its line end too, so a test can append further lines directly to
			// the text.
			Text += "\r\n";
		}
		return Text;
	}

	// Joins the names an action holds as "key 1,key 2,pad", the same form as in the file. An
	// unbound slot reads as None, and a name keeps the spelling it was given.
	FString Slots(const FYelkInputConfig& Config, EYelkAction Action)
	{
		const FYelkActionKeys& Keys = Config.Keys(Action);
		return Keys.Key1.GetFName().ToString() + TEXT(",") + Keys.Key2.GetFName().ToString() + TEXT(",") +
			   Keys.Pad.GetFName().ToString();
	}
}

class InputTest : public FYelkTestProject
{
protected:
	void SetUp() override
	{
		SetUpProject("input");
		// The language tables are loaded again once the test's own project is in place, so key
		// names do not depend on tables loaded earlier in the process.
		FYelkLoc::Get().Init();
		CaptureWarnings();
	}

	void TearDown() override
	{
		TearDownProject();
		// Comes after the project is gone, so that the table one test writes does not stay loaded
		// for the next.
		FYelkLoc::Get().Init();
	}

	static void Write(const FString& Path, const std::string& Bytes) { WriteFile(Path, Bytes); }
	static std::string Read(const FString& Path) { return ReadFile(Path); }
	// The path that LoadFile reads and Save writes; tests put damaged bytes here or look at what
	// was saved.
	FString IniFile() const { return Root / TEXT("proj/Saved/Config/YelkInput.ini"); }

};

TEST_F(InputTest, DefaultBindingsAndTheirFile)
{
	const FYelkInputConfig Config;
	EXPECT_EQ(Config.BuildIniText().ToUtf8(), DefaultIni());
	EXPECT_EQ(FString(FYelkInputConfig::GetActionInfo(EYelkAction::CamZoomOut).LabelKey).ToU16(), u"action.cam_zoom_out");
	EXPECT_EQ(FString(FYelkInputConfig::GetActionInfo(EYelkAction::PhysView).GroupKey).ToU16(), u"group.other");
	EXPECT_EQ(Config.LastFrame, -1);
	EXPECT_EQ(Config.SteerRate, 16.0);
	EXPECT_EQ(FYelkFocusStack::Get().Num(), 0);
	for (int32 Index = 0; Index < YelkNumActions; ++Index)
	{
		for (int32 Slot = 0; Slot < 3; ++Slot)
		{
			const FKey& Key = Config.Bindings[Index].Slot(Slot);
			// Slots 0 and 1 are for the keyboard and slot 2 for the pad. An empty slot is always
			// allowed, so only valid keys are put to CanBindKey.
			EXPECT_TRUE(!Key.IsValid() || FYelkInputConfig::CanBindKey(Key, Slot)) << "defaults keep the slot rules";
		}
	}
}

TEST_F(InputTest, SetDefaultKeysResetsBindingsAndShapingButNotRunTimeState)
{
	FYelkInputConfig Config;
	// The appended lines name things the default text has already set, and the later line wins.
	// The config thus differs from the defaults in a binding, an axis, the curve and the touch
	// mode before it is reset.
	Config.Load(FString::FromUtf8(DefaultIni()) + TEXT("Action.Throttle=None,None,None\r\nAxis.CamY=None,1\r\nCurve=2\r\nTouch=1\r\n"));
	Config.bDown[3] = true;
	Config.SetDefaultKeys();
	EXPECT_EQ(Config.BuildIniText().ToUtf8(), DefaultIni());
	// Which keys are down is a matter of the running game, so a reset of the bindings must leave
	// it alone.
	EXPECT_TRUE(Config.bDown[3]);
}

TEST_F(InputTest, WritingThenReadingReproducesEveryBindingAndSetting)
{
	FYelkInputConfig Config;
	EYelkAction Conflict = EYelkAction::None;
	ASSERT_TRUE(Config.BindKey(EYelkAction::Map, 1, FKey(TEXT("Tab")), false, Conflict));
	ASSERT_TRUE(Config.BindKey(EYelkAction::Cam1, 2, FKey(TEXT("Gamepad_LeftStick_Up")), false, Conflict));
	// From here on the fields are written directly, past the checks of BindKey, to reach states
	// such as an action with no key at all.
	Config.Bindings[static_cast<int32>(EYelkAction::Pause)] = FYelkActionKeys();
	Config.AxisKeys[1] = FKey();
	Config.AxisKeys[2] = FKey(TEXT("MouseY"));
	Config.AxisInvert[0] = true;
	// One decimal more than the file keeps: it is written as 0.235, so the loaded value differs
	// from this one.
	Config.DeadZone = 0.2345f;
	Config.Sensitivity = 2.5f;
	Config.Curve = 0.75f;
	Config.PedalMin = 0.0f;
	Config.SmoothSteer = false;
	Config.PulsePedals = true;
	Config.Vibration = false;
	Config.PadOn = false;
	Config.Touch = 2;
	const FString Text = Config.BuildIniText();

	FYelkInputConfig Read;
	Read.Load(Text);
	// The two texts are compared, not the two configs. The rounding to three decimals happens in
	// the first writing, and the second must change nothing more.
	EXPECT_EQ(Read.BuildIniText().ToU16(), Text.ToU16());
	// The empty action has to be written out as None. If its line were left out, the reading
	// config would keep its default Escape and P.
	EXPECT_EQ(Slots(Read, EYelkAction::Pause).ToU16(), u"None,None,None");
	EXPECT_FLOAT_EQ(Read.DeadZone, 0.235f) << "floats travel with three decimals";
	EXPECT_TRUE(Text.Contains(TEXT("\r\nAxis.CamX=None,0\r\nAxis.CamY=MouseY,0\r\n")));
}

// A key belongs to at most one action of a context; the replay, the rider
// and the online race read their own actions, so their keys may repeat the
// race's (the replay's Space is also the handbrake).
TEST_F(InputTest, KeysConflictOnlyWithinOneContext)
{
	struct FCase
	{
		EYelkAction Action;
		const TCHAR* Key;
		EYelkAction Conflict; // None: bound without a conflict
	};
	// A row with None must bind; any other row must be refused and name the holder from the
	// action's own context. V, for example, is held by both PhysView and RiderBack, and
	// RiderForward may only hear of RiderBack.
	const FCase Cases[] = {
		{ EYelkAction::ReplayPlay, TEXT("A"), EYelkAction::None },        // the race's shift up
		{ EYelkAction::ReplayBack, TEXT("SpaceBar"), EYelkAction::ReplayPlay },
		{ EYelkAction::Chat, TEXT("R"), EYelkAction::None },              // the race's reset
		{ EYelkAction::RiderForward, TEXT("V"), EYelkAction::RiderBack }, // not the physics view's
		{ EYelkAction::CamFollow, TEXT("T"), EYelkAction::TimeOfDay },    // not the chat's
		{ EYelkAction::Dashboard, TEXT("Seven"), EYelkAction::CamFree },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Key).ToUtf8());
		FYelkInputConfig Config;
		EYelkAction Conflict = EYelkAction::None;
		// Stealing is off, so BindKey succeeds exactly when it finds no other holder.
		EXPECT_EQ(Config.BindKey(Case.Action, 0, FKey(Case.Key), false, Conflict), Case.Conflict == EYelkAction::None);
		EXPECT_EQ(Conflict, Case.Conflict);
	}
	FYelkInputConfig Config;
	int32 Slot = -1;
	// The second argument does two things: it chooses the context to search and names the action
	// whose own slots are passed over. T is also the chat's key, but the race's holder is found.
	EXPECT_EQ(Config.FindActionForKey(FKey(TEXT("T")), EYelkAction::None, Slot), EYelkAction::TimeOfDay) << "None searches the race";
	EXPECT_EQ(Config.FindActionForKey(FKey(TEXT("Enter")), EYelkAction::None, Slot), EYelkAction::None);
	EXPECT_EQ(Config.FindActionForKey(FKey(TEXT("Enter")), EYelkAction::Chat, Slot), EYelkAction::None) << "its own slot is no conflict";
}

// A file written before the dashboard, the time of day and the others were
// actions: where it gives their keys to another action, the file's
// binding holds and the newer action gives the key up.
TEST_F(InputTest, AnOlderFilesBindingsKeepTheKeysTheyTook)
{
	FYelkInputConfig Config;
	// D is Dashboard's default key and T is TimeOfDay's. The file gives both away and has no line
	// for either action, so each loses its key.
	Config.Load(TEXT("[YelkInput]\r\nAction.CamReset=BackSpace,D,None\r\nAction.Throttle=T,W,None\r\n"));
	EXPECT_EQ(Slots(Config, EYelkAction::Dashboard).ToU16(), u"None,None,None");
	EXPECT_EQ(Slots(Config, EYelkAction::TimeOfDay).ToU16(), u"None,None,None");
	EXPECT_EQ(Slots(Config, EYelkAction::CamReset).ToU16(), u"BackSpace,D,None");
	EXPECT_EQ(Slots(Config, EYelkAction::CamFree).ToU16(), u"Seven,None,None") << "a key the file gives nobody stays";
	EXPECT_EQ(Slots(Config, EYelkAction::Chat).ToU16(), u"T,Enter,None") << "the chat's context is its own";

	// A file that names the action keeps its own line, conflict or not.
	Config.Load(TEXT("Action.Dashboard=D,None,None\r\n"));
	EXPECT_EQ(Slots(Config, EYelkAction::Dashboard).ToU16(), u"D,None,None");
}

TEST_F(InputTest, ActionLinesChangeOnlyTheSlotsTheyName)
{
	struct FCase
	{
		const TCHAR* Line;
		EYelkAction Action;
		const char16_t* Slots;
	};
	// Items are read slot by slot. An empty item or None in any case clears its slot, an unknown
	// key or one of the wrong device leaves it as it was, slots beyond a short list are untouched
	// and a fourth item is ignored. In "Down,NoSuchKey,Gamepad_FaceButton_Right" the first and
	// third are taken while the second stays S.
	const FCase Cases[] = {
		{ TEXT("Action.Throttle=None"), EYelkAction::Throttle, u"None,W,Gamepad_RightTriggerAxis" },
		{ TEXT("Action.Throttle=None,none,NONE"), EYelkAction::Throttle, u"None,None,None" },
		{ TEXT("Action.Throttle=T"), EYelkAction::Throttle, u"T,W,Gamepad_RightTriggerAxis" },
		{ TEXT("Action.Throttle=,,"), EYelkAction::Throttle, u"None,None,None" },
		{ TEXT("Action.Brake=Down,NoSuchKey,Gamepad_FaceButton_Right"), EYelkAction::Brake, u"Down,S,Gamepad_FaceButton_Right" },
		{ TEXT("Action.Brake=Gamepad_FaceButton_Top,LeftMouseButton,T"), EYelkAction::Brake, u"Down,S,Gamepad_LeftTriggerAxis" },
		{ TEXT("Action.Brake=MouseX,Touch1,Gamepad_LeftX"), EYelkAction::Brake, u"Down,S,Gamepad_LeftX" },
		{ TEXT("  action.handbrake =  tab , enter ,gamepad_faceButton_left  "), EYelkAction::Handbrake,
			u"tab,enter,gamepad_faceButton_left" },
		{ TEXT("Action.Map=M,N,Gamepad_FaceButton_Left,Extra"), EYelkAction::Map, u"M,N,Gamepad_FaceButton_Left" },
		{ TEXT("Action.Nothing=T,T,T"), EYelkAction::Map, u"M,None,Gamepad_FaceButton_Left" },
		{ TEXT("; Action.Map=T"), EYelkAction::Map, u"M,None,Gamepad_FaceButton_Left" },
		{ TEXT("[Action.Map=T]"), EYelkAction::Map, u"M,None,Gamepad_FaceButton_Left" },
	};
	for (const FCase& Case : Cases)
	{
		// A new config for each line, so a slot the line does not change shows its default.
		FYelkInputConfig Config;
		Config.Load(Case.Line);
		EXPECT_EQ(Slots(Config, Case.Action).ToU16(), Case.Slots) << FString(Case.Line).ToUtf8();
	}
	FYelkInputConfig Config;
	Config.Load(TEXT("action.handbrake=tab"));
	// Names match whatever their case, and the file's "tab" stays as typed in the slot; only the
	// writing turns it back into Tab.
	EXPECT_EQ(Config.BuildIniText().Find(TEXT("Action.Handbrake=Tab,")) != INDEX_NONE, true) << "written as the engine spells it";
}

TEST_F(InputTest, AxisLinesTakeOnlyAnalogAxes)
{
	FYelkInputConfig Config;
	// Key and invert are judged apart: Steer refuses the A but still takes its 1. For CamY, None
	// is a proper value that unbinds the axis, and 7 counts as on since it is not 0. Roll is no
	// known axis and its line is dropped.
	Config.Load(TEXT("Axis.Steer=A,1\r\nAxis.CamX=Gamepad_LeftY\r\naxis.camy=None,7\r\nAxis.Roll=Gamepad_LeftX,1\r\n"));
	EXPECT_EQ(Config.AxisKeys[0].GetFName().ToString().ToU16(), u"Gamepad_LeftX") << "a keyboard key is no axis";
	EXPECT_TRUE(Config.AxisInvert[0]);
	EXPECT_EQ(Config.AxisKeys[1].GetFName().ToString().ToU16(), u"Gamepad_LeftY");
	EXPECT_FALSE(Config.AxisInvert[1]) << "no second item keeps the invert";
	EXPECT_FALSE(Config.AxisKeys[2].IsValid());
	EXPECT_TRUE(Config.AxisInvert[2]);
	Config.Load(TEXT("Axis.CamY=Gamepad_RightTriggerAxis,x"));
	EXPECT_EQ(Config.AxisKeys[2].GetFName().ToString().ToU16(), u"Gamepad_RightTriggerAxis");
	EXPECT_FALSE(Config.AxisInvert[2]) << "an invert that is no number reads as 0";
}

TEST_F(InputTest, ScalarsAreClampedAndTextReadsAsZero)
{
	struct FCase
	{
		const TCHAR* Line;
		float DeadZone, Sensitivity, Curve, PedalMin;
		int32 Touch;
		bool bSmooth;
	};
	// Each row changes one setting and expects the others at their defaults. Numbers are read
	// first and limited afterwards, so "abc" becomes 0 and then 0.25 for Sensitivity, but stays 0
	// for Touch. The nan row matters because a NaN compares false with both limits and could slip
	// through a plain clamp. With two Touch lines the later one counts, even though it is only
	// text.
	const FCase Cases[] = {
		{ TEXT("DeadZone=0.8"), 0.5f, 1.0f, 1.0f, 0.03f, 0, true },
		{ TEXT("DeadZone=-1"), 0.0f, 1.0f, 1.0f, 0.03f, 0, true },
		{ TEXT("Touch=7"), 0.1f, 1.0f, 1.0f, 0.03f, 2, true },
		{ TEXT("Touch=-7"), 0.1f, 1.0f, 1.0f, 0.03f, 0, true },
		{ TEXT("Sensitivity=abc"), 0.1f, 0.25f, 1.0f, 0.03f, 0, true },  // 0, clamped to its least
		{ TEXT("Sensitivity=0.1"), 0.1f, 0.25f, 1.0f, 0.03f, 0, true },
		{ TEXT("sensitivity = 9"), 0.1f, 3.0f, 1.0f, 0.03f, 0, true },
		{ TEXT("Curve=0.1"), 0.1f, 1.0f, 0.5f, 0.03f, 0, true },
		{ TEXT("PedalMin=0.75"), 0.1f, 1.0f, 1.0f, 0.5f, 0, true },
		{ TEXT("PedalMin=nan"), 0.1f, 1.0f, 1.0f, 0.0f, 0, true },
		{ TEXT("Touch=2\r\nTouch=two"), 0.1f, 1.0f, 1.0f, 0.03f, 0, true },
		{ TEXT("SmoothSteer=0"), 0.1f, 1.0f, 1.0f, 0.03f, 0, false },
		{ TEXT("SmoothSteer=off"), 0.1f, 1.0f, 1.0f, 0.03f, 0, false },
		{ TEXT("Version=7\r\nUnknown=1\r\n=\r\nnothing"), 0.1f, 1.0f, 1.0f, 0.03f, 0, true },
	};
	for (const FCase& Case : Cases)
	{
		FYelkInputConfig Config;
		Config.Load(Case.Line);
		EXPECT_FLOAT_EQ(Config.DeadZone, Case.DeadZone) << FString(Case.Line).ToUtf8();
		EXPECT_FLOAT_EQ(Config.Sensitivity, Case.Sensitivity) << FString(Case.Line).ToUtf8();
		EXPECT_FLOAT_EQ(Config.Curve, Case.Curve) << FString(Case.Line).ToUtf8();
		EXPECT_FLOAT_EQ(Config.PedalMin, Case.PedalMin) << FString(Case.Line).ToUtf8();
		EXPECT_EQ(Config.Touch, Case.Touch) << FString(Case.Line).ToUtf8();
		EXPECT_EQ(Config.SmoothSteer, Case.bSmooth) << FString(Case.Line).ToUtf8();
	}
	FYelkInputConfig Config;
	// A lone line feed and a lone carriage return each end a line, and a switch takes any number
	// other than 0 as on, here 2.9.
	Config.Load(TEXT("PulsePedals=1\nVibration=0\rPadOn=2.9"));
	EXPECT_TRUE(Config.PulsePedals);
	EXPECT_FALSE(Config.Vibration);
	EXPECT_TRUE(Config.PadOn);
}

TEST_F(InputTest, MissingOrDamagedFilesKeepTheRest)
{
	FYelkInputConfig Config;
	EXPECT_FALSE(Config.LoadFile()) << "no file";
	EXPECT_EQ(Config.BuildIniText().ToUtf8(), DefaultIni());

	// Cut in the middle of the Map line: everything before it is read.
	std::string Edited = DefaultIni();
	Edited.replace(Edited.find("Action.Reset=R"), 14, "Action.Reset=T");
	Edited.replace(Edited.find("Action.Map=M,"), 13, "Action.Map=N,");
	Edited.replace(Edited.find("Touch=0"), 7, "Touch=1");
	// Eight characters into the Map line leave just "Action.M". The changed Reset line stands
	// before the cut and is read; the changed Touch line stands after it, so Touch keeps 0.
	Write(IniFile(), Edited.substr(0, Edited.find("Action.Map=N,") + 8));
	ASSERT_TRUE(Config.LoadFile());
	EXPECT_EQ(Slots(Config, EYelkAction::Reset).ToU16(), u"T,None,Gamepad_Special_Left");
	EXPECT_EQ(Slots(Config, EYelkAction::Map).ToU16(), u"M,None,Gamepad_FaceButton_Left") << "the cut line has no \"=\"";
	EXPECT_EQ(Config.Touch, 0);

	// The s suffix keeps the zero bytes, where a plain C string would end at the first. The first
	// text is split after \xFE because a hex escape swallows every hex digit that follows, and A
	// is one. The others bring invalid UTF-8 and very long lines.
	const std::string Hostile[] = {
		"\xFF\xFE" "A\0c\0t\0i\0o\0n\0.\0M\0a\0p\0=\0N\0"s,
		"Action.Map=N\0garbage,\xC3\x28,\xFF\r\nDeadZone=\0"s + std::string(300000, ',') + "\r\nAction.Pause=="s,
		std::string(500000, '=') + "\r\n" + std::string(400000, 'A') + "=1",
	};
	for (const std::string& Bytes : Hostile)
	{
		FYelkInputConfig Damaged;
		Write(IniFile(), Bytes);
		// The result is not checked in this loop: whether or not a text counts as loaded, the
		// defaults must survive it and no slot may hold a key of the wrong device.
		Damaged.LoadFile();
		EXPECT_EQ(Slots(Damaged, EYelkAction::Throttle).ToU16(), u"Up,W,Gamepad_RightTriggerAxis");
		// The second text's DeadZone holds no number: it reads as 0.
		EXPECT_FLOAT_EQ(Damaged.DeadZone, &Bytes == &Hostile[1] ? 0.0f : 0.1f);
		for (int32 Index = 0; Index < YelkNumActions; ++Index)
		{
			for (int32 Slot = 0; Slot < 3; ++Slot)
			{
				const FKey& Key = Damaged.Bindings[Index].Slot(Slot);
				EXPECT_TRUE(!Key.IsValid() || FYelkInputConfig::CanBindKey(Key, Slot));
			}
		}
	}
	// The first text is more than something to survive: its byte-order mark must be recognised and
	// its one line must take effect.
	FYelkInputConfig Utf16;
	Write(IniFile(), Hostile[0]);
	ASSERT_TRUE(Utf16.LoadFile());
	EXPECT_EQ(Slots(Utf16, EYelkAction::Map).ToU16(), u"N,None,Gamepad_FaceButton_Left");
}

TEST_F(InputTest, RandomEditsNeverBreakTheSlotRules)
{
	// The seed is fixed and the standard lays down the sequence of mt19937, so every run makes the
	// same edits and a failing round can be repeated.
	std::mt19937 Random(77);
	// Mostly characters with a meaning in the file, so that edits hit separators, sections and
	// numbers. The last two bytes form one letter in UTF-8; put in singly they make the text
	// malformed.
	const std::string Alphabet = "=,;[]\r\n .0123456789ActionAxisGamepad_LeftXTouchMouseNone\xC3\xA9";
	for (int32 Round = 0; Round < 80; ++Round)
	{
		std::string Bytes = DefaultIni();
		for (int32 Edit = 0, Edits = 1 + static_cast<int32>(Random() % 30); Edit < Edits; ++Edit)
		{
			// One byte is overwritten each time, so the length stays the same and 1 to 30 places
			// per round are hit, some perhaps twice.
			Bytes[Random() % Bytes.size()] = Alphabet[Random() % Alphabet.size()];
		}
		FYelkInputConfig Config;
		Config.Load(FString::FromUtf8(Bytes));
		for (int32 Index = 0; Index < YelkNumActions; ++Index)
		{
			for (int32 Slot = 0; Slot < 3; ++Slot)
			{
				const FKey& Key = Config.Bindings[Index].Slot(Slot);
				ASSERT_TRUE(!Key.IsValid() || FYelkInputConfig::CanBindKey(Key, Slot));
			}
		}
		for (int32 Axis = 0; Axis < YelkNumAxes; ++Axis)
		{
			ASSERT_TRUE(!Config.AxisKeys[Axis].IsValid() || Config.AxisKeys[Axis].IsAnalog());
		}
		ASSERT_TRUE(Config.DeadZone >= 0.0f && Config.DeadZone <= 0.5f);
		ASSERT_TRUE(Config.Touch >= 0 && Config.Touch <= 2);
		FYelkInputConfig Again;
		// Whatever was accepted from the broken text must write a text that reads back to itself.
		// Otherwise the settings would drift with each save and load.
		Again.Load(Config.BuildIniText());
		ASSERT_EQ(Again.BuildIniText().ToU16(), Config.BuildIniText().ToU16());
	}
}

TEST_F(InputTest, SaveReplacesTheFileAndReportsFailure)
{
	FYelkInputConfig Config;
	Config.Touch = 1;
	ASSERT_TRUE(Config.Save());
	EXPECT_EQ(Read(IniFile()), Config.BuildIniText().ToUtf8());
	EXPECT_NE(Read(IniFile()).substr(0, 3), "\xEF\xBB\xBF") << "no byte-order mark";
	// Nothing but the ini may be left in the folder after saving, so any helper file used on the
	// way must be gone.
	for (const auto& Entry : std::filesystem::directory_iterator((Root / TEXT("proj/Saved/Config")).ToUtf8()))
	{
		EXPECT_EQ(Entry.path().filename().string(), "YelkInput.ini");
	}
	FYelkInputConfig Loaded;
	ASSERT_TRUE(Loaded.LoadFile());
	EXPECT_EQ(Loaded.Touch, 1);

	std::filesystem::remove_all((Root / TEXT("proj/Saved")).ToUtf8());
	// A plain file now has the name of the folder, so the folder cannot be created and Save has to
	// report failure.
	Write(Root / TEXT("proj/Saved/Config"), "a file where the folder belongs");
	EXPECT_FALSE(Config.Save());
	// A fatal check, since the next line reads the first warning. The count of one also shows that
	// the successful calls above gave none.
	ASSERT_EQ(Warnings.Num(), 1);
	EXPECT_TRUE(Warnings[0].Contains(TEXT("YelkInput.ini")));
}

TEST_F(InputTest, SlotsAcceptTheirDeviceClassesOnly)
{
	struct FCase
	{
		const TCHAR* Key;
		bool bKeySlot;
		bool bPadSlot;
	};
	// The two flags stand for the keyboard slots and the pad slot. Mouse, touch, unknown and empty
	// keys fit neither, while pad axes are accepted like pad buttons.
	const FCase Cases[] = {
		{ TEXT("A"), true, false },
		{ TEXT("SpaceBar"), true, false },
		{ TEXT("LeftShift"), true, false },
		{ TEXT("Gamepad_FaceButton_Bottom"), false, true },
		{ TEXT("Gamepad_RightTriggerAxis"), false, true },
		{ TEXT("Gamepad_LeftX"), false, true },
		{ TEXT("LeftMouseButton"), false, false },
		{ TEXT("MouseScrollUp"), false, false },
		{ TEXT("MouseX"), false, false },
		{ TEXT("Touch1"), false, false },
		{ TEXT("NoSuchKey"), false, false },
		{ TEXT(""), false, false },
	};
	for (const FCase& Case : Cases)
	{
		const FKey Key(Case.Key);
		EXPECT_EQ(FYelkInputConfig::CanBindKey(Key, 0), Case.bKeySlot) << FString(Case.Key).ToUtf8();
		EXPECT_EQ(FYelkInputConfig::CanBindKey(Key, 1), Case.bKeySlot) << FString(Case.Key).ToUtf8();
		EXPECT_EQ(FYelkInputConfig::CanBindKey(Key, 2), Case.bPadSlot) << FString(Case.Key).ToUtf8();
		// Slot numbers outside 0 to 2 are refused even for a key that is otherwise fine.
		EXPECT_FALSE(FYelkInputConfig::CanBindKey(Key, 3));
		EXPECT_FALSE(FYelkInputConfig::CanBindKey(Key, -1));
	}
}

TEST_F(InputTest, BindingAKeyThatAnotherActionHolds)
{
	FYelkInputConfig Config;
	// Starts with a value that is not the expected one, so the check shows that BindKey really
	// wrote to it.
	EYelkAction Conflict = EYelkAction::Map;
	EXPECT_FALSE(Config.BindKey(EYelkAction::Cam1, 0, FKey(TEXT("W")), false, Conflict));
	EXPECT_EQ(Conflict, EYelkAction::Throttle);
	EXPECT_EQ(Slots(Config, EYelkAction::Throttle).ToU16(), u"Up,W,Gamepad_RightTriggerAxis") << "nothing changed";
	EXPECT_EQ(Slots(Config, EYelkAction::Cam1).ToU16(), u"F1,None,None");

	// Two other actions hold Tab: stealing takes only the first slot found.
	Config.Keys(EYelkAction::Map).Key2 = FKey(TEXT("Tab"));
	Config.Keys(EYelkAction::DebugText).Key2 = FKey(TEXT("Tab"));
	EXPECT_TRUE(Config.BindKey(EYelkAction::Cam1, 1, FKey(TEXT("Tab")), true, Conflict));
	EXPECT_EQ(Conflict, EYelkAction::Map);
	EXPECT_EQ(Slots(Config, EYelkAction::Map).ToU16(), u"M,None,Gamepad_FaceButton_Left");
	EXPECT_EQ(Slots(Config, EYelkAction::DebugText).ToU16(), u"F7,Tab,None");
	EXPECT_EQ(Slots(Config, EYelkAction::Cam1).ToU16(), u"F1,Tab,None");

	// DebugText still holds Tab, yet no conflict is named: the slot rule is checked first and
	// stealing cannot get round it.
	EXPECT_FALSE(Config.BindKey(EYelkAction::Cam1, 2, FKey(TEXT("Tab")), true, Conflict)) << "a keyboard key in the pad slot";
	EXPECT_EQ(Conflict, EYelkAction::None);
	EXPECT_FALSE(Config.BindKey(EYelkAction::None, 0, FKey(TEXT("T")), true, Conflict));
}

TEST_F(InputTest, BindingTheOtherSlotsKeyMovesIt)
{
	FYelkInputConfig Config;
	EYelkAction Conflict = EYelkAction::Map;
	// Up moves from slot 0 to slot 1. It replaces the W there, and slot 0 is emptied so that the
	// action does not hold the same key twice.
	EXPECT_TRUE(Config.BindKey(EYelkAction::Throttle, 1, FKey(TEXT("Up")), false, Conflict));
	EXPECT_EQ(Conflict, EYelkAction::None) << "the action's own slots are no conflict";
	EXPECT_EQ(Slots(Config, EYelkAction::Throttle).ToU16(), u"None,Up,Gamepad_RightTriggerAxis");
}

TEST_F(InputTest, FindingTheActionOfAKey)
{
	FYelkInputConfig Config;
	int32 Slot = -1;
	EXPECT_EQ(Config.FindActionForKey(FKey(TEXT("S")), EYelkAction::None, Slot), EYelkAction::Brake);
	EXPECT_EQ(Slot, 1);
	EXPECT_EQ(Config.FindActionForKey(FKey(TEXT("Gamepad_Special_Right")), EYelkAction::None, Slot), EYelkAction::Pause);
	EXPECT_EQ(Slot, 2);
	// Brake is the action being bound, so its own S is passed over and nobody else has it.
	EXPECT_EQ(Config.FindActionForKey(FKey(TEXT("S")), EYelkAction::Brake, Slot), EYelkAction::None);
	EXPECT_EQ(Config.FindActionForKey(FKey(TEXT("Y")), EYelkAction::None, Slot), EYelkAction::None);
	EXPECT_EQ(Config.FindActionForKey(FKey(), EYelkAction::None, Slot), EYelkAction::None) << "unbound slots match nothing";
	EXPECT_EQ(Config.FindActionForKey(FKey(TEXT("NoSuchKey")), EYelkAction::None, Slot), EYelkAction::None);
}

TEST_F(InputTest, KeyDisplayNames)
{
	// No language table is loaded yet. Names made of a symbol or a fixed short form need none,
	// while the others show the key of their text, such as key.space. An unknown key is shown like
	// an empty one.
	const std::pair<const TCHAR*, const char16_t*> Fixed[] = {
		{ TEXT("Up"), u"↑" }, { TEXT("Right"), u"→" }, { TEXT("PageDown"), u"PgDn" }, { TEXT("Escape"), u"Esc" },
		{ TEXT("Gamepad_FaceButton_Bottom"), u"A" }, { TEXT("Gamepad_RightTriggerAxis"), u"RT" },
		{ TEXT("Gamepad_Special_Left"), u"Back" }, { TEXT("F5"), u"F5" }, { TEXT("Semicolon"), u";" },
		{ TEXT("SpaceBar"), u"key.space" }, { TEXT("Gamepad_DPad_Left"), u"key.dpad" }, { TEXT(""), u"key.none" },
		{ TEXT("NoSuchKey"), u"key.none" },
	};
	for (const auto& [Key, Shown] : Fixed)
	{
		EXPECT_EQ(GetKeyDisplayName(FKey(Key)).ToU16(), Shown) << FString(Key).ToUtf8() << ": without language tables";
	}

	Write(Root / TEXT("repo/lang/en.json"),
		R"({"key.space": "Space", "key.dpad": "D-pad {0}", "key.lstick": "L {0}", "key.none": "—", "key.rt_button": "RT button",
			"action.throttle": "Throttle", "group.driving": "Driving", "axis.cam_y": "Camera up/down"})");
	// The table has just been written and is only picked up by loading again.
	FYelkLoc::Get().Init();
	// Where the text holds {0}, the sign for the direction is put in: "D-pad {0}" becomes "D-pad
	// ←". The right trigger as a button has a text of its own, apart from the axis, which shows
	// RT.
	const std::pair<const TCHAR*, const char16_t*> Localised[] = {
		{ TEXT("SpaceBar"), u"Space" }, { TEXT("Gamepad_DPad_Left"), u"D-pad ←" }, { TEXT("Gamepad_LeftY"), u"L ↕" },
		{ TEXT("Gamepad_LeftStick_Down"), u"L ↓" }, { TEXT("Gamepad_RightTrigger"), u"RT button" }, { TEXT(""), u"—" },
	};
	for (const auto& [Key, Shown] : Localised)
	{
		EXPECT_EQ(GetKeyDisplayName(FKey(Key)).ToU16(), Shown) << FString(Key).ToUtf8();
	}
	EXPECT_EQ(FString(FYelkInputConfig::GetActionText(EYelkAction::Throttle)).ToU16(), u"Throttle");
	EXPECT_EQ(FString(FYelkInputConfig::GetGroupText(EYelkAction::Brake)).ToU16(), u"Driving");
	EXPECT_EQ(FString(FYelkInputConfig::GetAxisText(EYelkAxis::CamY)).ToU16(), u"Camera up/down");
	// The table above has no entry for this action, so the key itself is shown.
	EXPECT_EQ(FString(FYelkInputConfig::GetActionText(EYelkAction::Map)).ToU16(), u"action.map") << "no default text";
}
