/*
 * Turns wheel contacts and car poses from the simulation into skid marks, scrapes, smoke, dust,
 * spray and sparks, drawn by three procedural meshes in world space. Two clocks meet here:
 * ProcessFrames runs when the simulation has new frames and stores points, marks and smoke rates
 * per wheel, while SpawnPerTick and BuildStrips run with the rendered frame and interpolate
 * between the stored points. TickComponent fixes the order: switches, contacts, spawning,
 * movement, then BuildMeshes, which trims the pools and uploads them. The quad buffers are shared
 * by puffs and sparks, so each is uploaded before the next is built.
 */
#include "Effects/YelkCarEffects.h"

#include "Camera/CameraComponent.h"
#include "Camera/PlayerCameraManager.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Materials/MaterialInterface.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "ProceduralMeshComponent.h"
#include "Damage/YelkCarDamage.h"
#include "Environment/YelkEnvironment.h"
#include "Car/YelkCarView.h"
#include "Settings/YelkQuality.h"
#include "Settings/YelkSettings.h"
#include "YelkSimulation.h"

#include <cmath>

DEFINE_LOG_CATEGORY_STATIC(LogYelkFx, Log, All);

namespace
{
	// The length of one simulation frame, so 20 frames make a second; ProcessFrames divides by it
	// to turn a distance into a speed.
	constexpr double StepSeconds = 0.05;
	// A car that moved faster than 150 m/s between two steps was placed, not driven.
	constexpr double TeleportSpeed = 15000.0;
	// Wheel contacts farther than this from every wheel mesh (car plane) match none.
	constexpr double WheelMatchRadius = 80.0;
	// A strip whose next point lies farther than this restarts instead of bridging the gap.
	constexpr double StripBreakSquared = 1562500.0;
	// Squared lengths spare a square root: 900 is 30 units, the least travel before a mark segment
	// is laid, and the break distance above is 1250 units, or 12.5 m.
	constexpr double StripStepSquared = 900.0;
	constexpr float MarkAlphaSliding = 0.42f;
	constexpr float MarkAlphaBraking = 0.26f;
	const FLinearColor MarkColor(0.012f, 0.011f, 0.01f, 1.0f);
	const FLinearColor DustColor(0.6275f, 0.502f, 0.3529f, 1.0f);
	const FLinearColor SandColor(0.5882f, 0.549f, 0.4f, 1.0f);
	const FLinearColor SprayColor(0.8039f, 0.8235f, 0.8431f, 1.0f);
	const FLinearColor DebrisColor(0.2745f, 0.2275f, 0.1765f, 1.0f);

	enum EParticleKind : int32
	{
		KindNone = -1,
		KindSpray = 0,
		KindDust = 1,
		KindSand = 2,
	};

	// Turns a fractional count into a whole one: 2.5 gives 3 and -2.5 gives -2. The clamp comes
	// before the cast because a double outside the int32 range has no defined result, and NaN or
	// infinity gives 0.
	int32 RoundHalfUp(double Value)
	{
		const double Rounded = std::floor(Value + 0.5);
		return std::isfinite(Rounded) ? int32(FMath::Clamp(Rounded, -1.0e6, 1.0e6)) : 0;
	}

	// The particle kind of a surface, and its base rate per second.
	int32 KindOfSurface(int32 Surface, float Rain, float& BaseRate)
	{
		if (Surface == 2)
		{
			BaseRate = 16.0f;
			return KindDust;
		}
		if (Surface == 4)
		{
			BaseRate = 11.0f;
			return KindSand;
		}
		// These surfaces throw spray in rain alone. The rate jumps from 0 to above 3.5 a second as
		// rain passes 0.25, and rain of 0.5 gives 7.
		if ((Surface == 1 || Surface == 3) && Rain > 0.25f)
		{
			BaseRate = 14.0f * Rain;
			return KindSpray;
		}
		BaseRate = 0.0f;
		return KindNone;
	}

	// Called on each tick that has a running simulation, so a changed setting takes effect without
	// a restart of the level.
	FYelkFxSwitches ReadSwitches()
	{
		const FYelkSettings& Settings = FYelkSettings::Get();
		FYelkFxSwitches S;
		S.bMarks = Settings.GetValue(TEXT("skidmarks")) > 0.5;
		S.bParticles = Settings.GetValue(TEXT("particles")) > 0.5;
		S.bLow = GetQualityLevel() < 1;
		return S;
	}

	FVector Flat(const FVector& V)
	{
		return FVector(V.X, V.Y, 0.0);
	}
}

// The pawn is both outer and owner of the component. A null pawn gives null; a pawn that offers no
// car view still gets the component, but its tick then finds nothing to do.
UYelkCarEffects* CreateCarEffects(APawn* Pawn)
{
	if (Pawn == nullptr)
	{
		return nullptr;
	}
	UYelkCarEffects* Effects = NewObject<UYelkCarEffects>(Pawn, TEXT("YelkCarEffects"));
	Effects->RegisterComponent();
	if (YelkCarViewOf(Pawn) != nullptr)
	{
		// The effects read the step the pawn's tick has just taken.
		Effects->AddTickPrerequisiteActor(Pawn);
	}
	return Effects;
}

UYelkCarEffects* FindCarEffects(AActor* Actor)
{
	return Actor != nullptr ? Actor->FindComponentByClass<UYelkCarEffects>() : nullptr;
}

UYelkCarEffects::UYelkCarEffects()
{
	PrimaryComponentTick.bCanEverTick = true;
	PrimaryComponentTick.TickGroup = TG_PostPhysics;
}

// The mesh hangs on the car's root but ignores its transform: with absolute location, rotation and
// scale and an identity world transform, vertices are plain world positions. Without that, marks
// on the road would move along with the car. A higher SortPriority draws later, so sparks (6) come
// over puffs (5) and both over marks (-10).
UProceduralMeshComponent* UYelkCarEffects::CreateFxMesh(const TCHAR* Name, int32 SortPriority)
{
	UProceduralMeshComponent* Mesh = NewObject<UProceduralMeshComponent>(GetOwner(), FName(Name));
	if (GetOwner() != nullptr && GetOwner()->GetRootComponent() != nullptr)
	{
		Mesh->SetupAttachment(GetOwner()->GetRootComponent());
	}
	Mesh->SetUsingAbsoluteLocation(true);
	Mesh->SetUsingAbsoluteRotation(true);
	Mesh->SetUsingAbsoluteScale(true);
	Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	Mesh->SetGenerateOverlapEvents(false);
	Mesh->SetCastShadow(false);
	Mesh->SetTranslucentSortPriority(SortPriority);
	Mesh->RegisterComponent();
	Mesh->SetWorldTransform(FTransform::Identity);
	return Mesh;
}

