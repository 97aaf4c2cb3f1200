// The simulation's contacts of one step group turned into damage hits.
#include "Damage/YelkCarDamage.h"

#include <cmath>

namespace
{
	// Impacts carry a strength 0..1 of this full-scale speed: 40 mph in m/s.
	constexpr double FullScale = 17.8816;
	constexpr double MinImpact = 0.02;
	// The classic routines mark an all-wheel bump with exactly this strength.
	constexpr double AllWheelsValue = 0.6;
	constexpr double AllWheelsTolerance = 0.0001;
	// The impact kind that is the car's own landing, handled by the flag below.
	constexpr int32 LandingKind = 2;
	constexpr int32 ContactKind = 1;
	constexpr uint32 CrashBit = 16;
	constexpr uint32 LandingBit = 32;
	// A velocity change under 60 cm/s tells no direction.
	constexpr double DirectionChangeSquared = 3600.0;
	constexpr double WreckStrength = 30.0;
	constexpr double WeakCrashStrength = 1.2;

	DamageHit BaseHit(double Strength, DamageHitKind Kind)
	{
		DamageHit Hit;
		Hit.Strength = Strength;
		Hit.Kind = Kind;
		return Hit;
	}

	void SetDirection(DamageHit& Hit, double X, double Y, double Z)
	{
		Hit.bHasDirection = true;
		Hit.Direction = { X, Y, Z };
	}

	// The side the velocity change came from: the hit is opposite to it. A
	// side hit sits at the side near the front; otherwise straight front or back.
	void DirectionFromChange(DamageHit& Hit, double C, double F)
	{
		const double Length = std::sqrt(C * C + F * F);
		const double CP = -C / Length;
		const double FP = -F / Length;
		if (std::fabs(CP) > std::fabs(FP))
		{
			const double S = CP >= 0.0 ? 1.0 : -1.0;
			Hit.bHasPosition = true;
			Hit.Position = { 0.9 * S, 0.5, 1.0 };
			SetDirection(Hit, S, 0.0, 0.0);
		}
		else
		{
			SetDirection(Hit, 0.0, 0.0, FP >= 0.0 ? 1.0 : -1.0);
		}
	}
}

TArray<DamageHit> MakeDamageHits(const FYelkWheelContacts& Contacts, const FYelkCarPose& Pose, const FVector& V0,
	const FVector& V1, uint8& CrashMemory)
{
	TArray<DamageHit> Hits;
	const FVector R = Pose.Right;
	const FVector F = Pose.Forward;
	const FVector Dv = V1 - V0;
	const double C = Dv | R;
	const double Fw = Dv | F;
	const bool bChangeTellsDirection = C * C + Fw * Fw > DirectionChangeSquared;

	// Impacts of the step.
	bool bAllWheels = false;
	bool bOnlyAllWheels = true;
	for (const FYelkContactEvent& Impact : Contacts.Events)
	{
		const double G = Impact.Value;
		if (Impact.Flag == LandingKind || !(G > MinImpact))
		{
			continue;
		}
		DamageHit Hit = BaseHit(FMath::Min(G, 1.0) * FullScale, DamageHitKind::Impact);
		const FVector& N = Impact.Direction;
		const bool bHasNormal =
			FMath::Abs(N.X) > 0.0001 || FMath::Abs(N.Y) > 0.0001 || FMath::Abs(N.Z) > 0.0001;
		if (Impact.Flag == ContactKind && bHasNormal)
		{
			const double X = N | R;
			const double Z = N | F;
			const double Length = std::sqrt(X * X + Z * Z);
			if (Length < 0.001)
			{
				SetDirection(Hit, 0.0, 0.0, 1.0);
			}
			else
			{
				SetDirection(Hit, X / Length, 0.0, Z / Length);
			}
			Hit.Kind = DamageHitKind::Contact;
		}
		else if (FMath::Abs(G - AllWheelsValue) <= AllWheelsTolerance)
		{
			Hit.Kind = DamageHitKind::AllWheels;
		}
		else if (bChangeTellsDirection)
		{
			DirectionFromChange(Hit, C, Fw);
		}
		else
		{
			SetDirection(Hit, 0.0, 0.0, 1.0);
		}
		bAllWheels = bAllWheels || Hit.Kind == DamageHitKind::AllWheels;
		bOnlyAllWheels = bOnlyAllWheels && Hit.Kind == DamageHitKind::AllWheels;
		Hits.Add(Hit);
	}

	// A crash without an impact of its own: its strength from the speed lost.
	if ((Contacts.EventFlags & CrashBit) != 0 && bOnlyAllWheels)
	{
		const double S = FMath::Clamp(std::sqrt(C * C + Fw * Fw) * 0.01, 0.0, FullScale);
		DamageHit Hit = BaseHit(S, DamageHitKind::Impact);
		// Above 0.6 the change is over 60 cm/s, so it tells the direction.
		if (S > AllWheelsValue)
		{
			DirectionFromChange(Hit, C, Fw);
		}
		else
		{
			SetDirection(Hit, 0.0, 0.0, 1.0);
			Hit.Strength = WeakCrashStrength;
		}
		Hits.Add(Hit);
	}

	// A landing: the downward speed before the step, m/s.
	if ((Contacts.EventFlags & LandingBit) != 0 && !bAllWheels)
	{
		const double D = -0.01 * V0.Z;
		if (D > 2.0)
		{
			Hits.Add(BaseHit(D, DamageHitKind::AllWheels));
		}
	}

	// The race's end by a wreck, once per crash.
	const int32 V = FMath::Clamp(Contacts.CrashFlag, 0, 255);
	if (V != CrashMemory)
	{
		if ((V == 1 || V == 2) && CrashMemory == 0)
		{
			DamageHit Hit = BaseHit(WreckStrength, DamageHitKind::Wreck);
			SetDirection(Hit, 0.0, 0.0, 1.0);
			Hits.Add(Hit);
		}
		CrashMemory = uint8(V);
	}
	return Hits;
}
