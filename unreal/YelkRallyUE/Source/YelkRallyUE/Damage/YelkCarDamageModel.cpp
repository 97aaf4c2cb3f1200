/*
 * Keeps the damage of each car as plain numbers and turns hits into wear, without touching meshes
 * or the engine. ApplyHit scales a hit by the mode, chooses the struck part and point, and passes
 * them to the body, window and wheel helpers, which change one CarDamageState and list the changes
 * in a DamageHitResult. Limits and strengths come from one shared profile, whose list positions
 * index the state's vectors. Damage only accumulates until ResetCar or SetMode drops the state.
 * Revision rises with each accepted hit, reset and mode change, so a view can tell when to sync.
 */
#include "Damage/YelkCarDamageModel.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace
{
	constexpr double Pi = 3.14159265358979323846;
	// A wheel within this ground-plane distance of the hit point shares it.
	constexpr double WheelReach = 0.9;
	// All-wheel hits (landings, kerbs) give each wheel this share.
	constexpr double AllWheelsShare = 0.55;
	// A puncture or debead strength that is not positive never happens.
	constexpr double NeverStrength = 1000000000.0;
	// A part without its own dent rate or maximum dents like a generic panel.
	constexpr double DefaultDentRate = 0.02;
	constexpr double DefaultDentMax = 0.3;
	// Hits from the roof side: the direction's y above this.
	constexpr double RoofDirectionY = 0.7;

	struct FModeSpec
	{
		const char* Name;
		double Multiplier;
	};
	// The position in this table is the mode number. "visual" and "realistic" scale hits alike;
	// they differ in GetPowerFactor, which leaves the power untouched below mode 2.
	constexpr FModeSpec Modes[DamageModeCount] = {
		{ "off", 0.0 },
		{ "visual", 1.0 },
		{ "realistic", 1.0 },
		{ "extreme", 1.6 },
	};
	constexpr const char* RepairNames[DamageRepairCount] = { "restart", "never", "pit" };
	// In these three lists the position is the stored state number, from intact to worst. The
	// damage code compares those numbers with > and max, so the order matters beyond the names.
	constexpr const char* JointNames[4] = { "attached", "weakened", "hanging", "detached" };
	constexpr const char* GlassNames[3] = { "ok", "cracked", "shattered" };
	constexpr const char* TyreNames[4] = { "ok", "punctured", "debeaded", "detached" };

	// Zeros have a meaning to the damage code: a zero radiator or engine coefficient skips that
	// effect, a zero suspension scale falls back to Scale, and a zero puncture or debead strength
	// means it never happens.
	DamagePartSpec Part(const char* Name, DamagePartKind Kind, int32_t Wheel, double Threshold, double Scale,
		double DentRate, double DentMax, double Radiator, double Engine, double Suspension, double Puncture,
		double Debead)
	{
		DamagePartSpec P;
		P.Name = Name;
		P.Kind = Kind;
		P.WheelIndex = Wheel;
		P.Threshold = Threshold;
		P.Scale = Scale;
		P.DentRate = DentRate;
		P.DentMax = DentMax;
		P.RadiatorCoef = Radiator;
		P.EngineCoef = Engine;
		P.SuspensionScale = Suspension;
		P.PunctureStrength = Puncture;
		P.DebeadStrength = Debead;
		return P;
	}

	DamageProfile MakeGenericProfile()
	{
		using K = DamagePartKind;
		DamageProfile Profile;
		Profile.Name = "generic";
		// Car space as ChoosePart reads it: +z is the front, +x the right side and y is up. The
		// order is front left, front right, rear left, rear right, and the suspension and tyre
		// arrays follow it.
		Profile.Wheels = { DamageVec3{ -0.75, 0.3, 1.3 }, DamageVec3{ 0.75, 0.3, 1.3 }, DamageVec3{ -0.75, 0.3, -1.3 },
			DamageVec3{ 0.75, 0.3, -1.3 } };
		Profile.Parts = {
			Part("front", K::Front, -1, 2.0, 26.0, 0.02, 0.3, 1.4, 0.45, 0, 0, 0),
			Part("rear", K::Rear, -1, 2.0, 28.0, 0.02, 0.3, 0, 0.1, 0, 0, 0),
			Part("left", K::Left, -1, 1.6, 22.0, 0.025, 0.25, 0, 0, 0, 0, 0),
			Part("right", K::Right, -1, 1.6, 22.0, 0.025, 0.25, 0, 0, 0, 0, 0),
			Part("roof", K::Roof, -1, 2.5, 24.0, 0.03, 0.35, 0, 0, 0, 0, 0),
			Part("wheelFL", K::Wheel, 0, 4.0, 30.0, 0, 0, 0, 0, 22.0, 9.0, 15.0),
			Part("wheelFR", K::Wheel, 1, 4.0, 30.0, 0, 0, 0, 0, 22.0, 9.0, 15.0),
			Part("wheelRL", K::Wheel, 2, 4.0, 30.0, 0, 0, 0, 0, 22.0, 9.0, 15.0),
			Part("wheelRR", K::Wheel, 3, 4.0, 30.0, 0, 0, 0, 0, 22.0, 9.0, 15.0),
		};
		// The number after each name is a position in Parts above (0 front, 1 rear, 2 left, 3
		// right), so reordering the parts means renumbering here and in Glass.
		Profile.Joints = {
			{ "bumperF", 0, 0.85, 0.55, 0.3, 24.0 },
			{ "hood", 0, 0.7, 0.4, 0.12, 32.0 },
			{ "bumperR", 1, 0.85, 0.55, 0.3, 24.0 },
			{ "trunk", 1, 0.7, 0.4, 0.12, 32.0 },
			{ "doorL", 2, 0.7, 0.35, 0.1, 30.0 },
			{ "doorR", 3, 0.7, 0.35, 0.1, 30.0 },
		};
		// A window can answer to two parts. Part 4 is the roof, so a roof hit also reaches the
		// windscreen and the rear window; -1 matches no part.
		Profile.Glass = {
			{ "windscreen", 0, 4, 7.0, 15.0, 0.3 },
			{ "rearWindow", 1, 4, 7.0, 15.0, 0.3 },
			{ "sideL", 2, -1, 6.0, 12.0, 0.35 },
			{ "sideR", 3, -1, 6.0, 12.0, 0.35 },
		};

		// Derived lookups, filled in list order: the first match wins.
		for (int32_t Index = 0; Index < static_cast<int32_t>(Profile.Parts.size()); ++Index)
		{
			const DamagePartSpec& P = Profile.Parts[static_cast<size_t>(Index)];
			if (P.Kind == K::Wheel && P.WheelIndex >= 0 && P.WheelIndex < 4 &&
				Profile.WheelPart[static_cast<size_t>(P.WheelIndex)] < 0)
			{
				Profile.WheelPart[static_cast<size_t>(P.WheelIndex)] = Index;
			}
			const size_t Kind = static_cast<size_t>(P.Kind);
			if (Kind < Profile.FirstPartOfKind.size() && Profile.FirstPartOfKind[Kind] < 0)
			{
				Profile.FirstPartOfKind[Kind] = Index;
			}
		}
		return Profile;
	}

	float Clamp01(double Value)
	{
		return static_cast<float>(std::clamp(Value, 0.0, 1.0));
	}

	bool IsFinite(const DamageVec3& V)
	{
		return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z);
	}

	// Percentages of the report: x × 100 rounded half up.
	int Percent(double Value)
	{
		const double Scaled = std::floor(Value * 100.0 + 0.5);
		// The clamp comes before the cast because converting a double outside the int range is
		// undefined. NaN and infinity report 0.
		return std::isfinite(Scaled) ? static_cast<int>(std::clamp(Scaled, -1.0e9, 1.0e9)) : 0;
	}

	// The hit's part: explicit, else from the direction's dominant axis; the
	// roof wins for hits from above. Ties of |z| and |x| go to front or rear.
	int32_t ChoosePart(const DamageProfile& Profile, const DamageHit& Hit, const DamageVec3& D)
	{
		const int32_t Count = static_cast<int32_t>(Profile.Parts.size());
		// An explicit part outside the list is ignored and the direction decides instead.
		if (Hit.Part >= 0 && Hit.Part < Count)
		{
			return Hit.Part;
		}
		DamagePartKind Kind;
		// For example, (0.5, 0, -0.5) is a tie and goes to the rear, while (0.6, 0.75, 0.2) first
		// picks the right side and is then overridden by the roof.
		if (std::fabs(D.Z) >= std::fabs(D.X))
		{
			Kind = D.Z >= 0.0 ? DamagePartKind::Front : DamagePartKind::Rear;
		}
		else
		{
			Kind = D.X >= 0.0 ? DamagePartKind::Right : DamagePartKind::Left;
		}
		if (D.Y > RoofDirectionY)
		{
			Kind = DamagePartKind::Roof;
		}
		const int32_t Found = Profile.FirstPartOfKind[static_cast<size_t>(Kind)];
		return Found >= 0 ? Found : 0;
	}

	// The hit point: the given position, else where the direction leaves the
	// body's footprint, at roof height for hits from above.
	DamageVec3 HitPoint(const DamageProfile& Profile, const DamageHit& Hit, const DamageVec3& D)
	{
		if (Hit.bHasPosition && IsFinite(Hit.Position))
		{
			return Hit.Position;
		}
		// Stretches the direction until it meets the nearer edge of the footprint. With a half
		// length of 2 and a half width of 1, (1, 0, 1) gives max(0.5, 1) = 1 and ends on the side
		// at x = 1, z = 1. The small constant prevents a division by zero for a vertical
		// direction.
		const double S =
			1.0 / std::max({ std::fabs(D.Z) / Profile.HalfLength, std::fabs(D.X) / Profile.HalfWidth, 0.000001 });
		const double Y = D.Y > RoofDirectionY ? Profile.Height : Profile.Height * 0.45;
		return DamageVec3{ D.X * S, Y, D.Z * S };
	}

	// The body part's wear, its dent, radiator and engine, and its joints.
	void DamageBodyPart(const DamageProfile& Profile, CarDamageState& State, int32_t PartIndex, double E,
		const DamageVec3& H, DamageHitResult& Result)
	{
		const DamagePartSpec& Spec = Profile.Parts[static_cast<size_t>(PartIndex)];
		// A hit exactly at the threshold does nothing. The negated form also turns away NaN.
		if (!(E > Spec.Threshold))
		{
			return;
		}
		float& Health = State.PartHealth[static_cast<size_t>(PartIndex)];
		// A front hit of 15 gives (15 - 2) / 26 = 0.5: health drops from 1 to 0.5, the radiator by
		// 0.7 and the engine by 0.225. The dent depth is 13 * 0.02 = 0.26, under the maximum of
		// 0.3. Amount itself is not capped and may exceed 1.
		const double Amount = (E - Spec.Threshold) / Spec.Scale;
		Result.Amount = static_cast<float>(Amount);
		Health = Clamp01(Health - Amount);

		// Dent: into the ring's next slot, the oldest overwritten when full.
		const double Rate = Spec.DentRate > 0.0 ? Spec.DentRate : DefaultDentRate;
		const double Max = Spec.DentMax > 0.0 ? Spec.DentMax : DefaultDentMax;
		DamageDent& Dent = State.Dents[State.DentNext % DamageDentSlots];
		Dent.Part = static_cast<uint8_t>(PartIndex);
		Dent.Position = { static_cast<float>(H.X), static_cast<float>(H.Y), static_cast<float>(H.Z) };
		Dent.Depth = static_cast<float>(std::min((E - Spec.Threshold) * Rate, Max));
		State.DentNext = static_cast<uint8_t>((State.DentNext + 1) % DamageDentSlots);
		if (State.DentCount < DamageDentSlots)
		{
			++State.DentCount;
		}
		Result.bDent = true;

		if (Spec.RadiatorCoef > 0.0)
		{
			State.Radiator = Clamp01(State.Radiator - Spec.RadiatorCoef * Amount);
		}
		if (Spec.EngineCoef > 0.0)
		{
			State.Engine = Clamp01(State.Engine - Spec.EngineCoef * Amount);
		}

		// Joints only ever get worse; a hard enough hit tears one off whatever the health.
		for (size_t J = 0; J < Profile.Joints.size(); ++J)
		{
			const DamageJointSpec& Joint = Profile.Joints[J];
			if (Joint.Part != PartIndex)
			{
				continue;
			}
			uint8_t New = 0;
			// Tested from worst to mildest against the health just reduced, so a single hit can
			// skip states. With limits of 0.85, 0.55 and 0.3, a health of 0.5 gives 2.
			if (Health <= Joint.DetachedLimit || E > Joint.DetachStrength)
			{
				New = 3;
			}
			else if (Health <= Joint.HangingLimit)
			{
				New = 2;
			}
			else if (Health <= Joint.WeakenedLimit)
			{
				New = 1;
			}
			// Only a real worsening is stored and reported, so repeated hits do not list the same
			// change again.
			if (New > State.JointStates[J])
			{
				State.JointStates[J] = New;
				Result.JointChanges.push_back({ static_cast<int32_t>(J), New });
			}
		}
	}

	// Windows of the struck part crack or shatter, whether or not the part itself wore.
	void DamageWindows(const DamageProfile& Profile, CarDamageState& State, int32_t PartIndex, double E,
		DamageHitResult& Result)
	{
		// ApplyHit calls this after DamageBodyPart, so the health already includes the current
		// hit. It is the struck part's health: a roof hit tests the windscreen against the roof's
		// wear.
		const float Health = State.PartHealth[static_cast<size_t>(PartIndex)];
		for (size_t G = 0; G < Profile.Glass.size(); ++G)
		{
			const DamageGlassSpec& Glass = Profile.Glass[G];
			if (Glass.PartA != PartIndex && Glass.PartB != PartIndex)
			{
				continue;
			}
			uint8_t New = 0;
			if (E > Glass.ShatterStrength || Health <= Glass.MinHealth)
			{
				New = 2;
			}
			else if (E > Glass.CrackStrength)
			{
				New = 1;
			}
			if (New > State.GlassStates[G])
			{
				State.GlassStates[G] = New;
				Result.GlassChanges.push_back({ static_cast<int32_t>(G), New });
			}
		}
	}

	// Wheels near the hit point take a share falling off with the distance.
	void DamageNearWheels(const DamageProfile& Profile, CarDamageState& State, const DamageVec3& H, double E,
		DamageHitResult& Result)
	{
		for (int32_t Wheel = 0; Wheel < 4; ++Wheel)
		{
			const DamageVec3& C = Profile.Wheels[static_cast<size_t>(Wheel)];
			const double DX = H.X - C.X;
			const double DZ = H.Z - C.Z;
			const double R = std::sqrt(DX * DX + DZ * DZ);
			// A hit of 20 at x = -0.75, z = 1.75 is 0.45 from the front left wheel, so it passes
			// on (1 - 0.5) * 20 = 10. That is above the wheel's threshold of 4 and its puncture
			// strength of 9. Height plays no part in the distance.
			if (R < WheelReach)
			{
				CarDamageModel::DamageWheel(Profile, State, Wheel, (1.0 - R / WheelReach) * E, Result);
			}
		}
	}

	template <size_t N>
	const char* NameOf(const char* const (&Names)[N], int32_t Index)
	{
		// An index outside the list gives the name at the nearer end, so a bad state number cannot
		// read past the array.
		return Names[static_cast<size_t>(std::clamp<int32_t>(Index, 0, static_cast<int32_t>(N) - 1))];
	}

	// The attribute lets the compiler check the arguments against the pattern.
	std::string Format(const char* Pattern, ...) __attribute__((format(printf, 1, 2)));
	std::string Format(const char* Pattern, ...)
	{
		char Buffer[512];
		va_list Args;
		va_start(Args, Pattern);
		const int Length = std::vsnprintf(Buffer, sizeof(Buffer), Pattern, Args);
		va_end(Args);
		// vsnprintf returns the length the full text would have had, which can exceed the buffer;
		// the min keeps to the 511 characters actually written. An encoding error gives an empty
		// string.
		return Length < 0 ? std::string() : std::string(Buffer, std::min<size_t>(size_t(Length), sizeof(Buffer) - 1));
	}
}

