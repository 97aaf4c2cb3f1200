/*
 * Checks the dashboard's arithmetic, its triangle lists and the HUD's own state without booting a
 * race. A catalogue entry becomes car values, those become a gauge's scale and colours, and these
 * are drawn into plain lists of coloured vertices, so shapes are verified by measuring vertices
 * and not by rendering. Where a HUD object is needed it is created bare, and its fields are set or
 * read directly. The last test writes the process-wide command line and debug flag, and puts both
 * back at its end.
 */
#include "Hud/YelkHUD.h"
#include "Hud/YelkHudGauges.h"
#include "Hud/YelkHudTriangles.h"

#include "GameData/YelkCatalogTypes.h"
#include "Misc/CommandLine.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
	double Distance(const FVector2D& A, const FVector2D& B)
	{
		return std::sqrt((A.X - B.X) * (A.X - B.X) + (A.Y - B.Y) * (A.Y - B.Y));
	}

	// The vertex of the list farthest from Centre.
	FVector2D Farthest(const FYelkHudTriangles& List, const FVector2D& Centre)
	{
		// Starting at Centre makes an empty list return Centre, at distance zero. With the strict
		// comparison below, the first of several equally far vertices wins, as with the two
		// mirrored corners of a needle's tip.
		FVector2D Best = Centre;
		for (const FYelkHudTriangle& T : List.Triangles)
		{
			for (const FYelkHudVertex& V : T.V)
			{
				if (Distance(V.Position, Centre) > Distance(Best, Centre))
				{
					Best = V.Position;
				}
			}
		}
		return Best;
	}
}

TEST(HudGauges, CarValuesFromTheCatalogue)
{
	struct FCase
	{
		int32 MaxRpm, ShiftUp;
		double Red, Warn, Max;
	};
	// Without a usable shift-up speed the warning zone starts at nine tenths of the red line: 7500
	// gives 6750. The scale ends on a whole thousand with room above the red line, so 8000 gives
	// 9000, and 9600 gives 11000, not 10000.
	const FCase Cases[] = {
		{ 7500, 0, 7500, 6750, 8000 },
		{ 8000, 7200, 8000, 7200, 9000 },
		{ 8000, 8000, 8000, 7200, 9000 }, // a shift-up speed at the red line is no warning zone start
		{ 900, 0, 8000, 7200, 9000 },     // no plausible red line: the default one
		{ 9600, 9000, 9600, 9000, 11000 },
	};
	for (const FCase& Case : Cases)
	{
		FYelkCarInfo Info;
		Info.MaxRpm = Case.MaxRpm;
		Info.ShiftUpRpm = Case.ShiftUp;
		Info.TopMph = 130;
		const FYelkHudCarValues V = HudCarValues(&Info);
		EXPECT_EQ(V.RpmRed, Case.Red) << Case.MaxRpm;
		EXPECT_EQ(V.RpmWarn, Case.Warn) << Case.MaxRpm;
		EXPECT_EQ(V.RpmMax, Case.Max) << Case.MaxRpm;
		EXPECT_EQ(V.TopSpeedMph, 130.0);
	}
	// A null car has its own defaults: the warning zone starts at 7000 here, not at the 7200 that
	// an implausible red line gets above.
	const FYelkHudCarValues Missing = HudCarValues(nullptr);
	EXPECT_EQ(Missing.RpmRed, 8000.0);
	EXPECT_EQ(Missing.RpmWarn, 7000.0);
	EXPECT_EQ(Missing.RpmMax, 9000.0);
	EXPECT_EQ(Missing.TopSpeedMph, 0.0);
}