void UYelkCarEffects::BeginPlay()
{
	Super::BeginPlay();
	const TCHAR* CommandLine = FCommandLine::Get();
	bLog = FParse::Param(CommandLine, TEXT("YelkFxLog"));
	float Demo = 0.0f;
	if (FParse::Value(CommandLine, TEXT("YelkFxDemo="), Demo))
	{
		// YelkFxDemo=5 plans three wall hits at 5.0, 5.4 and 5.8 seconds, counted in ticks with a
		// running simulation, since TickComponent returns before adding to Elapsed otherwise.
		DemoStart = Demo;
		DemoCount = 3;
	}
	MatMark = LoadObject<UMaterialInterface>(nullptr, TEXT("/Game/Yelk/Fx/M_YelkFxMark.M_YelkFxMark"));
	MatPuff = LoadObject<UMaterialInterface>(nullptr, TEXT("/Game/Yelk/Fx/M_YelkFxPuff.M_YelkFxPuff"));
	MatSpark = LoadObject<UMaterialInterface>(nullptr, TEXT("/Game/Yelk/Fx/M_YelkFxSpark.M_YelkFxSpark"));
	SetupMeshes();
}

// Each mesh is guarded by its own null test, so a second call creates none twice.
void UYelkCarEffects::SetupMeshes()
{
	// The meshes are made even without the game's materials (the engine's
	// vertex-colour material draws them), so the effects show wherever they run.
	if (MarkMesh == nullptr)
	{
		MarkMesh = CreateFxMesh(TEXT("YelkFxMarks"), -10);
		MarkRing.Setup(0, MarkCapacity);
		// Sections of the one mark mesh are numbered in a row: skid chunks from 0, scrape chunks
		// after them, and index SectionCount for the live strips. With 10 and 3 chunks that is 0
		// to 9, 10 to 12, and 13. The mark ring must be set up first, as its chunk count is where
		// the scrapes begin.
		ScrapeRing.Setup(MarkRing.NumChunks(), ScrapeCapacity);
		SectionCount = MarkRing.NumChunks() + ScrapeRing.NumChunks();
		ChunkMids.Init(nullptr, SectionCount);
		// The buffer has its full size from the start because a section update needs the vertex
		// count it was created with; BuildStrips hides the quads it does not use.
		StripPositions.Init(FVector::ZeroVector, 4 * StripQuads);
		StripColors.Init(FLinearColor(0, 0, 0, 0), 4 * StripQuads);
		QuadTriangles(StripQuads, QuadIndices);
		MarkMesh->CreateMeshSection_LinearColor(SectionCount, StripPositions, QuadIndices, {}, {}, StripColors, {}, false);
		MarkMesh->SetMeshSectionVisible(SectionCount, false);
		if (MatMark != nullptr)
		{
			MarkMesh->SetMaterial(SectionCount, MatMark);
		}
	}
	if (PuffMesh == nullptr)
	{
		PuffMesh = CreateFxMesh(TEXT("YelkFxPuffs"), 5);
		if (MatPuff != nullptr)
		{
			PuffMid = UMaterialInstanceDynamic::Create(MatPuff, this);
		}
	}
	if (SparkMesh == nullptr)
	{
		SparkMesh = CreateFxMesh(TEXT("YelkFxSparks"), 6);
		if (MatSpark != nullptr)
		{
			SparkMid = UMaterialInstanceDynamic::Create(MatSpark, this);
			SparkMid->SetScalarParameterValue(TEXT("Glow"), 5.0f);
		}
	}
	// The extra room is for spawns that overshoot the limit before the pools are trimmed, so the
	// arrays seldom have to grow during play.
	Particles.Reserve(ParticleLimit + 64);
	Sparks.Reserve(SparkLimit + 128);
	SortScratch.Reserve(ParticleLimit);
	QuadPositions.Reserve(4 * ParticleLimit);
	QuadColors.Reserve(4 * ParticleLimit);
	bStarted = true;
}

void UYelkCarEffects::ApplySwitches(const FYelkFxSwitches& InSwitches)
{
	Switches = InSwitches;
	// This moves the limit alone. The chunks and section numbers that SetupMeshes laid out for
	// full capacity stay as they are, so quality can change during a race.
	MarkRing.Capacity = !Switches.bMarks ? 0 : (Switches.bLow ? MarkCapacityLow : MarkCapacity);
	ScrapeRing.Capacity = !Switches.bMarks ? 0 : (Switches.bLow ? ScrapeCapacityLow : ScrapeCapacity);
	if (MarkMesh != nullptr)
	{
		MarkMesh->SetVisibility(Switches.bMarks);
	}
}