const DamageProfile& GetDamageProfile()
{
	// Built on the first call and never changed afterwards, so references to it stay valid while
	// the program runs.
	static const DamageProfile Profile = MakeGenericProfile();
	return Profile;
}

const char* GetDamageModeName(int32_t Mode)
{
	return Modes[std::clamp(Mode, 0, DamageModeCount - 1)].Name;
}

// Uses the same fallback direction as ApplyHit, so it returns the very point that ApplyHit works
// with for the same hit.
DamageVec3 GetDamageHitPoint(const DamageHit& Hit)
{
	const DamageVec3 D = Hit.bHasDirection && IsFinite(Hit.Direction) ? Hit.Direction : DamageVec3{ 0.0, 0.0, 1.0 };
	return HitPoint(GetDamageProfile(), Hit, D);
}

double GetDamageModeMultiplier(int32_t Mode)
{
	return Modes[std::clamp(Mode, 0, DamageModeCount - 1)].Multiplier;
}

const char* GetDamageRepairName(int32_t Repair)
{
	return NameOf(RepairNames, Repair);
}

const char* GetJointStateName(int32_t State)
{
	return NameOf(JointNames, State);
}

const char* GetGlassStateName(int32_t State)
{
	return NameOf(GlassNames, State);
}

const char* GetTyreStateName(int32_t State)
{
	return NameOf(TyreNames, State);
}

