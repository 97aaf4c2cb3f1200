// USpotLightComponent: a point light limited to a cone about its forward
// axis, full inside InnerConeAngle and fading out to OuterConeAngle (degrees).
#pragma once

#include "Components/PointLightComponent.h"

#include "SpotLightComponent.generated.h"

UCLASS()
class USpotLightComponent : public UPointLightComponent
{
	GENERATED_BODY()

public:
	float InnerConeAngle = 0.0f;
	float OuterConeAngle = 44.0f;

	void SetInnerConeAngle(float NewInnerConeAngle) { InnerConeAngle = NewInnerConeAngle; }
	void SetOuterConeAngle(float NewOuterConeAngle) { OuterConeAngle = NewOuterConeAngle; }
};
