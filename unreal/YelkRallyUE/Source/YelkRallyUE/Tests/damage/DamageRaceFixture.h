// A race for the damage tests: the SRNA on VELKA with the jump script of the
// reference replay, the damage component of the pawn, and a wall hit the
// test places into a step as the classic routines publish one (a directed
// impact of the car's body, its normal pointing from the car to the struck side).
#pragma once

#include "../Common/YelkLapScript.h"
#include "../pawn/PawnFixture.h"
#include "Damage/YelkCarDamage.h"
#include "ProceduralMeshComponent.h"
#include "Standin/StandinReset.h"
#include "YelkSessionHolder.h"

#include "records/world.hpp"

#include <cstdint>
#include <string>
#include <vector>

class DamageRaceTest : public PawnTest
{
protected:
	// The frame of the wall hit, before the jump, at about 45 mph.
	static constexpr int32 WallFrame = 150;
	// The landing after the jump.
	static constexpr int32 LandingFrame = 270;

	AYelkCarPawn* BootVelka(const TCHAR* Extra = TEXT(""))
	{
		const FString Line = FString(TEXT("YelkTrack=VELKA YelkCar=SRNA YelkGear=manual YelkOpts=hz:200,tm:false ")) + Extra;
		AYelkCarPawn* Pawn = Boot(*Line);
		if (Pawn == nullptr)
		{
			return nullptr;
		}
		Damage = FindCarDamage(Pawn);
		Script = YelkLapScript::Read("YKREF_VELKA_SRNA.script");
		UYelkSimulation* Sim = Pawn->Sim;
		Loop.OnFrameStart = [this, Sim](FYelkStandinLoop&) {
			YelkLapScript::HoldKeys(bDrive ? YelkLapScript::At(Script, Sim->GetFrame()) : 0);
		};
		// The pawn's own step callback, then the test's wall hit once.
		TFunction<void()> PawnStep = Sim->OnStepped;
		Sim->OnStepped = [this, Sim, PawnStep] {
			if (PawnStep)
			{
				PawnStep();
			}
			if (bWallHit && !bWallDone && Sim->GetFrame() == WallFrame)
			{
				bWallDone = true;
				const FVector Left = -Sim->GetPose().Right;
				rivlox::World& W = *Sim->Holder->Session.world;
				// Game axes: x as engine x, z as engine -y.
				W.stepEvents.push_back(rivlox::StepEvent{ 2, WallStrength, Left.X, -Left.Y, 1 });
			}
		};
		return Pawn;
	}

	// Engine frames of 1/60 s until the simulation reaches Frame.
	void RunTo(AYelkCarPawn* Pawn, int32 Frame)
	{
		for (int32 Guard = 0; Pawn->Sim->GetFrame() < Frame && Guard < 4 * Frame + 60; ++Guard)
		{
			Loop.Tick(1.0f / 60.0f);
		}
	}

	void TickFor(float Seconds)
	{
		for (int32 I = 0; I < int32(Seconds * 60.0f + 0.5f); ++I)
		{
			Loop.Tick(1.0f / 60.0f);
		}
	}

	std::string Report() const
	{
		std::string Text;
		for (const std::string& Line : Damage->Model.BuildReport())
		{
			Text += Line + "\n";
		}
		return Text;
	}

	// FNV-1a over what the body and its panels draw: every section's positions, normals and colours.
	static uint32 HashDrawnBody(const AYelkCarPawn& Pawn, const UYelkCarDamage& Damage)
	{
		uint32 Hash = 2166136261u;
		auto Add = [&Hash](const void* Data, size_t Size) {
			for (size_t I = 0; I < Size; ++I)
			{
				Hash = (Hash ^ static_cast<const uint8*>(Data)[I]) * 16777619u;
			}
		};
		auto AddMesh = [&](const UProceduralMeshComponent& Mesh) {
			for (int32 S = 0; S < Mesh.GetNumSections(); ++S)
			{
				for (const FProcMeshVertex& V : Mesh.GetProcMeshSection(S)->ProcVertexBuffer)
				{
					const double Values[6] = { V.Position.X, V.Position.Y, V.Position.Z, V.Normal.X, V.Normal.Y, V.Normal.Z };
					Add(Values, sizeof(Values));
					Add(&V.Color, sizeof(V.Color));
				}
			}
		};
		AddMesh(*Pawn.Body);
		for (const FYelkDamagePanel& Panel : Damage.Mesh.Panels)
		{
			if (Panel.Component != nullptr)
			{
				AddMesh(*Panel.Component);
			}
		}
		return Hash;
	}

	static constexpr double WallStrength = 0.9;
	UYelkCarDamage* Damage = nullptr;
	std::vector<uint8_t> Script;
	bool bDrive = true;
	bool bWallHit = true;
	bool bWallDone = false;
};