// The damage helpers index these vectors without checking most sizes, so a state must come from
// here, sized to the profile, before it takes a hit.
CarDamageState CarDamageState::Fresh(const DamageProfile& Profile)
{
	CarDamageState State;
	State.PartHealth.assign(Profile.Parts.size(), 1.0f);
	State.JointStates.assign(Profile.Joints.size(), 0);
	State.GlassStates.assign(Profile.Glass.size(), 0);
	return State;
}

void CarDamageState::UpdateDerived()
{
	// Positive when the right wheels are worse than the left, with the front axle counting three
	// times the rear. If only the front right suspension is at 0.5, the pull is 0.03 radians,
	// about 1.72 degrees in the report.
	SteeringPull = static_cast<float>(0.06 * (double(Suspension[1]) - double(Suspension[0])) +
		0.02 * (double(Suspension[3]) - double(Suspension[2])));
	// Smoke starts when the engine falls below 0.75 or the radiator below 0.5, and the stronger
	// source wins. An engine at 0.45 gives 0.3 * 4 / 3 = 0.4; a dead engine gives 1, a dead
	// radiator 0.7.
	Smoke = static_cast<float>(
		std::max({ 0.0, (0.75 - double(Engine)) * 4.0 / 3.0, (0.5 - double(Radiator)) * 1.4 }));
}