void UYelkCarEffects::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	IYelkCarView* Pawn = YelkCarViewOf(GetOwner());
	// Without a running simulation nothing below happens: particles stop where they are and marks
	// do not fade.
	if (Pawn == nullptr || Pawn->GetCarSim() == nullptr || !Pawn->GetCarSim()->IsRunning())
	{
		return;
	}
	// The weak pointer is searched for again while it is empty, so an environment that appears
	// late or is replaced gets picked up.
	if (!Environment.IsValid() && GetWorld() != nullptr)
	{
		for (TActorIterator<AYelkEnvironment> It(GetWorld()); It; ++It)
		{
			Environment = *It;
			break;
		}
	}
	// Has to precede ProcessFrames and the spawning, which read Switches for their counts and for
	// whether to lay marks at all.
	ApplySwitches(ReadSwitches());
	UYelkSimulation* Sim = Pawn->GetCarSim();

	FYelkWheelContacts Contacts;
	if (Sim->GetWheelContacts(Contacts))
	{
		LastSpeedMph = Contacts.SpeedMph;
		LastCrash = Contacts.CrashFlag;
		// A frame number that goes back means a restart or a jump in time, so the history is
		// dropped. An equal number means no new step since the last tick, and nothing is
		// processed. While LastContactFrame is negative there is nothing to compare with, and the
		// frame is just recorded.
		if (Contacts.Frame < LastContactFrame)
		{
			OnRewind();
		}
		else if (Contacts.Frame > LastContactFrame && LastContactFrame >= 0)
		{
			const FYelkCarPose C = Sim->GetPose();
			const FYelkCarPose Prev = Sim->GetPreviousPose();
			if (C.bValid)
			{
				// Frames that passed since the last tick are handled as one batch: from 40 to 43
				// gives a count of 3. Without a valid earlier pose the newest one stands in for
				// it.
				ProcessFrames(Contacts, FMath::Max(Contacts.Frame - LastContactFrame, 1), C, Prev.bValid ? Prev : C);
			}
		}
		LastContactFrame = Contacts.Frame;
	}

	const float Alpha = FMath::Clamp(Sim->GetInterpAlpha(), 0.0f, 1.0f);
	FYelkCarPose P = Sim->GetPose();
	const FYelkCarPose Prev = Sim->GetPreviousPose();
	if (P.bValid && Prev.bValid)
	{
		// Only the location is blended; Forward, Right and Up stay those of the newest step.
		P.Location = Prev.Location + (P.Location - Prev.Location) * double(Alpha);
	}

	// The demo: three wall hits 0.4 s apart, alternating sides.
	Elapsed += DeltaTime;
	// A loop and not a test, so a long frame catches up on hits that fell due within it. DemoCount
	// runs 3, 2, 1, which gives right, left, right.
	while (DemoCount > 0 && DemoStart >= 0.0f && Elapsed >= DemoStart && P.bValid)
	{
		FYelkContactEvent Hit;
		Hit.Value = 1.1f;
		Hit.Flag = 1;
		Hit.Direction = P.Right * ((DemoCount % 2) != 0 ? 1.0 : -1.0);
		WallImpact(Hit, P);
		--DemoCount;
		DemoStart += 0.4f;
	}

	if (P.bValid)
	{
		SpawnPerTick(DeltaTime, P);
	}
	// Turning particles off clears both pools at once, whereas marks are merely hidden and go on
	// fading.
	if (!Switches.bParticles)
	{
		Particles.Reset();
		Sparks.Reset();
	}
	AdvanceParticles(Particles, DeltaTime);
	AdvanceSparks(Sparks, DeltaTime);

	FVector CameraLocation = FVector::ZeroVector;
	FQuat CameraRotation = FQuat::Identity;
	// The car's own camera comes first; the player's camera manager serves when there is none.
	// Puffs and sparks need this view to build their quads.
	if (Pawn->GetCarCamera() != nullptr)
	{
		CameraLocation = Pawn->GetCarCamera()->GetComponentLocation();
		CameraRotation = Pawn->GetCarCamera()->GetComponentQuat();
	}
	else if (APlayerController* PC = GetWorld() != nullptr ? GetWorld()->GetFirstPlayerController() : nullptr)
	{
		if (PC->PlayerCameraManager != nullptr)
		{
			CameraLocation = PC->PlayerCameraManager->GetCameraLocation();
			CameraRotation = PC->PlayerCameraManager->GetCameraRotation().Quaternion();
		}
	}
	if (PuffMid != nullptr)
	{
		const float Dark = Environment.IsValid() ? Environment->NightFactor : 0.0f;
		// Puffs darken with the night: a factor of 0 gives 1.0, 0.5 gives 0.6 and 1 gives 0.2, so
		// smoke never goes fully black.
		PuffMid->SetScalarParameterValue(TEXT("Light"), 1.0f - 0.8f * Dark);
	}
	BuildMeshes(CameraLocation, CameraRotation, Alpha, DeltaTime);
	// Twenty frames are one second of simulation.
	if (bLog && Contacts.bValid && Contacts.Frame % 20 == 0)
	{
		UE_LOG(LogYelkFx, Log, TEXT("fx frame %d marks %d scrapes %d puffs %d sparks %d"), Contacts.Frame, MarkRing.TotalQuads,
			ScrapeRing.TotalQuads, Particles.Num(), Sparks.Num());
	}
}

// Forgets what links one frame to the next, so that no velocity, strip or landing is computed
// across the jump. Marks already laid and puffs in the air are kept; sparks are removed.
void UYelkCarEffects::OnRewind()
{
	++Rewinds;
	for (FYelkFxWheelState& W : Wheels)
	{
		W = FYelkFxWheelState();
	}
	CarVelocity = FVector::ZeroVector;
	bPrevCarLocation = false;
	AirborneFrames = 0;
	TippedFrames = 0;
	Sparks.Reset();
}

void UYelkCarEffects::AddSkidMark(const FVector& From, const FVector& To, const FVector& Normal, float Alpha)
{
	if (Switches.bMarks && MarkMesh != nullptr)
	{
		MarkRing.AddSegment(From, To, Normal, MarkHalfWidth, Alpha, MarkColor);
	}
}

// Each spark takes 50 to 90 percent of V, adds KMin to KMax along N, then a sideways scatter of
// half of Spread each way and an upward kick. A zero N gives a burst with no preferred side, as
// the crash and the scraping roof use it.
void UYelkCarEffects::SpawnSparks(const FVector& P, const FVector& V, const FVector& N, int32 Count, float KMin, float KMax, float Spread)
{
	for (int32 I = 0; I < Count; ++I)
	{
		FYelkFxSpark S;
		S.Position = S.Previous = P;
		// The random draws go into named locals because C++ does not fix the order in which
		// function arguments are evaluated; this way the sequence of draws is the same on any
		// platform.
		const float A = Random.Range(0.5f, 0.9f);
		const float B = Random.Range(KMin, KMax);
		const float Sx = Random.Range(-0.5f, 0.5f) * Spread;
		const float Sy = Random.Range(-0.5f, 0.5f) * Spread;
		const float Up = Random.Range(100.0f, 450.0f);
		S.Velocity = double(A) * V + double(B) * N + FVector(Sx, Sy, Up);
		S.Life = Random.Range(0.25f, 0.8f);
		Sparks.Add(S);
	}
}

