// The cost of car damage: one hit on the model, and the body mesh update
// after it (the dent hash and the deformation from the rest shape) on a
// box body the size of the sample cars' (about 4700 triangles; the SRNA's
// comes out at 5900) and on one near the tessellation budget (about 27000),
// with one dent and with the ring of 32 full.
#include "Damage/YelkCarDamageModel.h"
#include "Damage/YelkDamageMesh.h"
#include "../DamageBox.h"

#include <benchmark/benchmark.h>

namespace
{
	DamageHit SideHit(double Strength)
	{
		DamageHit Hit;
		Hit.bHasDirection = true;
		Hit.Direction = { -1.0, 0.0, 0.2 };
		Hit.Strength = Strength;
		return Hit;
	}

	// The box body split into triangles of about 60 units (as a modelled body
	// comes), then tessellated to Edge, classified and hinged.
	FYelkDamageMesh Body(double Edge)
	{
		FYelkDamageMesh Mesh = DamageBox::Make();
		for (FYelkDamageSection& S : Mesh.Sections)
		{
			TessellateSection(S, 60.0);
			TessellateSection(S, Edge);
		}
		Mesh.ClassifyTriangles();
		Mesh.ComputePanels();
		Mesh.DeformBody(nullptr);
		return Mesh;
	}

	CarDamageState Dented(int32 Dents)
	{
		CarDamageModel Model;
		Model.SetMode(1, 0);
		for (int32 I = 0; I < Dents; ++I)
		{
			DamageHit Hit = SideHit(3.0);
			Hit.Direction = { double((I % 3) - 1), 0.0, double((I % 5) - 2) };
			Model.ApplyHit(0, Hit);
		}
		return Model.Cars[0];
	}
}

static void BM_ApplyHit(benchmark::State& State)
{
	CarDamageModel Model;
	Model.SetMode(1, 0);
	const DamageHit Hit = SideHit(9.0);
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(Model.ApplyHit(0, Hit));
	}
}
BENCHMARK(BM_ApplyHit);

// Edge 18 gives a body the size of the sample cars' (about 4700 triangles), edge 7
// one near the tessellation budget (about 27000).
static void BM_MeshUpdate(benchmark::State& State)
{
	FYelkDamageMesh Mesh = Body(State.range(0) == 0 ? 18.0 : 7.0);
	const CarDamageState Dents = Dented(int32(State.range(1)));
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(HashDents(&Dents));
		Mesh.DeformBody(&Dents);
		benchmark::ClobberMemory();
	}
	State.counters["triangles"] = Mesh.NumTriangles();
}
BENCHMARK(BM_MeshUpdate)->Args({ 0, 1 })->Args({ 0, 32 })->Args({ 1, 1 })->Args({ 1, 32 })->Unit(benchmark::kMillisecond);

// One hit and the update it causes, as a frame with a hit pays them.
static void BM_HitAndMeshUpdate(benchmark::State& State)
{
	FYelkDamageMesh Mesh = Body(18.0);
	CarDamageModel Model;
	Model.SetMode(1, 0);
	const DamageHit Hit = SideHit(9.0);
	for (auto _ : State)
	{
		Model.ApplyHit(0, Hit);
		const CarDamageState* S = Model.FindCarState(0);
		benchmark::DoNotOptimize(HashDents(S));
		Mesh.DeformBody(S);
		benchmark::ClobberMemory();
		State.PauseTiming();
		Model.ResetCar(0);
		State.ResumeTiming();
	}
	State.counters["triangles"] = Mesh.NumTriangles();
}
BENCHMARK(BM_HitAndMeshUpdate)->Unit(benchmark::kMillisecond);
