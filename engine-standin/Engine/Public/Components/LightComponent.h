// ULightComponent: a light with lighting channels.
#pragma once

#include "Components/LightComponentBase.h"

#include "LightComponent.generated.h"

UCLASS(Abstract)
class ULightComponent : public ULightComponentBase
{
	GENERATED_BODY()

public:
	FLightingChannels LightingChannels;
	void SetLightingChannels(bool bChannel0, bool bChannel1, bool bChannel2)
	{
		LightingChannels = FLightingChannels{ bChannel0, bChannel1, bChannel2 };
	}
	// Direction the light travels: the component's forward axis.
	FVector GetDirection() const { return GetForwardVector(); }
};