void UYelkCarEffects::WallImpact(const FYelkContactEvent& Impact, const FYelkCarPose& Pose)
{
	// Two sorts of event make no effect: Flag 2 at any value, and Flag 0 with a value of 0.6. The
	// tolerance is there because the value is a float.
	if (Impact.Flag == 2 || (Impact.Flag == 0 && FMath::Abs(Impact.Value - 0.6f) <= 0.0001f))
	{
		return;
	}
	const float Strength = FMath::Clamp(Impact.Value, 0.0f, 1.5f);
	if (Strength < 0.02f)
	{
		return;
	}
	const bool bHasNormal = !Impact.Direction.IsNearlyZero(1.0e-6);
	FVector N;
	double M = 0.0;
	if (bHasNormal)
	{
		N = Impact.Direction.GetSafeNormal();
	}
	else
	{
		// An event without a direction gets a random side and a point 70 to 140 units ahead of the
		// car's centre. It makes sparks but no scrape, since a scrape needs a real normal to lie
		// against.
		const double Sign = Random.Unit() < 0.5f ? -1.0 : 1.0;
		N = Flat(Pose.Right * Sign).GetSafeNormal();
		M = Random.Range(70.0f, 140.0f);
	}
	const FVector Up(0, 0, 1);
	const FVector P = Pose.Location + 65.0 * N + M * Pose.Forward + 30.0 * Up;
	const float Q = Switches.QualityFactor();
	if (Switches.bParticles)
	{
		// At full quality (factor 1) a strength of 1 gives 64 sparks.
		SpawnSparks(P, CarVelocity, N, RoundHalfUp(Q * (50.0 * Strength + 14.0)), 100.0f, 500.0f, 300.0f);
	}
	if (Switches.bMarks && bHasNormal && MarkMesh != nullptr)
	{
		// The car's heading with its part along the normal removed is the direction along the
		// wall. In a head-on hit nothing is left of it, and no scrape is drawn.
		const FVector T = Flat(Pose.Forward - FVector::DotProduct(Pose.Forward, N) * N).GetSafeNormal();
		if (!T.IsNearlyZero())
		{
			const FVector Centre = Pose.Location + 10.0 * N + 30.0 * Up;
			// Half the length of the scrape: a strength of 1 gives 200, so the mark is 400 units
			// long, with an opacity of 0.6.
			const double F = 150.0 * Strength + 50.0;
			ScrapeRing.AddSegment(Centre - F * T, Centre + F * T, N, 15.0 * Strength + 7.5, 0.25f + 0.35f * Strength,
				FLinearColor(0.02f, 0.02f, 0.02f, 1.0f));
		}
	}
}

