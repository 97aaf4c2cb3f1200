/*
 * Draws the race overlay on the canvas and keeps the state it needs between frames. BeginPlay
 * takes the start switches and the textures; from then on DrawHUD reads the keys, leaves when
 * there is no race to show, takes one telemetry sample, eases it, refreshes the car's gauge values
 * and the track layout, and then paints, later elements over earlier ones. The gauge methods use
 * the eased speed, engine speed and gear age, so Smooth has to run before them. Whether the
 * dashboard is on comes from a local override first and the stored setting second.
 */
#include "Hud/YelkHUD.h"

#include "Common/YelkSwitches.h"

#include "Hud/YelkBikeHud.h"

#include "CoreGlobals.h"
#include "Engine/Canvas.h"
#include "Camera/YelkCameraRig.h"
#include "Car/YelkOpponentRoster.h"
#include "Engine/World.h"
#include "Common/YelkFlowState.h"
#include "GameData/YelkCatalog.h"
#include "Kismet/GameplayStatics.h"
#include "Pawn/YelkCarPawn.h"
#include "YelkSimulation.h"
#include "Loc/YelkLoc.h"
#include "Styling/CoreStyle.h"

#include "Settings/YelkSettings.h"
#include "Engine/Texture2D.h"
#include "Flow/YelkEarlyAccess.h"
#include "GameFramework/PlayerController.h"
#include "Input/YelkInputConfig.h"
#include "InputCoreTypes.h"
#include "Track/YelkTrackLayout.h"
#include "UObject/UObjectGlobals.h"

#include <cmath>

namespace
{
	// The cockpit view's gauges at 1080 lines: their radius, their centres'
	// height above the bottom edge, and the panel around them as a share of
	// the radius.
	constexpr double CockpitGaugeRadius = 138.0;
	constexpr double CockpitGaugeRise = 154.0;
	// Shared by DrawDashboard, which draws the panel, and GetCockpitDashboardHeight, which reports
	// its top edge; a number changed in just one of them would let the two drift apart.
	constexpr double CockpitPanelScale = 1.06;
}

// At 1080 lines the gauge centres lie 154 up and the panel reaches 1.06 * 138 = 146.28 above them,
// so the result is 300.28; at 2160 lines it is 600.56.
double GetCockpitDashboardHeight(double CanvasHeight)
{
	const double U = CanvasHeight / 1080.0;
	return CockpitGaugeRise * U + CockpitPanelScale * (CockpitGaugeRadius * U);
}

void AYelkHUD::BeginPlay()
{
	Super::BeginPlay();
	FString Value;
	if (YelkSwitchValue(TEXT("YelkShots="), Value) && !YelkSwitch(TEXT("YelkShotUI")))
	{
		bShowHud = false;
	}
	// Read after YelkShots=, so it has the last word; text that is no number parses as 0 and hides
	// the HUD.
	if (YelkSwitchValue(TEXT("YelkHud="), Value))
	{
		bShowHud = FCString::Atoi(*Value) != 0;
	}
	if (YelkSwitch(TEXT("YelkDebugHud")))
	{
		GYelkDebugText = true;
	}
	bShowMap = YelkSwitch(TEXT("YelkMap"));
	if (YelkSwitchValue(TEXT("YelkDash="), Value))
	{
		// A non-zero number becomes 1, since IsDashOn accepts just 0 and 1 as an override.
		DashOverride = FCString::Atoi(*Value) != 0 ? 1 : 0;
	}
	auto Load = [](const TCHAR* Name)
	{
		const FString Path = FString(TEXT("/Game/Yelk/HUD/T_Hud_")) + Name;
		// The flags keep a failed load quiet: the pointer stays null and DrawHudTile skips that
		// texture.
		return LoadObject<UTexture2D>(nullptr, *Path, nullptr, LOAD_NoWarn | LOAD_Quiet);
	};
	TexRing = Load(TEXT("ring"));
	TexDot = Load(TEXT("dot"));
	TexArrow = Load(TEXT("arrow"));
	TexPanel = Load(TEXT("panel"));
	TexShadow = Load(TEXT("shadow"));
}

