// The motorbike's dashboard on the HUD's canvas: a dial with the speed, the
// gear and the engine speed, a lean gauge with the race's two lean peaks,
// the wheelie and stoppie indicator, and the rider's fore/aft input under
// the full bike model. In the normal views it sits in the bottom right
// corner; from the rider's seat (camera mode 1) it spreads along the bottom
// middle over two panels.
//
// Angles here are screen angles in degrees (from +x, turning clockwise as y
// grows downwards); the HUD's triangle list counts from straight up, 90
// degrees further on.
#include "Hud/YelkBikeHud.h"
#include "Hud/Testing/YelkBikeHudForTests.h"

#include "Car/YelkBikeVisualComponent.h"

#include "Engine/Canvas.h"
#include "Engine/World.h"
#include "Hud/YelkHudGauges.h"
#include "Hud/YelkHudTriangles.h"
#include "Loc/YelkLoc.h"
#include "Pawn/YelkCarPawn.h"
#include "Settings/YelkSettings.h"
#include "Styling/CoreStyle.h"
#include "YelkSimulation.h"

namespace
{
	constexpr double RadiansToDegrees = 57.29577791868204;

	const FLinearColor Backing(0.004f, 0.006f, 0.012f, 0.62f);
	const FLinearColor Dim(0.402f, 0.402f, 0.497f, 1.0f);
	const FLinearColor White(1.0f, 1.0f, 1.0f, 1.0f);
	// The lean gauge's label above its centre, in gauge radii.
	constexpr double LeanLabelY = 1.2;
	// How far the normal view's panel reaches above the rows' first line, in
	// dial units: the wheelie text's top with a margin.
	constexpr double RowsAboveY = 0.32;

	// The lean peaks of the race so far, one pair for the process; a race
	// that went back (a rewind, a restart) starts them again.
	double GLeanLow = 0.0;
	double GLeanHigh = 0.0;
	int32 GLastFrame = -1;

	// A screen angle as the triangle list's angle from straight up.
	double Up(double ScreenDeg)
	{
		return ScreenDeg + 90.0;
	}

	void Text(UCanvas* Canvas, const FString& Value, double X, double Y, double Height, const FLinearColor& Colour)
	{
		if (Value.IsEmpty())
		{
			return;
		}
		// Heights are pixels; the fonts take points at 96 dots per inch.
		const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), FMath::Max(static_cast<float>(Height), 6.0f) * 0.75f);
		float Width = 0.0f;
		float Tall = 0.0f;
		Canvas->TextSize(Font, Value, Width, Tall);
		const float Left = static_cast<float>(X) - Width * 0.5f;
		const float Top = static_cast<float>(Y) - Tall * 0.5f;
		Canvas->DrawText(Font, Value, Left + 1.0f, Top + 1.0f, FLinearColor(0.0f, 0.0f, 0.0f, 0.6f));
		Canvas->DrawText(Font, Value, Left, Top, Colour);
	}

	void Flush(UCanvas* Canvas, FYelkHudTriangles& List)
	{
		const TArray<FCanvasUVTri> Triangles = List.ToCanvasTriangles();
		if (!Triangles.IsEmpty())
		{
			Canvas->DrawTriangles(Triangles);
		}
		List.Triangles.Reset();
	}

	// An arc of the given thickness along radius R, from one screen angle to another.
	void Arc(FYelkHudTriangles& List, const FVector2D& C, double R, double Thickness, double FromDeg, double ToDeg,
		const FLinearColor& Colour)
	{
		List.AddArc(C, R - Thickness * 0.5, R + Thickness * 0.5, Up(FromDeg), Up(ToDeg), Colour);
	}

	// A needle at Deg from straight up, from radius R0 to R1.
	void Needle(FYelkHudTriangles& List, const FVector2D& C, double Deg, double R0, double R1, double Thickness,
		const FLinearColor& Colour)
	{
		List.AddLine(HudPolar(C, Deg, R0), HudPolar(C, Deg, R1), Thickness, Thickness, Colour);
	}
}

void GetBikeHudLeanPeaks(double& OutLow, double& OutHigh)
{
	OutLow = GLeanLow;
	OutHigh = GLeanHigh;
}

void ResetBikeHudForTests()
{
	GLeanLow = 0.0;
	GLeanHigh = 0.0;
	GLastFrame = -1;
}