// Creates the state on first use, and a negative number is treated as car 0. Growing Cars can move
// its contents, so references and pointers obtained earlier, including those from FindCarState,
// must not be kept across this call.
CarDamageState& CarDamageModel::GetCarState(int32_t Car)
{
	const size_t Index = static_cast<size_t>(std::max(Car, 0));
	if (Cars.size() <= Index)
	{
		Cars.resize(Index + 1);
		Present.resize(Index + 1, 0);
	}
	if (Present[Index] == 0)
	{
		Cars[Index] = CarDamageState::Fresh(GetDamageProfile());
		Present[Index] = 1;
	}
	return Cars[Index];
}

// Never creates anything: null means that the car has no recorded damage.
const CarDamageState* CarDamageModel::FindCarState(int32_t Car) const
{
	if (Car < 0 || static_cast<size_t>(Car) >= Cars.size() || Present[static_cast<size_t>(Car)] == 0)
	{
		return nullptr;
	}
	return &Cars[static_cast<size_t>(Car)];
}

// Returns false for a rejected hit and then leaves OutResult as it was, so callers should read it
// only after true.
bool CarDamageModel::ApplyHit(int32_t Car, const DamageHit& Hit, DamageHitResult* OutResult)
{
	// Rejections: damage off, no such car.
	if (Mode == 0 || Car < 0)
	{
		return false;
	}
	const DamageProfile& Profile = GetDamageProfile();
	CarDamageState& State = GetCarState(Car);

	// Effective strength. A strength that is not a finite positive number is
	// rejected: a NaN would pass "not above zero" and poison every value it reaches.
	double E = Hit.Strength >= 0.0 ? Hit.Strength : Hit.Impulse / Profile.Mass;
	E *= GetDamageModeMultiplier(Mode);
	if (!(E > 0.0) || !std::isfinite(E))
	{
		return false;
	}

	DamageHitResult Local;
	DamageHitResult& Result = OutResult != nullptr ? *OutResult : Local;
	Result = DamageHitResult();
	Result.Strength = E;
	++State.Hits;

	if (Hit.Kind == DamageHitKind::AllWheels)
	{
		// At E = 20 each wheel gets 11. With a threshold of 4, that costs 7 / 30 = 0.23 of health,
		// adds 7 / 22 = 0.32 to the suspension damage and punctures the tyre, since 11 lies
		// between 9 and 15.
		for (int32_t Wheel = 0; Wheel < 4; ++Wheel)
		{
			DamageWheel(Profile, State, Wheel, AllWheelsShare * E, Result);
		}
	}
	else
	{
		// A direction that is not finite counts as not given (a straight front hit).
		const DamageVec3 D =
			Hit.bHasDirection && IsFinite(Hit.Direction) ? Hit.Direction : DamageVec3{ 0.0, 0.0, 1.0 };
		const int32_t P = ChoosePart(Profile, Hit, D);
		Result.Part = P;
		const DamageVec3 H = HitPoint(Profile, Hit, D);
		const DamagePartSpec& Spec = Profile.Parts[static_cast<size_t>(P)];
		// A hit on a wheel part goes to that wheel at full strength, with no distance falloff and
		// no effect on body or glass.
		if (Spec.Kind == DamagePartKind::Wheel)
		{
			DamageWheel(Profile, State, Spec.WheelIndex, E, Result);
		}
		else
		{
			DamageBodyPart(Profile, State, P, E, H, Result);
			DamageWindows(Profile, State, P, E, Result);
			DamageNearWheels(Profile, State, H, E, Result);
		}
	}

	// Has to follow all the damage calls, because pull and smoke are computed from the suspension,
	// engine and radiator they change.
	State.UpdateDerived();
	// Also counts a hit that stayed below all thresholds, as Hits has changed.
	++Revision;
	return true;
}