void AYelkHUD::DrawHUD()
{
	Super::DrawHUD();
	AYelkCarPawn* Pawn = Cast<AYelkCarPawn>(GetOwningPawn());
	// Stands before the returns below, so the map and debug text keys work while the HUD is hidden
	// or no race runs.
	if (KeysReadFrame != GFrameCounter)
	{
		KeysReadFrame = GFrameCounter;
		ReadHudKeys(Pawn);
	}
	if (!bShowHud || Canvas == nullptr || Pawn == nullptr || Pawn->Sim == nullptr || !Pawn->Sim->IsRunning())
	{
		return;
	}
	// The menu and the pause page lie over a stopped race: the HUD stays
	// out from under them.
	if (IsMenuMode() || UGameplayStatics::IsGamePaused(this))
	{
		return;
	}
	const UWorld* World = GetWorld();
	const FYelkTelemetry T = Pawn->Sim->GetTelemetry();
	// Stands after the returns: while the HUD is hidden or the game paused, the eased values and
	// the notice and gear ages stand still.
	if (SmoothedFrame != GFrameCounter)
	{
		SmoothedFrame = GFrameCounter;
		Smooth(World ? World->GetDeltaSeconds() : 0.0f, T);
	}
	const FString SimCarId = Pawn->Sim->GetCarId();
	if (!CarId.Equals(SimCarId, ESearchCase::IgnoreCase))
	{
		UpdateCarSpecs(SimCarId);
	}
	// BuildMapTexture returns at once while Layout is null. Once Layout is set neither call is
	// repeated, even if no map texture came of it.
	if (!Layout)
	{
		Layout = GetTrackLayout(Pawn->Race.TrackName);
		BuildMapTexture();
	}
	const UYelkCameraRig* Rig = Cast<UYelkCameraRig>(Pawn->Camera);
	// Mode 1 is the cockpit view; without a rig the corner layout is used.
	const bool bCockpit = Rig != nullptr && Rig->GetMode() == 1;
	const float W = Canvas->ClipX;
	const float U = Canvas->ClipY / 1080.0f;
	// DrawBikeHud draws as well as answers, so IsDashOn has to stand first: swapped, a motorbike's
	// overlay would appear with the dashboard off.
	if (IsDashOn() && !DrawBikeHud(Canvas, Pawn, Canvas->ClipX, Canvas->ClipY, bCockpit))
	{
		DrawDashboard(T.Gear, bCockpit);
	}
	DrawHudTile(TexPanel, W * 0.5 - 105.0 * U, 18.0 * U, 210.0 * U, 58.0 * U, YelkHudColors::White);

	// Race time: whole minutes, then seconds to hundredths. It counts the
	// race's steps across rewinds: the time a rewind took back stays spent.
	const double Seconds = Pawn->GetRaceStep() * 0.05;
	const int32 Minutes = static_cast<int32>(Seconds / 60.0);
	const FString Time = FString::Printf(TEXT("%d:%05.2f"), Minutes, Seconds - 60.0 * Minutes);
	DrawHudText(Time, W * 0.5f, 47.0f * U, 25.0f * U, T.Crash != 0 ? FLinearColor(1.0f, 0.45f, 0.35f, 1.0f) : YelkHudColors::Text, true,
		TEXT("Bold"));
	// The notice line: a dashboard toggle just now, else a new camera mode's name.
	FString Notice;
	// The toggle's notice wins for its 1.5 s; a camera name still under 2 s old shows once that
	// has passed.
	if (DashNoticeAge < 1.5f)
	{
		Notice = FYelkLoc::Text(IsDashOn() ? TEXT("hud.dash_on") : TEXT("hud.dash_off"));
	}
	else if (Rig != nullptr && Rig->ModeChangeTime < 2.0f)
	{
		Notice = UYelkCameraRig::GetCameraModeName(Rig->GetMode());
	}
	// With neither notice current the text is empty and DrawHudText draws nothing.
	DrawHudText(Notice, W * 0.5f, 98.0f * U, 15.0f * U, YelkHudColors::Notice, true, TEXT("Bold"));
	bool bGood = true;
	const FString Opponent = OpponentHudText(Pawn->Sim, T.Crash, bGood);
	// Without a text the panel is left out too, as it would stand empty. bGood picks green or
	// orange.
	if (!Opponent.IsEmpty())
	{
		DrawHudTile(TexPanel, W * 0.5 - 165.0 * U, 116.0 * U, 330.0 * U, 40.0 * U, YelkHudColors::White);
		DrawHudText(Opponent, W * 0.5f, 136.0f * U, 17.0f * U, bGood ? FLinearColor(0.55f, 1.0f, 0.6f, 1.0f) : FLinearColor(1.0f, 0.75f, 0.4f, 1.0f),
			true, TEXT("Bold"));
	}
	DrawRadar(*Pawn, Canvas->ClipY);
	DrawHudText(GetEarlyAccessText() + FYelkLoc::Text(TEXT("common.sep"), TEXT("  ·  ")) + GetVersionText(), 26.0f * U, 288.0f * U,
		12.0f * U, FLinearColor(1.0f, 1.0f, 1.0f, 0.38f), false, TEXT("Regular"));
	// Drawn last, so the large map covers the other elements where they overlap.
	if (bShowMap)
	{
		DrawTrackMap(*Pawn, W, Canvas->ClipY);
	}
}