TEST(HudGauges, SpeedometerScaleFollowsTopSpeedAndUnit)
{
	struct FCase
	{
		double TopMph;
		bool bMph;
		double Label, Max, Tick;
	};
	// s is the top speed in the shown unit plus 8 percent: 120 mph is 193.12 km/h, which gives
	// 208.57. The scale ends at the first multiple of the label step that holds s, here 240 in
	// steps of 40.
	const FCase Cases[] = {
		{ 120, false, 40, 240, 10 }, // s = 208.57
		{ 0, true, 40, 240, 10 },    // no top speed: 200 mph, s = 216
		{ 20, true, 40, 240, 10 },   // 20 is no top speed either
		{ 60, true, 10, 70, 5 },     // s = 64.8
		{ 90, true, 10, 100, 5 },    // s = 97.2
		{ 150, true, 20, 180, 5 },   // s = 162
		{ 300, false, 100, 600, 50 },
		{ 1000, true, 200, 1200, 100 },
	};
	for (const FCase& Case : Cases)
	{
		const FYelkGaugeSpec S = SpeedometerSpec(Case.TopMph, Case.bMph, 1e9);
		EXPECT_EQ(S.LabelStep, Case.Label) << Case.TopMph << " " << Case.bMph;
		EXPECT_EQ(S.Max, Case.Max) << Case.TopMph << " " << Case.bMph;
		EXPECT_EQ(S.TickStep, Case.Tick) << Case.TopMph << " " << Case.bMph;
		EXPECT_EQ(S.Value, S.Max) << "the value is clamped to the scale";
	}
	// The speed is passed in mph whatever the unit shown: 50 x 1.609344 = 80.4672 km/h. A negative
	// speed rests at zero.
	EXPECT_NEAR(SpeedometerSpec(120, false, 50).Value, 80.4672, 1e-9);
	EXPECT_EQ(SpeedometerSpec(120, false, -3).Value, 0.0);
}

TEST(HudGauges, TachometerZonesTicksAndColours)
{
	FYelkCarInfo Info;
	Info.MaxRpm = 7500;
	const FYelkHudCarValues Car = HudCarValues(&Info);
	const FYelkGaugeSpec S = TachometerSpec(Car, 3000);
	EXPECT_EQ(S.Max, 8000.0);
	EXPECT_EQ(S.TickStep, 250.0);
	EXPECT_EQ(S.WarnFrom, 6750.0);
	EXPECT_EQ(S.RedFrom, 7500.0);

	struct FZone
	{
		double Rpm;
		FLinearColor Value, Gear;
	};
	// The reading turns red 60 rpm before the red line of 7500, so 7439 and 7440 sit on either
	// side of the change. Below the warning zone the gear keeps the plain text colour while the
	// value is amber.
	const FZone Zones[] = {
		{ 3000, YelkHudColors::Amber, YelkHudColors::Text },
		{ 6750, YelkHudColors::Warn, YelkHudColors::Warn },
		{ 7439, YelkHudColors::Warn, YelkHudColors::Warn },
		{ 7440, YelkHudColors::Red, YelkHudColors::Red },
	};
	for (const FZone& Z : Zones)
	{
		EXPECT_EQ(TachometerSpec(Car, Z.Rpm).ValueColor, Z.Value) << Z.Rpm;
		EXPECT_EQ(GearColor(Car, Z.Rpm), Z.Gear) << Z.Rpm;
	}

	// The ticks: 33 lines (every 250 up to 8000); those from 7500 on are red.

	FYelkHudTriangles Body;
	Body.AddGauge(FVector2D(0, 0), 100, S);
	int32 RedTriangles = 0;
	for (const FYelkHudTriangle& T : Body.Triangles)
	{
		// The first vertex is enough to tell a tick's colour, and the exact total below also fails
		// if anything else in the body is drawn red.
		RedTriangles += T.V[0].Color == YelkHudColors::Red ? 1 : 0;
	}
	// Three red ticks (7500, 7750, 8000) of six triangles each.
	EXPECT_EQ(RedTriangles, 3 * 6);
}