bool DrawBikeHud(UCanvas* Canvas, const AYelkCarPawn* Pawn, float Width, float Height, bool bInCar)
{
	UYelkSimulation* Sim = Pawn != nullptr ? Pawn->Sim : nullptr;
	if (Canvas == nullptr || Sim == nullptr || !Sim->IsRunning() || !Sim->IsBike())
	{
		return false;
	}
	const double W = Width;
	const double H = Height;
	const double M = FMath::Min(W, H);
	const FVector2D C = bInCar ? FVector2D(W / 2.0, H - 0.13 * M) : FVector2D(W - 0.16 * M, H - 0.14 * M);
	const double K = (bInCar ? 0.11 : 0.09) * M;

	// The values: the state's lean, pitch and gear, the telemetry's speed and engine.
	const FYelkTelemetry T = Sim->GetTelemetry();
	TArray<double> State;
	const bool bState = Sim->GetBikeState(State) && State.Num() >= 40;
	const double Lean = bState ? State[24] * RadiansToDegrees : 0.0;
	const double Pitch = bState ? State[38] * RadiansToDegrees : 0.0;
	const int32 Gear = bState ? FMath::RoundToInt(State[33]) : T.Gear;
	const UYelkBikeVisualComponent* Visual = Pawn->FindComponentByClass<UYelkBikeVisualComponent>();
	const double FullScale = Visual != nullptr && Visual->MaxRpm > 0.0f ? Visual->MaxRpm : 8000.0;
	if (T.Frame < GLastFrame)
	{
		GLeanLow = 0.0;
		GLeanHigh = 0.0;
	}
	GLastFrame = T.Frame;
	GLeanLow = FMath::Min(GLeanLow, Lean);
	GLeanHigh = FMath::Max(GLeanHigh, Lean);

	FYelkHudTriangles List;
	if (bInCar)
	{
		Canvas->DrawTile(static_cast<float>(C.X - 3.2 * K), static_cast<float>(C.Y - 0.55 * K), static_cast<float>(1.85 * K),
			static_cast<float>(1.1 * K), Backing);
		Canvas->DrawTile(static_cast<float>(C.X + 1.35 * K), static_cast<float>(C.Y - 0.55 * K), static_cast<float>(1.85 * K),
			static_cast<float>(1.1 * K), Backing);
	}

	// The dial: its disc, the scale ring, the red zone and the engine's arc.
	List.AddDisc(C, 1.25 * K, Backing);
	Arc(List, C, K, 0.12 * K, 135.0, 405.0, FLinearColor(1.0f, 1.0f, 1.0f, 0.18f));
	Arc(List, C, K, 0.12 * K, 360.0, 405.0, FLinearColor(0.723f, 0.033f, 0.033f, 1.0f));
	const double F = FMath::Min(T.Rpm * 0.9259259259259258 / FullScale, 1.0);
	if (F > 0.0)
	{
		Arc(List, C, K, 0.12 * K, 135.0, 135.0 + F * 270.0,
			F > 0.88 ? FLinearColor(1.0f, 0.0513f, 0.0513f, 1.0f) : FLinearColor(1.0f, 0.434f, 0.0296f, 1.0f));
	}

	// The lean gauge: its arc, the two peaks and the lean.
	const double R = 0.75 * K;
	const FVector2D G = bInCar ? FVector2D(C.X - 2.27 * K, C.Y + 0.35 * K) : FVector2D(C.X - 2.6 * K, C.Y + 0.2 * K);
	// The rows of the indicator and the rider's input: above the gauge in the
	// normal view, on the right-hand panel from the rider's seat.
	const double X = bInCar ? C.X + 2.27 * K : C.X - 2.6 * K;
	const double Y = bInCar ? C.Y : C.Y - 1.25 * K;
	if (!bInCar)
	{
		// One panel under the rows and the gauge, so that their dim texts
		// read on it as the dial's do on its disc, never on the scene.
		Flush(Canvas, List);
		const double Top = Y - RowsAboveY * K;
		Canvas->DrawTile(static_cast<float>(G.X - 1.2 * R), static_cast<float>(Top), static_cast<float>(2.4 * R),
			static_cast<float>(G.Y + 0.4 * R - Top), Backing);
	}
	Arc(List, G, R, 0.05 * K, 210.0, 330.0, FLinearColor(1.0f, 1.0f, 1.0f, 0.35f));
	const FLinearColor PeakColour(1.0f, 0.162f, 0.080f, 1.0f);
	for (const double Peak : { GLeanLow, GLeanHigh })
	{
		Needle(List, G, FMath::Clamp(Peak, -60.0, 60.0), 0.75 * R, 1.05 * R, 0.05 * K, PeakColour);
	}
	Needle(List, G, FMath::Clamp(Lean, -60.0, 60.0), 0.05 * R, 1.05 * R, 0.07 * K, White);

	const bool bFullModel = Sim->GetSimModel() == 2;
	double Input = 0.0;
	if (bFullModel)
	{
		const UWorld* World = Pawn->GetWorld();
		Input = UYelkBikeVisualComponent::ReadRiderInput(World != nullptr ? World->GetFirstPlayerController() : nullptr);
		List.AddPolygon({ FVector2D(X - 0.7 * K, Y + 0.12 * K), FVector2D(X + 0.7 * K, Y + 0.12 * K),
							FVector2D(X + 0.7 * K, Y + 0.24 * K), FVector2D(X - 0.7 * K, Y + 0.24 * K) },
			FLinearColor(1.0f, 1.0f, 1.0f, 0.25f));
		if (Input != 0.0)
		{
			const double End = X + FMath::Sign(Input) * FMath::Abs(Input) * 0.7 * K;
			const double Left = FMath::Min(X, End);
			const double Right = FMath::Max(X, End);
			List.AddPolygon({ FVector2D(Left, Y + 0.12 * K), FVector2D(Right, Y + 0.12 * K), FVector2D(Right, Y + 0.24 * K),
								FVector2D(Left, Y + 0.24 * K) },
				FLinearColor(1.0f, 0.631f, 0.117f, 1.0f));
		}
	}
	Flush(Canvas, List);

	// The texts over the shapes.
	// The speed in the HUD's units, as the car's dashboard shows it.
	const bool bMph = FYelkSettings::Get().GetValue(TEXT("units")) >= 1.0;
	Text(Canvas, FString::Printf(TEXT("%d"), FMath::RoundToInt(T.SpeedMph * (bMph ? 1.0 : YelkMphToKmh))), C.X, C.Y - 0.08 * K,
		0.62 * K, White);
	Text(Canvas, bMph ? FYelkLoc::Text(TEXT("bike.mph"), TEXT("MPH")) : FYelkLoc::Text(TEXT("unit.kmh"), TEXT("km/h")).ToUpper(), C.X,
		C.Y + 0.3 * K, 0.2 * K, Dim);
	Text(Canvas, Gear == 0 ? FYelkLoc::Text(TEXT("hud.neutral"), TEXT("N")) : FString::Printf(TEXT("%d"), Gear), C.X,
		C.Y + 0.68 * K, 0.34 * K, FLinearColor(0.347f, 0.745f, 1.0f, 1.0f));
	Text(Canvas, FString::Printf(TEXT("%.1fk"), T.Rpm / 1000.0), C.X, C.Y - 0.62 * K, 0.15 * K, FLinearColor(0.604f, 0.604f, 0.723f, 1.0f));
	const TCHAR* Side = Lean < -1.0 ? TEXT(" L") : (Lean > 1.0 ? TEXT(" R") : TEXT(""));
	Text(Canvas, FString::Printf(TEXT("%.0f°%s"), FMath::Abs(Lean), Side), G.X, G.Y + 0.22 * R, 0.17 * K, White);
	// Its label above the needles' reach (1.05 r), not under the arc.
	Text(Canvas, FYelkLoc::Text(TEXT("bike.lean"), TEXT("LEAN")), G.X, G.Y - LeanLabelY * R, 0.13 * K, Dim);

	const double Wheelie = FMath::Clamp(2.0 * Pitch / RadiansToDegrees, 0.0, 1.0);
	if (Wheelie > 0.0)
	{
		Text(Canvas, FYelkLoc::Format(TEXT("bike.wheelie_deg"), { FString::Printf(TEXT("%.0f"), Pitch) }, TEXT("WHEELIE {0}°")), X,
			Y - 0.15 * K, 0.2 * K, FLinearColor(0.08f, 1.0f, 0.26f, static_cast<float>((Wheelie + 1.0) / 2.0)));
	}
	else if (Pitch < -3.0)
	{
		const double Stoppie = FMath::Min(-0.04 * Pitch, 1.0);
		Text(Canvas, FYelkLoc::Format(TEXT("bike.stoppie_deg"), { FString::Printf(TEXT("%.0f"), -Pitch) }, TEXT("STOPPIE {0}°")), X,
			Y - 0.15 * K, 0.2 * K, FLinearColor(1.0f, 0.19f, 0.08f, static_cast<float>((Stoppie + 1.0) / 2.0)));
	}
	else
	{
		Text(Canvas, FYelkLoc::Text(TEXT("bike.wheelie"), TEXT("WHEELIE")), X, Y - 0.15 * K, 0.2 * K, FLinearColor(1.0f, 1.0f, 1.0f, 0.25f));
	}
	if (bFullModel)
	{
		Text(Canvas, FYelkLoc::Text(TEXT("bike.rider"), TEXT("RIDER  back < > fwd")), X, Y + 0.38 * K, 0.12 * K, Dim);
	}
	else
	{
		Text(Canvas, FYelkLoc::Text(TEXT("bike.arcade"), TEXT("ARCADE")), X, Y + 0.25 * K, 0.12 * K, Dim);
	}
	return true;
}