// Shared by direct wheel hits, all-wheel hits and nearby body hits, so it checks the wheel number
// and threshold itself. Suspension counts upwards, 0 intact and 1 ruined, the reverse of health.
void CarDamageModel::DamageWheel(const DamageProfile& Profile, CarDamageState& State, int32_t Wheel, double Strength,
	DamageHitResult& Result)
{
	if (Wheel < 0 || Wheel >= 4)
	{
		return;
	}
	const int32_t Q = Profile.WheelPart[static_cast<size_t>(Wheel)];
	if (Q < 0 || static_cast<size_t>(Q) >= State.PartHealth.size())
	{
		return;
	}
	const DamagePartSpec& Spec = Profile.Parts[static_cast<size_t>(Q)];
	if (!(Strength > Spec.Threshold))
	{
		return;
	}
	const size_t W = static_cast<size_t>(Wheel);
	const double Over = Strength - Spec.Threshold;
	float& Health = State.PartHealth[static_cast<size_t>(Q)];
	Health = Clamp01(Health - Over / Spec.Scale);
	const double SuspensionScale = Spec.SuspensionScale > 0.0 ? Spec.SuspensionScale : Spec.Scale;
	State.Suspension[W] = Clamp01(State.Suspension[W] + Over / SuspensionScale);

	uint8_t Tyre = State.TyreStates[W];
	const double Debead = Spec.DebeadStrength > 0.0 ? Spec.DebeadStrength : NeverStrength;
	const double Puncture = Spec.PunctureStrength > 0.0 ? Spec.PunctureStrength : NeverStrength;
	if (Strength > Debead)
	{
		// The max keeps a tyre from improving: one already detached (3) stays so after a weaker
		// hit.
		Tyre = std::max<uint8_t>(Tyre, 2);
	}
	else if (Strength > Puncture)
	{
		Tyre = std::max<uint8_t>(Tyre, 1);
	}
	// A wheel worn through comes off, whatever its tyre was.
	if (Health <= 0.0f)
	{
		Tyre = 3;
		State.Suspension[W] = 1.0f;
	}
	if (Tyre != State.TyreStates[W])
	{
		State.TyreStates[W] = Tyre;
		Result.TyreChanges.push_back({ Wheel, Tyre });
	}
}

