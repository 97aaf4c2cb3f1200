/*
 * Applies the page's changes to the config and decides when they are written. Check boxes, the
 * touch mode and a confirmed reset save at once, while sliders only mark the config dirty. Tick
 * makes the delayed save and runs the count-downs, so it has to be called regularly; SaveIfDirty
 * covers a page that goes away sooner.
 */
#include "Pages/YelkControlsModel.h"

#include "Loc/YelkLoc.h"

void FYelkControlsModel::SaveNow()
{
	// Any save also settles a waiting slider change, so Tick does not write again.
	bDirty = false;
	Config.Save();
}

void FYelkControlsModel::SaveIfDirty()
{
	if (bDirty)
	{
		SaveNow();
	}
}

void FYelkControlsModel::OnSliderChanged(float& Field, float Value, float Min, float Max)
{
	Field = FMath::Clamp(Value, Min, Max);
	bDirty = true;
	// Each move restarts the wait, so a drag ends in one save and not one per step.
	SaveDelay = 0.0f;
}

void FYelkControlsModel::OnCheckChanged(bool& Flag, bool bTicked)
{
	Flag = bTicked;
	SaveNow();
}

bool FYelkControlsModel::OnTouchModeClicked()
{
	// Cycles auto (0), on (1), off (2) and back to auto.
	Config.Touch = (Config.Touch + 1) % 3;
	SaveNow();
	return Config.Touch == 1;
}

void FYelkControlsModel::OnDefaultsClicked()
{
	// Arm on the first click, so one stray click cannot lose the bindings.
	if (DefaultsArmTime <= 0.0f)
	{
		DefaultsArmTime = DefaultsArmSeconds;
		return;
	}
	// Disarmed again, so another reset needs two new clicks. If Tick has run the time out first, a
	// late second click only arms anew.
	DefaultsArmTime = 0.0f;
	Config.SetDefaultKeys();
	SaveNow();
	Notice = FYelkLoc::Text(TEXT("controls.defaults_done"));
	NoticeTime = NoticeSeconds;
}

void FYelkControlsModel::Tick(float DeltaTime)
{
	// Delayed save: only once the sliders have rested.
	if (bDirty)
	{
		SaveDelay += DeltaTime;
		if (SaveDelay > SliderSaveDelay)
		{
			SaveNow();
		}
	}
	// Count down the armed defaults button.
	if (DefaultsArmTime > 0.0f)
	{
		DefaultsArmTime -= DeltaTime;
	}
	// Count down the notice line.
	if (NoticeTime > 0.0f)
	{
		NoticeTime -= DeltaTime;
		if (NoticeTime <= 0.0f)
		{
			Notice.Empty();
		}
	}
}

FString FYelkControlsModel::GetTouchModeText() const
{
	if (Config.Touch == 1)
	{
		return FYelkLoc::Text(TEXT("common.on"));
	}
	if (Config.Touch == 2)
	{
		return FYelkLoc::Text(TEXT("common.off"));
	}
	return FYelkLoc::Text(TEXT("controls.touch_auto"));
}

FString FYelkControlsModel::GetDefaultsText() const
{
	return FYelkLoc::Text(DefaultsArmTime > 0.0f ? TEXT("controls.defaults_confirm") : TEXT("common.defaults"));
}

FString FYelkControlsModel::FormatPercent(float Value)
{
	// Rounded, because 0.29 is stored slightly low and cutting the fraction off would show 28 %.
	return FString::Printf(TEXT("%d %%"), FMath::RoundToInt(static_cast<double>(Value) * 100.0));
}

FString FYelkControlsModel::FormatCurve(float Value)
{
	// An exponent such as 1.04 would print as x^1.0, so it is shown as linear; 1.5 gives x^1.5.
	if (Value >= 1.05f)
	{
		return FString::Printf(TEXT("x^%.1f"), Value);
	}
	return FYelkLoc::Text(TEXT("controls.curve_linear"));
}