// Pawn may be null, since DrawHUD reads the keys before testing it. The dashboard toggle needs a
// running race; the other two flip without one.
void AYelkHUD::ReadHudKeys(const AYelkCarPawn* Pawn)
{
	const APlayerController* Player = GetOwningPlayerController();
	if (Player == nullptr)
	{
		return;
	}
	FYelkInputConfig& Input = FYelkInputConfig::Get();
	if (Input.WasActionPressed(Player, EYelkAction::Map))
	{
		bShowMap = !bShowMap;
	}
	if (Input.WasActionPressed(Player, EYelkAction::DebugText))
	{
		GYelkDebugText = !GYelkDebugText;
	}
	// The dashboard's key toggles it while the race runs.
	if (Input.WasActionPressed(Player, EYelkAction::Dashboard) && Pawn != nullptr && Pawn->Sim != nullptr && Pawn->Sim->IsRunning())
	{
		ToggleDash();
	}
}

// An override of 0 or 1 wins over the stored setting; the resting -1 falls through to it, where a
// non-zero value means on.
bool AYelkHUD::IsDashOn() const
{
	if (DashOverride == 0 || DashOverride == 1)
	{
		return DashOverride == 1;
	}
	return FYelkSettings::Get().GetValue(TEXT("dashOn")) != 0.0;
}

void AYelkHUD::ToggleDash()
{
	// Read before the override is cleared, or the toggle would flip the stored value instead of
	// what is on screen. With YelkDash=0 and a stored 1, the first press yields on, override -1
	// and a stored 1.
	const bool bOn = !IsDashOn();
	DashOverride = -1;
	FYelkSettings::Get().SetValue(TEXT("dashOn"), bOn ? 1.0 : 0.0, nullptr);
	DashNoticeAge = 0.0f;
	// A store that did not take the value: the HUD keeps the state itself.
	if ((FYelkSettings::Get().GetValue(TEXT("dashOn")) != 0.0) != bOn)
	{
		DashOverride = bOn ? 1 : 0;
	}
}

// The found car goes on untested, as HudCarValues accepts null. CarId is stored either way, so an
// id without an entry is not looked up again every frame.
void AYelkHUD::UpdateCarSpecs(const FString& Id)
{
	CarId = Id;
	Car = HudCarValues(FYelkCatalog::Get().FindCar(Id));
}

void AYelkHUD::Smooth(float DeltaSeconds, const FYelkTelemetry& T)
{
	const float Dt = FMath::Clamp(DeltaSeconds, 0.0f, 0.2f);
	// At 60 frames per second K is 20 / 60 = 0.33, so a needle at 60 mph chasing 63 moves to 61.
	// From 0.05 s up K is 1 and the value lands on its target; the 0.2 s cap thus matters just for
	// the ages advanced below.
	const float K = FMath::Min(20.0f * Dt, 1.0f);
	if (FMath::Abs(T.SpeedMph - SmoothSpeedMph) > 40.0f)
	{
		SmoothSpeedMph = T.SpeedMph;
	}
	else
	{
		SmoothSpeedMph += K * (T.SpeedMph - SmoothSpeedMph);
	}
	if (FMath::Abs(T.Rpm - SmoothRpm) > 4000.0f)
	{
		SmoothRpm = T.Rpm;
	}
	else
	{
		SmoothRpm += K * (T.Rpm - SmoothRpm);
	}
	GearAge += Dt;
	DashNoticeAge += Dt;
	// Tested after the ages have advanced, so GearAge is 0 in the frame of the shift and the pop
	// starts at full size.
	if (T.Gear != LastGear)
	{
		// The first gear seen is no change: the pop is for later shifts.
		if (LastGear != -100)
		{
			GearAge = 0.0f;
		}
		LastGear = T.Gear;
	}
}