// Handles a batch of F new simulation frames. C is the newest pose and B the one before it.
// Per-wheel history shifts once per call, however many frames the batch holds, while the velocity
// is divided by the full count.
void UYelkCarEffects::ProcessFrames(const FYelkWheelContacts& Contacts, int32 F, const FYelkCarPose& C, const FYelkCarPose& B)
{
	const float S = Contacts.SpeedMph;
	const int32 Crash = Contacts.CrashFlag;
	const float Q = Switches.QualityFactor();

	// Velocity over the new frames.
	if (bPrevCarLocation)
	{
		// The average over the batch: 90 units in one frame give 90 / 0.05 = 1800 units a second.
		CarVelocity = (C.Location - PrevCarLocation) / (double(F) * StepSeconds);
		if (CarVelocity.Size() >= TeleportSpeed)
		{
			// Zeroed so that sparks and smoke do not inherit the speed of a jump.
			CarVelocity = FVector::ZeroVector;
		}
	}
	PrevCarLocation = C.Location;
	bPrevCarLocation = true;

	const bool bSliding = Contacts.bSliding && S > 4.5f && Crash == 0;
	const bool bHandbrake = Contacts.bHandbrake && S > 5.0f && Crash == 0;
	// Braking marks need a high speed and at least one wheel on a surface; in a crash state none
	// of the three conditions holds.
	const bool bHardBraking = Crash == 0 && Contacts.bBraking && S > 35.0f && Contacts.SurfaceSum != 0;
	const float MarkAlpha = (bSliding || bHandbrake) ? MarkAlphaSliding : MarkAlphaBraking;

	// Contacts matched to the wheel meshes, taken once.
	const int32 NumContacts = Contacts.Wheels.Num();
	// Mesh positions relative to their parent are read once and kept. While the list is empty the
	// read is tried again, so wheel meshes made later are still found.
	if (WheelMeshPositions.Num() == 0)
	{
		if (const IYelkCarView* Pawn = YelkCarViewOf(GetOwner()))
		{
			for (const UProceduralMeshComponent* Mesh : Pawn->GetCarWheelMeshes())
			{
				if (Mesh != nullptr)
				{
					WheelMeshPositions.Add(Mesh->GetRelativeLocation());
				}
			}
		}
	}
	WheelMatch.SetNum(NumContacts, false);
	if (Wheels.Num() != NumContacts)
	{
		Wheels.SetNum(NumContacts, false);
	}
	for (int32 I = 0; I < NumContacts; ++I)
	{
		// The contact is brought into the car's own axes and compared in X and Y alone, so
		// suspension travel does not affect the match. A contact with no mesh inside the radius
		// keeps -1 and is used at its raw point.
		const FVector Local = C.Rotation.UnrotateVector(Contacts.Wheels[I].Point - C.Location);
		int32 Best = -1;
		double BestD2 = WheelMatchRadius * WheelMatchRadius;
		for (int32 J = 0; J < WheelMeshPositions.Num(); ++J)
		{
			const double Dx = WheelMeshPositions[J].X - Local.X;
			const double Dy = WheelMeshPositions[J].Y - Local.Y;
			const double D2 = Dx * Dx + Dy * Dy;
			if (D2 <= BestD2)
			{
				BestD2 = D2;
				Best = J;
			}
		}
		WheelMatch[I] = Best;
	}

	// 3 to 6. Marks and smoke per wheel.
	for (int32 I = 0; I < NumContacts; ++I)
	{
		const FYelkContactWheel& Contact = Contacts.Wheels[I];
		const FVector N = Contact.bContact ? Contact.Normal : C.Up;
		FVector Pt = Contact.Point;
		if (WheelMatch[I] >= 0)
		{
			const FVector W = C.Location + C.Rotation.RotateVector(WheelMeshPositions[WheelMatch[I]]);
			// Slides the wheel's centre along the normal onto the contact plane. On flat ground,
			// with the centre at height 35 and the contact at 2, the point keeps the wheel's X and
			// Y and gets height 2, so the mark lies under the visible wheel.
			Pt = W - N * FVector::DotProduct(W - Contact.Point, N);
		}
		const bool bRear = FVector::DotProduct(Pt - C.Location, C.Forward) < 0.0;
		const bool bSurface = Contact.Surface >= 1 && Contact.Surface <= 3;
		// The handbrake marks with the rear wheels alone, sliding and hard braking with all that
		// stand on surfaces 1 to 3.
		const bool bMarking = bSurface && (bSliding || bHardBraking || (bHandbrake && bRear));

		FYelkFxWheelState& St = Wheels[I];
		// Old values have to be saved before the new ones are written. The strip logic below then
		// works on PrevPoint, one step behind the wheel, and BuildStrips draws the rest.
		St.bWasMarking = St.bMarking;
		St.bHadPrevious = St.bValid;
		St.bMarking = bMarking;
		St.bValid = true;
		St.PrevPoint = St.Point;
		St.Point = Pt;
		St.PrevNormal = St.Normal;
		St.Normal = N;
		St.PrevAlpha = St.Alpha;
		St.Alpha = MarkAlpha;
		St.Surface = Contact.Surface;
		St.bRear = bRear;

		// A strip starts one call after marking does, anchored at the point where the marking
		// began. In the call where marking stops, bWasMarking is still true, so the last stretch
		// can be laid before the strip is dropped.
		if (!St.bWasMarking)
		{
			St.bStripActive = false;
		}
		else if (!St.bHadPrevious)
		{
			if (!Switches.bMarks)
			{
				St.bStripActive = false;
			}
		}
		else if (!Switches.bMarks)
		{
			St.bStripActive = false;
		}
		else if (!St.bStripActive)
		{
			St.bStripActive = true;
			St.MarkPoint = St.PrevPoint;
		}
		else
		{
			const double D2 = FVector::DistSquared(St.MarkPoint, St.PrevPoint);
			// A height jump of over 300 counts as a break if the car is within about 10 degrees of
			// level; on a steeply tilted car such a change can be real travel along the surface.
			const bool bStep = C.Up.Z >= 0.985 && FMath::Abs(St.MarkPoint.Z - St.PrevPoint.Z) > 300.0;
			if (D2 > StripBreakSquared || bStep)
			{
				St.MarkPoint = St.PrevPoint;
			}
			else if (D2 >= StripStepSquared)
			{
				// Short moves build up until 30 units are reached: at 20 units a step the first
				// gives 400 and waits, the second gives 1600 and lays a segment from the anchor.
				if (MarkMesh != nullptr)
				{
					MarkRing.AddSegment(St.MarkPoint, St.PrevPoint, St.PrevNormal, MarkHalfWidth, St.PrevAlpha, MarkColor);
				}
				St.MarkPoint = St.PrevPoint;
			}
		}

		float Rate = 0.0f;
		if (bMarking)
		{
			// Puffs per second: sliding at 40 mph gives 13, hard braking at the same speed 3.6.
			Rate = (bSliding || bHandbrake) ? S * 0.2f + 5.0f : S * 0.04f + 2.0f;
		}
		// Wheelspin when pulling away: rear wheels on surface 1 at low speed and high revs smoke
		// at 14 a second or more, even without leaving marks.
		if (bRear && Contact.Surface == 1 && Crash == 0 && Contacts.bAccelerating && S < 14.0f && Contacts.Rpm > 4200.0f)
		{
			Rate = FMath::Max(Rate, 14.0f);
		}
		St.SmokeRate = Rate * Q;
		if (St.SmokeRate <= 0.0f)
		{
			// A leftover fraction would otherwise let a puff out too early when the smoke next
			// starts.
			St.SmokeCarry = 0.0f;
		}
	}

	// Impacts.
	for (const FYelkContactEvent& Impact : Contacts.Events)
	{
		// Bursts start from the earlier pose, since the drawn car is interpolated from there
		// towards the newest one.
		WallImpact(Impact, B);
	}

	// The crash burst.
	if ((Crash == 1 || Crash == 2) && PrevCrash == 0 && Switches.bParticles)
	{
		SpawnSparks(B.Location + 50.0 * B.Up, 0.5 * CarVelocity, FVector::ZeroVector, RoundHalfUp(44.0 * Q), 0.0f, 0.0f, 900.0f);
		CrashSmoke = 1.0f;
	}
	PrevCrash = Crash;

	// Landing.
	if (Contacts.SurfaceSum == 0)
	{
		// Keeps the fastest fall of the whole flight, because the speed at touchdown may already
		// be slowed by the ground.
		LowestAirVz = AirborneFrames == 0 ? float(CarVelocity.Z) : FMath::Min(LowestAirVz, float(CarVelocity.Z));
		++AirborneFrames;
	}
	else
	{
		// One airborne update is too little to count as a jump, and falls of up to 7 m/s land
		// without effect.
		if (AirborneFrames > 1 && LowestAirVz < -700.0f && Crash == 0)
		{
			// The same as (fall speed - 700) / 1100, held between 0.05 and 1: 1250 gives 0.5 and
			// 1800 gives 1.
			const float Fs = FMath::Clamp(-LowestAirVz * 0.0009090909f - 0.6363636f, 0.05f, 1.0f);
			bool bHard = false;
			bool bTouch = false;
			double Lowest = 0.0;
			for (int32 I = 0; I < NumContacts; ++I)
			{
				const FYelkContactWheel& Contact = Contacts.Wheels[I];
				bHard = bHard || Contact.Surface == 1 || Contact.Surface == 3;
				if (Contact.bContact)
				{
					Lowest = bTouch ? FMath::Min(Lowest, Contact.Point.Z) : Contact.Point.Z;
					bTouch = true;
				}
			}
			if (bHard && bTouch)
			{
				// The lowest touching wheel sets the ground height; 5 units more keep the sparks
				// and the scrape above the surface.
				const double G = Lowest + 5.0;
				if (Switches.bParticles)
				{
					const int32 Count = RoundHalfUp(Q * (50.0 * Fs + 20.0));
					for (int32 K = 0; K < Count; ++K)
					{
						FYelkFxSpark Sp;
						const float Along = Random.Range(-125.0f, 125.0f);
						const float Across = Random.Range(-55.0f, 55.0f);
						// Points are scattered over a rectangle of 250 by 110 units along the
						// car's axes, then all set to ground height.
						FVector Pos = B.Location + double(Along) * B.Forward + double(Across) * B.Right;
						Pos.Z = G;
						Sp.Position = Sp.Previous = Pos;
						const float Share = Random.Range(0.7f, 1.0f);
						const float Side = Random.Range(-300.0f, 300.0f);
						const float Up = Random.Range(75.0f, 375.0f);
						Sp.Velocity = double(Share) * CarVelocity + double(Side) * B.Right + FVector(0, 0, Up);
						Sp.Life = Random.Range(0.2f, 0.65f);
						Sparks.Add(Sp);
					}
				}
				const FVector Dir = Flat(CarVelocity).GetSafeNormal();
				// A landing straight down has no horizontal direction to draw a scrape along, so
				// it leaves sparks alone.
				if (Switches.bMarks && MarkMesh != nullptr && (FMath::Abs(Dir.X) > 0.0001 || FMath::Abs(Dir.Y) > 0.0001))
				{
					const double L = 125.0 * Fs + 40.0;
					const FVector Centre(B.Location.X, B.Location.Y, G);
					ScrapeRing.AddSegment(Centre - L * Dir, Centre + L * Dir, FVector(0, 0, 1), 15.0 * Fs + 10.0, 0.3f * Fs + 0.2f,
						FLinearColor(0.03f, 0.03f, 0.03f, 1.0f));
				}
			}
		}
		AirborneFrames = 0;
	}

	// Tipped over: the roof scrapes along.
	if (C.Up.Z < 0.4 && S > 6.0f && FMath::Abs(CarVelocity.Z) < 250.0)
	{
		++TippedFrames;
	}
	else
	{
		TippedFrames = 0;
	}
	if (TippedFrames >= 3 && Switches.bParticles)
	{
		// A point 60 units towards the roof and 55 down in the world; for a car lying upside down
		// that is 115 below its centre.
		FVector Qp = B.Location + 60.0 * B.Up;
		Qp.Z -= 55.0;
		const float K = FMath::Clamp(S / 60.0f, 0.1f, 1.0f);
		// The last wheel that reports a surface decides. With none reporting it stays 0, which
		// counts as hard ground and gives sparks; softer surfaces give two puffs of dust.
		int32 LastSurface = 0;
		for (const FYelkFxWheelState& W : Wheels)
		{
			if (W.Surface >= 1)
			{
				LastSurface = W.Surface;
			}
		}
		if (LastSurface == 0 || LastSurface == 1 || LastSurface == 3)
		{
			SpawnSparks(Qp, CarVelocity, FVector::ZeroVector, RoundHalfUp(Q * (10.0 * K + 3.0)), 0.0f, 0.0f, 500.0f);
		}
		else
		{
			for (int32 Side = 0; Side < 2; ++Side)
			{
				const double Off = Side == 0 ? 30.0 : -30.0;
				FYelkFxParticle P;
				P.Position = Qp + FVector(Off, Off, 0.0);
				const float Vx = Random.Range(-75.0f, 75.0f);
				const float Vy = Random.Range(-75.0f, 75.0f);
				const float Vz = Random.Range(60.0f, 160.0f);
				P.Velocity = FVector(Vx, Vy, Vz) + 0.2 * CarVelocity;
				P.Size = 40.0f;
				P.Growth = 70.0f;
				P.Drag = 1.8f;
				P.Lift = 20.0f;
				P.Alpha = 0.42f;
				P.Life = Random.Range(1.2f, 2.2f);
				P.Color = DustColor;
				Particles.Add(P);
			}
		}
	}
}

