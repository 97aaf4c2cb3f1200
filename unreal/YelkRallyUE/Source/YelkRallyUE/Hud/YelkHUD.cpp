#include "Hud/YelkHUD.h"

#include "GameData/YelkCatalog.h"
#include "Pawn/YelkRaceSwitches.h"
#include "Settings/YelkSettings.h"

bool GYelkDebugText = false;

void AYelkHUD::BeginPlay()
{
	Super::BeginPlay();
	FString Value;
	if (YelkSwitchValue(TEXT("YelkShots="), Value, true) && !YelkSwitch(TEXT("YelkShotUI")))
	{
		bShowHud = false;
	}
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
		DashOverride = FCString::Atoi(*Value) != 0 ? 1 : 0;
	}
}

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

void AYelkHUD::UpdateCarSpecs(const FString& Id)
{
	CarId = Id;
	Car = HudCarValues(FYelkCatalog::Get().FindCar(Id));
}

void AYelkHUD::Smooth(float DeltaSeconds, const FYelkTelemetry& T)
{
	const float Dt = FMath::Clamp(DeltaSeconds, 0.0f, 0.2f);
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

void AYelkHUD::BuildSpeedometer(FYelkHudTriangles& Body, FYelkHudTriangles& Needle, const FVector2D& Centre,
	double Radius, bool bMph) const
{
	const FYelkGaugeSpec Spec = SpeedometerSpec(Car.TopSpeedMph, bMph, SmoothSpeedMph);
	Body.AddGauge(Centre, Radius, Spec);
	Needle.AddNeedle(Centre, Radius, Spec.Value / Spec.Max);
}

void AYelkHUD::BuildTachometer(FYelkHudTriangles& Body, FYelkHudTriangles& Needle, const FVector2D& Centre,
	double Radius) const
{
	const FYelkGaugeSpec Spec = TachometerSpec(Car, SmoothRpm);
	Body.AddGauge(Centre, Radius, Spec);
	Needle.AddNeedle(Centre, Radius, Spec.Value / Spec.Max);
}