// Gives the geometry DrawSpeedometer paints, without labels or canvas; the unit comes from the
// caller, not from the setting. Spec.Value is clamped to 0..Max, which keeps the needle's share
// within 0..1.
void AYelkHUD::BuildSpeedometer(FYelkHudTriangles& Body, FYelkHudTriangles& Needle, const FVector2D& Centre,
	double Radius, bool bMph) const
{
	const FYelkGaugeSpec Spec = SpeedometerSpec(Car.TopSpeedMph, bMph, SmoothSpeedMph);
	Body.AddGauge(Centre, Radius, Spec);
	Needle.AddNeedle(Centre, Radius, Spec.Value / Spec.Max);
}

void AYelkHUD::DrawHudText(const FString& Text, float X, float Y, float Size, const FLinearColor& Colour, bool bCentreX,
	const TCHAR* Typeface) const
{
	if (Canvas == nullptr || Text.IsEmpty())
	{
		return;
	}
	// Sizes are pixels; the fonts take points at 96 dots per inch.
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(Typeface, FMath::Max(Size, 6.0f) * 0.75f);
	float Width = 0.0f;
	float Height = 0.0f;
	Canvas->TextSize(Font, Text, Width, Height);
	const float Left = bCentreX ? X - Width * 0.5f : X;
	const float Top = Y - Height * 0.5f;
	// The shadow goes down first so that the text covers it; its alpha stays 0.8 even under a
	// faint Colour.
	Canvas->DrawText(Font, Text, Left + 1.0f, Top + 1.0f, FLinearColor(0.0f, 0.0f, 0.0f, 0.8f));
	Canvas->DrawText(Font, Text, Left, Top, Colour);
}

void AYelkHUD::DrawTriangleList(const FYelkHudTriangles& List) const
{
	if (Canvas == nullptr || List.Triangles.Num() == 0)
	{
		return;
	}
	const TArray<FCanvasUVTri> Triangles = List.ToCanvasTriangles();
	// The dot's middle texel is opaque white: the corners' colours show as they are.
	Canvas->DrawTriangles(Triangles, TexDot);
}

void AYelkHUD::DrawHudTile(const UTexture2D* Texture, double X, double Y, double Width, double Height, const FLinearColor& Colour,
	double RotationDeg) const
{
	if (Canvas == nullptr || Texture == nullptr)
	{
		return;
	}
	// An exact comparison is enough: the default and a literal 0.0 take this short way, and a tiny
	// angle merely goes through the triangles.
	if (RotationDeg == 0.0)
	{
		Canvas->DrawTexture(Texture, static_cast<float>(X), static_cast<float>(Y), static_cast<float>(Width), static_cast<float>(Height),
			Colour);
		return;
	}
	// Turned on screen (y down, so a positive angle turns clockwise) about the middle.
	const double A = RotationDeg * (3.14159265358979323846 / 180.0);
	const double Cos = std::cos(A);
	const double Sin = std::sin(A);
	const FVector2D Middle(X + Width * 0.5, Y + Height * 0.5);
	// At 90 degrees the offset (0, -1), straight up, becomes (1, 0), to the right.
	auto Corner = [&](double DX, double DY) { return Middle + FVector2D(DX * Cos - DY * Sin, DX * Sin + DY * Cos); };
	const FVector2D P[4] = { Corner(-Width * 0.5, -Height * 0.5), Corner(Width * 0.5, -Height * 0.5), Corner(Width * 0.5, Height * 0.5),
		Corner(-Width * 0.5, Height * 0.5) };
	// Same order as P, top left and then clockwise, so the texture stays tied to the tile's
	// corners as it turns. The two halves share the diagonal from corner 0 to corner 2.
	const FVector2D UV[4] = { FVector2D(0.0, 0.0), FVector2D(1.0, 0.0), FVector2D(1.0, 1.0), FVector2D(0.0, 1.0) };
	TArray<FCanvasUVTri> Quad;
	static const int32 Halves[2][3] = { { 0, 1, 2 }, { 0, 2, 3 } };
	for (const auto& Half : Halves)
	{
		FCanvasUVTri& T = Quad.AddDefaulted_GetRef();
		T.V0_Pos = P[Half[0]];
		T.V1_Pos = P[Half[1]];
		T.V2_Pos = P[Half[2]];
		T.V0_UV = UV[Half[0]];
		T.V1_UV = UV[Half[1]];
		T.V2_UV = UV[Half[2]];
		T.V0_Color = T.V1_Color = T.V2_Color = Colour;
	}
	Canvas->DrawTriangles(Quad, Texture);
}

