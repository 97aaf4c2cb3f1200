/*
 * Traces a line through the triangles of the world's primitives and reports the nearest hit. The
 * trace filters actors, then components, then takes each component's collision sections and tests
 * their triangles in world space. Each closer hit overwrites the result, so the order of actors
 * matters only between equal distances.
 */
#include "CollisionQueryParams.h"
#include "Components/PrimitiveComponent.h"
#include "Engine/HitResult.h"
#include "Engine/World.h"

namespace
{
	FVector VertexPosition(const FYelkStandinSection& Section, uint32 Index)
	{
		// The stride and offset count bytes: with stride 32 and offset 0, vertex 3 starts 96 bytes
		// in. Index must be below NumVertices, which the trace checks before it calls.
		return *reinterpret_cast<const FVector*>(Section.VertexBase + int64(Index) * Section.VertexStride + Section.PositionOffset);
	}

	// Segment against triangle (both sides): the fraction along Start->End
	// and the triangle's unit normal, or false.
	bool IntersectTriangle(const FVector& Start, const FVector& Delta, const FVector& A, const FVector& B, const FVector& C,
		double& OutTime, FVector& OutNormal)
	{
		const FVector E1 = B - A;
		const FVector E2 = C - A;
		const FVector P = Delta ^ E2;
		const double Det = E1 | P;
		// A determinant near zero means the segment runs parallel to the triangle or the triangle
		// has no area. Either sign passes, which lets both sides be hit.
		if (Det > -1e-12 && Det < 1e-12)
		{
			return false;
		}
		const double InvDet = 1.0 / Det;
		const FVector S = Start - A;
		const double U = (S | P) * InvDet;
		if (U < 0.0 || U > 1.0)
		{
			return false;
		}
		const FVector Q = S ^ E1;
		const double V = (Delta | Q) * InvDet;
		if (V < 0.0 || U + V > 1.0)
		{
			return false;
		}
		// Delta is not normalised, so T is a fraction of the segment. For A (0,0,0), B (1,0,0), C
		// (0,1,0), Start (0.25,0.25,1) and Delta (0,0,-4), Det is 4 and U, V and T are each 0.25,
		// which puts the hit at height 0.
		const double T = (E2 | Q) * InvDet;
		if (T < 0.0 || T > 1.0)
		{
			return false;
		}
		OutTime = T;
		OutNormal = (E1 ^ E2).GetSafeNormal();
		return true;
	}
}

bool UWorld::LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel) const
{
	return LineTraceSingleByChannel(OutHit, Start, End, TraceChannel, FCollisionQueryParams());
}

bool UWorld::LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
	const FCollisionQueryParams& Params) const
{
	(void)TraceChannel;
	OutHit = FHitResult();
	OutHit.TraceStart = Start;
	OutHit.TraceEnd = End;
	const FVector Delta = End - Start;
	// Lies above every accepted time (0 to 1), so the first hit is always taken.
	double BestTime = 2.0;
	TArray<FYelkStandinSection> Sections;
	for (AActor* Actor : Actors)
	{
		if (Actor == nullptr || Actor->IsActorBeingDestroyed() || !Actor->GetActorEnableCollision() || Params.IsIgnored(Actor))
		{
			continue;
		}
		TArray<UPrimitiveComponent*> Primitives;
		Actor->GetComponents(Primitives);
		for (UPrimitiveComponent* Primitive : Primitives)
		{
			const ECollisionEnabled::Type Collision = Primitive->GetCollisionEnabled();
			if (!Primitive->IsRegistered() || (Collision != ECollisionEnabled::QueryOnly && Collision != ECollisionEnabled::QueryAndPhysics))
			{
				continue;
			}
			Sections.Reset();
			Primitive->GetStandinSections(Sections, true);
			const FTransform& ToWorld = Primitive->GetComponentTransform();
			for (const FYelkStandinSection& Section : Sections)
			{
				// Leftover indices that do not fill a triangle are ignored.
				for (int32 Index = 0; Index + 2 < Section.NumIndices; Index += 3)
				{
					const uint32 I0 = Section.Indices[Index];
					const uint32 I1 = Section.Indices[Index + 1];
					const uint32 I2 = Section.Indices[Index + 2];
					const uint32 Count = static_cast<uint32>(Section.NumVertices);
					if (I0 >= Count || I1 >= Count || I2 >= Count)
					{
						continue;
					}
					double Time = 0.0;
					FVector Normal;
					if (IntersectTriangle(Start, Delta, ToWorld.TransformPosition(VertexPosition(Section, I0)),
							ToWorld.TransformPosition(VertexPosition(Section, I1)), ToWorld.TransformPosition(VertexPosition(Section, I2)),
							Time, Normal) &&
						Time < BestTime)
					{
						BestTime = Time;
						OutHit.bBlockingHit = true;
						OutHit.Time = static_cast<float>(Time);
						OutHit.Location = Start + Delta * Time;
						OutHit.ImpactPoint = OutHit.Location;
						// The face turned towards the trace's start.
						OutHit.Normal = (Normal | Delta) > 0.0 ? -Normal : Normal;
						OutHit.ImpactNormal = OutHit.Normal;
						OutHit.Distance = static_cast<float>(Delta.Size() * Time);
						// Counts triangles within the section, not the whole component: index 6
						// gives face 2.
						OutHit.FaceIndex = Index / 3;
						OutHit.HitActor = Actor;
						OutHit.Component = Primitive;
					}
				}
			}
		}
	}
	return OutHit.bBlockingHit;
}