TEST(HudTriangles, ShapesAreFeatheredAndKeepTheirSize)
{
	FYelkHudTriangles Disc;
	const FVector2D C(500, 300);
	Disc.AddDisc(C, 20, YelkHudColors::White);
	EXPECT_EQ(Disc.Triangles.Num(), 24 * 3) << "24 rim points: the fan and two triangles of feather each";
	for (const FYelkHudTriangle& T : Disc.Triangles)
	{
		for (const FYelkHudVertex& V : T.V)
		{
			const double D = Distance(V.Position, C);
			EXPECT_LE(D, 21.0 + 1e-9);
			// The feather is one unit wide: a vertex is either opaque and within the radius of 20,
			// or clear and exactly at 21.
			EXPECT_TRUE(V.Color.A == 1.0f ? D <= 20.0 + 1e-9 : std::fabs(D - 21.0) < 1e-9)
				<< "only the feather's outer side is clear";
		}
	}
	FYelkHudTriangles Big;
	Big.AddDisc(C, 500, YelkHudColors::White);
	EXPECT_EQ(Big.Triangles.Num(), 96 * 3) << "at most 96 rim points";

	struct FArc
	{
		double R0, R1, From, To;
		int32 Triangles;
	};
	// A segment spans 3 degrees, so 90 degrees take 30, with a minimum of 2 and a maximum of 128.
	// Each has six triangles: two for the band and two for the feather on either side.
	const FArc Arcs[] = {
		{ 10, 20, 0, 0.04, 0 },  // below 0.05 degrees
		{ 20, 20, 0, 90, 0 },    // no band
		{ 10, 20, 0, 1, 2 * 6 }, // at least two segments
		{ 10, 20, 0, 90, 30 * 6 },
		{ 0.5, 20, 0, 90, 30 * 4 }, // no inner feather inside the feather width
		{ 10, 20, -135, 135, 90 * 6 },
		{ 10, 20, 0, 1000, 128 * 6 },
	};
	for (const FArc& A : Arcs)
	{
		FYelkHudTriangles List;
		List.AddArc(C, A.R0, A.R1, A.From, A.To, YelkHudColors::White);
		EXPECT_EQ(List.Triangles.Num(), A.Triangles) << A.R0 << " " << A.R1 << " " << A.From << " " << A.To;
	}

	FYelkHudTriangles Lines;
	Lines.AddLine(C, C + FVector2D(1e-5, 0), 3, 3, YelkHudColors::White);
	EXPECT_EQ(Lines.Triangles.Num(), 0);
	Lines.AddLine(C, C + FVector2D(0, -10), 4, 2, YelkHudColors::White);
	ASSERT_EQ(Lines.Triangles.Num(), 6);
	// Tapered: 2 wide at From and 1 at To each side, plus the feather.
	double MaxFrom = 0.0, MaxTo = 0.0;
	// The line runs straight up, so a vertex at C.Y belongs to the From end and any other to the
	// To end. The conditional on the left selects which maximum is updated.
	for (const FYelkHudTriangle& T : Lines.Triangles)
	{
		for (const FYelkHudVertex& V : T.V)
		{
			(std::fabs(V.Position.Y - C.Y) < 1e-9 ? MaxFrom : MaxTo) =
				FMath::Max(std::fabs(V.Position.Y - C.Y) < 1e-9 ? MaxFrom : MaxTo, std::fabs(V.Position.X - C.X));
		}
	}
	EXPECT_DOUBLE_EQ(MaxFrom, 3.0);
	EXPECT_DOUBLE_EQ(MaxTo, 2.0);
}

TEST(HudTriangles, TheNeedlePointsWhereTheValueSays)
{
	const FVector2D C(1000, 600);
	struct FCase
	{
		double Fraction, AngleDeg;
	};
	// The scale sweeps 270 degrees with zero straight up: a quarter gives -135 + 0.25 x 270 =
	// -67.5. Fractions outside 0 to 1 stop at the ends.
	const FCase Cases[] = { { 0.0, -135 }, { 0.5, 0 }, { 1.0, 135 }, { 2.0, 135 }, { -1.0, -135 }, { 0.25, -67.5 } };
	for (const FCase& Case : Cases)
	{
		FYelkHudTriangles Needle;
		Needle.AddNeedle(C, 100, Case.Fraction);
		// The tip's outer corner: 0.95 of the radius along the value's angle,
		// off the axis by the shadow's half width and the feather.
		const FVector2D Tip = Farthest(Needle, C);
		EXPECT_NEAR(Distance(Tip, HudPolar(C, Case.AngleDeg, 95)), 2.0, 1e-6) << Case.Fraction;
		// Together with the check above this fixes the corner exactly: 95 along the needle and 2
		// at right angles to it.
		EXPECT_NEAR(Distance(Tip, C), std::sqrt(95.0 * 95.0 + 2.0 * 2.0), 1e-6) << Case.Fraction;
	}
	// Half the speedometer's scale of a car without a top speed (240): 120.
	AYelkHUD* Hud = NewObject<AYelkHUD>();
	Hud->SmoothSpeedMph = 120.0f;
	FYelkHudTriangles Body, Needle;
	Hud->BuildSpeedometer(Body, Needle, C, 100, true);
	EXPECT_NEAR(Distance(Farthest(Needle, C), HudPolar(C, 0.0, 95)), 2.0, 1e-6) << "straight up";
	EXPECT_LT(Distance(Farthest(Body, C), C), 101.0 + 1e-9) << "the body stays within its rim and feather";
}