void AYelkHUD::DrawSpeedometer(const FVector2D& Centre, double Radius) const
{
	if (Canvas == nullptr)
	{
		return;
	}
	const bool bMph = FYelkSettings::Get().GetValue(TEXT("units")) >= 1.0;
	// Has to match the factor SpeedometerSpec applies, or the number and the needle would show
	// different speeds.
	const double Factor = bMph ? 1.0 : YelkMphToKmh;
	const FYelkGaugeSpec Spec = SpeedometerSpec(Car.TopSpeedMph, bMph, SmoothSpeedMph);
	FYelkHudTriangles Body;
	Body.AddGauge(Centre, Radius, Spec);
	DrawTriangleList(Body);
	const float LabelSize = static_cast<float>((Spec.Max >= 300.0 ? 0.10 : 0.115) * Radius);
	// The half unit of slack keeps the label at Spec.Max from being lost to rounding.
	for (double V = 0.0; V <= Spec.Max + 0.5; V += Spec.LabelStep)
	{
		const FVector2D At = HudPolar(Centre, GaugeAngle(V, Spec.Max), 0.6 * Radius);
		DrawHudText(FString::FromInt(FMath::RoundToInt(V)), static_cast<float>(At.X), static_cast<float>(At.Y), LabelSize,
			YelkHudColors::Text, true, TEXT("Regular"));
	}
	// Painted between the labels and the number: the needle passes over the scale, and the number
	// stays readable on top.
	FYelkHudTriangles Needle;
	Needle.AddNeedle(Centre, Radius, Spec.Value / Spec.Max);
	DrawTriangleList(Needle);
	// Not capped at the scale's end: past Spec.Max the needle rests there while the number goes on
	// rising. A negative speed shows as 0.
	const int32 Shown = FMath::RoundToInt(FMath::Max(static_cast<double>(SmoothSpeedMph) * Factor, 0.0));
	DrawHudText(FString::FromInt(Shown), static_cast<float>(Centre.X), static_cast<float>(Centre.Y), static_cast<float>(0.3 * Radius),
		YelkHudColors::Text, true, TEXT("Bold"));
	DrawHudText(FYelkLoc::Text(bMph ? TEXT("unit.mph") : TEXT("unit.kmh")), static_cast<float>(Centre.X),
		static_cast<float>(Centre.Y + 0.66 * Radius), static_cast<float>(0.105 * Radius), YelkHudColors::TextDim, true, TEXT("Regular"));
}

