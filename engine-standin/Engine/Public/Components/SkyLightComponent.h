// USkyLightComponent: light from the whole sky. The renderer adds it as an
// ambient term, brighter on faces turned up.
#pragma once

#include "Components/LightComponentBase.h"

#include "SkyLightComponent.generated.h"

UCLASS()
class USkyLightComponent : public ULightComponentBase
{
	GENERATED_BODY()

public:
	USkyLightComponent() { Intensity = 1.0f; }

	bool bRealTimeCapture = false;
	void SetRealTimeCapture(bool bInRealTimeCapture) { bRealTimeCapture = bInRealTimeCapture; }
	void RecaptureSky() { ++Recaptures; }
	// Stand-in: how often the sky was recaptured.
	int32 GetStandinRecaptures() const { return Recaptures; }

private:
	int32 Recaptures = 0;
};