TEST(HudState, EasedSpeedJumpsAndTheFirstGearIsNoShift)
{
	AYelkHUD* Hud = NewObject<AYelkHUD>();
	FYelkTelemetry T;
	T.SpeedMph = 30.0f;
	T.Rpm = 3000.0f;
	T.Gear = 1;
	// The calls to Smooth build on one another: each starts from the speed, gear and gear age the
	// previous one left.
	Hud->Smooth(0.01f, T);
	EXPECT_FLOAT_EQ(Hud->SmoothSpeedMph, 6.0f) << "30 mph is eased by 20 x 0.01 of the way";
	EXPECT_FLOAT_EQ(Hud->SmoothRpm, 600.0f);
	EXPECT_EQ(Hud->LastGear, 1);
	EXPECT_GT(Hud->GearAge, 100.0f) << "the first gear reading is no shift";
	T.SpeedMph = 100.0f;
	T.Rpm = 7000.0f;
	T.Gear = 2;
	Hud->Smooth(1.0f, T);
	EXPECT_FLOAT_EQ(Hud->SmoothSpeedMph, 100.0f) << "more than 40 mph: shown at once";
	EXPECT_FLOAT_EQ(Hud->SmoothRpm, 7000.0f);
	EXPECT_FLOAT_EQ(Hud->GearAge, 0.0f) << "a later change pops the gear";
	T.SpeedMph = 90.0f;
	// A drop of 10 mph is below the jump limit, so it is eased: 0.2 s x 20 = 4, cut to 1, arrives
	// in one step.
	Hud->Smooth(1.0f, T);
	EXPECT_FLOAT_EQ(Hud->SmoothSpeedMph, 90.0f) << "dt is clamped to 0.2 s, and k to 1";
	EXPECT_FLOAT_EQ(Hud->GearAge, 0.2f);
}

TEST(HudState, SwitchesOfTheCommandLine)
{
	struct FCase
	{
		const TCHAR* CommandLine;
		bool bShowHud, bShowMap;
		int32 Dash;
		bool bDebug;
	};
	// A Dash of -1 means no override; any other number is brought into 0 to 1, so 7 forces the
	// dashboard on.
	const FCase Cases[] = {
		{ TEXT(""), true, false, -1, false },
		{ TEXT("-YelkShots=1,2"), false, false, -1, false }, // screenshots without the UI
		{ TEXT("-YelkShots=1 -YelkShotUI"), true, false, -1, false },
		{ TEXT("-YelkShots=1 -YelkHud=1"), true, false, -1, false }, // YelkHud= decides last
		{ TEXT("-YelkHud=0 -YelkMap"), false, true, -1, false },
		{ TEXT("-YelkDash=0 -YelkDebugHud"), true, false, 0, true },
		{ TEXT("-YelkDash=7"), true, false, 1, false },
	};
	for (const FCase& Case : Cases)
	{
		// The flag is global, so without this reset a row that turns it on would leak into the
		// next.
		GYelkDebugText = false;
		FCommandLine::Set(Case.CommandLine);
		AYelkHUD* Hud = NewObject<AYelkHUD>();
		// Ticking is turned off before BeginPlay, because this HUD was never spawned into a level
		// that could tick it.
		Hud->PrimaryActorTick.bCanEverTick = false;
		Hud->BeginPlay();
		const std::string What = FString(Case.CommandLine).ToUtf8();
		EXPECT_EQ(Hud->bShowHud, Case.bShowHud) << What;
		EXPECT_EQ(Hud->bShowMap, Case.bShowMap) << What;
		EXPECT_EQ(Hud->DashOverride, Case.Dash) << What;
		EXPECT_EQ(GYelkDebugText, Case.bDebug) << What;
		// Without an override the dashboard follows the player's option, which this test does not
		// set, so only forced rows are checked.
		if (Case.Dash >= 0)
		{
			EXPECT_EQ(Hud->IsDashOn(), Case.Dash == 1) << "a forced dashboard ignores the option";
		}
	}
	GYelkDebugText = false;
	FCommandLine::Set(TEXT(""));
}