// Any Kind other than spray or dust is coloured as sand, so callers must filter out KindNone
// first, as both do here.
void UYelkCarEffects::SpawnParticleOfKind(int32 Kind, const FVector& Position, const FVector& Velocity)
{
	FYelkFxParticle P;
	const float Ox = Random.Range(-15.0f, 15.0f);
	const float Oy = Random.Range(-15.0f, 15.0f);
	const float Oz = Random.Range(10.0f, 25.0f);
	P.Position = Position + FVector(Ox, Oy, Oz);
	const float Vx = Random.Range(-75.0f, 75.0f);
	const float Vy = Random.Range(-75.0f, 75.0f);
	const float Vz = Random.Range(60.0f, 160.0f);
	P.Velocity = Velocity + FVector(Vx, Vy, Vz);
	P.Drag = 1.8f;
	P.Lift = 20.0f;
	if (Kind == KindSpray)
	{
		P.Size = 45.0f;
		P.Growth = 90.0f;
		P.Alpha = 0.3f;
		P.Life = Random.Range(0.7f, 1.2f);
		P.Color = SprayColor;
	}
	else
	{
		P.Size = Random.Range(35.0f, 60.0f);
		P.Growth = 70.0f;
		P.Alpha = 0.42f;
		P.Life = Random.Range(1.2f, 2.4f);
		P.Color = Kind == KindDust ? DustColor : SandColor;
	}
	Particles.Add(P);
	// Six in ten dust puffs also throw a small clod, which falls under gravity and ignores the
	// velocity passed in.
	if (Kind == KindDust && Random.Unit() < 0.6f)
	{
		FYelkFxParticle D;
		D.Position = Position + FVector(0, 0, 10);
		const float Dx = Random.Range(-225.0f, 225.0f);
		const float Dy = Random.Range(-225.0f, 225.0f);
		const float Dz = Random.Range(200.0f, 550.0f);
		D.Velocity = FVector(Dx, Dy, Dz);
		D.Size = 4.0f;
		D.Gravity = 800.0f;
		D.Alpha = 1.0f;
		D.Life = Random.Range(0.6f, 1.1f);
		D.Color = DebrisColor;
		Particles.Add(D);
	}
}

// The caller owns Carry and must keep it between calls, since it holds the fraction of a particle
// still due. No frame time enters here, so Rate has to include it: at 60 mph on surface 2 in full
// quality, a Rate of 0.1 adds 1.6, which emits one particle and leaves 0.6.
void UYelkCarEffects::EmitParticles(const FVector& Position, const FVector& Velocity, int32 ContactType, float SpeedMph, float Rate, float& Carry)
{
	// Written as a negation so that a NaN rate stops here too instead of spoiling Carry.
	if (!(Rate > 0.0f) || SpeedMph < 12.0f || !Switches.bParticles)
	{
		Carry = 0.0f;
		return;
	}
	const float Rain = Environment.IsValid() ? Environment->Rain : 0.0f;
	float Base = 0.0f;
	const int32 Kind = KindOfSurface(ContactType, Rain, Base);
	if (Kind == KindNone)
	{
		Carry = 0.0f;
		return;
	}
	Carry += FMath::Min(SpeedMph / 60.0f, 1.6f) * Base * (Switches.bLow ? 0.5f : 1.0f) * Rate;
	while (Carry >= 1.0f)
	{
		SpawnParticleOfKind(Kind, Position, 0.1 * Velocity);
		Carry -= 1.0f;
	}
}