void CarDamageModel::ResetCar(int32_t Car)
{
	if (Car < 0)
	{
		Cars.clear();
		Present.clear();
	}
	else if (static_cast<size_t>(Car) < Cars.size())
	{
		// The slot is kept rather than erased, so that later cars keep their index. Clearing
		// Present makes FindCarState return null and the next GetCarState start afresh.
		Present[static_cast<size_t>(Car)] = 0;
		Cars[static_cast<size_t>(Car)] = CarDamageState();
	}
	++Revision;
}

// Drops the damage of all cars, even if mode and repair stay the same. Values out of range are
// clamped, which keeps Mode usable as a table index.
void CarDamageModel::SetMode(int32_t InMode, int32_t InRepair)
{
	Mode = std::clamp(InMode, 0, DamageModeCount - 1);
	Repair = std::clamp(InRepair, 0, DamageRepairCount - 1);
	Cars.clear();
	Present.clear();
	++Revision;
}

float CarDamageModel::GetSmoke(int32_t Car) const
{
	const CarDamageState* State = FindCarState(Car);
	return State != nullptr && Mode != 0 ? State->Smoke : 0.0f;
}

float CarDamageModel::GetPowerFactor(const CarDamageState& State) const
{
	if (Mode < 2)
	{
		return 1.0f;
	}
	// The weaker of engine and cooling decides. An engine at 0.9 and a radiator at 0.5 give
	// min(0.9, 0.7), so 0.25 + 0.525 = 0.775. A dead radiator alone still leaves 0.55, and a dead
	// engine 0.25.
	return static_cast<float>(0.25 + 0.75 * std::min(double(State.Engine), 0.4 + 0.6 * double(State.Radiator)));
}

