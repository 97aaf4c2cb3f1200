// What the towed trailer leaves behind through the car's effects: skid-mark
// segments and wheel particles. The car effects component is the one sink;
// the trailer finds it among the components of the car it is hitched to, so
// the car's looks need not know the effects, which sit above them.
#pragma once

#include "CoreMinimal.h"

class YELKRALLYUE_API IYelkTrailerMarks
{
public:
	virtual ~IYelkTrailerMarks() = default;

	// A mark segment of the player's trailer, when skid marks are on.
	virtual void AddSkidMark(const FVector& From, const FVector& To, const FVector& Normal, float Alpha) = 0;
	// Wheel particles at Position by contact type and speed; Rate scales the
	// base rate per second of the kind and Carry keeps the fraction.
	virtual void EmitParticles(const FVector& Position, const FVector& Velocity, int32 ContactType, float SpeedMph, float Rate,
		float& Carry) = 0;
};