// Turns rates into particles in frame time. Each source adds rate times Dt to its own carry and
// spawns one particle per whole unit, so the number per second does not depend on the frame rate.
void UYelkCarEffects::SpawnPerTick(float Dt, const FYelkCarPose& P)
{
	if (!(Dt > 0.0f) || !Switches.bParticles)
	{
		return;
	}
	const float Q = Switches.QualityFactor();
	const float S = LastSpeedMph;
	const float Rain = Environment.IsValid() ? Environment->Rain : 0.0f;
	const UYelkSimulation* Sim = YelkCarViewOf(GetOwner()) != nullptr ? YelkCarViewOf(GetOwner())->GetCarSim() : nullptr;
	const float Alpha = Sim != nullptr ? FMath::Clamp(Sim->GetInterpAlpha(), 0.0f, 1.0f) : 1.0f;

	for (FYelkFxWheelState& W : Wheels)
	{
		if (!W.bValid)
		{
			continue;
		}
		// Blended like the car's location, so smoke rises from the wheel as drawn and not from
		// where the next step puts it.
		const FVector Pos = W.bHadPrevious ? W.PrevPoint + (W.Point - W.PrevPoint) * double(Alpha) : W.Point;
		// SmokeRate already contains the quality factor from ProcessFrames, so it is not applied
		// again. A rate of 13 with Dt 0.016 adds 0.208, about one puff in five ticks.
		W.SmokeCarry += W.SmokeRate * Dt;
		while (W.SmokeCarry >= 1.0f)
		{
			W.SmokeCarry -= 1.0f;
			FYelkFxParticle Puff;
			const float Ox = Random.Range(-15.0f, 15.0f);
			const float Oy = Random.Range(-15.0f, 15.0f);
			Puff.Position = Pos + 12.0 * W.Normal + FVector(Ox, Oy, 0.0);
			const float Vx = Random.Range(-40.0f, 40.0f);
			const float Vy = Random.Range(-40.0f, 40.0f);
			const float Vz = Random.Range(30.0f, 80.0f);
			Puff.Velocity = FVector(Vx, Vy, Vz) + 0.15 * CarVelocity;
			Puff.Life = Random.Range(1.4f, 2.8f);
			Puff.Size = Random.Range(25.0f, 40.0f);
			Puff.Growth = 80.0f;
			Puff.Drag = 1.2f;
			Puff.Lift = 15.0f;
			Puff.Alpha = 0.3f;
			Puff.Color = FLinearColor(0.8f, 0.8f, 0.97f * 0.8f, 1.0f);
			Particles.Add(Puff);
		}
		float Base = 0.0f;
		const int32 Kind = (W.bRear && LastCrash == 0 && S >= 12.0f) ? KindOfSurface(W.Surface, Rain, Base) : KindNone;
		if (Kind == KindNone)
		{
			W.ParticleCarry = 0.0f;
			continue;
		}
		// Grows with speed up to a factor of 1.6, reached at 96 mph; at 60 mph on surface 2 in
		// full quality it comes to 16 particles a second.
		W.ParticleCarry += FMath::Min(S / 60.0f, 1.6f) * Base * Dt * Q;
		while (W.ParticleCarry >= 1.0f)
		{
			W.ParticleCarry -= 1.0f;
			SpawnParticleOfKind(Kind, Pos, FVector::ZeroVector);
		}
	}

	// Damage smoke from under the bonnet.
	const UYelkCarDamage* Damage = FindCarDamage(GetOwner());
	// A car without a damage component counts as undamaged.
	const float Sd = Damage != nullptr ? Damage->Model.GetSmoke(0) : 0.0f;
	if (Sd < 0.05f)
	{
		DamageSmokeCarry = 0.0f;
	}
	else
	{
		// Smoke of 0.5 gives 17 puffs a second at full quality; above 0.6 the grey also drops from
		// 0.59 to 0.24.
		DamageSmokeCarry += (26.0f * Sd + 4.0f) * Dt * Q;
		const float Grey = Sd <= 0.6f ? 0.59f : 0.24f;
		while (DamageSmokeCarry > 1.0f)
		{
			DamageSmokeCarry -= 1.0f;
			FYelkFxParticle Puff;
			const float Side = Random.Range(-40.0f, 40.0f);
			Puff.Position = P.Location + 170.0 * P.Forward + 70.0 * P.Up + double(Side) * P.Right;
			const float Vx = Random.Range(-30.0f, 30.0f);
			const float Vy = Random.Range(-30.0f, 30.0f);
			const float Vz = Random.Range(90.0f, 160.0f);
			Puff.Velocity = FVector(Vx, Vy, Vz) + 0.75 * CarVelocity;
			Puff.Life = 1.5f * Sd + 1.0f;
			Puff.Size = 30.0f * Sd + 25.0f;
			Puff.Growth = 70.0f;
			Puff.Drag = 1.2f;
			Puff.Lift = 15.0f;
			Puff.Alpha = 0.45f;
			Puff.Color = FLinearColor(Grey, Grey, 0.97f * Grey, 1.0f);
			Particles.Add(Puff);
		}
	}

	// Crash smoke, dying away over 0.6 s.
	if (CrashSmoke > 0.0f)
	{
		// With CrashSmoke at 1, full quality and 1/60 s this is 4 puffs. The minimum of 1 keeps
		// the trail unbroken as the value nears zero or frames get short.
		const int32 Count = FMath::Max(1, RoundHalfUp(Q * CrashSmoke * Dt * 240.0f));
		for (int32 K = 0; K < Count; ++K)
		{
			FYelkFxParticle Puff;
			const float Ox = Random.Range(-75.0f, 75.0f);
			const float Oy = Random.Range(-75.0f, 75.0f);
			const float Oz = Random.Range(-30.0f, 30.0f);
			Puff.Position = P.Location + 60.0 * P.Up + FVector(Ox, Oy, Oz);
			const float Vx = Random.Range(-100.0f, 100.0f);
			const float Vy = Random.Range(-100.0f, 100.0f);
			const float Vz = Random.Range(100.0f, 250.0f);
			Puff.Velocity = FVector(Vx, Vy, Vz);
			Puff.Life = Random.Range(2.0f, 3.5f);
			Puff.Size = Random.Range(50.0f, 80.0f);
			Puff.Growth = 110.0f;
			Puff.Drag = 1.2f;
			Puff.Lift = 15.0f;
			Puff.Alpha = 0.55f;
			Puff.Color = FLinearColor(0.14f, 0.14f, 0.97f * 0.14f, 1.0f);
			Particles.Add(Puff);
		}
		CrashSmoke = FMath::Max(0.0f, CrashSmoke - Dt * 1.6666666f);
	}
	// The pools never grow past their limits plus one frame's spawn.
	TrimOldest(Particles, ParticleCap());
	TrimOldest(Sparks, SparkCap());
}

