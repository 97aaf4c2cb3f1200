// CarDamageModel: the engine-free core of the visible car damage.
//
// A plain value type that keeps, per car index, the health of nine body
// parts, the state of six hinged panels ("joints"), four windows and four
// tyres, suspension wear, engine and radiator condition, the derived steering
// pull and smoke, and a ring of the last 32 dents. One hit (strength,
// optional direction, position or explicit part) turns into changes of that
// state; BuildReport renders it as a few lines of text. No randomness, no
// time, no engine types: the damage component owns one model and shows it.
//
// Model coordinates are metres in the car's frame: x to the right, y up from
// the bottom of the body, z forward, the origin at the centre of the body's
// footprint. Nothing here feeds back into the simulation; steering pull and
// power factor exist for the report.
//
// Within a car, health, engine and radiator only fall and joint, window and
// tyre states only rise until the car is reset. Game thread only; the shared
// profile is built once under the language's once-only guard.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

enum class DamagePartKind : uint8_t
{
	Front = 0,
	Rear = 1,
	Left = 2,
	Right = 3,
	Roof = 4,
	Wheel = 5,
};
constexpr int32_t DamagePartKindCount = 6;

enum class DamageHitKind : uint8_t
{
	Impact = 0,
	Contact = 1,
	Wreck = 2,
	AllWheels = 3,
	Scripted = 5,
};

struct DamageVec3
{
	double X = 0.0;
	double Y = 0.0;
	double Z = 0.0;
};

struct DamagePartSpec
{
	std::string Name;
	DamagePartKind Kind = DamagePartKind::Front;
	int32_t WheelIndex = -1;
	double Threshold = 2.0;
	double Scale = 26.0;
	double DentRate = 0.02;
	double DentMax = 0.3;
	double RadiatorCoef = 0.0;
	double EngineCoef = 0.0;
	double SuspensionScale = 0.0;
	double PunctureStrength = 0.0;
	double DebeadStrength = 0.0;
};

// A hinged panel of one part and the health limits of its states.
struct DamageJointSpec
{
	std::string Name;
	int32_t Part = 0;
	double WeakenedLimit = 0.0;
	double HangingLimit = 0.0;
	double DetachedLimit = 0.0;
	double DetachStrength = 0.0;
};

// A window between one or two parts.
struct DamageGlassSpec
{
	std::string Name;
	int32_t PartA = -1;
	int32_t PartB = -1;
	double CrackStrength = 0.0;
	double ShatterStrength = 0.0;
	double MinHealth = 0.0;
};

struct DamageProfile
{
	std::string Name;
	double Mass = 1300.0;
	double HalfWidth = 0.9;
	double Height = 1.3;
	double HalfLength = 2.2;
	std::array<DamageVec3, 4> Wheels{};
	std::vector<DamagePartSpec> Parts;
	std::vector<DamageJointSpec> Joints;
	std::vector<DamageGlassSpec> Glass;
	// The part of each wheel 0..3 and the first part of each kind, -1 none.
	std::array<int32_t, 4> WheelPart{ -1, -1, -1, -1 };
	std::array<int32_t, DamagePartKindCount> FirstPartOfKind{ -1, -1, -1, -1, -1, -1 };
};

// The shared "generic" profile, built on first use.
const DamageProfile& GetDamageProfile();

// Mode (setting dmgMode) and repair mode (dmgRepair) tables.
constexpr int32_t DamageModeCount = 4;
constexpr int32_t DamageRepairCount = 3;
const char* GetDamageModeName(int32_t Mode);
double GetDamageModeMultiplier(int32_t Mode);
// Where a hit strikes the body, model coordinates: its position when given,
// else where its direction (a front hit without one) leaves the footprint.
struct DamageHit;
DamageVec3 GetDamageHitPoint(const DamageHit& Hit);
const char* GetDamageRepairName(int32_t Repair);
const char* GetJointStateName(int32_t State);
const char* GetGlassStateName(int32_t State);
const char* GetTyreStateName(int32_t State);

struct DamageDent
{
	uint8_t Part = 0;
	std::array<float, 3> Position{ 0.0f, 0.0f, 0.0f };
	float Depth = 0.0f;

	bool operator==(const DamageDent&) const = default;
};
constexpr int32_t DamageDentSlots = 32;

struct CarDamageState
{
	uint32_t Hits = 0;
	std::vector<float> PartHealth;
	std::vector<uint8_t> JointStates;
	std::vector<uint8_t> GlassStates;
	std::array<uint8_t, 4> TyreStates{ 0, 0, 0, 0 };
	std::array<float, 4> Suspension{ 0.0f, 0.0f, 0.0f, 0.0f };
	float SteeringPull = 0.0f; // radians
	float Engine = 1.0f;
	float Radiator = 1.0f;
	float Smoke = 0.0f;
	uint8_t DentCount = 0;
	uint8_t DentNext = 0;
	std::array<DamageDent, DamageDentSlots> Dents{};

	// A state for a car of Profile: every part whole, every joint and window 0.
	static CarDamageState Fresh(const DamageProfile& Profile);
	// Steering pull from the suspension, smoke from engine and radiator.
	void UpdateDerived();

	bool operator==(const CarDamageState&) const = default;
};

struct DamageHit
{
	int32_t Part = -1; // explicit part, -1 chooses from the direction
	bool bHasPosition = false;
	bool bHasDirection = false;
	DamageVec3 Position;  // model coordinates
	DamageVec3 Direction; // from the car's centre towards the struck side
	double Strength = -1.0; // negative: not given
	double Impulse = 0.0;   // used as Impulse / mass without a strength
	DamageHitKind Kind = DamageHitKind::Impact;
};

struct DamageChange
{
	int32_t Index = 0;
	uint8_t State = 0;

	bool operator==(const DamageChange&) const = default;
};

struct DamageHitResult
{
	double Strength = 0.0;
	int32_t Part = -1;
	float Amount = 0.0f;
	std::vector<DamageChange> JointChanges;
	std::vector<DamageChange> GlassChanges;
	std::vector<DamageChange> TyreChanges;
	bool bDent = false;
};

class CarDamageModel
{
public:
	int32_t Mode = 0;
	int32_t Repair = 0;
	// Raised by every change, so that viewers notice one cheaply.
	int32_t Revision = 0;
	std::vector<CarDamageState> Cars;
	std::vector<uint8_t> Present;

	// The state of car Car (>= 0), created whole when the car is not present.
	CarDamageState& GetCarState(int32_t Car);
	// Car's state when present, else null.
	const CarDamageState* FindCarState(int32_t Car) const;
	// Applies one hit; false when nothing was applied.
	bool ApplyHit(int32_t Car, const DamageHit& Hit, DamageHitResult* Result = nullptr);
	// The damage of one wheel of strength Strength.
	static void DamageWheel(const DamageProfile& Profile, CarDamageState& State, int32_t Wheel, double Strength,
		DamageHitResult& Result);
	// Car < 0 forgets every car; otherwise car Car is intact again.
	void ResetCar(int32_t Car);
	// Stores both modes (limited to their ranges) and forgets every car.
	void SetMode(int32_t InMode, int32_t InRepair);
	// The smoke of a present car while damage is on, else 0.
	float GetSmoke(int32_t Car) const;
	// The engine's share of power: 1 unless the mode is realistic or extreme.
	float GetPowerFactor(const CarDamageState& State) const;
	std::vector<std::string> BuildReport() const;
};
