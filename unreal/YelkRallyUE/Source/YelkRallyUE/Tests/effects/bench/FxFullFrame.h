// A frame of the car effects with every ring and pool at its cap: the mark
// ring (6000 quads) and scrape ring (300) full and laying on into reused
// chunks, 600 puffs and 400 sparks moving, sorted and built into their quads.
// Shared by the benchmark and the allocation test.
#pragma once

#include "Effects/YelkFxParticles.h"
#include "Effects/YelkFxRing.h"

struct FYelkFxFullFrame
{
	FYelkMarkRing Marks;
	FYelkMarkRing Scrapes;
	TArray<FYelkFxParticle> Particles;
	TArray<FYelkFxSpark> Sparks;
	TArray<TPair<double, int32>> Order;
	TArray<FVector> Positions;
	TArray<FLinearColor> Colors;
	FYelkFxRandom Random;
	int32 Laid = 0;

	static constexpr int32 PuffLimit = 600;
	static constexpr int32 SparkLimit = 400;

	void Setup()
	{
		Marks.Setup(0, 6000);
		Scrapes.Setup(Marks.NumChunks(), 300);
		Particles.Reserve(PuffLimit + 64);
		Sparks.Reserve(SparkLimit + 64);
		Order.Reserve(PuffLimit);
		Positions.Reserve(4 * PuffLimit);
		Colors.Reserve(4 * PuffLimit);
		// Every chunk in use, both rings over their capacity.
		while (Marks.Order.Num() < Marks.NumChunks() || Marks.Chunks[Marks.Order.Last()].Quads < FYelkMarkChunk::MaxQuads)
		{
			LayMark();
		}
		while (Scrapes.Order.Num() < Scrapes.NumChunks() || Scrapes.Chunks[Scrapes.Order.Last()].Quads < FYelkMarkChunk::MaxQuads)
		{
			Scrapes.AddSegment(FVector(Laid, 0, 0), FVector(Laid + 100.0, 0, 0), FVector(0, 0, 1), 20.0, 0.5f, FLinearColor::Black);
			++Laid;
		}
		Refill();
	}

	void LayMark()
	{
		const double X = 30.0 * double(Laid++ % 10000);
		Marks.AddSegment(FVector(X, 0, 0), FVector(X + 30.0, 5.0, 0), FVector(0, 0, 1), 18.0, 0.42f, FLinearColor::Black);
	}

	// New puffs and sparks up to the caps (as a crash and four sliding wheels make them).
	void Refill()
	{
		while (Particles.Num() < PuffLimit)
		{
			FYelkFxParticle P;
			P.Position = FVector(Random.Range(-500.0f, 500.0f), Random.Range(-500.0f, 500.0f), Random.Range(0.0f, 200.0f));
			P.Velocity = FVector(Random.Range(-75.0f, 75.0f), Random.Range(-75.0f, 75.0f), Random.Range(60.0f, 160.0f));
			P.Life = Random.Range(1.2f, 2.4f);
			P.Size = 40.0f;
			P.Growth = 70.0f;
			P.Drag = 1.8f;
			P.Lift = 20.0f;
			Particles.Add(P);
		}
		while (Sparks.Num() < SparkLimit)
		{
			FYelkFxSpark S;
			S.Position = S.Previous = FVector(Random.Range(-100.0f, 100.0f), 0.0, 50.0);
			S.Velocity = FVector(Random.Range(-300.0f, 300.0f), Random.Range(-300.0f, 300.0f), Random.Range(100.0f, 450.0f));
			S.Life = Random.Range(0.25f, 0.8f);
			Sparks.Add(S);
		}
	}

	// One frame of 1/60 s; returns a value that depends on the built quads.
	double Frame()
	{
		for (int32 W = 0; W < 4; ++W)
		{
			LayMark();
		}
		Refill();
		Marks.Fade(1.0f / 60.0f);
		Scrapes.Fade(1.0f / 60.0f);
		AdvanceParticles(Particles, 1.0f / 60.0f);
		AdvanceSparks(Sparks, 1.0f / 60.0f);
		const FVector Camera(-600, 0, 250);
		BuildPuffQuads(Particles, PuffLimit, Camera, FVector(0, 1, 0), FVector(0, 0, 1), Order, Positions, Colors);
		const double Puffs = Positions[0].X;
		BuildSparkQuads(Sparks, SparkLimit, Camera, Positions, Colors);
		return Puffs + Positions[0].Y;
	}
};