// Brings the mesh sections in line with a ring's chunks. Positions go up for dirty chunks alone;
// the fade is a material parameter set on each call, as it changes without the geometry changing.
void UYelkCarEffects::UploadRing(FYelkMarkRing& Ring)
{
	for (int32 I = 0; I < Ring.Chunks.Num(); ++I)
	{
		FYelkMarkChunk& Chunk = Ring.Chunks[I];
		const int32 Section = Ring.FirstSection + I;
		if (!Chunk.bInUse)
		{
			if (Chunk.bSectionCreated && MarkMesh->IsMeshSectionVisible(Section))
			{
				MarkMesh->SetMeshSectionVisible(Section, false);
			}
			Chunk.bDirty = false;
			continue;
		}
		if (ChunkMids.IsValidIndex(Section) && ChunkMids[Section] != nullptr)
		{
			ChunkMids[Section]->SetScalarParameterValue(TEXT("Fade"), Chunk.Fade);
		}
		if (!Chunk.bDirty)
		{
			continue;
		}
		// Spare vertices are collapsed onto the first one, fully transparent. The section keeps
		// its fixed vertex count, which an update needs, and its bounds are not stretched to stale
		// points elsewhere.
		const FVector First = Chunk.Positions[0];
		for (int32 V = 4 * Chunk.Quads; V < FYelkMarkChunk::MaxVertices; ++V)
		{
			Chunk.Positions[V] = First;
			Chunk.Colors[V] = FLinearColor(0, 0, 0, 0);
		}
		if (Chunk.bSectionCreated)
		{
			MarkMesh->UpdateMeshSection_LinearColor(Section, Chunk.Positions, {}, {}, Chunk.Colors, {});
		}
		else
		{
			// Indices cover a full chunk from the start, so later segments need just new positions
			// and colours.
			QuadTriangles(FYelkMarkChunk::MaxQuads, QuadIndices);
			MarkMesh->CreateMeshSection_LinearColor(Section, Chunk.Positions, QuadIndices, {}, {}, Chunk.Colors, {}, false);
			if (MatMark != nullptr)
			{
				// One material instance per chunk, so that each can fade by its own age.
				UMaterialInstanceDynamic* Mid = UMaterialInstanceDynamic::Create(MatMark, this);
				Mid->SetScalarParameterValue(TEXT("Fade"), Chunk.Fade);
				ChunkMids[Section] = Mid;
				MarkMesh->SetMaterial(Section, Mid);
			}
			Chunk.bSectionCreated = true;
		}
		MarkMesh->SetMeshSectionVisible(Section, true);
		Chunk.bDirty = false;
	}
}

// Draws the growing end of each mark, from the last laid point to the interpolated wheel position.
// It is rebuilt each frame and nothing of it is kept; the lasting segments come from
// ProcessFrames.
void UYelkCarEffects::BuildStrips(float Alpha)
{
	int32 Used = 0;
	for (const FYelkFxWheelState& W : Wheels)
	{
		if (Used >= StripQuads || !W.bValid || !W.bMarking || !W.bStripActive)
		{
			continue;
		}
		const FVector Now = W.bHadPrevious ? W.PrevPoint + (W.Point - W.PrevPoint) * double(Alpha) : W.Point;
		// The anchor can be far behind after a jump, until the next step moves it; skipping avoids
		// a long streak across the map.
		if (FVector::DistSquared(W.MarkPoint, Now) > StripBreakSquared)
		{
			continue;
		}
		// The cross product of travel and normal points across the mark; scaling it by half width
		// over length makes it the offset to one edge. Without travel there is no direction, so
		// the wheel is skipped.
		FVector Side = FVector::CrossProduct(Now - W.MarkPoint, W.Normal);
		const double Length = Side.Size();
		if (!(Length >= 0.001))
		{
			continue;
		}
		Side *= double(MarkHalfWidth) / Length;
		// Two units off the surface, so the strip does not flicker against the road it lies on.
		const FVector Lift = 2.0 * W.Normal;
		StripPositions[4 * Used + 0] = W.MarkPoint + Side + Lift;
		StripPositions[4 * Used + 1] = Now + Side + Lift;
		StripPositions[4 * Used + 2] = Now - Side + Lift;
		StripPositions[4 * Used + 3] = W.MarkPoint - Side + Lift;
		for (int32 K = 0; K < 4; ++K)
		{
			StripColors[4 * Used + K] = FLinearColor(MarkColor.R, MarkColor.G, MarkColor.B, W.Alpha);
		}
		++Used;
	}
	for (int32 V = 4 * Used; V < 4 * StripQuads; ++V)
	{
		// With no strip in use these positions do not matter, because the upload is skipped and
		// the section hidden.
		StripPositions[V] = StripPositions[0];
		StripColors[V] = FLinearColor(0, 0, 0, 0);
	}
	if (Used > 0)
	{
		MarkMesh->UpdateMeshSection_LinearColor(SectionCount, StripPositions, {}, {}, StripColors, {});
	}
	MarkMesh->SetMeshSectionVisible(SectionCount, Used > 0);
}

void UYelkCarEffects::UploadQuads(UProceduralMeshComponent* Mesh, int32 Quads, int32& SectionQuads, UMaterialInterface* Material,
	bool bVisible)
{
	// The section is made anew only when its quad count changes; otherwise
	// only its positions and colours go up.
	if (SectionQuads != Quads)
	{
		QuadTriangles(Quads, QuadIndices);
		Mesh->CreateMeshSection_LinearColor(0, QuadPositions, QuadIndices, {}, {}, QuadColors, {}, false);
		Mesh->SetMaterial(0, Material);
		SectionQuads = Quads;
	}
	else
	{
		Mesh->UpdateMeshSection_LinearColor(0, QuadPositions, {}, {}, QuadColors, {});
	}
	Mesh->SetMeshSectionVisible(0, bVisible);
}

void UYelkCarEffects::BuildMeshes(const FVector& CameraLocation, const FQuat& CameraRotation, float Alpha, float Dt)
{
	const int32 PuffCap = ParticleCap();
	const int32 SparkLimitNow = SparkCap();
	// Trimmed again because SpawnPerTick returns before its own trim when Dt is zero or particles
	// are off, and the sections below are sized to the caps.
	TrimOldest(Particles, PuffCap);
	TrimOldest(Sparks, SparkLimitNow);
	if (PuffMesh != nullptr)
	{
		// The camera's right and up vectors turn the puffs to face the viewer. The result must be
		// uploaded before the sparks are built, as they overwrite the same buffers.
		BuildPuffQuads(Particles, PuffCap, CameraLocation, CameraRotation.GetRightVector(), CameraRotation.GetUpVector(), SortScratch,
			QuadPositions, QuadColors);
		UploadQuads(PuffMesh, PuffCap, PuffSectionQuads, PuffMid != nullptr ? static_cast<UMaterialInterface*>(PuffMid) : MatPuff,
			Particles.Num() > 0);
	}
	if (SparkMesh != nullptr)
	{
		BuildSparkQuads(Sparks, SparkLimitNow, CameraLocation, QuadPositions, QuadColors);
		UploadQuads(SparkMesh, SparkLimitNow, SparkSectionQuads,
			SparkMid != nullptr ? static_cast<UMaterialInterface*>(SparkMid) : MatSpark, Sparks.Num() > 0);
	}
	// Marks fade even while hidden, so switching them off clears the road over time.
	MarkRing.Fade(Dt);
	ScrapeRing.Fade(Dt);
	// Skipping the upload while marks are hidden loses nothing: a dirty chunk stays dirty until
	// UploadRing handles it, so the mesh catches up once they are shown again.
	if (MarkMesh != nullptr && Switches.bMarks)
	{
		UploadRing(MarkRing);
		UploadRing(ScrapeRing);
		BuildStrips(Alpha);
	}
}