void AYelkHUD::DrawTachometer(const FVector2D& Centre, double Radius, int32 Gear) const
{
	if (Canvas == nullptr)
	{
		return;
	}
	const FYelkGaugeSpec Spec = TachometerSpec(Car, SmoothRpm);
	FYelkHudTriangles Body;
	Body.AddGauge(Centre, Radius, Spec);
	DrawTriangleList(Body);
	// With a red line of 7500 the label 7 keeps the text colour and 8 is red.
	for (double R = 0.0; R <= Car.RpmMax + 1.0; R += 1000.0)
	{
		const FVector2D At = HudPolar(Centre, GaugeAngle(R, Spec.Max), 0.6 * Radius);
		DrawHudText(FString::FromInt(FMath::RoundToInt(R / 1000.0)), static_cast<float>(At.X), static_cast<float>(At.Y),
			static_cast<float>(0.115 * Radius), R >= Car.RpmRed ? YelkHudColors::Red : YelkHudColors::Text, true, TEXT("Regular"));
	}
	FYelkHudTriangles Needle;
	Needle.AddNeedle(Centre, Radius, Spec.Value / Spec.Max);
	DrawTriangleList(Needle);
	// A shift makes the gear pop: 1.15 of its size, back to 1 over 0.25 s.
	const double Pop = GearAge < 0.25f ? 1.15 - 0.6 * GearAge : 1.0;
	const FString GearText = Gear > 0 ? FString::FromInt(Gear) : FYelkLoc::Text(TEXT("hud.neutral"));
	DrawHudText(GearText, static_cast<float>(Centre.X), static_cast<float>(Centre.Y), static_cast<float>(0.36 * Radius * Pop),
		GearColor(Car, SmoothRpm), true, TEXT("Bold"));
	DrawHudText(FYelkLoc::Text(TEXT("hud.rpm_scale")), static_cast<float>(Centre.X), static_cast<float>(Centre.Y + 0.66 * Radius),
		static_cast<float>(0.095 * Radius), YelkHudColors::TextDim, true, TEXT("Regular"));
}

void AYelkHUD::DrawDashboard(int32 Gear, bool bCockpit) const
{
	if (Canvas == nullptr)
	{
		return;
	}
	const double W = Canvas->ClipX;
	const double H = Canvas->ClipY;
	const double U = H / 1080.0;
	if (!bCockpit)
	{
		// With centres 232 units apart, a radius of 108 leaves 16 between the discs and 24 to the
		// right and bottom edges.
		const double Radius = 108.0 * U;
		const double Y = H - 132.0 * U;
		const FLinearColor Shade(1.0f, 1.0f, 1.0f, 0.55f);
		// Both shadows come before either gauge: the tachometer's reaches 132 + 162 = 294 units in
		// from the right, over the speedometer's disc, which begins at 256.
		DrawHudTile(TexShadow, W - 132.0 * U - 1.5 * Radius, Y - 1.5 * Radius, 3.0 * Radius, 3.0 * Radius, Shade);
		DrawHudTile(TexShadow, W - 364.0 * U - 1.5 * Radius, Y - 1.5 * Radius, 3.0 * Radius, 3.0 * Radius, Shade);
		DrawSpeedometer(FVector2D(W - 364.0 * U, Y), Radius);
		DrawTachometer(FVector2D(W - 132.0 * U, Y), Radius, Gear);
		return;
	}
	const double Radius = CockpitGaugeRadius * U;
	const double Y = H - CockpitGaugeRise * U;
	// The centres lie 2.26 radii apart, leaving 0.26 of a radius between the gauges. Here the
	// tachometer is on the left, the reverse of the corner layout.
	const double Offset = 1.13 * Radius;
	DrawHudTile(TexShadow, W * 0.5 - 3.4 * Radius, Y - 1.7 * Radius, 6.8 * Radius, 3.4 * Radius, FLinearColor(1.0f, 1.0f, 1.0f, 0.55f));
	// The panel: the right half circle from the top clockwise to the bottom,
	// the left one from the bottom back to the top, in 7.5 degree steps.
	TArray<FVector2D> Stadium;
	// 25 points make 24 steps of 7.5, which is 180 degrees with both ends included. The straight
	// top and bottom edges arise where the polygon joins the end of one arc to the start of the
	// other.
	for (int32 I = 0; I < 25; ++I)
	{
		Stadium.Add(HudPolar(FVector2D(W * 0.5 + Offset, Y), I * 7.5, CockpitPanelScale * Radius));
	}
	for (int32 I = 0; I < 25; ++I)
	{
		Stadium.Add(HudPolar(FVector2D(W * 0.5 - Offset, Y), 180.0 + I * 7.5, CockpitPanelScale * Radius));
	}
	FYelkHudTriangles Panel;
	Panel.AddPolygon(Stadium, FLinearColor(0.002f, 0.002f, 0.003f, 0.55f));
	DrawTriangleList(Panel);
	DrawTachometer(FVector2D(W * 0.5 - Offset, Y), Radius, Gear);
	DrawSpeedometer(FVector2D(W * 0.5 + Offset, Y), Radius);
}