std::vector<std::string> CarDamageModel::BuildReport() const
{
	const DamageProfile& Profile = GetDamageProfile();
	std::vector<std::string> Lines;
	Lines.push_back(Format("Damage: %s (repair %s)", GetDamageModeName(Mode), GetDamageRepairName(Repair)));
	for (size_t Car = 0; Car < Cars.size(); ++Car)
	{
		// Such gaps arise when a higher car number was hit first, or after ResetCar on a single
		// car.
		if (Present[Car] == 0)
		{
			Lines.push_back(Format("car %d: intact", static_cast<int>(Car)));
			continue;
		}
		const CarDamageState& S = Cars[Car];

		std::string Parts = Format("car %d:", static_cast<int>(Car));
		for (size_t P = 0; P < Profile.Parts.size() && P < S.PartHealth.size(); ++P)
		{
			Parts += Format(" %s %d%%", Profile.Parts[P].Name.c_str(), Percent(S.PartHealth[P]));
		}
		Lines.push_back(Parts);

		std::string Joints;
		for (size_t J = 0; J < Profile.Joints.size() && J < S.JointStates.size(); ++J)
		{
			if (S.JointStates[J] != 0)
			{
				Joints += Format("%s%s %s", Joints.empty() ? "" : ", ", Profile.Joints[J].Name.c_str(),
					GetJointStateName(S.JointStates[J]));
			}
		}
		std::string Glass;
		for (size_t G = 0; G < Profile.Glass.size() && G < S.GlassStates.size(); ++G)
		{
			if (S.GlassStates[G] != 0)
			{
				Glass += Format("%s%s %s", Glass.empty() ? "" : ", ", Profile.Glass[G].Name.c_str(),
					GetGlassStateName(std::min<int32_t>(S.GlassStates[G], 2)));
			}
		}
		Lines.push_back(Format("  joints: %s; glass: %s; tyres %s/%s/%s/%s; susp %d/%d/%d/%d%%",
			Joints.empty() ? "ok" : Joints.c_str(), Glass.empty() ? "ok" : Glass.c_str(),
			GetTyreStateName(S.TyreStates[0]), GetTyreStateName(S.TyreStates[1]), GetTyreStateName(S.TyreStates[2]),
			GetTyreStateName(S.TyreStates[3]), Percent(S.Suspension[0]), Percent(S.Suspension[1]),
			Percent(S.Suspension[2]), Percent(S.Suspension[3])));

		Lines.push_back(Format("  steer %.2f deg, engine %d%%, radiator %d%%, power x%.2f, smoke %d%%, dents %d, hits %u",
			double(S.SteeringPull) * 180.0 / Pi, Percent(S.Engine), Percent(S.Radiator), double(GetPowerFactor(S)),
			Percent(S.Smoke), static_cast<int>(S.DentCount), S.Hits));
	}
	return Lines;
}
